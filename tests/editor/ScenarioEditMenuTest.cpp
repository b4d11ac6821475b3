// The scenario-edit menu in the running game scene, its table dialog answered by the scripted
// host: leaving the dialog closes the menu in the same frame and gives the game menus back;
// "Edit..." on a stage loads that stage's definitions, map, field materials and missions and
// runs the map editor on it, until its Quit closes both menus; a folder without a stage row
// opens as a new stage of that folder, on an empty map whose map file is the folder's.

#include "editor/CMenuHighEditScenerioEdit.h"

#include "app/CSceneGame.h"
#include "editor/CCommonEntryDlg.h"
#include "editor/CEditorUnsavedFiles.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "editor/CMissionEntryDlg.h"
#include "editor/CScenarioEditDlg.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/sound/CSoundRecording.h"
#include "render/CCamera.h"
#include "tests/support/PlayedSounds.h"
#include "tests/support/SoundTestWave.h"
#include "tests/ui/CaretControlTestScene.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjPartsDefine.h"

#include <memory>
#include <string>
#include <vector>

using script_test::Define;
using script_test::Place;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;

std::string Scenario(const std::string& name)
{
    return ProgramFolderEnvironment::Folder() + "/scen/" + name;
}

std::string Missions(const std::string& name)
{
    return "\"" + name + "\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n\r\n";
}

std::string Row(const char* key, const char* folder, const char* scenarioMissions)
{
    return std::string("\"") + key + "\", \"" + key + "\", \"\", \"" + folder +
           "\", \"obj_define.txt\", \"obj_define.txt\", \"stage.map\", \"" + scenarioMissions +
           "\", \"stage.mapmission\", \"fieldmaterial.txt\", \"\", \"\"\r\n";
}

// Two stages, each folder with its own definitions, map and stage missions; the scenario
// missions lie in the scenario folder, one file per stage. Stage 2's folder also holds a file
// of its scenario missions' name, which is not the scenario's: that file is looked up in the
// scenario folder and "__common" only. "stage3" is a map folder no stage uses, with field
// materials and map missions but no map yet. Each folder's field materials name one material.
void WriteScenario()
{
    Touch(Scenario("scenario.txt"), "\"__scenario\", \"Edit fixture\", \"first\", \"\"\r\n\r\n" +
                                                     Row("first", "stage1", "scenario1.mapmission") +
                                                     Row("second", "stage2", "scenario2.mapmission"));
    for (const char* n : {"1", "2"}) {
        const std::string folder = std::string("stage") + n + "/";
        Touch(Scenario(folder + "obj_define.txt"), Define(std::string("define") + n, "[Material], \"wall.bmp\", ") + "\r\n");
        Touch(Scenario(folder + "stage.map"),
              Place(std::string("object") + n, std::string("define") + n, 0, 0, 0) + "\r\n");
        Touch(Scenario(folder + "stage.mapmission"), Missions(std::string("map") + n));
        Touch(Scenario(std::string("scenario") + n + ".mapmission"), Missions(std::string("scenario") + n));
    }
    Touch(Scenario("stage2/scenario2.mapmission"), Missions("not the scenario's"));
    // Stage 2's player is born at (3, 1, -2).
    Touch(Scenario("stage2/stage.mapmission"),
          "\"map2\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n<Living>, [Born], \"Player\", \"3\", \"1\", \"-2\", "
          "[LivingType], \"Player\"\r\n\r\n");
    Touch(Scenario("stage3/stage.mapmission"), Missions("map3"));
    for (const char* n : {"1", "2", "3"})
        Touch(Scenario(std::string("stage") + n + "/fieldmaterial.txt"),
              std::string("\"material") + n + "\", \"[GripFactor]\", 1.0000\r\n");
    Touch(ProgramFolderEnvironment::Folder() + "/__common/sound/input_cancel.wav", MakeWaveBytes(1, 16, 22050, 441));
}

// What the world holds: the placed objects' names, the first stage and scenario definition,
// the stage and scenario missions, the field materials and the current map file (below the
// program folder).
struct Loaded {
    Strings objects;
    std::string stageDefine;
    std::string scenarioDefine;
    Strings stageMissions;
    Strings scenarioMissions;
    Strings materials;
    std::string mapFile;
    bool operator==(const Loaded& o) const
    {
        return objects == o.objects && stageDefine == o.stageDefine && scenarioDefine == o.scenarioDefine &&
               stageMissions == o.stageMissions && scenarioMissions == o.scenarioMissions &&
               materials == o.materials && mapFile == o.mapFile;
    }
};

std::ostream& operator<<(std::ostream& out, const Loaded& l)
{
    out << "objects";
    for (const std::string& s : l.objects)
        out << " " << s;
    out << "; defines " << l.stageDefine << " " << l.scenarioDefine << "; missions";
    for (const std::string& s : l.stageMissions)
        out << " " << s;
    out << " /";
    for (const std::string& s : l.scenarioMissions)
        out << " " << s;
    out << "; materials";
    for (const std::string& s : l.materials)
        out << " " << s;
    return out << "; map file " << l.mapFile;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

Strings MissionNames(const CMissionManager* missions)
{
    Strings names;
    for (int i = 0; i < missions->GetCount(); ++i)
        names.push_back(missions->GetMission(i)->GetName().GetString());
    return names;
}

Loaded WhatIsLoaded()
{
    Loaded loaded;
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    for (const CObjParts* object : objects)
        loaded.objects.push_back(object->GetName().GetString());
    const CObjPartsManager* defines = CObjPartsManager::GetInstance();
    if (defines->GetStageDefineCount() > 0)
        loaded.stageDefine = defines->GetStageDefineAt(0)->GetName().GetString();
    if (defines->GetScenarioDefineCount() > 0)
        loaded.scenarioDefine = defines->GetScenarioDefineAt(0)->GetName().GetString();
    loaded.stageMissions = MissionNames(CMissionManager::GetStageInstance());
    loaded.scenarioMissions = MissionNames(CMissionManager::GetScenarioInstance());
    const CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
    for (int i = 0; i < materials->GetCount(); ++i)
        loaded.materials.push_back(materials->GetItemByIndex(static_cast<WORD>(i))->GetName().GetString());
    const std::string mapFile = CSceneManager::GetInstance()->GetMapFile().GetString();
    const std::string program = ProgramFolderEnvironment::Folder();
    loaded.mapFile = mapFile.rfind(program, 0) == 0 ? mapFile.substr(program.size()) : mapFile;
    return loaded;
}

class ScenarioEditMenuTest : public PanelSceneTest {
protected:
    // Frames are drawn: a new map folder empties the texture names, and the frame loop
    // holds the scene until drawing has named textures again.
    ScenarioEditMenuTest()
    {
        m_options.device = WidgetSceneDevice::AfterLoad;
        m_options.ownBackBuffer = false;
    }

    void SetUp() override
    {
        WriteScenario();
        ASSERT_NO_FATAL_FAILURE(PanelSceneTest::SetUp());
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::BUTTONSCALE, 100);
        cheat->SetEnabled(CheatId::TESTPILOT, FALSE);
        ASSERT_NE(m_scene, nullptr);
        // The game runs on stage 1. (Only a process's first start loads the start stage.)
        CGeneral::GetInstance()->SetMapFolder("stage1");
        CObjPartsManager::GetInstance()->LoadScenarioDefine(Scenario("stage1/obj_define.txt").c_str());
        CObjPartsManager::GetInstance()->LoadStageDefine(Scenario("stage1/obj_define.txt").c_str());
        CCompositeField::GetInstance()->LoadObjectFile(Scenario("stage1/stage.map").c_str());
        for (CMissionManager* missions : {CMissionManager::GetStageInstance(), CMissionManager::GetScenarioInstance()})
            missions->Clear();
        CMissionManager::GetStageInstance()->Load(Scenario("stage1/stage.mapmission").c_str());
        CMissionManager::GetScenarioInstance()->Load(Scenario("scenario1.mapmission").c_str());
        CFieldMaterialManager::GetInstance()->Load(Scenario("stage1/fieldmaterial.txt").c_str());
        // Without a device the form makes no sound player.
        ASSERT_TRUE(CSoundEffect::GetInstance()->Create(m_frame->GetSafeHwnd()));
        CSoundRecording::Enable(true);
        CSoundRecording::Clear();
        // After the window, which installs a host of its own.
        m_host = std::make_unique<CScriptedDialogHost>();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_host->PendingResponders(), 0u);
        m_host.reset();
        CSoundRecording::Enable(false);
        CSoundRecording::Clear();
        CSoundEffect::GetInstance()->Release();
        PanelSceneTest::TearDown();
    }

    // The scene opens the menu as the game menu's item has it opened; the next frame runs
    // the dialog, answered by `respond`.
    CMenuHighEditScenerioEdit* OpenAndAnswer(const std::function<void(CDialog&)>& respond)
    {
        CCheat::GetInstance()->SetEnabled(CheatId::SCENARIOEDITMENU, TRUE);
        m_scene->OpenMenu(CSceneGame::kMenuScenarioEdit);
        auto* menu = dynamic_cast<CMenuHighEditScenerioEdit*>(m_scene->GetMenu());
        EXPECT_NE(menu, nullptr);
        const size_t shown = m_host->Dialogs().size();
        m_host->Expect<CScenarioEditDlg>(respond);
        RunFrame();
        EXPECT_EQ(m_host->Dialogs().size(), shown + 1);
        return menu;
    }

    std::unique_ptr<CScriptedDialogHost> m_host;
};

// Cancel: the menu closes in the frame that showed the dialog, with the cancel sound, and the
// game menus work again; nothing of the stage changes. In play (the game has its player) no
// menu is open then; on a scene without a player (the title) the game menu it was chosen
// from opens again in the same frame.
TEST_F(ScenarioEditMenuTest, CancelClosesTheMenuAndGivesTheGameMenusBack)
{
    for (const bool withPlayer : {true, false}) {
        SCOPED_TRACE(withPlayer ? "with a player" : "without a player");
        CEntityManager* entities = CEntityManager::GetInstance();
        if (withPlayer) {
            auto* player = new CEntityLiving;
            player->SetName("Hero");
            entities->Add(player);
        }
        entities->SetPlayerName(withPlayer ? "Hero" : "");
        CSoundRecording::Clear();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::MENUENABLE, FALSE);
        cheat->SetEnabled(CheatId::MENUAPPLYDELAY, TRUE);
        cheat->StoreValue(CheatId::GOTOTITLE, 7);
        const Loaded before = WhatIsLoaded();

        OpenAndAnswer([](CDialog& d) { d.ClickButton(IDCANCEL); });
        EXPECT_EQ(m_host->Dialogs().back().caption, "Scenario Edit");
        EXPECT_FALSE(cheat->IsEnabled(CheatId::SCENARIOEDITMENU));
        EXPECT_TRUE(cheat->IsEnabled(CheatId::MENUENABLE));
        EXPECT_FALSE(cheat->IsEnabled(CheatId::MENUAPPLYDELAY));
        EXPECT_EQ(cheat->GetValue(CheatId::GOTOTITLE), 0);
        EXPECT_FALSE(cheat->IsEnabled(CheatId::GOTOTITLE));
        EXPECT_FALSE(cheat->IsEnabled(CheatId::OPENMENU));
        EXPECT_EQ(CMapEditor::GetInstance()->editing, 0);
        EXPECT_EQ(WhatIsLoaded(), before);
        ASSERT_FALSE(PlayedSounds().empty());
        EXPECT_EQ(PlayedSounds().front(), "input_cancel.wav");
        if (withPlayer) {
            EXPECT_EQ(m_scene->GetMenu(), nullptr);
        } else {
            EXPECT_NE(m_scene->GetMenu(), nullptr);
            EXPECT_EQ(dynamic_cast<CMenuHighEditScenerioEdit*>(m_scene->GetMenu()), nullptr);
        }
        entities->RemoveAll();
        entities->SetPlayerName("");
    }
}

// "Edit..." on a row: the map folder becomes the row's folder and a stage's files are loaded
// (the scenario missions from the scenario folder, not from the stage's). A folder without a
// stage is a new stage's: its own map missions and field materials, no map definitions, an
// empty map whose map file is the folder's "stage.map", and the scenario's definitions and
// missions as they were. The map editor runs with the caret where the stage's player is born
// (at the origin on the empty new stage) and the menu's title, and its Quit closes both
// menus in one frame.
TEST_F(ScenarioEditMenuTest, EditOpensTheMapEditorOnTheChosenFolder)
{
    const Loaded stage1 = WhatIsLoaded();
    ASSERT_EQ(stage1, (Loaded{{"object1"}, "define1", "define1", {"map1"}, {"scenario1"}, {"material1"},
                              "/scen/stage1/stage.map"}));
    struct Case {
        const char* folder;
        Loaded loaded;
        CDoubleVector caret;
    } cases[] = {
        {"stage3", {{}, "", "define1", {"map3"}, {"scenario1"}, {"material3"}, "\\scen\\stage3\\stage.map"}, {}},
        {"stage2",
         {{"object2"}, "define2", "define2", {"map2"}, {"scenario2"}, {"material2"}, "\\scen\\stage2\\stage.map"},
         {3, 1, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        CMapEditor* editor = CMapEditor::GetInstance();
        editor->caretPosition = CDoubleVector(1, 2, 3);
        CMenuHighEditScenerioEdit* menu = OpenAndAnswer([&](CDialog& d) {
            const CDialogItem* list = d.FindItem(CScenarioEditDlg::IDC_STAGES);
            for (int row = 0; row < static_cast<int>(list->rows.size()); ++row) {
                if (list->RowText(row, CScenarioEditDlg::COL_FOLDER) == c.folder)
                    d.ClickListRow(CScenarioEditDlg::IDC_STAGES, row);
            }
            d.ClickButton(CScenarioEditDlg::IDC_EDIT_STAGE);
        });
        ASSERT_EQ(m_scene->GetMenu(), menu);
        CMenuHighEditMapEdit* mapEdit = menu->GetStageMenu();
        ASSERT_NE(mapEdit, nullptr);
        EXPECT_EQ(std::string(CGeneral::GetInstance()->GetMapFolder().GetString()), c.folder);
        EXPECT_EQ(WhatIsLoaded(), c.loaded);
        EXPECT_TRUE(VectorNear(editor->caretPosition, c.caret));
        EXPECT_TRUE(VectorNear(CCamera::GetInstance()->GetLookAt(), c.caret));
        EXPECT_EQ(editor->editing, 1);
        EXPECT_TRUE(CCheat::GetInstance()->IsEnabled(CheatId::MANUALCAMERA));
        EXPECT_EQ(std::string(mapEdit->GetTitle().GetString()), "シナリオ編集 : scen / ");
        EXPECT_TRUE(PlayedSounds().empty());

        // The map editor runs inside the menu from frame to frame.
        RunFrame();
        ASSERT_EQ(m_scene->GetMenu(), menu);
        ASSERT_EQ(menu->GetStageMenu(), mapEdit);
        ClickOn(mapEdit->GetWidgets()->FindByName("QUIT_BTN"));
        EXPECT_EQ(m_scene->GetMenu(), nullptr);
        EXPECT_EQ(editor->editing, 0);
        EXPECT_EQ(PlayedSounds(), Strings{"input_cancel.wav"});
        EXPECT_FALSE(CCheat::GetInstance()->IsEnabled(CheatId::SCENARIOEDITMENU));
        EXPECT_TRUE(CCheat::GetInstance()->IsEnabled(CheatId::MENUENABLE));
        // The stage that was edited stays loaded.
        EXPECT_EQ(WhatIsLoaded(), c.loaded);
        CSoundRecording::Clear();
    }
}

// The table's OK is an edit of scenario.txt when it changed the table, and the question's Yes
// writes the table there. A stage change with unsaved edits of the stage's missions asks
// first, naming their file: Cancel leaves the stage being edited as it is, No drops the edits
// and opens the other stage; neither writes a file.
TEST_F(ScenarioEditMenuTest, TheTablesOkIsAnEditAndAStageChangeAsksForTheStagesUnsavedFiles)
{
    CEditorUnsavedFiles* files = CEditorUnsavedFiles::GetInstance();
    files->Reset();
    OpenAndAnswer([](CDialog& d) { d.ClickButton(IDOK); });
    EXPECT_FALSE(files->HasAny());
    OpenAndAnswer([](CDialog& d) {
        d.TypeText(CScenarioEditDlg::IDC_SCENARIO_NAME, "Renamed");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dynamic_cast<CMenuHighEditScenerioEdit*>(m_scene->GetMenu()), nullptr);
    ASSERT_TRUE(files->IsUnsaved(CEditorUnsavedFiles::SCENARIO_TABLE));
    const std::string table = ReadBytes(Scenario("scenario.txt"));
    m_host->QueueMessageBoxAnswer(IDYES);
    EXPECT_TRUE(CMenuHighEditMapEdit::AskToKeepEdits());
    EXPECT_EQ(m_host->MessageTexts().back(),
              "The scenario table has changes that are not saved.\nSave them to scen\\scenario.txt?");
    EXPECT_EQ(ReadBytes(Scenario("scenario.txt")), ReplaceAll(table, "Edit fixture", "Renamed"));
    EXPECT_FALSE(files->HasAny());

    CMenuHighEditScenerioEdit* menu = OpenAndAnswer([&](CDialog& d) {
        d.ClickListRow(CScenarioEditDlg::IDC_STAGES, 0);
        d.ClickButton(CScenarioEditDlg::IDC_EDIT_STAGE);
    });
    ASSERT_NE(menu->GetStageMenu(), nullptr);
    ASSERT_EQ(std::string(CGeneral::GetInstance()->GetMapFolder().GetString()), "stage1");
    m_host->Expect<CMissionEntryDlg>([](CDialog& d) {
        d.ClickListRow(CCommonEntryDlg::IDC_LIST, 0);
        d.ClickButton(CCommonEntryDlg::IDC_DUPLICATE);
        d.ClickButton(IDOK);
    });
    CMapEditor::GetInstance()->EditMapMissions();
    ASSERT_TRUE(files->IsUnsaved(CEditorUnsavedFiles::STAGE_MISSIONS));
    const Loaded edited = WhatIsLoaded();
    ASSERT_EQ(edited.stageMissions.size(), 2u);
    const std::string stageFile = ReadBytes(Scenario("stage1/stage.mapmission"));

    const size_t boxes = m_host->MessageBoxes().size();
    m_host->QueueMessageBoxAnswer(IDCANCEL);
    EXPECT_FALSE(menu->StartStageEdit("stage2"));
    EXPECT_EQ(std::string(CGeneral::GetInstance()->GetMapFolder().GetString()), "stage1");
    EXPECT_EQ(WhatIsLoaded(), edited);
    EXPECT_TRUE(files->IsUnsaved(CEditorUnsavedFiles::STAGE_MISSIONS));
    m_host->QueueMessageBoxAnswer(IDNO);
    EXPECT_TRUE(menu->StartStageEdit("stage2"));
    EXPECT_EQ(WhatIsLoaded().stageMissions, Strings{"map2"});
    EXPECT_FALSE(files->HasAny());
    ASSERT_EQ(m_host->MessageBoxes().size(), boxes + 2);
    for (size_t i = boxes; i < boxes + 2; ++i)
        EXPECT_EQ(m_host->MessageBoxes()[i].text,
                  "The stage's missions have changes that are not saved.\nSave them to scen\\stage1\\stage.mapmission?");
    EXPECT_EQ(ReadBytes(Scenario("stage1/stage.mapmission")), stageFile);
    // Nothing is left to ask for: Quit closes both menus.
    RunFrame();
    ClickOn(menu->GetStageMenu()->GetWidgets()->FindByName("QUIT_BTN"));
    EXPECT_EQ(dynamic_cast<CMenuHighEditScenerioEdit*>(m_scene->GetMenu()), nullptr);
}

}  // namespace
