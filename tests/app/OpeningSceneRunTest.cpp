// The real program on the bundled sample, with keys pushed between frames: the first stage's
// opening scene shows its framed message with the guide's portrait, waits for keys, chimes,
// pauses, offers its choice as radio buttons and branches on the answer, changing the light.
// Checked in the exit report's state store and switches, the sound layer's recording and
// two kept frames.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The answers of the choice as the sample writes them (Shift-JIS).
const std::string kBrightWay = "\x96\xbe\x82\xe9\x82\xa2\x95\xfb\x82\xd6";
const std::string kDarkWay = "\x88\xc3\x82\xa2\x95\xfb\x82\xd6";

class OpeningSceneRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1", FrameTime::Machine));
        ASSERT_NO_FATAL_FAILURE(HoldSampleDoorAndLiftStill(m_folder.path));
    }

    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }

    // Runs until `frames` with the key script, keeping frame `shot`.
    int Run(int frames, const std::string& keys, int shot)
    {
        return RunProgram(frames, "TARVIN_GAME_INPUT='" + keys + "' TARVIN_SOUND_RECORDING='" + Path("sound.txt") +
                                      "' TARVIN_SCREENSHOT=" + std::to_string(shot) + ":'" + Path("shot.ppm") + "'");
    }

    std::vector<std::string> Played() const
    {
        std::vector<std::string> names;
        for (const std::string& line : Lines(ReadBytes(Path("sound.txt")))) {
            if (line.rfind("Play ", 0) == 0)
                names.push_back(line.substr(5, line.find(' ', 5) - 5));
        }
        return names;
    }

    std::string State(const std::string& key) const
    {
        const std::string line = LineStarting("state \"" + key + "\" ");
        if (line.empty())
            return "(none)";
        const size_t open = line.find('"', key.size() + 9);
        return line.substr(open + 1, line.size() - open - 2);
    }
};

// The message waits from the stage's first frames on; the keys come once it shows and at
// least two polls apart, since a press counts only when the previous wait saw none. The
// choice's keys follow the one-second pause with room to spare.
TEST_F(OpeningSceneRunTest, TheFirstMessageIsFramedAndTheBrightWayLightsTheRoom)
{
    ASSERT_EQ(Run(300, "70:Return 85:Return 240:Return 260:Return", 60), 0) << Output();

    // Frame 60: the framed message with its name box, two lines of text and the portrait.
    PpmImage shot;
    ASSERT_TRUE(ReadPpm(Path("shot.ppm"), shot)) << Output();
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    const Mean box = Measure(shot, 450, 420, 100, 25);  // the box's fill below the text
    EXPECT_GT(box.b, box.r + 30) << Describe(box);
    EXPECT_LT(box.r, 90) << Describe(box);
    EXPECT_GT(WhitePixels(shot, 50, 355, 360, 70), 400) << "two lines of white text";
    EXPECT_GT(WhitePixels(shot, 50, 305, 90, 25), 40) << "the name";
    const Mean face = Measure(shot, 70, 235, 40, 20);  // between the eyes and the smile
    EXPECT_GT(face.r, 220) << Describe(face);
    EXPECT_GT(face.r, face.b + 40) << Describe(face);

    EXPECT_EQ(State("route"), kBrightWay) << Report();
    EXPECT_EQ(State("opening_done"), "TRUE") << Report();
    EXPECT_EQ(LineStarting("switch STAGEDIRLIGHTX "), "switch STAGEDIRLIGHTX 1 30") << Report();
    EXPECT_EQ(LineStarting("switch STAGEDIRLIGHTY "), "switch STAGEDIRLIGHTY 1 -100") << Report();
    EXPECT_EQ(LineStarting("switch STAGEDIRLIGHTZ "), "switch STAGEDIRLIGHTZ 1 60") << Report();
    // The illumination rises towards 0.4 over a second.
    const std::string emissive = LineStarting("switch VISIBLEMAXEMISSIVE ");
    EXPECT_EQ(emissive.rfind("switch VISIBLEMAXEMISSIVE 1 ", 0), 0u) << Report();
    const int level = std::atoi(emissive.substr(emissive.rfind(' ') + 1).c_str());
    EXPECT_GT(level, 0) << emissive;
    EXPECT_LE(level, 40) << emissive;

    // The player, born half a unit up, lands on the stone floor with its clang first. Each
    // message ends with the chime; the first is followed by the clang, the choice by the
    // apply sound (no step was taken).
    const std::vector<std::string> heard = {"clang.wav", "hitanykey.wav", "clang.wav", "hitanykey.wav", "input_apply.wav",
                                            "hitanykey.wav"};
    EXPECT_EQ(Played(), heard) << ReadBytes(Path("sound.txt"));
}

TEST_F(OpeningSceneRunTest, TheChoiceShowsAsRadioButtonsAndTheDarkWayDimsTheRoom)
{
    ASSERT_EQ(Run(300, "70:Return 85:Return 240:Down 255:Return 275:Return", 250), 0) << Output();

    // Frame 250: the choice over a darkened screen, the mark on the second row.
    PpmImage shot;
    ASSERT_TRUE(ReadPpm(Path("shot.ppm"), shot)) << Output();
    const Mean mark = Measure(shot, 72, 305, 30, 25);
    EXPECT_GT(mark.r, 180) << Describe(mark);
    EXPECT_GT(mark.g, 120) << Describe(mark);
    EXPECT_LT(mark.b, 90) << Describe(mark);
    const Mean firstRow = Measure(shot, 72, 240, 30, 25);
    EXPECT_LT(firstRow.r, 120) << "no mark on the first row " << Describe(firstRow);
    EXPECT_GT(WhitePixels(shot, 150, 300, 230, 50), 300) << "the chosen row is lit";

    EXPECT_EQ(State("route"), kDarkWay) << Report();
    EXPECT_EQ(State("opening_done"), "TRUE") << Report();
    EXPECT_EQ(LineStarting("switch STAGEDIRLIGHTX "), "switch STAGEDIRLIGHTX 1 0") << Report();
    EXPECT_EQ(LineStarting("switch STAGEDIRLIGHTY "), "switch STAGEDIRLIGHTY 1 100") << Report();
    EXPECT_EQ(LineStarting("switch STAGEDIRLIGHTZ "), "switch STAGEDIRLIGHTZ 1 -50") << Report();
    const std::vector<std::string> heard = {"clang.wav",       "hitanykey.wav",   "clang.wav",    "hitanykey.wav",
                                            "menu_change.wav", "input_apply.wav", "hitanykey.wav"};
    EXPECT_EQ(Played(), heard) << ReadBytes(Path("sound.txt"));
}

}  // namespace
