// A test play of a stage without a "__testpilot" mission, in the real program on a copy of the
// sample whose stage 1 mission file has that mission taken out, started as main() starts it
// with no test host: the console's MAPEDITMENU and the menu key open the map editor and
// TestPilot is clicked. The world is reset and runs: the stage's lift, which the editor found
// wherever the game had moved it, starts from its stored place and rises by its own function,
// nobody is born, and a message line, drawn at the top of the play picture, says that no
// player is born. Escape ends the test play: the lift is back and the editor's buttons show.
// Clicks and keys travel the event pump through TARVIN_GAME_INPUT; the objects and entities
// are read from TARVIN_ENTITY_TRACE, the drawing from TARVIN_SCREENSHOT.

#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;
using editor_run::Placed;
using editor_run::TracedObjects;

const std::string kUnborn = "The test play runs without a \"__testpilot\" mission, so no player is born.";

// The stored place of stage 1's lift (its line in stage.map).
constexpr double kLiftY = -0.8;

// The lift's height at `frame` of the trace; a huge number when it is not traced there.
double LiftYAt(const std::string& trace, int frame)
{
    for (const Placed& p : TracedObjects(trace, frame)) {
        if (p.name == "lift")
            return p.y;
    }
    return 1e9;
}

// The names of the entities the trace lists at `frame`.
std::vector<std::string> EntitiesAt(const std::string& trace, int frame)
{
    std::vector<std::string> names;
    for (const std::string& line : Lines(trace)) {
        int at = 0;
        char name[128] = {};
        if (std::sscanf(line.c_str(), "%d \"%127[^\"]\"", &at, name) == 2 && at == frame)
            names.push_back(name);
    }
    return names;
}

// The pixels of the message lines' colour (orange) in the top `rows` rows of a picture.
int MessagePixels(const PpmImage& picture, int rows)
{
    int found = 0;
    for (int y = 0; y < rows && y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.At(x, y);
            if (p[0] > 200 && p[1] > 90 && p[1] < 180 && p[2] < 90)
                ++found;
        }
    }
    return found;
}

// White pixels in Quit's caption: the editor's buttons are drawn.
int WhiteInQuit(const PpmImage& picture)
{
    return WhitePixels(picture, kQuit.PixelLeft(), kQuit.PixelTop(), kQuit.PixelWidth(), kQuit.PixelHeight());
}

class BareTestPlayRunTest : public EditorRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EditorRunTest::SetUp());
        // The "__testpilot" mission and the blank line after it go; every other byte of the
        // (Shift-JIS) file stays.
        const std::string path = File("sample/stage1/stage.mapmission");
        std::string bytes = ReadBytes(path);
        const size_t from = bytes.find("\"__testpilot\"\r\n");
        ASSERT_NE(from, std::string::npos);
        const size_t to = bytes.find("\r\n\r\n", from);
        ASSERT_NE(to, std::string::npos);
        bytes.erase(from, to + 4 - from);
        ASSERT_EQ(bytes.find("__testpilot"), std::string::npos);
        WriteBytes(path, bytes);
    }
};

TEST_F(BareTestPlayRunTest, TheStageRunsWithNobodyBornALineSaysSoAndEscapeReturnsToTheEditor)
{
    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    const int beforeFrame = script.Frame();
    script.Wait(2);
    script.Click(kTestPilot.Click(), 2);
    const int playFrame = script.Frame();
    // Half a second of rest, then the lift rises 1.5 at 0.75 a second.
    script.Wait(10);
    const int restFrame = script.Frame();
    script.Wait(80);
    const int playShotFrame = script.Frame();
    script.Wait(2).At("Escape", 2);
    const int escapeFrame = script.Frame();
    script.Wait(8);
    const int backFrame = script.Frame();
    script.Wait(2);

    const std::string trace = File("trace.txt");
    const std::string shots = std::to_string(playShotFrame) + ":" + File("play.ppm") + "," +
                              std::to_string(backFrame) + ":" + File("back.ppm");
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_SCREENSHOT='" + shots +
                                             "' TARVIN_ENTITY_TRACE='" + trace +
                                             "' TARVIN_CHECKPOINTS=" + std::to_string(playShotFrame)),
              0)
        << Output();

    // The line was added once.
    EXPECT_EQ(LinesStarting("message The test play"), std::vector<std::string>{"message " + kUnborn}) << Report();

    // During the test play the play part runs with the world going and the camera not the
    // editor's.
    const RunCheckpoint playing = Checkpoint(playShotFrame);
    ASSERT_EQ(playing.readAt, playShotFrame) << Report();
    EXPECT_EQ(playing.Switch("TESTPILOT"), "1 -1");
    EXPECT_EQ(playing.Switch("MANUALCAMERA"), "0 -1");
    EXPECT_EQ(playing.Switch("WORLDSTOP"), "0 -1");

    // The stage's player and enemy were there; the test play removed them and bore nobody.
    const std::string traced = ReadBytes(trace);
    const std::vector<std::string> before = EntitiesAt(traced, beforeFrame);
    EXPECT_NE(std::find(before.begin(), before.end(), "Player"), before.end());
    for (int frame = playFrame + 2; frame < escapeFrame; ++frame)
        ASSERT_EQ(EntitiesAt(traced, frame), std::vector<std::string>{}) << "frame " << frame;

    // The lift starts from its stored place and rises by its own function.
    EXPECT_NEAR(LiftYAt(traced, restFrame), kLiftY, 1e-3);
    double highest = kLiftY;
    for (int frame = playFrame; frame < escapeFrame; ++frame)
        highest = std::max(highest, std::min(LiftYAt(traced, frame), 1e8));
    EXPECT_GT(highest, kLiftY + 0.5) << "the lift did not rise during the test play";
    EXPECT_LT(highest, kLiftY + 1.5 + 1e-3);
    // Escape put it back.
    EXPECT_NEAR(LiftYAt(traced, backFrame), kLiftY, 1e-3);

    // The line is drawn at the top of the play picture, where the editor's buttons are gone;
    // after Escape the buttons are back and the editor keeps the camera.
    PpmImage play, back;
    ASSERT_TRUE(ReadPpm(File("play.ppm"), play)) << Output();
    ASSERT_TRUE(ReadPpm(File("back.ppm"), back)) << Output();
    EXPECT_GT(MessagePixels(play, kRunHeight / 16), 100);
    EXPECT_LT(WhiteInQuit(play), 5);
    EXPECT_GT(WhiteInQuit(back), 20);
    EXPECT_EQ(LineStarting("switch TESTPILOT "), "switch TESTPILOT 0 -1");
    EXPECT_EQ(LineStarting("switch MANUALCAMERA "), "switch MANUALCAMERA 1 -1");
}

}  // namespace
