// Switch commands "[X]NAME[value]", cheat.txt at start-up and the immediate effects of the
// switches that the registry itself and the scene requests show.

#include "engine/CCheat.h"

#include "engine/CSceneManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string CheatFilePath()
{
    return ProgramFolderEnvironment::Folder() + "/cheat.txt";
}

// The registry as id, enabled, value per position.
struct SwitchState {
    int id;
    BOOL enabled;
    int value;
    bool operator==(const SwitchState&) const = default;
};

std::vector<SwitchState> Snapshot(const CCheat& cheat)
{
    std::vector<SwitchState> states;
    for (WORD i = 0; i < cheat.GetCount(); ++i) {
        const TCheat* sw = cheat.GetAt(i);
        states.push_back({sw->m_nId, sw->m_bEnabled, sw->m_nValue});
    }
    return states;
}

class CheatCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove(CheatFilePath());
        // Registries write their persisted switches back; every test starts from the defaults.
        std::filesystem::remove(ProgramFolderEnvironment::Folder() + "/tarvin.ini");
        CSceneManager::GetInstance()->SetRequest(0, 0);
    }
    void TearDown() override { std::filesystem::remove(CheatFilePath()); }
};

TEST_F(CheatCommandTest, CommandTable)
{
    struct Case {
        const char* command;
        BOOL result;
        int id;       // the switch to look at
        BOOL enabled; // its state afterwards (only when result is 1)
        int value;
    };
    const Case cases[] = {
        {"FPS30", TRUE, CheatId::FPS, TRUE, 30},
        {"FPS", TRUE, CheatId::FPS, TRUE, -1},          // no value: the value becomes -1
        {"XFPS30", TRUE, CheatId::FPS, FALSE, 30},
        {"XVISIBLESHADOW", TRUE, CheatId::VISIBLESHADOW, FALSE, -1},
        {"XSOUNDVOLUME20", TRUE, CheatId::SOUNDVOLUME, FALSE, 20},
        {"FILELOAD3", TRUE, CheatId::FILELOAD, TRUE, 3},
        {"FPS-5", TRUE, CheatId::FPS, TRUE, -5},
        {"FPS30abc", TRUE, CheatId::FPS, TRUE, 30},     // the value is the leading number
        {"FPS-", TRUE, CheatId::FPS, TRUE, 0},
        {"FPS99999999999", TRUE, CheatId::FPS, TRUE, 2147483647},  // saturates
        {"FPS-99999999999", TRUE, CheatId::FPS, TRUE, -2147483647 - 1},
        {" FPS30", FALSE, CheatId::FPS, 0, 0},          // nothing is trimmed
        {"FPS 30", FALSE, CheatId::FPS, 0, 0},
        {"FPS30 ", TRUE, CheatId::FPS, TRUE, 30},       // blanks after the value are the value's
        {"fps30", FALSE, CheatId::FPS, 0, 0},           // names are case-sensitive
        {"FP30", FALSE, CheatId::FPS, 0, 0},
        {"X", FALSE, CheatId::FPS, 0, 0},
        {"X5", FALSE, CheatId::FPS, 0, 0},
        {"XX", FALSE, CheatId::FPS, 0, 0},
        {"", FALSE, CheatId::FPS, 0, 0},
        {"5", FALSE, CheatId::FPS, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("command \"") + c.command + "\"");
        CCheat cheat;
        const std::vector<SwitchState> before = Snapshot(cheat);
        EXPECT_EQ(cheat.ApplyCommand(c.command), c.result);
        if (c.result) {
            EXPECT_EQ(cheat.IsEnabled(c.id), c.enabled);
            EXPECT_EQ(cheat.GetValue(c.id), c.value);
            // No other switch moved.
            std::vector<SwitchState> after = Snapshot(cheat);
            for (size_t i = 0; i < after.size(); ++i) {
                if (after[i].id != c.id) {
                    EXPECT_EQ(after[i], before[i]) << "id " << after[i].id;
                }
            }
        } else {
            EXPECT_TRUE(Snapshot(cheat) == before);
        }
    }
    EXPECT_FALSE(CCheat().ApplyCommand(nullptr));
}

TEST_F(CheatCommandTest, TheFirstSwitchOfTheNameIsTheOneSet)
{
    CCheat cheat;
    cheat.RemoveAll();
    cheat.Add(0, 7, "TWIN", FALSE, 1);
    cheat.Add(0, 8, "TWIN", FALSE, 2);
    EXPECT_TRUE(cheat.ApplyCommand("TWIN9"));
    EXPECT_TRUE(cheat.GetAt(0)->m_bEnabled);
    EXPECT_EQ(cheat.GetAt(0)->m_nValue, 9);
    EXPECT_FALSE(cheat.GetAt(1)->m_bEnabled);
    EXPECT_EQ(cheat.GetAt(1)->m_nValue, 2);
}

TEST_F(CheatCommandTest, SelfDisablingSwitchesEndDisabledWhateverTheCommand)
{
    struct Case {
        const char* command;
        int id;
        BOOL endsEnabled;
        int value;
    };
    const Case cases[] = {
        {"MISSIONSTATE", CheatId::MISSIONSTATE, FALSE, -1},
        {"MISSIONLIST", CheatId::MISSIONLIST, FALSE, -1},
        {"SETLEFTTIME90", CheatId::SETLEFTTIME, FALSE, 90},
        {"STATECLEANUP", CheatId::STATECLEANUP, FALSE, -1},
        {"XSTATECLEANUP", CheatId::STATECLEANUP, FALSE, -1},
        {"ITEMUSE", CheatId::ITEMUSE, FALSE, -1},
        {"RESETMATERIAL", CheatId::RESETMATERIAL, FALSE, -1},
        {"STAGECOMPLETE", CheatId::STAGECOMPLETE, FALSE, -1},
        {"GOTOTITLE4", CheatId::GOTOTITLE, FALSE, 4},
        // These keep what the command set.
        {"VISIBLEPROFILE", CheatId::VISIBLEPROFILE, TRUE, -1},
        {"VISIBLEKILLCOUNT50", CheatId::VISIBLEKILLCOUNT, TRUE, 50},
        {"CAMERAFOLLOWTYPE2", CheatId::CAMERAFOLLOWTYPE, TRUE, 2},
        {"MUSICVOLUME70", CheatId::MUSICVOLUME, TRUE, 70},
        {"FORCEFEEDBACK", CheatId::FORCEFEEDBACK, TRUE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CCheat cheat;
        EXPECT_TRUE(cheat.ApplyCommand(c.command));
        EXPECT_EQ(cheat.IsEnabled(c.id), c.endsEnabled);
        EXPECT_EQ(cheat.GetValue(c.id), c.value);
    }

    // Setting the value runs the same effect.
    CCheat cheat;
    cheat.SetEnabled(CheatId::SETLEFTTIME, TRUE);
    cheat.SetValue(CheatId::SETLEFTTIME, 30);
    EXPECT_FALSE(cheat.IsEnabled(CheatId::SETLEFTTIME));
    EXPECT_EQ(cheat.GetValue(CheatId::SETLEFTTIME), 30);
}

TEST_F(CheatCommandTest, StageCompleteAndGoToTitlePostRequestsUnlessTestPilot)
{
    struct Case {
        const char* command;
        int id;
        BOOL testPilot;
        int request;  // the request code afterwards; 0 when none was posted
    };
    const Case cases[] = {
        {"STAGECOMPLETE", CheatId::STAGECOMPLETE, FALSE, 255},
        {"XSTAGECOMPLETE", CheatId::STAGECOMPLETE, FALSE, 255},  // runs whatever the new state
        {"STAGECOMPLETE", CheatId::STAGECOMPLETE, TRUE, 0},
        {"GOTOTITLE", CheatId::GOTOTITLE, FALSE, 1},
        {"XGOTOTITLE", CheatId::GOTOTITLE, FALSE, 1},
        {"GOTOTITLE", CheatId::GOTOTITLE, TRUE, 0},
    };
    CSceneManager* scenes = CSceneManager::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.testPilot ? " in a test play" : ""));
        CCheat cheat;
        cheat.SetEnabled(CheatId::TESTPILOT, c.testPilot);
        scenes->SetRequest(0, 7);
        EXPECT_TRUE(cheat.ApplyCommand(c.command));
        EXPECT_EQ(scenes->GetRequestCode(), c.request);
        // Posted without an argument: the previous one stays.
        EXPECT_EQ(scenes->GetRequestArgument(), 7);
        EXPECT_FALSE(cheat.IsEnabled(c.id));
        EXPECT_TRUE(cheat.IsEnabled(CheatId::TESTPILOT) == c.testPilot);
    }
}

TEST_F(CheatCommandTest, CheatFileIsAppliedLineByLineInOrder)
{
    std::filesystem::copy_file(std::string(TARVIN_FIXTURES) + "/cheat/cheat.txt", CheatFilePath());
    CCheat cheat;
    const std::vector<SwitchState> before = Snapshot(cheat);
    cheat.LoadCheatFile();

    // The later FPS line wins; the comment "/FPS99" after it is skipped.
    EXPECT_TRUE(cheat.IsEnabled(CheatId::FPS));
    EXPECT_EQ(cheat.GetValue(CheatId::FPS), 45);
    // CRLF lines match: the line ends are not part of the name.
    EXPECT_FALSE(cheat.IsEnabled(CheatId::VISIBLESHADOW));
    EXPECT_EQ(cheat.GetValue(CheatId::VISIBLESHADOW), -1);
    EXPECT_FALSE(cheat.IsEnabled(CheatId::CULLING));
    // An LF line among CRLF ones, and a last line without a line end.
    EXPECT_TRUE(cheat.IsEnabled(CheatId::SOUNDVOLUME));
    EXPECT_EQ(cheat.GetValue(CheatId::SOUNDVOLUME), 20);
    EXPECT_TRUE(cheat.IsEnabled(CheatId::VISIBLEFOGMIN));
    EXPECT_EQ(cheat.GetValue(CheatId::VISIBLEFOGMIN), -3);
    // Effects run at start-up too.
    EXPECT_FALSE(cheat.IsEnabled(CheatId::STAGECOMPLETE));
    EXPECT_EQ(CSceneManager::GetInstance()->GetRequestCode(), 255);

    // Nothing else changed ("fps10" and "FPS 12" match no switch).
    const std::vector<int> touched = {CheatId::FPS, CheatId::VISIBLESHADOW, CheatId::CULLING,
                                      CheatId::SOUNDVOLUME, CheatId::VISIBLEFOGMIN,
                                      CheatId::STAGECOMPLETE};
    const std::vector<SwitchState> after = Snapshot(cheat);
    for (size_t i = 0; i < after.size(); ++i) {
        if (std::find(touched.begin(), touched.end(), after[i].id) == touched.end()) {
            EXPECT_EQ(after[i], before[i]) << "id " << after[i].id;
        }
    }
}

TEST_F(CheatCommandTest, MissingCheatFileChangesNothing)
{
    CCheat cheat;
    const std::vector<SwitchState> before = Snapshot(cheat);
    cheat.LoadCheatFile();
    EXPECT_TRUE(Snapshot(cheat) == before);
    EXPECT_EQ(CSceneManager::GetInstance()->GetRequestCode(), 0);
}

}  // namespace
