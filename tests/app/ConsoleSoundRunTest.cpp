// The real program on the two-room fixture scenario, heard through OpenAL Soft's wave back end:
// keys pushed into its event pump open the developer console, type and apply a command that
// raises the sound volume, close the console and open the game menu. The sound layer's
// recording names the console's key sounds and "menu_open.wav" in that order, and the written
// mix holds the same sounds in the same order, the last two at the raised level.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Played at SOUNDVOLUME 50 (the default) and 80: (5 v - 500) * 4 hundredths of a dB.
constexpr int kDefaultVolume = -1000;
constexpr int kRaisedVolume = -400;

// The keys, one every ten frames once the stage has loaded: F11 with Escape opens the
// console, "SOUNDVOLUME89" is typed and its 9 deleted, a 0 typed and Return applies
// "SOUNDVOLUME80"; Escape on the empty text closes the console, the next Escape opens the
// game menu. Ten frames keep each sound apart from the next in the mix.
constexpr int kFirstFrame = 90;
constexpr int kFramesApart = 10;
const std::vector<std::string> kKeys = {"S", "O", "U", "N", "D", "V", "O", "L", "U", "M", "E", "8", "9",
                                        "Backspace", "0", "Return", "Escape", "Escape"};

std::string InputScript()
{
    std::string script = std::to_string(kFirstFrame) + ":+F11,+Escape " + std::to_string(kFirstFrame + 2) +
                         ":-F11,-Escape";
    for (size_t i = 0; i < kKeys.size(); ++i)
        script += " " + std::to_string(kFirstFrame + kFramesApart * static_cast<int>(i + 1)) + ":" + kKeys[i];
    return script;
}
const int kLastKeyFrame = kFirstFrame + kFramesApart * static_cast<int>(kKeys.size());

const std::string kKey = "input_key.wav";
const std::vector<std::string> kHeard = {kKey, kKey, kKey, kKey, kKey, kKey, kKey, kKey, kKey, kKey, kKey, kKey,
                                         kKey, "input_delete.wav", kKey, "input_apply.wav", "menu_open.wav"};

// The 16-bit samples after a WAV file's "data" chunk header; mono references and the
// stereo mix alike.
std::vector<int16_t> Samples(const std::string& file)
{
    const size_t data = file.find("data", 12);
    if (data == std::string::npos || file.size() < data + 8)
        return {};
    std::vector<int16_t> samples((file.size() - data - 8) / 2);
    std::memcpy(samples.data(), file.data() + data + 8, samples.size() * 2);
    return samples;
}

// The runs of sound in a stereo mix, each as the sum of its two channels from a little before
// it starts; runs are separated by more than 1000 frames (45 ms) of silence.
std::vector<std::vector<double>> SoundRuns(const std::vector<int16_t>& stereo)
{
    constexpr size_t kLead = 64;
    std::vector<std::vector<double>> runs;
    size_t quiet = 1000000;
    const size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        const double sum = static_cast<double>(stereo[2 * i]) + stereo[2 * i + 1];
        if (std::fabs(sum) < 60) {
            if (++quiet <= 1000 && !runs.empty())
                runs.back().push_back(sum);
            continue;
        }
        if (quiet > 1000) {
            runs.emplace_back();
            for (size_t j = i > kLead ? i - kLead : 0; j < i; ++j)
                runs.back().push_back(static_cast<double>(stereo[2 * j]) + stereo[2 * j + 1]);
        }
        quiet = 0;
        runs.back().push_back(sum);
    }
    return runs;
}

// How well `run` matches `reference` at the best of the first few hundred offsets: the
// normalised correlation and the gain that scales the reference onto the run there.
struct Match {
    double correlation = 0;
    double gain = 0;
};

Match BestMatch(const std::vector<double>& run, const std::vector<int16_t>& reference)
{
    Match best;
    const size_t length = std::min<size_t>(reference.size(), 2048);
    for (size_t lag = 0; lag <= 256 && lag < run.size(); ++lag) {
        double cross = 0, runEnergy = 0, refEnergy = 0;
        for (size_t i = 0; i < length && lag + i < run.size(); ++i) {
            cross += run[lag + i] * reference[i];
            runEnergy += run[lag + i] * run[lag + i];
            refEnergy += static_cast<double>(reference[i]) * reference[i];
        }
        if (runEnergy <= 0 || refEnergy <= 0)
            continue;
        const double correlation = cross / std::sqrt(runEnergy * refEnergy);
        if (correlation > best.correlation)
            best = {correlation, cross / refEnergy};
    }
    return best;
}

class ConsoleSoundRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopyTwoRoomsInto(m_folder.path);
        // Only the console's and the menu's sounds may reach the mix: no door, no lift, and no
        // player landing on the stone floor with a clang.
        ASSERT_NO_FATAL_FAILURE(HoldSampleDoorAndLiftStill(m_folder.path));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSamplePlayerCamera(m_folder.path));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
        WriteBytes(Path("alsoft.conf"), "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=22050\n"
                                        "hrtf=false\nstereo-mode=speakers\n[wave]\nfile=" + Path("mix.wav") + "\n");
    }

    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }
};

TEST_F(ConsoleSoundRunTest, ConsoleKeysAndTheMenuAreHeardInOrder)
{
    // The run's ALSOFT_DRIVERS=null would win over the configuration's back end.
    const std::string environment = "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + Path("alsoft.conf") +
                                    "' TARVIN_SOUND_RECORDING='" + Path("sound.txt") + "' TARVIN_GAME_INPUT='" +
                                    InputScript() + "'";
    // The menu's sound has ended well before the close.
    ASSERT_EQ(RunProgram(kLastKeyFrame + 40, environment), 0) << Output();
    EXPECT_EQ(LineStarting("switch SOUNDVOLUME "), "switch SOUNDVOLUME 1 80") << Report();

    std::vector<std::string> plays;
    ASSERT_EQ(MenuSounds(Path("sound.txt"), &plays), kHeard) << ReadBytes(Path("sound.txt"));
    // The command is applied before its own sound plays: from "input_apply.wav" on, louder.
    for (size_t i = 0; i < plays.size(); ++i) {
        const int volume = i + 2 < plays.size() ? kDefaultVolume : kRaisedVolume;
        EXPECT_NE(plays[i].find(" volume=" + std::to_string(volume) + " "), std::string::npos) << plays[i];
    }

    // Each run of sound in the mix is the sample file it matches best.
    const std::vector<int16_t> mix = Samples(ReadBytes(Path("mix.wav")));
    ASSERT_FALSE(mix.empty()) << "nothing written to the mix";
    const std::vector<std::vector<double>> runs = SoundRuns(mix);
    ASSERT_EQ(runs.size(), kHeard.size());
    const std::vector<std::string> candidates = {kKey, "input_delete.wav", "input_apply.wav", "input_cancel.wav",
                                                 "input_fail.wav", "menu_open.wav"};
    std::vector<std::vector<int16_t>> references;
    for (const std::string& name : candidates) {
        references.push_back(Samples(ReadBytes(std::string(TARVIN_DATA) + "/__common/sound/" + name)));
        ASSERT_FALSE(references.back().empty()) << name;
    }
    std::vector<std::string> heard;
    std::vector<Match> matches;
    for (size_t r = 0; r < runs.size(); ++r) {
        Match best;
        std::string name;
        for (size_t c = 0; c < candidates.size(); ++c) {
            const Match match = BestMatch(runs[r], references[c]);
            if (match.correlation > best.correlation) {
                best = match;
                name = candidates[c];
            }
        }
        EXPECT_GT(best.correlation, 0.9) << "run " << r << " is like none of the sounds; nearest " << name;
        heard.push_back(name);
        matches.push_back(best);
    }
    EXPECT_EQ(heard, kHeard);
    // SOUNDVOLUME 80 played the menu's sound 6 dB louder than the keys before it.
    const double ratio = matches.back().gain / matches.front().gain;
    EXPECT_NEAR(ratio, std::pow(10.0, (kRaisedVolume - kDefaultVolume) / 2000.0), 0.1);
}

}  // namespace
