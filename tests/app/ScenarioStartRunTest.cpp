// The real program in program folders whose settings or scenario table cannot be used as
// they are: a settings file that is missing or unusable leaves the built-in values (the
// program folder is the scenario folder), and the game plays when its scenario is there; a
// scenario folder, table or start stage that cannot be used ends the program with an error
// box naming what is wrong and where it was named, the same text on stderr, and status 1.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The same bytes on every run: a settings file or table of noise.
std::string Noise(size_t size)
{
    std::string bytes;
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        x = x * 214013 + 2531011;
        bytes += static_cast<char>((x >> 16) & 0xFF);
    }
    return bytes;
}

class ScenarioStartRunTest : public ProgramRunTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path)); }

    // Runs the program, answering any box with Return, until 30 frames of play have run and a
    // close was sent. Answers the exit status (-1 when it did not exit by itself).
    int Run()
    {
        const int status = RunProgram(30, "TARVIN_DIALOG_INPUT='return'");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }


    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }
};

TEST_F(ScenarioStartRunTest, WithoutUsableSettingsTheProgramFolderIsTheScenarioAndItPlays)
{
    // The two-room fixture scenario placed in the program folder itself, as a content folder
    // that the executable was copied into.
    CopyTwoRoomsInto(m_folder.path);
    for (const fs::directory_entry& entry : fs::directory_iterator(Path("sample")))
        fs::rename(entry.path(), fs::path(m_folder.path) / entry.path().filename());
    fs::remove(Path("sample"));

    struct Case {
        const char* name;
        bool exists;
        std::string settings;
    } cases[] = {
        {"no tarvin.ini", false, ""},
        {"an empty tarvin.ini", true, ""},
        {"a tarvin.ini of noise", true, Noise(600)},
        {"a tarvin.ini without a Default line", true, "[Screen]\r\nWidth=640\r\nHeight=480\r\n[Scenario]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Path("tarvin.ini"));
        if (c.exists)
            WriteBytes(Path("tarvin.ini"), c.settings);

        ASSERT_EQ(Run(), 0) << Output();
        ASSERT_FALSE(m_report.empty()) << Output();
        EXPECT_EQ(m_report[0], "frames=30 width=640 height=480");
        EXPECT_TRUE(LinesStarting("dialog ").empty()) << Report();
        // The start stage's and the scenario's "__startup" ran: the game is in play.
        EXPECT_EQ(LineStarting("state \"stage_started\""), "state \"stage_started\" \"TRUE\"") << Report();
        EXPECT_EQ(LineStarting("state \"scenario_started\""), "state \"scenario_started\" \"TRUE\"") << Report();
        const std::string settings = ReadBytes(Path("tarvin.ini"));
        if (c.settings == Noise(600)) {
            // Not settings: named, and left as it is.
            EXPECT_EQ(settings, c.settings);
            EXPECT_NE(Output().find("Settings : tarvin.ini is not read"), std::string::npos)
                << Output();
            continue;
        }
        // The switches keep their keys in the settings file, which exists now.
        EXPECT_NE(settings.find("[Cheat]"), std::string::npos) << settings;
        EXPECT_NE(settings.find("MUSICVOLUME="), std::string::npos) << settings;
    }
}

TEST_F(ScenarioStartRunTest, AnUnusableScenarioEndsTheProgramWithABoxNamingItsCause)
{
    const std::string& p = m_folder.path;
    const std::string named = "The scenario folder is named by [Scenario] Default=sample in tarvin.ini.";
    const std::string table = p + "/sample/scenario.txt";
    const std::string noHeader =
        "No start stage in " + table + " : it has no \"__scenario\" line naming one.\n" + named;
    auto startStage = [&](const std::string& key) {
        return "Start stage not found : \"" + key + "\"\nIt is the start stage of the \"__scenario\" line of " +
               table + ", which has no stage of that key.";
    };

    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string message;
    } cases[] = {
        {"[Scenario] Default names a folder that is not there",
         [&] { WriteBytes(p + "/tarvin.ini", "[Scenario]\r\nDefault=nothere\r\n"); },
         "Scenario folder not found : " + p +
             "/nothere\nThe scenario folder is named by [Scenario] Default=nothere in tarvin.ini."},
        {"no scenario.txt", [&] { fs::remove(table); },
         "Scenario table not found : " + table + "\n" + named},
        {"an empty scenario.txt", [&] { WriteBytes(table, ""); }, noHeader},
        {"a scenario.txt of noise", [&] { WriteBytes(table, Noise(630)); }, noHeader},
        {"a scenario.txt cut in the start stage's row",
         [&] {
             const std::string text = ReadBytes(table);
             const size_t row = text.find("\n\"stage1\",");
             ASSERT_NE(row, std::string::npos) << "the scenario's start stage row is gone";
             WriteBytes(table, text.substr(0, row + 20));
         },
         startStage("stage1")},
        {"the start stage renamed in the \"__scenario\" line",
         [&] { SetSampleStartKey(p, "nothere"); },
         startStage("nothere")},
        {"the shipped folder without tarvin.ini", [&] { fs::remove(p + "/tarvin.ini"); },
         "Scenario table not found : " + p + "/scenario.txt\n[Scenario] Default is not set: there is no "
             "tarvin.ini, so the scenario folder is the program folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(p + "/sample");
        CopyTwoRoomsInto(p);
        ASSERT_NO_FATAL_FAILURE(c.spoil());

        EXPECT_EQ(Run(), 1) << Output();
        ASSERT_FALSE(m_report.empty()) << Output();
        // The box came up over the splash picture, before any frame of play, and Return
        // answered it.
        EXPECT_EQ(m_report[0], "frames=0 width=0 height=0");
        EXPECT_EQ(LinesStarting("dialog "),
                  std::vector<std::string>{"dialog CMessageBoxDialog \"dx9tarvin\" game_frames=0 presented=1"})
            << Report();
        EXPECT_NE(Output().find(c.message + "\n"), std::string::npos) << "expected on stderr:\n"
                                                                       << c.message << "\n\n"
                                                                       << Output();
    }
}

}  // namespace
