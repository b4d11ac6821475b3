// The real program on the sample: the scenario's start gives the player one gem, read from
// the scenario's item_define.txt, and its count lives in the mission state under the item's
// name, as the exit report shows.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SampleItemRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopySampleInto(m_folder.path);
    }
};

TEST_F(SampleItemRunTest, TheScenarioStartGivesOneGem)
{
    ASSERT_EQ(RunProgram(60, ""), 0) << Output();
    EXPECT_EQ(LineStarting("state \"gem\""), "state \"gem\" \"1.0000\"") << Report();
}

}  // namespace
