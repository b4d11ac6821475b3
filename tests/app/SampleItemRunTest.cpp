// The real program on the sample: the scenario's start gives the player one gem, read from
// the scenario's item_define.txt, and its count lives in the mission state under the item's
// name, as the exit report shows. Once the opening is done the framed message shows the
// count; walking into the first stage's pickup adds one, and the message shows the new count.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SampleItemRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1"));
    }

};

TEST_F(SampleItemRunTest, TheScenarioStartGivesOneGem)
{
    ASSERT_EQ(RunProgram(60, ""), 0) << Output();
    EXPECT_EQ(LineStarting("state \"gem\""), "state \"gem\" \"1.0000\"") << Report();
}

TEST_F(SampleItemRunTest, TheOverlayShowsTheCountAndThePickupAddsOne)
{
    // The opening scene waits for keys: it is left out, and marked done as its end does.
    const std::string missions = m_folder.path + "/sample/stage1/stage.mapmission";
    std::string text = ReadBytes(missions);
    const std::string opening = "<Mission>, [Enable], \"opening\", TRUE\r\n";
    const size_t at = text.find(opening);
    ASSERT_NE(at, std::string::npos) << MissingSampleText(missions, opening);
    text.replace(at, opening.size(), "<State>, [SetStateBool], opening_done, TRUE\r\n");
    WriteBytes(missions, text);
    // The eye stays put, so that Right keeps meaning +x while the player turns.
    ASSERT_NO_FATAL_FAILURE(KeepSampleEyeStill(m_folder.path));

    // Right from frame 120 carries the player (born at x 0, z 2) through the pickup's area
    // (x 2.45..3.45, z 0.45..1.45): the demo on the spot beside it may hold the player for a
    // while, then the key, still down, walks it on (not as far as the floor's edge).
    const std::string trace = m_folder.path + "/trace.txt";
    ASSERT_EQ(RunProgram(260, "TARVIN_ENTITY_TRACE='" + trace + "' TARVIN_GAME_INPUT='120:+Right 230:-Right'"), 0)
        << Output();
    const std::vector<std::pair<int, std::string>> shown = OverlayLines();
    ASSERT_EQ(shown.size(), 2u) << Report();
    EXPECT_EQ(shown[0].second, "宝石 x 1");
    EXPECT_LT(shown[0].first, 30) << "shown once the start has run";
    EXPECT_EQ(shown[1].second, "宝石 x 2");
    EXPECT_GT(shown[1].first, 120) << "after the walk began";
    EXPECT_EQ(LineStarting("state \"gem\""), "state \"gem\" \"2.0000\"") << Report();

    // The new count showed once the player's box (half a unit wide) reached the area.
    std::istringstream lines(ReadBytes(trace));
    int reached = 0;
    for (std::string line; std::getline(lines, line) && reached == 0;) {
        int frame = 0;
        double x = 0, y = 0, z = 0;
        if (std::sscanf(line.c_str(), "%d \"Player\" %lf %lf %lf", &frame, &x, &y, &z) == 4 &&
            x >= 2.45 - 0.25 && x <= 3.45 + 0.25 && z >= 0.45 - 0.25 && z <= 1.45 + 0.25)
            reached = frame;
    }
    ASSERT_GT(reached, 120) << "the player never reached the pickup";
    EXPECT_GE(shown[1].first, reached);
    EXPECT_LE(shown[1].first, reached + 3);
}

}  // namespace
