// Music through the MCI strings on OpenAL Soft's wave back end: a short MP3 is heard,
// keeps streaming while the main thread sleeps, and "play ... notify" reports how the play
// ended to the window through the real event pump.

#include "platform/music/CMciCommandRecording.h"
#include "platform/music/Mmsystem.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/IWindowEventSink.h"
#include "platform/window/WindowEvent.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/SoundTestWave.h"

namespace {

// OpenAL Soft reads its configuration once, at its first use: the wave back end and its
// file are chosen before any test opens music.
class WaveBackendEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        s_output = s_folder.path + "/music.wav";
        const std::string conf = s_folder.path + "/alsoft.conf";
        WriteBytes(conf, "[general]\ndrivers=wave\n[wave]\nfile=" + s_output + "\n");
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static inline TempFolder s_folder;
    static inline std::string s_output;
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new WaveBackendEnvironment);

// A short theme with sound from its first to its last second.
const std::string kMusic = std::string(TARVIN_FIXTURES) + "/music/stage_theme.mp3";

MCIERROR Send(const std::string& command, HWND window = nullptr)
{
    return mciSendStringA(command.c_str(), nullptr, 0, window);
}

// The samples of a WAV file written by the wave back end, as floats, with its rate and
// channel count; empty when the file is not one.
struct WaveOutput {
    std::vector<float> samples;
    int rate = 0;
    int channels = 0;

    double Rms(double from, double to) const
    {
        const size_t begin = static_cast<size_t>(from * rate) * channels;
        const size_t end = std::min(samples.size(), static_cast<size_t>(to * rate) * channels);
        double sum = 0;
        for (size_t i = begin; i < end; ++i)
            sum += samples[i] * samples[i];
        return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
    }
    double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / channels / rate : 0.0; }
};

WaveOutput ReadWave(const std::string& path)
{
    const std::string bytes = ReadBytes(path);
    WaveOutput out;
    auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8)); };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0)
        return out;
    int format = 0;
    int bits = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::string id = bytes.substr(pos, 4);
        size_t size = u32(pos + 4);
        const size_t body = pos + 8;
        if (id == "fmt ") {
            format = static_cast<int>(u16(body));
            out.channels = static_cast<int>(u16(body + 2));
            out.rate = static_cast<int>(u32(body + 4));
            bits = static_cast<int>(u16(body + 14));
            if (format == 0xFFFE)
                format = static_cast<int>(u16(body + 24));  // the sub-format's first two bytes
        } else if (id == "data") {
            // The back end may not have written the final size: the rest of the file is data.
            size = bytes.size() - body;
            for (size_t at = body; at + bits / 8 <= body + size; at += bits / 8) {
                if (format == 3 && bits == 32) {
                    uint32_t raw = u32(at);
                    float v;
                    std::memcpy(&v, &raw, 4);
                    out.samples.push_back(v);
                } else if (format == 1 && bits == 16) {
                    out.samples.push_back(static_cast<int16_t>(u16(at)) / 32768.0f);
                } else if (format == 1 && bits == 8) {
                    out.samples.push_back((static_cast<uint8_t>(bytes[at]) - 128) / 128.0f);
                }
            }
        }
        pos = body + size + (size & 1);
    }
    return out;
}

TEST(MusicWaveOutput, MusicStreamsWhileTheMainThreadSleeps)
{
    ASSERT_TRUE(std::filesystem::exists(kMusic));
    CMciCommandRecording recording;
    ASSERT_EQ(Send("open \"" + kMusic + "\" alias mp3music"), 0u);
    EXPECT_EQ(Send("seek mp3music to start"), 0u);
    EXPECT_EQ(Send("play mp3music NOTIFY"), 0u);
    EXPECT_EQ(Send("setaudio mp3music volume to 1000"), 0u);
    // A stage load: the main thread does nothing for two seconds.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(Send("stop mp3music wait"), 0u);
    // The last piece closed closes the device, which completes the file.
    EXPECT_EQ(Send("close mp3music wait"), 0u);
    EXPECT_EQ(recording.Commands().size(), 6u);

    const WaveOutput out = ReadWave(WaveBackendEnvironment::s_output);
    ASSERT_GT(out.rate, 0);
    ASSERT_GT(out.Seconds(), 1.8);
    // Heard from the start, and still heard long after the first buffers ran out: the
    // streamer refilled them on its own.
    EXPECT_GT(out.Rms(0.2, 0.6), 0.02);
    EXPECT_GT(out.Rms(1.4, 1.8), 0.02);
}

TEST(MusicWaveOutput, VolumeScalesTheLevelAndStopsAtTheFilesOwn)
{
    // The level of the same second of music at three volumes.
    auto levelAt = [](int volume) {
        std::filesystem::remove(WaveBackendEnvironment::s_output);
        EXPECT_EQ(Send("open \"" + kMusic + "\" alias mp3music"), 0u);
        Send("setaudio mp3music volume to " + std::to_string(volume));
        Send("play mp3music");
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        Send("close mp3music wait");
        return ReadWave(WaveBackendEnvironment::s_output).Rms(0.2, 1.0);
    };
    const double full = levelAt(1000);
    const double half = levelAt(500);
    const double over = levelAt(1500);
    ASSERT_GT(full, 0.02);
    EXPECT_NEAR(half / full, 0.5, 0.1);
    EXPECT_NEAR(over / full, 1.0, 0.1);
}

TEST(MusicWaveOutput, AFadeOfVolumeStepsLowersTheLevelLinearly)
{
    // The same second of music twice: at full volume, and with the volume lowered from 1000
    // to 0 over that second in steps of about 10 ms, as a frame-driven fade sends them.
    auto record = [](bool fade) {
        std::filesystem::remove(WaveBackendEnvironment::s_output);
        EXPECT_EQ(Send("open \"" + kMusic + "\" alias mp3music"), 0u);
        Send("play mp3music");
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (t > 1.1)
                break;
            if (fade)
                Send("setaudio mp3music volume to " + std::to_string(static_cast<int>(1000 * std::max(0.0, 1.0 - t))));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Send("close mp3music wait");
        return ReadWave(WaveBackendEnvironment::s_output);
    };
    const WaveOutput full = record(false);
    const WaveOutput faded = record(true);
    std::vector<double> ratios;
    for (double t : {0.25, 0.5, 0.75}) {
        const double reference = full.Rms(t - 0.1, t + 0.1);
        ASSERT_GT(reference, 0.01) << t;
        ratios.push_back(faded.Rms(t - 0.1, t + 0.1) / reference);
        // The output lags the commands by the device's latency: a little louder, never softer.
        EXPECT_GT(ratios.back(), 1.0 - t - 0.05) << t;
        EXPECT_LT(ratios.back(), 1.0 - t + 0.2) << t;
    }
    // Equal steps of time, equal steps of level. The output's lag behind the commands
    // varies with the machine's load, so the steps are compared with each other.
    EXPECT_GT(ratios[0] - ratios[1], 0.1);
    EXPECT_GT(ratios[1] - ratios[2], 0.1);
    EXPECT_NEAR(ratios[0] - ratios[1], ratios[1] - ratios[2], 0.12);
}

class NotifySink : public IWindowEventSink {
public:
    void OnWindowEvent(const WindowEvent& event) override
    {
        if (event.type == WindowEventType::MciNotify) {
            flags.push_back(event.mciFlags);
            devices.push_back(event.mciDevice);
        }
    }
    std::vector<UINT> flags;
    std::vector<UINT> devices;
};

class MusicNotifyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.Create(64, 64, FALSE)) << SDL_GetError();
        m_window.PumpEvents();
        m_window.SetEventSink(&m_sink);
        m_wav = m_folder.path + "/short.wav";
        WriteBytes(m_wav, ToneWav(0.25));
    }

    void TearDown() override
    {
        Send("close m wait");
        m_window.SetEventSink(nullptr);
    }

    static std::string ToneWav(double seconds)
    {
        // A mono 16-bit 440 Hz tone at 12000 of 32767.
        return MakeWaveBytes(1, 16, 22050, static_cast<int>(seconds * 22050), 440.0, 12000.0 / 32767.0);
    }

    void PumpFor(double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            m_window.PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    HWND Window() const { return m_window.GetHwnd(); }

    TempFolder m_folder;
    CAppWindow m_window;
    NotifySink m_sink;
    std::string m_wav;
};

TEST_F(MusicNotifyTest, PlayNotifyReportsHowThePlayEnded)
{
    struct Case {
        const char* name;
        std::vector<std::string> commands;  // after open; "%" is the pause for the end
        std::vector<UINT> flags;
    };
    const std::vector<Case> cases = {
        {"played to its end", {"play m notify"}, {MCI_NOTIFY_SUCCESSFUL}},
        {"stopped", {"play m notify", "stop m wait"}, {MCI_NOTIFY_ABORTED}},
        {"sought", {"play m notify", "seek m to start"}, {MCI_NOTIFY_ABORTED}},
        {"closed", {"play m notify", "close m wait"}, {MCI_NOTIFY_ABORTED}},
        {"played again", {"play m notify", "play m notify"}, {MCI_NOTIFY_SUPERSEDED, MCI_NOTIFY_SUCCESSFUL}},
        {"without notify", {"play m"}, {}},
        {"replayed after its end", {"play m notify", "%", "seek m to start", "play m notify"},
         {MCI_NOTIFY_SUCCESSFUL, MCI_NOTIFY_SUCCESSFUL}},
    };
    for (const Case& c : cases) {
        m_sink.flags.clear();
        ASSERT_EQ(Send("open \"" + m_wav + "\" alias m"), 0u) << c.name;
        for (const std::string& command : c.commands) {
            if (command == "%")
                PumpFor(0.6);
            else
                EXPECT_EQ(Send(command, Window()), 0u) << c.name << ": " << command;
        }
        PumpFor(0.6);
        Send("close m wait");
        m_window.PumpEvents();
        EXPECT_EQ(m_sink.flags, c.flags) << c.name;
    }
}

TEST_F(MusicNotifyTest, CommandsThatCannotBeCarriedOutAnswerTheirError)
{
    WriteBytes(m_folder.path + "/noise.mp3", std::string(4000, '\x55'));
    WriteBytes(m_folder.path + "/cut.wav", ToneWav(0.1).substr(0, 30));
    WriteBytes(m_folder.path + "/tune.ogg", "OggS");
    ASSERT_EQ(Send("open \"" + m_wav + "\" alias m"), 0u);
    struct Case {
        std::string command;
        MCIERROR error;
    };
    const std::vector<Case> cases = {
        {"open \"" + m_wav + "\" alias M", MCIERR_DUPLICATE_ALIAS},
        {"open \"" + m_folder.path + "/none.mp3\" alias x", MCIERR_FILE_NOT_FOUND},
        {"open \"" + m_folder.path + "/noise.mp3\" alias x", MCIERR_INVALID_FILE},
        {"open \"" + m_folder.path + "/cut.wav\" alias x", MCIERR_INVALID_FILE},
        {"open \"" + m_folder.path + "/tune.ogg\" alias x", MCIERR_EXTENSION_NOT_FOUND},
        {"play nothing", MCIERR_INVALID_DEVICE_NAME},
        {"pause m", MCIERR_UNRECOGNIZED_COMMAND},
        {"seek m to end", MCIERR_UNRECOGNIZED_KEYWORD},
        {"setaudio m volume to loud", MCIERR_UNRECOGNIZED_KEYWORD},
        {"setaudio m", MCIERR_MISSING_PARAMETER},
        {"", MCIERR_UNRECOGNIZED_COMMAND},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Send(c.command), c.error) << c.command;
    // Keywords are in any case and the alias too.
    EXPECT_EQ(Send("SetAudio M Volume To 10"), 0u);
    EXPECT_EQ(Send("CLOSE m WAIT"), 0u);
}

}  // namespace
