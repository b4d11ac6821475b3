// An author's editing session on a copy of the two-room fixture scenario, in this process:
// the real window and form, frames on a settable clock, keys and clicks pushed as SDL events
// through the window's real pump, and every dialog answered by the scripted host. The game
// menu's "SCENARIOEDIT" is chosen with keys; the scenario table dialog's "Edit..." opens
// stage 2 in the map editor, whose buttons are clicked where they are drawn.
//
// Every editor button opens its dialog. Then each editor changes one value and its save
// button writes the file; after Quit and a new start the changes are read back, and each
// saved file differs from its owner's save of the untouched data only in that value.

#include "app/CAppForm.h"
#include "app/CAppFrameWnd.h"
#include "app/CSceneGame.h"
#include "editor/CCaretSkipDlg.h"
#include "editor/CCommonEntryDlg.h"
#include "editor/CFieldMaterialEntryDlg.h"
#include "editor/CFieldMaterialPropertyDlg.h"
#include "editor/CLivingEntryDlg.h"
#include "editor/CLivingPropertyDlg.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "editor/CMenuHighEditScenerioEdit.h"
#include "editor/CMissionEntryDlg.h"
#include "editor/CMissionPropertyDlg.h"
#include "editor/CModelzEditDlg.h"
#include "editor/CObjectDefineEntryDlg.h"
#include "editor/CObjectDefinePropertyDlg.h"
#include "editor/CObjectPropertyDlg.h"
#include "editor/CScenarioEditDlg.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/ClockForTests.h"
#include "render/CBoneManager.h"
#include "render/CFieldLoader.h"
#include "render/CTextureManager.h"
#include "tests/support/FormWindow.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/PushedInputOnly.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"
#include "ui/CHighEdit.h"
#include "ui/CHighEditManager.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjParts.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;

DWORD g_now = 1000;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Frames after a key that turns a ring of the game menu or changes rings (a turn takes 0.3 s).
constexpr int kTurn = 20;

std::string Sample(const std::string& name)
{
    return ProgramFolderEnvironment::Folder() + "/sample/" + name;
}

std::string Reference(const std::string& name)
{
    return ProgramFolderEnvironment::Folder() + "/untouched/" + name;
}

std::string Str(const CString& text)
{
    return text.GetString();
}

// Where two files differ, in whole lines: `removed` the lines of the first that the second
// replaced by `added` (both empty for equal files).
struct LineChange {
    std::string removed;
    std::string added;
};

LineChange ChangedLines(const std::string& before, const std::string& after)
{
    const size_t shorter = std::min(before.size(), after.size());
    size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    if (prefix == before.size() && prefix == after.size())
        return {};
    // Back to the start of the line the difference begins in.
    while (prefix > 0 && before[prefix - 1] != '\n')
        --prefix;
    size_t suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // On to the end of the line the difference ends in, in both.
    auto lineStart = [prefix](const std::string& text, size_t at) { return at == prefix || text[at - 1] == '\n'; };
    while (suffix > 0 && !(lineStart(before, before.size() - suffix) && lineStart(after, after.size() - suffix)))
        --suffix;
    return {before.substr(prefix, before.size() - suffix - prefix), after.substr(prefix, after.size() - suffix - prefix)};
}

std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The entry of the list named `name`, double-clicked: its property dialog opens.
void EditEntry(CDialog& d, const char* name)
{
    auto& list = static_cast<CCommonEntryDlg&>(d);
    const CStringArray& names = list.GetEntryNames();
    int row = -1;
    for (int i = 0; i < names.GetSize(); ++i) {
        if (names[i] == name)
            row = list.RowOfEntry(i);
    }
    ASSERT_GE(row, 0) << name;
    d.DoubleClickListRow(CCommonEntryDlg::IDC_LIST, row);
}

// The first row of a list whose `column` reads `text`; -1 without one.
int RowOf(const CDialog& d, int list, int column, const std::string& text)
{
    const CDialogItem* item = d.FindItem(list);
    if (item == nullptr)
        return -1;
    for (int row = 0; row < static_cast<int>(item->rows.size()); ++row) {
        if (Str(item->RowText(row, column)) == text)
            return row;
    }
    return -1;
}

// "Edit..." on stage 2's row of the scenario table.
void EditStage2(CDialog& d)
{
    const int row = RowOf(d, CScenarioEditDlg::IDC_STAGES, CScenarioEditDlg::COL_FOLDER, "stage2");
    ASSERT_GE(row, 0);
    d.ClickListRow(CScenarioEditDlg::IDC_STAGES, row);
    d.ClickButton(CScenarioEditDlg::IDC_EDIT_STAGE);
}

class ScenarioEditorSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string folder = ProgramFolderEnvironment::Folder();
        std::filesystem::remove_all(folder + "/sample");
        CopyTwoRoomsInto(folder);
        // The opening scene's messages would take the keys.
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(folder));
        std::filesystem::create_directories(Reference(""));
        SetClockForTests([] { return g_now; });
        ASSERT_NO_FATAL_FAILURE(Start());
    }

    void TearDown() override
    {
        Stop();
        SetClockForTests({});
    }

    // The program starts as it does from main(): the window, the form, the device, the model
    // loader and the scenario's start stage, each loader on its thread. After the first start
    // the process's registries are emptied first, so that whatever they hold comes from the
    // files.
    void Start()
    {
        CCheat* cheat = CCheat::GetInstance();
        cheat->LoadCheatFile();
        // One frame is 1/60 s of game time.
        cheat->SetValue(CheatId::FPS, 60);
        cheat->SetEnabled(CheatId::FLEXIBLEFPS, FALSE);
        cheat->SetConsoleOpen(FALSE);
        CGeneral* general = CGeneral::GetInstance();
        general->SetScreenWidth(kWidth);
        general->SetScreenHeight(kHeight);

        ASSERT_NO_FATAL_FAILURE(OpenFormWindow(m_frame, m_form));
        // Other tests' windows share the display.
        m_input = std::make_unique<PushedInputOnly>();
        PinGlDriver();
        ASSERT_TRUE(m_form->OnInitialUpdate());
        ASSERT_NE(general->GetDevice(), nullptr);
        if (CSceneManager* scenes = CSceneManager::GetBuiltInstance()) {
            // What building the scene manager does at a process's first frame.
            scenes->SetScene(CSceneManager::SceneNone);
            CTextureManager::GetInstance()->ReleaseTextures();
            CFieldLoader::GetInstance()->Start("splash.bmp");
            CStageManager::GetInstance()->Load();
            scenes->StartModelLoader();
        }
        CSceneManager* scenes = CSceneManager::GetInstance();
        for (int i = 0; i < 100 && (scenes->GetSceneKind() != CSceneManager::SceneGame || general->IsLoaderRunning());
             ++i) {
            g_now += 100;
            m_form->Render3DEnvironment();
            scenes->WaitForLoaders();
        }
        ASSERT_EQ(scenes->GetSceneKind(), CSceneManager::SceneGame);
        ASSERT_FALSE(general->IsLoaderRunning());
        m_form->SetLastFrameStart(g_now);
        ASSERT_EQ(CInput::GetInstance()->Create(m_frame->GetSafeHwnd()), 0);
        // Another test's window may have taken the focus before the filter was in place.
        KeepWindowFocused(*m_frame);
        // After the window, which installs a host of its own.
        m_host = std::make_unique<CScriptedDialogHost>();
        // The player lands and the start stage's missions run.
        RunFrames(30);
    }

    // The program ends; what it held in memory goes with it.
    void Stop()
    {
        if (m_frame == nullptr)
            return;
        EXPECT_EQ(m_host->PendingResponders(), 0u);
        m_host.reset();
        CSceneManager::GetInstance()->WaitForLoaders();
        m_frame.reset();
        m_form = nullptr;
        m_input.reset();
        ResetGameSingletons();
        CFieldMaterialManager::GetInstance()->RemoveAll();
        CBoneManager::GetInstance()->GetModelFiles().clear();
    }

    // Events first, as the message loop does, then one whole frame of 1/60 s.
    void RunFrame()
    {
        m_frame->GetWindow().PumpEvents();
        g_now = m_form->GetLastFrameStart() + 17;
        ASSERT_EQ(m_form->Render3DEnvironment(), S_OK);
    }
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_NO_FATAL_FAILURE(RunFrame());
    }

    // One key hit, held through one frame, then `gap` frames more.
    void Press(SDL_Keycode sym, SDL_Scancode scancode, int gap)
    {
        PushKey(sym, scancode, true);
        RunFrame();
        PushKey(sym, scancode, false);
        RunFrame();
        RunFrames(gap);
    }

    static CSceneGame* Scene() { return dynamic_cast<CSceneGame*>(CSceneManager::GetInstance()->GetScene()); }
    static CMenuHighEditMapEdit* MapEditMenu()
    {
        CSceneGame* scene = Scene();
        auto* menu = scene != nullptr ? dynamic_cast<CMenuHighEditScenerioEdit*>(scene->GetMenu()) : nullptr;
        return menu != nullptr ? menu->GetStageMenu() : nullptr;
    }

    // The game menu, its "game" ring turned to "SCENARIOEDIT", chosen; the scenario table
    // dialog that follows is answered by `respond`.
    void OpenScenarioEdit(CScriptedDialogHost::Responder respond)
    {
        const SDL_Keycode up = SDLK_UP;
        Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 5);
        Press(up, SDL_SCANCODE_UP, kTurn);
        Press(up, SDL_SCANCODE_UP, kTurn);
        Press(SDLK_LEFT, SDL_SCANCODE_LEFT, kTurn);
        Press(SDLK_LEFT, SDL_SCANCODE_LEFT, kTurn);
        const size_t shown = m_host->Dialogs().size();
        m_host->Expect<CScenarioEditDlg>(std::move(respond));
        PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
        RunFrame();
        PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
        for (int i = 0; i < 10 && m_host->Dialogs().size() == shown; ++i)
            RunFrame();
        ASSERT_EQ(m_host->Dialogs().size(), shown + 1) << "SCENARIOEDIT was not chosen";
        EXPECT_EQ(m_host->Dialogs()[shown].className, "CScenarioEditDlg");
        RunFrames(2);
    }

    // SCENARIOEDIT and "Edit..." on stage 2: the map editor runs on it.
    void OpenStage2(CScriptedDialogHost::Responder respond = EditStage2)
    {
        ASSERT_NO_FATAL_FAILURE(OpenScenarioEdit(std::move(respond)));
        ASSERT_NE(MapEditMenu(), nullptr);
        ASSERT_EQ(Str(CGeneral::GetInstance()->GetMapFolder()), "stage2");
    }

    const CHighEdit* Widget(const char* name) const
    {
        const CMenuHighEditMapEdit* menu = MapEditMenu();
        return menu != nullptr ? menu->GetWidgets()->FindByName(name) : nullptr;
    }

    // A click on the middle of a widget of the map editor.
    void Click(const char* name)
    {
        const CHighEdit* widget = Widget(name);
        ASSERT_NE(widget, nullptr) << name;
        ASSERT_TRUE(widget->IsVisible() && widget->IsEnabled()) << name << " cannot be clicked";
        const float fx = widget->GetX() + widget->GetWidth() * 0.5f;
        const float fy = widget->GetY() + widget->GetHeight() * 0.5f;
        const int x = static_cast<int>(fx * kWidth);
        const int y = static_cast<int>(fy * kHeight);
        m_input->PointerTo(x, y);
        PushMouseMove(x, y);
        PushMouseButton(SDL_BUTTON_LEFT, true, x, y);
        PushMouseButton(SDL_BUTTON_LEFT, false, x, y);
        // The window holds the release to the next frame.
        RunFrame();
        RunFrame();
    }

    // A toggle group's button pressed until it is down, which shows its buttons.
    void OpenGroup(const char* name)
    {
        const CHighEdit* group = Widget(name);
        ASSERT_NE(group, nullptr) << name;
        if (!group->IsDown())
            Click(name);
        ASSERT_TRUE(Widget(name)->IsDown()) << name;
        RunFrame();
    }

    std::unique_ptr<CAppFrameWnd> m_frame;
    CAppForm* m_form = nullptr;
    std::unique_ptr<PushedInputOnly> m_input;
    std::unique_ptr<CScriptedDialogHost> m_host;
};

// Each editor button opens its dialog, as the host records it (left with Cancel); the map's
// file buttons ask for a file, New asks first, Info tells the folders. Nothing changes.
TEST_F(ScenarioEditorSessionTest, EveryEditorButtonOpensItsDialog)
{
    ASSERT_NO_FATAL_FAILURE(OpenStage2());
    const std::string map = ReadBytes(Sample("stage2/stage.map"));

    struct Row {
        const char* group;   // the toggle group that shows the button (none: always shown)
        const char* button;
        const char* dialog;
        const char* entry;   // an entry list: a name it lists
    };
    const Row rows[] = {
        {"OBJECT_BTN", "OBJECT_GENERATE_BTN", "CObjectGenerateDlg", nullptr},
        {"OBJECT_BTN", "OBJECT_REF_BTN", "CObjectDefineListDlg", nullptr},
        {"EDIT_BTN", "EDIT_OBJECTZ_BTN", "CObjectPropertyDlg", nullptr},
        {"PATH_BTN", "PATH_EDIT_BTN", "CTextEditDlg", nullptr},
        {nullptr, "MODELZ_BTN", "CModelzEditDlg", nullptr},
        // Stage 2 has no field materials of its own.
        {"MATERIAL_BTN", "MATERIAL_EDIT_BTN", "CFieldMaterialEntryDlg", nullptr},
        {"MISSION_BTN", "MISSION_EDIT_BTN_SCENARIO", "CMissionEntryDlg", "gem_note"},
        {"MISSION_BTN", "MISSION_EDIT_BTN_MAP", "CMissionEntryDlg", "rooms"},
        {"LIVING_BTN", "LIVING_EDIT_BTN", "CLivingEntryDlg", "Player"},
        {"DEFINE_BTN", "DEFINE_EDIT_BTN_SCENARIO", "CObjectDefineEntryDlg", "storeroom"},
        {"DEFINE_BTN", "DEFINE_EDIT_BTN_MAP", "CObjectDefineEntryDlg", "storeroom"},
        {nullptr, "CARET_JUMP_BTN", "CCaretSkipDlg", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        if (row.group != nullptr) {
            ASSERT_NO_FATAL_FAILURE(OpenGroup(row.group));
        }
        const size_t shown = m_host->Dialogs().size();
        Strings listed;
        m_host->ExpectClass(row.dialog, [&](CDialog& d) {
            if (auto* list = dynamic_cast<CCommonEntryDlg*>(&d)) {
                for (int i = 0; i < list->GetEntryNames().GetSize(); ++i)
                    listed.push_back(Str(list->GetEntryNames()[i]));
            }
            d.ClickButton(IDCANCEL);
        });
        ASSERT_NO_FATAL_FAILURE(Click(row.button));
        ASSERT_EQ(m_host->Dialogs().size(), shown + 1);
        EXPECT_EQ(m_host->Dialogs()[shown].className, row.dialog);
        EXPECT_TRUE(m_host->Dialogs()[shown].answered);
        EXPECT_EQ(m_host->Dialogs()[shown].result, IDCANCEL);
        if (row.entry != nullptr) {
            EXPECT_NE(std::find(listed.begin(), listed.end(), row.entry), listed.end()) << row.entry;
        }
        ASSERT_NE(MapEditMenu(), nullptr);
    }

    // The file buttons: an open or a save dialog each, cancelled.
    struct FileRow {
        const char* group;
        const char* button;
        bool open;
    };
    const FileRow files[] = {
        {"MAP_BTN", "MAP_SAVE_BTN", false},
        {"MAP_BTN", "MAP_LOAD_BTN", true},
        {"MATERIAL_BTN", "MATERIAL_SAVE_BTN", false},
        {"MATERIAL_BTN", "MATERIAL_LOAD_BTN", true},
        {"MISSION_BTN", "MISSION_SAVE_BTN_SCENARIO", false},
        {"MISSION_BTN", "MISSION_LOAD_BTN_SCENARIO", true},
        {"MISSION_BTN", "MISSION_SAVE_BTN_MAP", false},
        {"MISSION_BTN", "MISSION_LOAD_BTN_MAP", true},
        {"LIVING_BTN", "LIVING_SAVE_BTN", false},
        {"LIVING_BTN", "LIVING_LOAD_BTN", true},
        {"DEFINE_BTN", "DEFINE_SAVE_BTN_SCENARIO", false},
        {"DEFINE_BTN", "DEFINE_LOAD_BTN_SCENARIO", true},
        {"DEFINE_BTN", "DEFINE_SAVE_BTN_MAP", false},
        {"DEFINE_BTN", "DEFINE_LOAD_BTN_MAP", true},
    };
    for (const FileRow& row : files) {
        SCOPED_TRACE(row.button);
        ASSERT_NO_FATAL_FAILURE(OpenGroup(row.group));
        const size_t requests = m_host->FileRequests().size();
        ASSERT_NO_FATAL_FAILURE(Click(row.button));
        ASSERT_EQ(m_host->FileRequests().size(), requests + 1);
        EXPECT_EQ(m_host->FileRequests()[requests].open, row.open);
    }

    // New asks first (answered Cancel); Info shows the folders and the map file.
    m_host->QueueMessageBoxAnswer(IDCANCEL);
    ASSERT_NO_FATAL_FAILURE(OpenGroup("MAP_BTN"));
    ASSERT_NO_FATAL_FAILURE(Click("MAP_NEW_BTN"));
    ASSERT_NO_FATAL_FAILURE(Click("INFO_BTN"));
    ASSERT_EQ(m_host->MessageTexts().size(), 2u);
    EXPECT_EQ(m_host->MessageTexts()[0], "Map New?");
    EXPECT_EQ(m_host->MessageTexts()[1].rfind("Folder : sample / stage2\nMapFile: ", 0), 0u)
        << m_host->MessageTexts()[1];
    EXPECT_NE(CCompositeField::GetInstance()->FindObject("box_1"), nullptr);

    ASSERT_NO_FATAL_FAILURE(Click("QUIT_BTN"));
    EXPECT_EQ(Scene()->GetMenu(), nullptr);
    EXPECT_EQ(ReadBytes(Sample("stage2/stage.map")), map);
}

// Each editor changes one value and saves it; after Quit and a new start it is read back.
TEST_F(ScenarioEditorSessionTest, EachEditorsChangeIsSavedAndReadBackAfterANewStart)
{
    const std::string stage2Name = Str(CStageManager::GetInstance()->FindStageByFolder("stage2")->GetName());
    {
        CScenarioEditDlg untouched;
        ASSERT_TRUE(untouched.BeginModal());
        ASSERT_TRUE(untouched.WriteScenarioFile(Reference("scenario.txt").c_str()));
    }

    // The scenario table: stage 2's name changed, applied and saved; then "Edit..." on it.
    ASSERT_NO_FATAL_FAILURE(OpenStage2([this](CDialog& d) {
        const int row = RowOf(d, CScenarioEditDlg::IDC_STAGES, CScenarioEditDlg::COL_FOLDER, "stage2");
        ASSERT_GE(row, 0);
        d.ClickListRow(CScenarioEditDlg::IDC_STAGES, row);
        d.TypeText(CScenarioEditDlg::EditIdOfColumn(CScenarioEditDlg::COL_NAME), "Second room");
        d.ClickButton(CScenarioEditDlg::IDC_APPLY);
        m_host->QueueFilePath(Sample("scenario.txt"));
        d.ClickButton(CScenarioEditDlg::IDC_SAVE);
        d.ClickButton(CScenarioEditDlg::IDC_EDIT_STAGE);
    }));

    // The owners' saves of the data the editor opened with.
    std::string roomsComment;
    std::string gemNoteComment;
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(Reference("stage.map").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        CCompositeField::GetInstance()->SaveObject(file);
        ASSERT_TRUE(file.Close());
        const CObjPartsManager* defines = CObjPartsManager::GetInstance();
        ASSERT_TRUE(defines->SaveStageDefine(Reference("obj_define.txt").c_str()));
        ASSERT_TRUE(defines->SaveScenarioDefine(Reference("scenario_obj_define.txt").c_str()));
        ASSERT_TRUE(CMissionManager::GetStageInstance()->Save(Reference("stage.mapmission").c_str()));
        ASSERT_TRUE(CMissionManager::GetScenarioInstance()->Save(Reference("scenario.mapmission").c_str()));
        ASSERT_TRUE(CLivingManager::GetInstance()->Save(Reference("living.txt").c_str()));
        ASSERT_TRUE(CFieldMaterialManager::GetInstance()->Save(Reference("fieldmaterial.txt").c_str()));
        roomsComment = Str(CMissionManager::GetStageInstance()->FindMission("rooms")->GetComment());
        gemNoteComment = Str(CMissionManager::GetScenarioInstance()->FindMission("gem_note")->GetComment());
        CModelzEditDlg models;
        ASSERT_TRUE(models.BeginModal());
        ASSERT_TRUE(models.WriteModelzFile(Reference("modelz.txt").c_str()));
    }

    // The map's definitions: the box's texture.
    ASSERT_NO_FATAL_FAILURE(OpenGroup("DEFINE_BTN"));
    m_host->Expect<CObjectDefineEntryDlg>([this](CDialog& d) {
        m_host->Expect<CObjectDefinePropertyDlg>([](CDialog& p) {
            p.TypeText(CObjectDefinePropertyDlg::IDC_TEXTURE, "wall.bmp");
            p.ClickButton(IDOK);
        });
        EditEntry(d, "box");
        d.ClickButton(IDOK);
    });
    ASSERT_NO_FATAL_FAILURE(Click("DEFINE_EDIT_BTN_MAP"));
    m_host->QueueFilePath(Sample("stage2/obj_define.txt"));
    ASSERT_NO_FATAL_FAILURE(Click("DEFINE_SAVE_BTN_MAP"));
    m_host->QueueFilePath(Sample("scenario_obj_define.txt"));
    ASSERT_NO_FATAL_FAILURE(Click("DEFINE_SAVE_BTN_SCENARIO"));

    // The missions of both sets: a comment each.
    ASSERT_NO_FATAL_FAILURE(OpenGroup("MISSION_BTN"));
    struct MissionEdit {
        const char* button;
        const char* mission;
        const char* comment;
        const char* save;
        const char* file;
    };
    const MissionEdit missionEdits[] = {
        {"MISSION_EDIT_BTN_MAP", "rooms", "Four steps", "MISSION_SAVE_BTN_MAP", "stage2/stage.mapmission"},
        {"MISSION_EDIT_BTN_SCENARIO", "gem_note", "Gem count", "MISSION_SAVE_BTN_SCENARIO", "scenario.mapmission"},
    };
    for (const MissionEdit& edit : missionEdits) {
        SCOPED_TRACE(edit.button);
        m_host->Expect<CMissionEntryDlg>([&](CDialog& d) {
            m_host->Expect<CMissionPropertyDlg>([&](CDialog& p) {
                p.TypeText(CMissionPropertyDlg::IDC_DESCRIPTION, edit.comment);
                p.ClickButton(IDOK);
            });
            EditEntry(d, edit.mission);
            d.ClickButton(IDOK);
        });
        ASSERT_NO_FATAL_FAILURE(Click(edit.button));
        m_host->QueueFilePath(Sample(edit.file));
        ASSERT_NO_FATAL_FAILURE(Click(edit.save));
    }

    // The living types: the player's default texture.
    ASSERT_NO_FATAL_FAILURE(OpenGroup("LIVING_BTN"));
    m_host->Expect<CLivingEntryDlg>([this](CDialog& d) {
        m_host->Expect<CLivingPropertyDlg>([](CDialog& p) {
            p.TypeText(CLivingPropertyDlg::IDC_DEFAULT_TEXTURE, "wall.bmp");
            p.ClickButton(IDOK);
        });
        EditEntry(d, "Player");
        d.ClickButton(IDOK);
    });
    ASSERT_NO_FATAL_FAILURE(Click("LIVING_EDIT_BTN"));
    m_host->QueueFilePath(Sample("living.txt"));
    ASSERT_NO_FATAL_FAILURE(Click("LIVING_SAVE_BTN"));

    // The field materials: "mud" inserted; stage 2 has no file of its own yet.
    ASSERT_FALSE(std::filesystem::exists(Sample("stage2/fieldmaterial.txt")));
    ASSERT_NO_FATAL_FAILURE(OpenGroup("MATERIAL_BTN"));
    m_host->Expect<CFieldMaterialEntryDlg>([this](CDialog& d) {
        m_host->Expect<CFieldMaterialPropertyDlg>([](CDialog& p) {
            p.TypeText(CFieldMaterialPropertyDlg::IDC_NAME, "mud");
            p.ClickButton(IDOK);
        });
        d.ClickButton(CCommonEntryDlg::IDC_INSERT);
        d.ClickButton(IDOK);
    });
    ASSERT_NO_FATAL_FAILURE(Click("MATERIAL_EDIT_BTN"));
    m_host->QueueFilePath(Sample("stage2/fieldmaterial.txt"));
    ASSERT_NO_FATAL_FAILURE(Click("MATERIAL_SAVE_BTN"));

    // The model table: the box model's scale, applied, saved and loaded; the editor waits
    // for the model loader and its frames go on.
    m_host->Expect<CModelzEditDlg>([this](CDialog& d) {
        const int row = RowOf(d, CModelzEditDlg::IDC_MODEL_LIST, CModelzEditDlg::COL_NAME, "_a_box");
        ASSERT_GE(row, 0);
        d.ClickListRow(CModelzEditDlg::IDC_MODEL_LIST, row);
        d.TypeText(CModelzEditDlg::IDC_SCALE, "2");
        d.ClickButton(CModelzEditDlg::IDC_APPLY);
        m_host->QueueFilePath(Sample("modelz.txt"));
        d.ClickButton(CModelzEditDlg::IDC_SAVE);
        d.ClickButton(CModelzEditDlg::IDC_LOAD);
    });
    ASSERT_NO_FATAL_FAILURE(Click("MODELZ_BTN"));
    EXPECT_FALSE(CGeneral::GetInstance()->IsModelLoaderRunning());
    const int framesAfterLoad = m_form->GetFramesRun();
    RunFrames(3);
    EXPECT_EQ(m_form->GetFramesRun(), framesAfterLoad + 3);

    // The map: the caret jumps to box_1, whose texture alone is applied in the table of the
    // placed objects at the caret; then the map is saved.
    m_host->Expect<CCaretSkipDlg>([](CDialog& d) {
        d.TypeText(CCaretSkipDlg::IDC_X, "1.6");
        d.TypeText(CCaretSkipDlg::IDC_Y, "-0.95");
        d.TypeText(CCaretSkipDlg::IDC_Z, "6");
        d.ClickButton(IDOK);
    });
    ASSERT_NO_FATAL_FAILURE(Click("CARET_JUMP_BTN"));
    ASSERT_NO_FATAL_FAILURE(OpenGroup("EDIT_BTN"));
    m_host->Expect<CObjectPropertyDlg>([](CDialog& d) {
        const int row = RowOf(d, CObjectPropertyDlg::IDC_LIST, 0, "box_1");
        ASSERT_GE(row, 0);
        d.ClickListRow(CObjectPropertyDlg::IDC_LIST, row);
        d.TypeText(CObjectPropertyDlg::IDC_TEXTURE, "wall.bmp");
        d.ClickButton(CObjectPropertyDlg::IDC_TEXTURE_APPLY);
        d.ClickButton(IDOK);
    });
    ASSERT_NO_FATAL_FAILURE(Click("EDIT_OBJECTZ_BTN"));
    ASSERT_NO_FATAL_FAILURE(OpenGroup("MAP_BTN"));
    m_host->QueueFilePath(Sample("stage2/stage.map"));
    ASSERT_NO_FATAL_FAILURE(Click("MAP_SAVE_BTN"));

    EXPECT_TRUE(m_host->MessageTexts().empty()) << m_host->MessageTexts().front();
    Strings shown;
    for (const CScriptedDialogHost::Shown& dialog : m_host->Dialogs())
        shown.push_back(dialog.className);
    EXPECT_EQ(shown, (Strings{"CScenarioEditDlg", "CObjectDefineEntryDlg", "CObjectDefinePropertyDlg",
                              "CMissionEntryDlg", "CMissionPropertyDlg", "CMissionEntryDlg", "CMissionPropertyDlg",
                              "CLivingEntryDlg", "CLivingPropertyDlg", "CFieldMaterialEntryDlg",
                              "CFieldMaterialPropertyDlg", "CModelzEditDlg", "CCaretSkipDlg", "CObjectPropertyDlg"}));

    ASSERT_NO_FATAL_FAILURE(Click("QUIT_BTN"));
    ASSERT_EQ(Scene()->GetMenu(), nullptr);

    // Each file differs from the untouched data's only in its value, and nothing is left
    // beside it.
    struct FileChange {
        const char* file;
        const char* reference;
        std::string from;   // in the changed line; both empty: the file is unchanged
        std::string to;
    };
    const FileChange changes[] = {
        {"scenario.txt", "scenario.txt", "\"" + stage2Name + "\"", "\"Second room\""},
        {"stage2/obj_define.txt", "obj_define.txt", "\"splash.bmp\"", "\"wall.bmp\""},
        {"scenario_obj_define.txt", "scenario_obj_define.txt", "", ""},
        {"stage2/stage.mapmission", "stage.mapmission", "\"" + roomsComment + "\"",
         "\"Four steps\""},
        {"scenario.mapmission", "scenario.mapmission", "\"" + gemNoteComment + "\"",
         "\"Gem count\""},
        {"living.txt", "living.txt", "\"\"", "\"wall.bmp\""},
        {"modelz.txt", "modelz.txt", "1.0000, \"_a_box\"", "2.0000, \"_a_box\""},
        {"stage2/stage.map", "stage.map", "\"splash.bmp\"", "\"wall.bmp\""},
    };
    for (const FileChange& change : changes) {
        SCOPED_TRACE(change.file);
        const std::string reference = ReadBytes(Reference(change.reference));
        ASSERT_FALSE(reference.empty());
        const LineChange lines = ChangedLines(reference, ReadBytes(Sample(change.file)));
        if (change.from.empty()) {
            EXPECT_TRUE(lines.removed.empty() && lines.added.empty()) << ShownText(lines.added);
            continue;
        }
        EXPECT_EQ(std::count(lines.removed.begin(), lines.removed.end(), '\n'), 1) << ShownText(lines.removed);
        EXPECT_NE(lines.removed.find(change.from), std::string::npos) << ShownText(lines.removed);
        EXPECT_EQ(ShownText(lines.added), ShownText(ReplaceOnce(lines.removed, change.from, change.to)));
    }
    {
        SCOPED_TRACE("stage2/fieldmaterial.txt");
        const LineChange lines =
            ChangedLines(ReadBytes(Reference("fieldmaterial.txt")), ReadBytes(Sample("stage2/fieldmaterial.txt")));
        EXPECT_EQ(lines.removed, "");
        ASSERT_FALSE(lines.added.empty());
        for (const std::string& line : Lines(lines.added))
            EXPECT_EQ(line.rfind("\"mud\", ", 0), 0u) << ShownText(lines.added);
    }
    for (const char* folder : {"", "stage2"}) {
        for (const auto& entry : std::filesystem::directory_iterator(Sample(folder))) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        }
    }

    // A new start: the stage table, the models and the living types come from the files.
    Stop();
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Str(CStageManager::GetInstance()->FindStageByFolder("stage2")->GetName()), "Second room");
    const std::vector<TModelFile>& models = CBoneManager::GetInstance()->GetModelFiles();
    const auto box = std::find_if(models.begin(), models.end(), [](const TModelFile& m) { return m.strName == "_a_box"; });
    ASSERT_NE(box, models.end());
    EXPECT_EQ(box->fScale, 2.0f);
    const CLivingDefine* player = CLivingManager::GetInstance()->FindByName("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(Str(player->GetDefaultTexture()), "wall.bmp");

    // Stage 2 in the editor again: its tree, definitions and both mission sets.
    ASSERT_NO_FATAL_FAILURE(OpenStage2());
    const CObjParts* box1 = CCompositeField::GetInstance()->FindObject("box_1");
    ASSERT_NE(box1, nullptr);
    EXPECT_EQ(Str(box1->GetStoredTexture()), "wall.bmp");
    const CObjPartsManager* defines = CObjPartsManager::GetInstance();
    std::string boxTexture;
    for (int i = 0; i < defines->GetStageDefineCount(); ++i) {
        if (defines->GetStageDefineAt(i)->GetName() == "box")
            boxTexture = Str(defines->GetStageDefineAt(i)->GetTexture());
    }
    EXPECT_EQ(boxTexture, "wall.bmp");
    const CMission* rooms = CMissionManager::GetStageInstance()->FindMission("rooms");
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(Str(rooms->GetComment()), "Four steps");
    const CMission* gemNote = CMissionManager::GetScenarioInstance()->FindMission("gem_note");
    ASSERT_NE(gemNote, nullptr);
    EXPECT_EQ(Str(gemNote->GetComment()), "Gem count");
    ASSERT_NO_FATAL_FAILURE(Click("QUIT_BTN"));
    EXPECT_EQ(Scene()->GetMenu(), nullptr);
}

}  // namespace
