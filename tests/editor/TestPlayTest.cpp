// The map editor's test play on a fixture stage loaded into the real object tree, entity
// registry and mission managers, its frames run by the game's play part: the start resets the
// world and enables the stage's test mission, which bears the test character; a lift moves
// meanwhile; the end puts every placed object back where it was stored (the tree's map lines
// before and after are the same, and the objects are filed where they stand again), removes
// the test character, clears the overlay, stops the music and hands the camera back to the
// editor. What the missions changed stays.

#include "editor/CMapEditor.h"

#include "app/CSceneGame_Play.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CMp3.h"
#include "engine/CStateManager.h"
#include "entity/CEntity.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "platform/mfc/CStdioFile.h"
#include "render/CCamera.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsFunctional.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using script_test::Define;
using script_test::Function;
using script_test::Place;
using script_test::ScriptStage;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kFrame = 1.0f / 60.0f;

// A living type of the player's name that only stands.
const char* const kLivings = "\"Player\"\r\n\"\"\r\n\"\"\r\n"
                             "ACTION:\r\n\"ActionNone\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n----- end of action.\r\n"
                             "ACTION:\r\n\"ActionIdle\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n----- end of action.\r\n"
                             "----- end of entity.\r\n";

// The game as it ran before the editor opened: the player born, a state set.
const char* const kStartup = "\"__startup\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n"
                             "<Living>, [Born], Player, 0, 0, 0, [LivingType], Player, \r\n"
                             "<State>, [SetStateBool], started, TRUE\r\n";

// The author's test mission: the test character of the player's type with the camera and the
// keys, the overlay's frame shown, music, and a state of its own.
const char* const kTestPilot = "\"__testpilot\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n"
                               "<Living>, [Born], TestPilot, 1, 0, 1, [LivingType], Player, \r\n"
                               "<Living>, [UserInput], TestPilot, TRUE\r\n"
                               "<Camera>, [TargetCamera], TestPilot\r\n"
                               "<Frame>, [FrameVisible], TRUE, TRUE, TRUE\r\n"
                               "<Frame>, [BGMPlay], test_theme.mp3\r\n"
                               "<State>, [SetStateBool], tested, TRUE\r\n";

std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

CMission* Mission(CMissionManager* missions, const char* name)
{
    return missions->FindMission(name);
}

class TestPlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clear();
        WriteBytes(stage.folder.path + "/living.txt", kLivings);
        CLivingManager::GetInstance()->LoadFrom((stage.folder.path + "/living.txt").c_str());
        ASSERT_NE(CLivingManager::GetInstance()->FindByName("Player"), nullptr);

        // A lift that rises 20 units at 40 units a second, a crate under it and two above
        // it: the tree splits the column between the lift and the upper crates, so the lift
        // up there is filed with them, out of reach of searches round its stored place.
        stage.Load({Define("lift", Function("[TimePassedFunction]", {"[Move]", "0", "20", "0", "", "40", "0", "Force"})),
                    Define("crate", "")},
                   {Place("lift", "lift", 2, 0, 2, "[Movable], TRUE, TRUE, "), Place("crate", "crate", 2, -3, 2),
                    Place("high1", "crate", 2, 18, 2), Place("high2", "crate", 2, 23, 2)});

        // The editor is open, as the map-edit menu leaves it.
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::MANUALCAMERA, TRUE);
        cheat->SetEnabled(CheatId::MUTELIVINGSOUND, TRUE);
        cheat->SetEnabled(CheatId::MUTEOBJECTSOUND, TRUE);
        editor->editing = 1;
        editor->caretPosition = CDoubleVector(6, 1, -4);
        editor->caretSize = 1.0;
    }

    void TearDown() override
    {
        Clear();
        ResetGameSingletons();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::MANUALCAMERA, FALSE);
        cheat->SetEnabled(CheatId::MUTELIVINGSOUND, FALSE);
        cheat->SetEnabled(CheatId::MUTEOBJECTSOUND, FALSE);
        editor->editing = 0;
        editor->caretPosition = CDoubleVector();
    }

    static void Clear()
    {
        CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
        CEntityManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->DeletePending();
        CEntityManager::GetInstance()->SetPlayerName("");
        CMissionManager::GetStageInstance()->Clear();
        CMissionManager::GetScenarioInstance()->Clear();
        CStateManager::GetInstance()->RemoveAll();
        CFramedMessage::GetInstance()->Reset();
        CMp3::GetInstance()->Stop();
        CCamera::GetInstance()->Reset();
        CCamera::GetInstance()->SetTargetEntity("");
    }

    // Loads the stage's and the scenario's mission files from the given texts.
    void LoadMissions(const std::string& stageText, const std::string& scenarioText)
    {
        WriteBytes(stage.folder.path + "/stage.mapmission", stageText);
        WriteBytes(stage.folder.path + "/scenario.mapmission", scenarioText);
        ASSERT_TRUE(stageMissions->Load((stage.folder.path + "/stage.mapmission").c_str()));
        ASSERT_TRUE(scenarioMissions->Load((stage.folder.path + "/scenario.mapmission").c_str()));
    }

    // The game ran its start before the editor opened: the player is there.
    static void RunStartup()
    {
        stageMissions->SetEnabled("__startup", TRUE);
        Play(2);
        ASSERT_NE(CEntityManager::GetInstance()->FindEntity("Player"), nullptr);
    }

    static void Play(int frames)
    {
        for (int i = 0; i < frames; ++i)
            CSceneGame_Play::GetInstance()->FrameMove(kFrame);
    }

    // The map lines the object tree writes, sorted: the tree writes them node by node, so
    // their order follows where the objects are filed, which the first frame may change.
    std::vector<std::string> MapLines()
    {
        const std::string path = stage.folder.path + "/saved.map";
        CStdioFile file;
        EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        CCompositeField::GetInstance()->SaveObject(file);
        EXPECT_TRUE(file.Close());
        std::vector<std::string> lines;
        std::istringstream in(ReadBytes(path));
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    static CDoubleVector LiftAt() { return ScriptStage::Object("lift")->GetPosition(); }

    // How many objects the editor finds in a unit cube at the point: the tree must have the
    // object filed where it stands.
    static int FoundAt(const CDoubleVector& corner)
    {
        editor->caretPosition = corner;
        const int found = editor->CountAreaObjects();
        editor->caretPosition = CDoubleVector(6, 1, -4);
        return found;
    }

    static CMapEditor* const editor;
    static CMissionManager* const stageMissions;
    static CMissionManager* const scenarioMissions;
    ScriptStage stage;
};

CMapEditor* const TestPlayTest::editor = CMapEditor::GetInstance();
CMissionManager* const TestPlayTest::stageMissions = CMissionManager::GetStageInstance();
CMissionManager* const TestPlayTest::scenarioMissions = CMissionManager::GetScenarioInstance();

TEST_F(TestPlayTest, ATestPlayRunsTheTestMissionAndItsEndPutsTheMapBackAndReturnsToTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(LoadMissions(std::string(kStartup) + "\r\n" + kTestPilot, ""));
    ASSERT_NO_FATAL_FAILURE(RunStartup());
    CFramedMessage::GetInstance()->SetFrameVisible(TRUE, TRUE, TRUE);
    const std::vector<std::string> before = MapLines();
    ASSERT_EQ(FoundAt(CDoubleVector(2, 0, 2)), 1);

    editor->TestPilot();
    CCheat* cheat = CCheat::GetInstance();
    EXPECT_TRUE(cheat->IsEnabled(CheatId::TESTPILOT));
    EXPECT_FALSE(cheat->IsEnabled(CheatId::MANUALCAMERA));
    EXPECT_FALSE(cheat->IsEnabled(CheatId::MUTELIVINGSOUND));
    EXPECT_FALSE(cheat->IsEnabled(CheatId::MUTEOBJECTSOUND));
    // Every entity from before is gone, the old missions are stopped and only the test
    // mission is enabled; the overlay is cleared.
    EXPECT_EQ(CEntityManager::GetInstance()->GetCount(), 0);
    EXPECT_FALSE(Mission(stageMissions, "__startup")->IsEnabled());
    EXPECT_TRUE(Mission(stageMissions, "__testpilot")->IsEnabled());
    EXPECT_FALSE(CFramedMessage::GetInstance()->IsFrameVisible());

    Play(90);
    CEntity* pilot = CEntityManager::GetInstance()->FindEntity("TestPilot");
    ASSERT_NE(pilot, nullptr);
    // The test character stands in for the player, and the start mission did not run again.
    EXPECT_EQ(CEntityManager::GetInstance()->FindEntity("Player"), pilot);
    EXPECT_EQ(CEntityManager::GetInstance()->GetCount(), 1);
    EXPECT_EQ(Str(CCamera::GetInstance()->GetTargetName()), "TestPilot");
    EXPECT_TRUE(CFramedMessage::GetInstance()->IsFrameVisible());
    EXPECT_TRUE(CMp3::GetInstance()->IsPlaying());
    // The lift went up and is filed up there.
    ASSERT_NE(ScriptStage::Object("lift"), nullptr);
    EXPECT_EQ(LiftAt(), CDoubleVector(2, 20, 2));
    EXPECT_EQ(FoundAt(CDoubleVector(2, 0, 2)), 0);
    EXPECT_EQ(FoundAt(CDoubleVector(2, 20, 2)), 1);

    editor->EndTestPilot();
    EXPECT_EQ(MapLines(), before);
    EXPECT_EQ(LiftAt(), CDoubleVector(2, 0, 2));
    EXPECT_EQ(FoundAt(CDoubleVector(2, 0, 2)), 1) << "the lift is filed where it stands again";
    EXPECT_EQ(CEntityManager::GetInstance()->FindEntity("TestPilot"), nullptr);
    EXPECT_EQ(CEntityManager::GetInstance()->FindEntity("Player"), nullptr);
    EXPECT_EQ(CEntityManager::GetInstance()->GetCount(), 0);
    EXPECT_FALSE(cheat->IsEnabled(CheatId::TESTPILOT));
    EXPECT_TRUE(cheat->IsEnabled(CheatId::MANUALCAMERA));
    EXPECT_EQ(CCamera::GetInstance()->GetLookAt(), editor->caretPosition);
    EXPECT_FALSE(CFramedMessage::GetInstance()->IsFrameVisible());
    EXPECT_FALSE(CMp3::GetInstance()->IsPlaying());
    // What the missions changed is kept.
    EXPECT_TRUE(CStateManager::GetInstance()->GetBool("tested"));
    EXPECT_TRUE(CStateManager::GetInstance()->GetBool("started"));
}

// The test mission may come from either mission file. Without one the test play runs all the
// same: the world is reset and its functions move the lift, nobody is born, and a message line
// says so; the end puts the map back as with the mission.
TEST_F(TestPlayTest, TheTestMissionComesFromEitherFileAndWithoutOneTheWorldRunsAndALineSaysSo)
{
    struct Row {
        const char* what;
        std::string stageText;
        std::string scenarioText;
        bool pilot;
    };
    const Row rows[] = {
        {"in the stage's file", std::string(kStartup) + "\r\n" + kTestPilot, "", true},
        {"in the scenario's file", kStartup, kTestPilot, true},
        {"in neither", kStartup, "", false},
    };
    const std::string unborn = "The test play runs without a \"__testpilot\" mission, so no player is born.";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(LoadMissions(row.stageText, row.scenarioText));
        ASSERT_NO_FATAL_FAILURE(RunStartup());
        const std::vector<std::string> before = MapLines();
        CGeneral::GetInstance()->RemoveAllMessages();

        editor->TestPilot();
        CCheat* cheat = CCheat::GetInstance();
        EXPECT_TRUE(cheat->IsEnabled(CheatId::TESTPILOT));
        EXPECT_FALSE(cheat->IsEnabled(CheatId::MANUALCAMERA));
        EXPECT_FALSE(cheat->IsEnabled(CheatId::MUTELIVINGSOUND));
        EXPECT_FALSE(cheat->IsEnabled(CheatId::MUTEOBJECTSOUND));
        EXPECT_EQ(CEntityManager::GetInstance()->GetCount(), 0);
        EXPECT_FALSE(Mission(stageMissions, "__startup")->IsEnabled());
        const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
        int said = 0;
        for (int i = 0; i < messages.GetSize(); ++i)
            said += Str(messages[i]) == unborn ? 1 : 0;
        EXPECT_EQ(said, row.pilot ? 0 : 1);

        Play(90);
        EXPECT_EQ(CEntityManager::GetInstance()->FindEntity("TestPilot") != nullptr, row.pilot);
        EXPECT_EQ(CEntityManager::GetInstance()->GetCount(), row.pilot ? 1 : 0);
        EXPECT_EQ(LiftAt(), CDoubleVector(2, 20, 2));

        editor->EndTestPilot();
        EXPECT_EQ(MapLines(), before);
        EXPECT_EQ(LiftAt(), CDoubleVector(2, 0, 2));
        EXPECT_EQ(CEntityManager::GetInstance()->GetCount(), 0);
        EXPECT_FALSE(cheat->IsEnabled(CheatId::TESTPILOT));
        EXPECT_TRUE(cheat->IsEnabled(CheatId::MANUALCAMERA));
        Clear();
    }
}

// A test play starts from the stored map, not from where the game before the editor or an
// earlier test play left the objects, and its test mission runs again each time.
TEST_F(TestPlayTest, EachTestPlayStartsFromTheStoredMap)
{
    ASSERT_NO_FATAL_FAILURE(LoadMissions(kTestPilot, ""));
    const std::vector<std::string> before = MapLines();
    // The game ran a while before the editor was opened: the lift is on its way up.
    Play(15);
    ASSERT_GT(LiftAt().y, 5.0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        editor->TestPilot();
        Play(15);
        // A quarter of a second at 40 units a second, from the floor each time.
        EXPECT_NEAR(LiftAt().y, 10.0, 1.0);
        EXPECT_NE(CEntityManager::GetInstance()->FindEntity("TestPilot"), nullptr);
        editor->EndTestPilot();
        EXPECT_EQ(MapLines(), before);
        EXPECT_EQ(LiftAt(), CDoubleVector(2, 0, 2));
        EXPECT_EQ(CEntityManager::GetInstance()->FindEntity("TestPilot"), nullptr);
    }
}

// The sample's first stage can be test-played by the keys: its test mission bears the test
// character of the player's type, hands it the keys and points the camera at it.
TEST_F(TestPlayTest, TheSampleTestMissionBearsATestPilotPlayedByTheKeys)
{
    const std::string data = TARVIN_DATA;
    CLivingManager::GetInstance()->LoadFrom((data + "/sample/living.txt").c_str());
    ASSERT_TRUE(stageMissions->Load((data + "/sample/stage1/stage.mapmission").c_str()));
    ASSERT_TRUE(scenarioMissions->Load((data + "/sample/scenario.mapmission").c_str()));

    editor->TestPilot();
    Play(3);
    auto* pilot = dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity("TestPilot"));
    ASSERT_NE(pilot, nullptr);
    EXPECT_EQ(Str(pilot->GetLivingType()), "Player");
    EXPECT_TRUE(pilot->IsPlayer());
    EXPECT_EQ(CEntityManager::GetInstance()->FindEntity("Player"), pilot);
    EXPECT_EQ(CEntityManager::GetInstance()->GetCount(), 1) << "nothing else of the stage starts";
    EXPECT_EQ(Str(CCamera::GetInstance()->GetTargetName()), "TestPilot");

    editor->EndTestPilot();
    EXPECT_EQ(CEntityManager::GetInstance()->GetCount(), 0);
}

}  // namespace
