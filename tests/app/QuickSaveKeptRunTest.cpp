// The player's quick save (slot 99) in the real program on the bundled sample, driven with keys:
// F12 on the title saves nothing and says so, so F9 still brings back the first stage; a slot
// loaded from the title's load menu leaves the quick save as it was; and F9 pressed the frame
// after a slot was chosen there does not drop that load: the chosen game is played, and F9
// later brings it back from memory, with no quick save on disk. Every file of the program
// folder, tarvin.ini and the saves above all, is checked byte for byte.

#include "tests/support/ProgramRunTest.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The title's menu opens by itself 180 frames in; one Right on its "Start" ring comes to
// "continue", whose Return opens the load menu on slot 1, and Return loads it.
const std::string kLoadSlot1 = "205:Right 230:Return 255:Return";

class QuickSaveKeptRunTest : public ProgramRunTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(CopySampleProgram()); }

    std::string Sample(const std::string& name) const { return m_folder.path + "/sample/" + name; }

    // A quick save of the first stage made by F12 at `frame` in a run of its own (the stage
    // started directly, its opening left out so that nothing takes the key); the scenario
    // starts on its title again afterwards. Answers the companion.
    std::string SaveStage1(int frame)
    {
        const std::string missions = Sample("stage1/stage.mapmission");
        const std::string kept = ReadBytes(missions);
        SetSampleStartKey(m_folder.path, "stage1");
        LeaveOutSampleOpening(m_folder.path);
        const int status = RunProgram(frame + 10, "TARVIN_GAME_INPUT='" + std::to_string(frame) + ":F12'");
        WriteBytes(missions, kept);
        SetSampleStartKey(m_folder.path, "title");
        EXPECT_EQ(status, 0) << Output();
        EXPECT_EQ(ReadBytes(Sample("__SaveSlot99.sav")), "<Scene>, \"stage1\"\r\n");
        return ReadBytes(Sample("__SaveSlot99.savbin"));
    }

    // Slot 99 becomes slot 1.
    void MoveQuickSaveToSlot1()
    {
        fs::rename(Sample("__SaveSlot99.sav"), Sample("__SaveSlot01.sav"));
        fs::rename(Sample("__SaveSlot99.savbin"), Sample("__SaveSlot01.savbin"));
    }

    // Every file of the program folder but what the runs write for the test, with its bytes.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder.path)) {
            const std::string name = fs::relative(entry.path(), m_folder.path).string();
            if (entry.is_regular_file() && name != "output.txt" && name != "report.txt" &&
                entry.path().extension() != ".ppm")
                files[name] = ReadBytes(entry.path().string());
        }
        return files;
    }

    // The names of the files that are new, gone or changed since `before`.
    std::vector<std::string> ChangedSince(const std::map<std::string, std::string>& before) const
    {
        return ChangedFiles(before, Files());
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const std::string& line : LinesStarting("message "))
            messages.push_back(line.substr(8));
        return messages;
    }
};

TEST_F(QuickSaveKeptRunTest, F12OnTheTitleSavesNothingSoF9StillBringsBackTheFirstStage)
{
    const std::string companion = SaveStage1(30);
    ASSERT_FALSE(companion.empty());
    const std::map<std::string, std::string> before = Files();

    ASSERT_EQ(RunProgram(200, "TARVIN_GAME_INPUT='100:F12 150:F9' TARVIN_CHECKPOINTS=120"), 0) << Output();

    const std::string said = "SaveGame : no stage is being played, __SaveSlot99.sav is not written";
    EXPECT_EQ(Messages(), std::vector<std::string>{said}) << Report();
    EXPECT_NE(Output().find(said + "\n"), std::string::npos) << Output();
    EXPECT_EQ(Checkpoint(120).stageKey, "title") << Report();
    // Not a byte written: the quick save, tarvin.ini, every other file.
    EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(Sample("__SaveSlot99.savbin")), companion);
    // F9 loaded the first stage the quick save holds.
    EXPECT_EQ(StageKey(), "stage1") << Report();
}

TEST_F(QuickSaveKeptRunTest, ASlotLoadedFromTheTitlesLoadMenuLeavesTheQuickSaveAsItWas)
{
    const std::string slot1 = SaveStage1(30);
    MoveQuickSaveToSlot1();
    const std::string quick = SaveStage1(35);
    ASSERT_NE(quick, slot1) << "two saves of the same game could not tell a copy";
    const std::map<std::string, std::string> before = Files();

    ASSERT_EQ(RunProgram(300, "TARVIN_GAME_INPUT='" + kLoadSlot1 + "'"), 0) << Output();

    EXPECT_EQ(Messages(), std::vector<std::string>{}) << Report();
    EXPECT_EQ(StageKey(), "stage1") << Report();
    EXPECT_EQ(LineStarting("switch SCENERENDER "), "switch SCENERENDER 1 -1") << Report();
    EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(Sample("__SaveSlot99.savbin")), quick);
    EXPECT_EQ(ReadBytes(Sample("__SaveSlot01.savbin")), slot1);
}

TEST_F(QuickSaveKeptRunTest, F9TheFrameAfterALoadWasChosenDoesNotDropItAndLaterBringsTheLoadedGameBack)
{
    const std::string slot1 = SaveStage1(30);
    MoveQuickSaveToSlot1();
    const std::map<std::string, std::string> before = Files();

    // No quick save on disk: F9 at 256 is ignored for the load chosen at 255, and F9 at 400
    // loads the game slot 1 brought, kept in memory.
    ASSERT_EQ(RunProgram(450, "TARVIN_GAME_INPUT='" + kLoadSlot1 + " 256:F9 400:F9' TARVIN_CHECKPOINTS=300"), 0)
        << Output();

    EXPECT_EQ(Messages(), std::vector<std::string>{}) << Report();
    EXPECT_EQ(Checkpoint(300).stageKey, "stage1") << Report();
    EXPECT_EQ(Checkpoint(300).Switch("SCENERENDER"), "1 -1") << Report();
    EXPECT_EQ(StageKey(), "stage1") << Report();
    EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(Sample("__SaveSlot99.sav")));
    EXPECT_FALSE(fs::exists(Sample("__SaveSlot99.savbin")));
}

}  // namespace
