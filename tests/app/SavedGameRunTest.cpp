// Quick save (F12) and quick load (F9) in the real program with keys pushed through the event
// pump, and a program killed between the two renames of a save, over a previous pair and as
// the slot's first save: the next start finishes that save, whose game then loads, and leaves
// no temporary. A mission's own "[QuickSave]" and "[QuickLoad]"
// bring its story back to where it saved, and that save loaded in a fresh program saves the
// same bytes again.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SavedGameRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        fs::copy(fs::path(TARVIN_FIXTURES) / "savegame", m_folder.path, fs::copy_options::recursive);
    }

    std::string Scenario(const std::string& name) const { return m_folder.path + "/saves/" + name; }

    bool Has(const std::string& line) const
    {
        return std::find(m_report.begin(), m_report.end(), line) != m_report.end();
    }

    // A run that saves with F12 at step three, killed once the save's slot file is in place
    // and before its companion is (TARVIN_STOP_BETWEEN_SAVE_RENAMES). Answers its process id,
    // 0 when the save never got there.
    pid_t KillASaveBetweenItsRenames()
    {
        const std::string marker = m_folder.path + "/stopped.txt";
        std::thread run([&] {
            RunProgram(400, "TARVIN_GAME_INPUT='10:Return 20:Return 30:F12' TARVIN_STOP_BETWEEN_SAVE_RENAMES='" +
                                marker + "'");
        });
        pid_t pid = 0;
        for (int i = 0; i < 1200 && pid <= 0; ++i) {
            ::usleep(100000);
            pid = static_cast<pid_t>(std::atol(ReadBytes(marker).c_str()));
        }
        if (pid > 0)
            ::kill(pid, SIGKILL);
        run.join();
        fs::remove(marker);
        return pid;
    }

    // Names in the scenario folder that start with "." (the writers' temporaries).
    std::vector<std::string> Temporaries() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.path + "/saves")) {
            const std::string name = entry.path().filename().string();
            if (name[0] == '.')
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SavedGameRunTest, TheKeysSaveAndLoadAndAKillBetweenTheRenamesIsFinishedAtTheNextStart)
{
    // The story moves on with each Return; F12 saves it at step two.
    ASSERT_EQ(RunProgram(40, "TARVIN_GAME_INPUT='10:Return 20:F12 30:Return'"), 0) << Output();
    EXPECT_TRUE(Has("state \"step\" \"three\"")) << Report();
    EXPECT_EQ(ReadBytes(Scenario("__SaveSlot99.sav")), "<Scene>, \"room\"\r\n");
    const std::string previous = ReadBytes(Scenario("__SaveSlot99.savbin"));
    ASSERT_FALSE(previous.empty());
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});

    // A save at step three, killed once its slot file is in place and before its companion is.
    ASSERT_GT(KillASaveBetweenItsRenames(), 0) << "the save never reached its second rename\n" << Output();
    EXPECT_TRUE(ReadBytes(Scenario("__SaveSlot99.savbin")) == previous) << "the companion is the previous one";
    EXPECT_TRUE(fs::exists(Scenario("__SaveSlot99.sav.journal")));
    // The companion's finished temporary is left by the kill.
    const std::vector<std::string> left = Temporaries();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind(".__SaveSlot99.savbin.", 0), 0u) << left[0];
    const std::string stopped = ReadBytes(m_folder.path + "/saves/" + left[0]);
    ASSERT_FALSE(stopped.empty());

    // The next start finishes that save: F9 brings back its game, step three, and nothing is
    // left of the stopped save.
    ASSERT_EQ(RunProgram(20, "TARVIN_GAME_INPUT='10:F9'"), 0) << Output();
    EXPECT_TRUE(Has("state \"step\" \"three\"")) << Report();
    for (const std::string& line : m_report)
        EXPECT_EQ(line.find("Game :"), std::string::npos) << line;
    EXPECT_EQ(ReadBytes(Scenario("__SaveSlot99.sav")), "<Scene>, \"room\"\r\n");
    EXPECT_TRUE(ReadBytes(Scenario("__SaveSlot99.savbin")) == stopped) << "the stopped save's companion";
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(Scenario("__SaveSlot99.sav.journal")));
}

TEST_F(SavedGameRunTest, AFirstSaveKilledBetweenItsRenamesIsWholeAtTheNextStart)
{
    ASSERT_GT(KillASaveBetweenItsRenames(), 0) << "the save never reached its second rename\n" << Output();
    // The slot file alone is in place.
    EXPECT_EQ(ReadBytes(Scenario("__SaveSlot99.sav")), "<Scene>, \"room\"\r\n");
    EXPECT_FALSE(fs::exists(Scenario("__SaveSlot99.savbin")));
    ASSERT_EQ(Temporaries().size(), 1u);

    ASSERT_EQ(RunProgram(20, "TARVIN_GAME_INPUT='10:F9'"), 0) << Output();
    EXPECT_TRUE(Has("state \"step\" \"three\"")) << Report();
    for (const std::string& line : m_report)
        EXPECT_EQ(line.find("Game :"), std::string::npos) << line;
    EXPECT_FALSE(ReadBytes(Scenario("__SaveSlot99.savbin")).empty());
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(Scenario("__SaveSlot99.sav.journal")));
}

// The stage's missions replaced: the text as content writes it, CRLF line ends.
void WriteMissions(const std::string& folder, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    WriteBytes(folder + "/saves/room/stage.mapmission", text);
}

TEST_F(SavedGameRunTest, AQuickSaveAndQuickLoadFromAMissionBringTheGameBackExactly)
{
    // The story saves itself at step two and, a key later, loads that save from step three.
    WriteMissions(m_folder.path, {
                                     "\"__startup\"", "\"Stage start\"", "CONDITION:", "EVENT:",
                                     "<State>, [SetStateString], step, one",
                                     "<Mission>, [Enable], \"story\", TRUE", "",
                                     "\"story\"", "\"Saves and loads itself\"", "CONDITION:", "EVENT:",
                                     "<Frame>, [HitAnyKey]",
                                     "<State>, [SetStateString], step, two",
                                     "<Frame>, [QuickSave]",
                                     "<Frame>, [HitAnyKey]",
                                     "<State>, [SetStateString], step, three",
                                     "<State>, [SetStateString], after_save, yes",
                                     "<Frame>, [QuickLoad]",
                                     "<Frame>, [HitAnyKey]",
                                     "<State>, [SetStateString], step, four",
                                 });
    ASSERT_EQ(RunProgram(40, "TARVIN_GAME_INPUT='10:Return 20:Return'"), 0) << Output();
    // Back at step two, with nothing of what came after the save; the story waits at the key
    // after the save again.
    EXPECT_TRUE(Has("state \"step\" \"two\"")) << Report();
    EXPECT_EQ(LineStarting("state \"after_save\""), "") << Report();
    for (const std::string& line : m_report)
        EXPECT_EQ(line.find("Game :"), std::string::npos) << line;
    EXPECT_EQ(ReadBytes(Scenario("__SaveSlot99.sav")), "<Scene>, \"room\"\r\n");
    const std::string saved = ReadBytes(Scenario("__SaveSlot99.savbin"));
    ASSERT_FALSE(saved.empty());

    // That save loaded in a fresh program as a numbered slot and saved again in the same frame
    // (the loop loads before it saves): the second save is the first, byte for byte.
    fs::copy_file(Scenario("__SaveSlot99.sav"), Scenario("__SaveSlot03.sav"));
    fs::copy_file(Scenario("__SaveSlot99.savbin"), Scenario("__SaveSlot03.savbin"));
    fs::remove(Scenario("__SaveSlot99.sav"));
    fs::remove(Scenario("__SaveSlot99.savbin"));
    WriteMissions(m_folder.path, {
                                     "\"__startup\"", "\"Stage start\"", "CONDITION:", "EVENT:",
                                     "<State>, [SetStateFloat], slot, 3",
                                     "<Cheat>, [SetParam], FILELOAD, slot",
                                     "<Cheat>, [SetParam], FILESAVE, 99",
                                 });
    ASSERT_EQ(RunProgram(20, ""), 0) << Output();
    EXPECT_TRUE(Has("state \"step\" \"two\"")) << Report();
    EXPECT_EQ(ReadBytes(Scenario("__SaveSlot99.sav")), "<Scene>, \"room\"\r\n");
    EXPECT_TRUE(ReadBytes(Scenario("__SaveSlot99.savbin")) == saved) << "the second save differs from the first";
    for (const std::string& line : m_report)
        EXPECT_EQ(line.find("Game :"), std::string::npos) << line;
}

}  // namespace
