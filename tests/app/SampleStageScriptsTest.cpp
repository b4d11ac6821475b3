// The real program on the bundled sample stage without its livings, whose lift and lamp run
// their own "[TimePassedFunction]" cycles, seen through a sequence of kept frames and heard
// through OpenAL Soft's wave back end. The frame limiter's fixed step (FLEXIBLEFPS off) makes
// kept frame n show the stage n/60 seconds after it started:
//   0.5 s  lift down, the lamp's sparks in the air, its glow warm;
//   2.0 s  lift rising;
//   3.0 s  lift at the top, the sparks gone;
//   5.5 s  lift sinking, the lamp's glow and colour cold.
// The door opens only when a living walks up to it ("[AreaHitFunction]"): with nobody on the
// stage it stays shut and silent throughout. The lift hums ("[Play3DSoundLoop]") while it
// moves.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Shot {
    int frame;
    const char* name;
};
const Shot kShots[] = {{30, "shut"}, {120, "opening"}, {180, "open"}, {330, "closing"}};
constexpr int kLastFrame = 340;

struct Colour {
    double r = 0, g = 0, b = 0;
};

Colour Mean(const PpmImage& picture, int left, int top, int width, int height)
{
    Colour mean;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const unsigned char* p = picture.At(x, y);
            mean.r += p[0];
            mean.g += p[1];
            mean.b += p[2];
        }
    }
    const double n = static_cast<double>(width) * height;
    mean.r /= n;
    mean.g /= n;
    mean.b /= n;
    return mean;
}

std::string Describe(const Colour& c)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f)", c.r, c.g, c.b);
    return text;
}

// The share of the closed door's face (screen pixels left of the middle, on the platform
// at the back) that shows the door's dark grey rather than the bricks behind it.
double DoorCover(const PpmImage& picture)
{
    int dark = 0, all = 0;
    for (int y = 190; y < 256; ++y) {
        for (int x = 250; x < 300; ++x) {
            const unsigned char* p = picture.At(x, y);
            ++all;
            if (p[0] + p[1] + p[2] < 200 && std::abs(p[0] - p[1]) < 25 && std::abs(p[1] - p[2]) < 25)
                ++dark;
        }
    }
    return static_cast<double>(dark) / all;
}

// The mean screen row of the lift's dark green over the pool, right of the middle; -1 when
// none shows.
double LiftRow(const PpmImage& picture)
{
    double sum = 0;
    int count = 0;
    for (int y = 100; y < 330; ++y) {
        for (int x = 470; x < 600; ++x) {
            const unsigned char* p = picture.At(x, y);
            if (p[1] > p[0] + 8 && p[1] >= p[2] && p[0] + p[1] + p[2] < 150) {
                sum += y;
                ++count;
            }
        }
    }
    return count > 100 ? sum / count : -1.0;
}

// Near-white pixels over the bricks: the additive sparks of the lamp's effect.
int SparkPixels(const PpmImage& picture)
{
    int bright = 0;
    for (int y = 130; y < 175; ++y) {
        for (int x = 0; x < 400; ++x) {
            const unsigned char* p = picture.At(x, y);
            if (p[0] > 235 && p[1] > 235 && p[2] > 200)
                ++bright;
        }
    }
    return bright;
}

// The 16-bit samples after a WAV file's "data" chunk header.
std::vector<int16_t> Samples(const std::string& file)
{
    const size_t data = file.find("data", 12);
    if (data == std::string::npos || file.size() < data + 8)
        return {};
    std::vector<int16_t> samples((file.size() - data - 8) / 2);
    std::memcpy(samples.data(), file.data() + data + 8, samples.size() * 2);
    return samples;
}

// The first sound of a stereo mix from a little before it starts, both channels summed.
std::vector<double> FirstSound(const std::vector<int16_t>& stereo, size_t length)
{
    const size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        if (std::fabs(static_cast<double>(stereo[2 * i]) + stereo[2 * i + 1]) < 60)
            continue;
        std::vector<double> sound;
        for (size_t j = i > 64 ? i - 64 : 0; j < frames && sound.size() < length; ++j)
            sound.push_back(static_cast<double>(stereo[2 * j]) + stereo[2 * j + 1]);
        return sound;
    }
    return {};
}

// The best normalised correlation of the sound with the reference's start over the first
// few hundred offsets.
double Likeness(const std::vector<double>& sound, const std::vector<int16_t>& reference)
{
    double best = 0;
    const size_t length = std::min<size_t>(reference.size(), 2048);
    for (size_t lag = 0; lag <= 256 && lag + length <= sound.size(); ++lag) {
        double cross = 0, soundEnergy = 0, referenceEnergy = 0;
        for (size_t i = 0; i < length; ++i) {
            cross += sound[lag + i] * reference[i];
            soundEnergy += sound[lag + i] * sound[lag + i];
            referenceEnergy += static_cast<double>(reference[i]) * reference[i];
        }
        if (soundEnergy > 0 && referenceEnergy > 0)
            best = std::max(best, cross / std::sqrt(soundEnergy * referenceEnergy));
    }
    return best;
}

class SampleStageScriptsTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1"));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSamplePlayerCamera(m_folder.path));
        WriteBytes(Path("alsoft.conf"), "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=22050\n"
                                        "hrtf=false\nstereo-mode=speakers\n[wave]\nfile=" + Path("mix.wav") + "\n");
    }

    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }

    // The recorded calls that start with the prefix.
    std::vector<std::string> Recorded(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : Lines(ReadBytes(Path("sound.txt")))) {
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }
};

TEST_F(SampleStageScriptsTest, LiftAndLampRunTheirTimedFunctionsTheLiftHumsAndTheDoorWaitsForALiving)
{
    std::string shots;
    for (const Shot& shot : kShots)
        shots += (shots.empty() ? "" : ",") + std::to_string(shot.frame) + ":" + Path(shot.name) + ".ppm";
    // The run's ALSOFT_DRIVERS=null would win over the configuration's back end.
    const std::string environment = "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + Path("alsoft.conf") +
                                    "' TARVIN_SOUND_RECORDING='" + Path("sound.txt") + "' TARVIN_SCREENSHOT='" +
                                    shots + "'";
    ASSERT_EQ(RunProgram(kLastFrame, environment), 0) << Output();
    EXPECT_EQ(LineStarting("switch FLEXIBLEFPS "), "switch FLEXIBLEFPS 0 -1") << Report();

    PpmImage shut, opening, open, closing;
    ASSERT_TRUE(ReadPpm(Path("shut.ppm"), shut)) << Output();
    ASSERT_TRUE(ReadPpm(Path("opening.ppm"), opening)) << Output();
    ASSERT_TRUE(ReadPpm(Path("open.ppm"), open)) << Output();
    ASSERT_TRUE(ReadPpm(Path("closing.ppm"), closing)) << Output();

    // No living comes near the door: its face covers where it stands shut in every frame
    // (on a timer it would stand edge on at 3 s).
    for (const PpmImage* picture : {&shut, &opening, &open, &closing})
        EXPECT_GT(DoorCover(*picture), 0.9);

    // The lift rises (up the screen), stays at the top, and sinks again.
    const double down = LiftRow(shut), rising = LiftRow(opening), top = LiftRow(open), sinking = LiftRow(closing);
    ASSERT_GT(down, 0);
    ASSERT_GT(rising, 0);
    ASSERT_GT(top, 0);
    ASSERT_GT(sinking, 0);
    EXPECT_LT(rising, down - 40);
    EXPECT_LT(top, rising - 15);
    EXPECT_GT(sinking, top + 40);
    EXPECT_LT(sinking, down - 15);

    // The lamp's "[EffectEx]" puffs sparks at the start and every three seconds; they live two.
    EXPECT_GT(SparkPixels(shut), 100);
    EXPECT_EQ(SparkPixels(open), 0);

    // Its glow, from its own "[Backlight]" line, brightens the wall beside its head over the
    // wall farther off: warm first, cold once the function has shifted it.
    for (const PpmImage* picture : {&shut, &closing}) {
        const Colour glow = Mean(*picture, 222, 100, 40, 25);
        const Colour wall = Mean(*picture, 400, 100, 40, 25);
        EXPECT_GT(glow.r + glow.g + glow.b, wall.r + wall.g + wall.b + 40) << Describe(glow) << " " << Describe(wall);
    }
    const Colour warm = Mean(shut, 222, 100, 40, 25);
    const Colour cold = Mean(closing, 222, 100, 40, 25);
    EXPECT_GT(warm.r, warm.b + 25) << Describe(warm);
    EXPECT_LT(cold.r, cold.b + 10) << Describe(cold);
    // And its own colour turns from white light to blue: the post's red gives way.
    const Colour postWarm = Mean(shut, 182, 250, 30, 50);
    const Colour postCold = Mean(closing, 182, 250, 30, 50);
    EXPECT_LT(postCold.r, postWarm.r - 25) << Describe(postWarm) << " " << Describe(postCold);

    // The sound layer: no clang from the shut door, the lift's hum started as a loop for the
    // rise (0.5 s) and again for the fall (4 s), stopped in between.
    EXPECT_EQ(Recorded("Play clang.wav ").size(), 0u) << ReadBytes(Path("sound.txt"));
    const std::vector<std::string> hums = Recorded("Play hum.wav ");
    ASSERT_EQ(hums.size(), 2u) << ReadBytes(Path("sound.txt"));
    for (const std::string& line : hums) {
        const std::string flags = Field(line, "flags");
        EXPECT_NE(std::strtoul(flags.c_str(), nullptr, 16) & 1u, 0u) << "played looping: " << line;
    }
    EXPECT_FALSE(Recorded("Stop hum.wav").empty());

    // Heard: the first sound in the mix is the hum.
    const std::vector<int16_t> mix = Samples(ReadBytes(Path("mix.wav")));
    ASSERT_FALSE(mix.empty()) << "nothing written to the mix";
    const std::vector<double> first = FirstSound(mix, 2048 + 320);
    ASSERT_FALSE(first.empty()) << "the mix is silent";
    const std::vector<int16_t> hum = Samples(ReadBytes(std::string(TARVIN_DATA) + "/__common/sound/hum.wav"));
    const std::vector<int16_t> clang = Samples(ReadBytes(std::string(TARVIN_DATA) + "/__common/sound/clang.wav"));
    ASSERT_FALSE(hum.empty());
    ASSERT_FALSE(clang.empty());
    EXPECT_GT(Likeness(first, hum), 0.9);
    EXPECT_GT(Likeness(first, hum), Likeness(first, clang));
}

}  // namespace
