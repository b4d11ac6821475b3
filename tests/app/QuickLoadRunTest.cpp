// F9 in the real program before any quick save: a message line names the missing saved game
// and the game goes on. The temporary that a program killed during its first save left is
// cleared by the next save of that file, and nothing else in the folder is.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class QuickLoadRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        fs::copy(fs::path(TARVIN_FIXTURES) / "savegame", m_folder.path, fs::copy_options::recursive);
    }

    std::string Scenario(const std::string& name) const { return m_folder.path + "/saves/" + name; }

    std::vector<std::string> LinesWith(const std::string& text) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_report) {
            if (line.find(text) != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(QuickLoadRunTest, F9WithoutASavedGameSaysSoAndTheNextSaveClearsAKilledSavesTemporary)
{
    WriteBytes(Scenario(".__SaveSlot99.savbin.q7Zx2P"), "half a save");
    WriteBytes(Scenario(".__SaveSlot99.savbin.bak"), "the player's own");

    // F9 before any save, then F12.
    ASSERT_EQ(RunProgram(30, "TARVIN_GAME_INPUT='10:F9 20:F12'"), 0) << Output();
    EXPECT_EQ(LinesWith("Game :"), std::vector<std::string>{"message LoadGame : no saved game __SaveSlot99.savbin"})
        << Report();
    EXPECT_NE(LineStarting("state \"step\""), "") << "the story runs on\n" << Report();

    EXPECT_EQ(ReadBytes(Scenario("__SaveSlot99.sav")), "<Scene>, \"room\"\r\n");
    EXPECT_FALSE(ReadBytes(Scenario("__SaveSlot99.savbin")).empty());
    EXPECT_FALSE(fs::exists(Scenario(".__SaveSlot99.savbin.q7Zx2P")));
    EXPECT_EQ(ReadBytes(Scenario(".__SaveSlot99.savbin.bak")), "the player's own");
}

}  // namespace
