// The editors' unsaved files with the scripted host: the OK of an entry list (missions of both
// sets, object definitions of both tables, field materials, living types) marks the table's
// file only when it changed what a save writes; the Save command clears the mark. The
// question before edits are dropped names each unsaved file of its scope in one box: Yes
// saves each to the file named (a failure is told and goes back), No drops the marks and
// writes nothing, Cancel goes back with the marks kept. Each Load asks the same about its own
// file before it reads. The model table keeps the rows of an
// OK until they are saved or dropped, and its dialog opens with them.

#include "editor/CEditorUnsavedFiles.h"

#include "editor/CCommonEntryDlg.h"
#include "editor/CFieldMaterialEntryDlg.h"
#include "editor/CLivingEntryDlg.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "editor/CMissionEntryDlg.h"
#include "editor/CModelzEditDlg.h"
#include "editor/CObjectDefineEntryDlg.h"
#include "entity/CLivingManager.h"
#include "mission/CMissionManager.h"
#include "platform/win32/MessageBox.h"
#include "render/CBoneManager.h"
#include "tests/support/EditorCommandsTestSupport.h"
#include "tests/support/LivingEditorTestSupport.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using namespace editor_commands_test;
using File = CEditorUnsavedFiles::File;
using Strings = std::vector<std::string>;

std::string MissionText(const char* name)
{
    return std::string("\"") + name + "\"\r\n\"\"\r\nCONDITION:\r\n<Mission>, [OneShot]\r\nEVENT:\r\n\r\n";
}

// Every file below the program folder's "story" with its bytes.
std::map<std::string, std::string> StoryFiles()
{
    std::map<std::string, std::string> files;
    const std::filesystem::path root = Path("story");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()] = ReadBytes(entry.path().string());
    }
    return files;
}

// One table: its file, its list dialog, the command that edits it, its Save command, the bytes
// its save writes now, and its file as the question names it and below the program folder.
struct Table {
    File file;
    std::function<void(CScriptedDialogHost&, CScriptedDialogHost::Responder)> expect;
    std::function<void()> edit;
    std::function<void()> save;
    std::function<std::string()> saved;
    std::string shown;
    std::string path;
};

template <class Dialog>
void ExpectDialog(CScriptedDialogHost& host, CScriptedDialogHost::Responder respond)
{
    host.Expect<Dialog>(std::move(respond));
}

std::string SavedDefines(BOOL (CObjPartsManager::*save)(const char*) const)
{
    EXPECT_TRUE((CObjPartsManager::GetInstance()->*save)(Path("compare.txt").c_str()));
    return ReadBytes(Path("compare.txt"));
}

class UnsavedEditorFilesTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        CGeneral::GetInstance()->SetScreenWidth(640);
        CGeneral::GetInstance()->SetScreenHeight(480);
        std::filesystem::remove_all(Path("story"));
        std::filesystem::create_directories(Path("story/room"));
        WriteBytes(Path("in-a.mapmission"), MissionText("alpha") + MissionText("beta"));
        WriteBytes(Path("in-b.mapmission"), MissionText("gamma"));
        ASSERT_TRUE(CMissionManager::GetScenarioInstance()->Load(Path("in-a.mapmission").c_str()));
        ASSERT_TRUE(CMissionManager::GetStageInstance()->Load(Path("in-b.mapmission").c_str()));
        WriteBytes(Path("in-scenario_define.txt"), script_test::Define("shared", "") + "\r\n");
        WriteBytes(Path("in-define.txt"), script_test::Define("crate", "") + "\r\n");
        CObjPartsManager::GetInstance()->LoadScenarioDefine(Path("in-scenario_define.txt").c_str());
        CObjPartsManager::GetInstance()->LoadStageDefine(Path("in-define.txt").c_str());
        WriteBytes(Path("in-materials.txt"), "\"mud\", \"[GripFactor]\", 2.5000\r\n");
        ASSERT_TRUE(CFieldMaterialManager::GetInstance()->Load(Path("in-materials.txt").c_str()));
        CLivingManager::GetInstance()->InsertAt(
            0, living_test::MakeDefine("Player", {living_test::MakeAction("ActionIdle")}));
        CEditorUnsavedFiles::GetInstance()->Reset();
        m_menu = std::make_unique<CMenuHighEditMapEdit>();
    }
    void TearDown() override
    {
        CommandsTest::TearDown();
        m_menu.reset();
        HostFileWriter::FailWritesOfForTests("");
        ResetGameSingletons();
        CFieldMaterialManager::GetInstance()->RemoveAll();
        CBoneManager::GetInstance()->GetModelFiles().clear();
    }

    // The six tables of the entry lists.
    std::vector<Table> Tables()
    {
        CMapEditor* editor = &Editor();
        CMenuHighEditMapEdit* menu = m_menu.get();
        return {
            {CEditorUnsavedFiles::STAGE_MISSIONS, ExpectDialog<CMissionEntryDlg>, [=] { editor->EditMapMissions(); },
             [=] { editor->SaveMapMissions(); },
             [] { return Saved(*CMissionManager::GetStageInstance(), "compare.mapmission"); },
             "story\\room\\stage.mapmission", "story/room/stage.mapmission"},
            {CEditorUnsavedFiles::SCENARIO_MISSIONS, ExpectDialog<CMissionEntryDlg>,
             [=] { editor->EditScenarioMissions(); }, [=] { editor->SaveScenarioMissions(); },
             [] { return Saved(*CMissionManager::GetScenarioInstance(), "compare.mapmission"); },
             "story\\scenario.mapmission", "story/scenario.mapmission"},
            {CEditorUnsavedFiles::STAGE_DEFINES, ExpectDialog<CObjectDefineEntryDlg>, [=] { menu->EditMapDefines(); },
             [=] { menu->SaveMapDefines(); }, [] { return SavedDefines(&CObjPartsManager::SaveStageDefine); },
             "story\\room\\obj_define.txt", "story/room/obj_define.txt"},
            {CEditorUnsavedFiles::SCENARIO_DEFINES, ExpectDialog<CObjectDefineEntryDlg>,
             [=] { menu->EditScenarioDefines(); }, [=] { menu->SaveScenarioDefines(); },
             [] { return SavedDefines(&CObjPartsManager::SaveScenarioDefine); }, "story\\scenario_obj_define.txt",
             "story/scenario_obj_define.txt"},
            {CEditorUnsavedFiles::FIELD_MATERIALS, ExpectDialog<CFieldMaterialEntryDlg>,
             [=] { editor->EditFieldMaterials(); }, [=] { editor->SaveFieldMaterials(); },
             [] { return Saved(*CFieldMaterialManager::GetInstance()); }, "story\\room\\fieldmaterial.txt",
             "story/room/fieldmaterial.txt"},
            {CEditorUnsavedFiles::LIVINGS, ExpectDialog<CLivingEntryDlg>, [=] { editor->EditLivingDefines(); },
             [=] { editor->SaveLivingDefines(); }, [] { return Saved(*CLivingManager::GetInstance()); },
             "story\\living.txt", "story/living.txt"},
        };
    }

    // The table's list answered: with `duplicate` its first entry duplicated; then OK or Cancel.
    void EditTable(const Table& table, bool duplicate, bool ok)
    {
        table.expect(m_host, [=](CDialog& d) {
            if (duplicate) {
                d.ClickListRow(CCommonEntryDlg::IDC_LIST, 0);
                d.ClickButton(CCommonEntryDlg::IDC_DUPLICATE);
            }
            d.ClickButton(ok ? IDOK : IDCANCEL);
        });
        table.edit();
    }

    // The question asked with `scope` and answered `answer`: what it answered, and its text.
    std::pair<BOOL, std::string> Ask(CMenuHighEditMapEdit::EditScope scope, int answer)
    {
        const size_t boxes = m_host.MessageBoxes().size();
        m_host.QueueMessageBoxAnswer(answer);
        const BOOL result = CMenuHighEditMapEdit::AskToKeepEdits(scope);
        if (m_host.MessageBoxes().size() <= boxes) {
            ADD_FAILURE() << "nothing was asked";
            return {result, ""};
        }
        EXPECT_EQ(m_host.MessageBoxes()[boxes].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONWARNING));
        return {result, m_host.MessageBoxes()[boxes].text};
    }
    // Nothing is asked with `scope`, and the caller may go on.
    void ExpectNothingAsked(CMenuHighEditMapEdit::EditScope scope)
    {
        const size_t boxes = m_host.MessageBoxes().size();
        EXPECT_TRUE(CMenuHighEditMapEdit::AskToKeepEdits(scope));
        EXPECT_EQ(m_host.MessageBoxes().size(), boxes);
    }

    static CEditorUnsavedFiles& Files() { return *CEditorUnsavedFiles::GetInstance(); }
    static Strings Unsaved()
    {
        Strings files;
        for (int i = 0; i < CEditorUnsavedFiles::kFileCount; ++i) {
            if (Files().IsUnsaved(static_cast<File>(i)))
                files.push_back(CEditorUnsavedFiles::GetPath(static_cast<File>(i)).GetString());
        }
        return files;
    }

    std::unique_ptr<CMenuHighEditMapEdit> m_menu;
};

TEST_F(UnsavedEditorFilesTest, AnOkMarksItsFileOnlyWhenItChangedTheTableAndSaveClearsTheMark)
{
    for (const Table& table : Tables()) {
        SCOPED_TRACE(table.shown);
        EXPECT_EQ(std::string(CEditorUnsavedFiles::GetPath(table.file).GetString()),
                  ProgramFolderEnvironment::Folder() + "\\" + table.shown);
        const std::string before = table.saved();
        // OK without a change, and Cancel after one, are no edits.
        EditTable(table, false, true);
        EXPECT_EQ(Unsaved(), Strings{});
        EditTable(table, true, false);
        EXPECT_EQ(Unsaved(), Strings{});
        EXPECT_EQ(table.saved(), before);
        // A duplicate taken over by OK is, for its own file only.
        EditTable(table, true, true);
        const std::string edited = table.saved();
        EXPECT_NE(edited, before);
        EXPECT_EQ(Unsaved(), Strings{CEditorUnsavedFiles::GetPath(table.file).GetString()});
        // Save to the file it proposes: the file holds the table, and the mark is gone.
        m_host.QueueFilePath(Path(table.path));
        table.save();
        EXPECT_EQ(ReadBytes(Path(table.path)), edited);
        EXPECT_EQ(Unsaved(), Strings{});
        // Another OK without a change after the save is still none.
        EditTable(table, false, true);
        EXPECT_EQ(Unsaved(), Strings{});
    }
    EXPECT_TRUE(m_host.MessageTexts().empty());
}

// An OK that brings the table back to the bytes last saved leaves its file saved; one that
// moves it away again marks it.
TEST_F(UnsavedEditorFilesTest, AnOkBackToTheSavedTableIsNoEdit)
{
    CMissionManager* missions = CMissionManager::GetStageInstance();
    Files().KeepAsSaved(CEditorUnsavedFiles::STAGE_MISSIONS);
    const std::string saved = Saved(*missions, "compare.mapmission");
    uint64_t before = Files().Digest(CEditorUnsavedFiles::STAGE_MISSIONS);
    ASSERT_TRUE(missions->Load(Path("in-a.mapmission").c_str()));
    Files().NoteEdit(CEditorUnsavedFiles::STAGE_MISSIONS, before);
    EXPECT_TRUE(Files().IsUnsaved(CEditorUnsavedFiles::STAGE_MISSIONS));
    before = Files().Digest(CEditorUnsavedFiles::STAGE_MISSIONS);
    ASSERT_TRUE(missions->Load(Path("in-b.mapmission").c_str()));
    ASSERT_EQ(Saved(*missions, "compare.mapmission"), saved);
    Files().NoteEdit(CEditorUnsavedFiles::STAGE_MISSIONS, before);
    EXPECT_FALSE(Files().IsUnsaved(CEditorUnsavedFiles::STAGE_MISSIONS));
}

TEST_F(UnsavedEditorFilesTest, TheQuestionNamesTheUnsavedFilesOfItsScopeAndYesNoAndCancelDoWhatTheySay)
{
    using Scope = CMenuHighEditMapEdit::EditScope;
    const std::vector<Table> tables = Tables();
    // Nothing unsaved: nothing is asked.
    ExpectNothingAsked(Scope::All);
    // One file: told as the map's question tells the map.
    EditTable(tables[0], true, true);
    EXPECT_EQ(Ask(Scope::All, IDCANCEL),
              std::make_pair(FALSE, std::string("The stage's missions have changes that are not saved.\nSave them to "
                                                "story\\room\\stage.mapmission?")));
    for (size_t i = 1; i < tables.size(); ++i)
        EditTable(tables[i], true, true);
    ASSERT_EQ(Unsaved().size(), tables.size());
    const std::map<std::string, std::string> untouched = StoryFiles();

    // Map-> Load drops the map alone, which has no edits: nothing is asked.
    ExpectNothingAsked(Scope::Map);
    // A stage change names the stage's files; Cancel goes back and keeps every mark.
    const std::string stageFiles = "These files have changes that are not saved:\n"
                                   "story\\room\\stage.mapmission\nstory\\scenario.mapmission\n"
                                   "story\\room\\obj_define.txt\nstory\\scenario_obj_define.txt\n"
                                   "story\\room\\fieldmaterial.txt\nSave them?";
    EXPECT_EQ(Ask(Scope::Stage, IDCANCEL), std::make_pair(FALSE, stageFiles));
    EXPECT_EQ(Unsaved().size(), tables.size());
    // Quit and the close name every file.
    const std::string allFiles = "These files have changes that are not saved:\n"
                                 "story\\room\\stage.mapmission\nstory\\scenario.mapmission\n"
                                 "story\\room\\obj_define.txt\nstory\\scenario_obj_define.txt\n"
                                 "story\\room\\fieldmaterial.txt\nstory\\living.txt\nSave them?";
    EXPECT_EQ(Ask(Scope::All, IDCANCEL), std::make_pair(FALSE, allFiles));
    EXPECT_EQ(Unsaved().size(), tables.size());
    EXPECT_EQ(StoryFiles(), untouched);

    // Yes with a file that cannot be written: that one is told and stays unsaved, the others
    // are saved, and the caller goes back.
    HostFileWriter::FailWritesOfForTests("living.txt");
    EXPECT_EQ(Ask(Scope::All, IDYES), std::make_pair(FALSE, allFiles));
    HostFileWriter::FailWritesOfForTests("");
    EXPECT_EQ(m_host.MessageTexts().back().rfind("Cannot write " + ProgramFolderEnvironment::Folder(), 0), 0u)
        << m_host.MessageTexts().back();
    EXPECT_EQ(Unsaved(), Strings{CEditorUnsavedFiles::GetPath(CEditorUnsavedFiles::LIVINGS).GetString()});
    for (const Table& table : tables) {
        SCOPED_TRACE(table.shown);
        if (table.file != CEditorUnsavedFiles::LIVINGS)
            EXPECT_EQ(ReadBytes(Path(table.path)), table.saved());
        else
            EXPECT_FALSE(std::filesystem::exists(Path(table.path)));
    }
    // Yes again: the living types are saved.
    EXPECT_EQ(Ask(Scope::All, IDYES).first, TRUE);
    EXPECT_EQ(ReadBytes(Path("story/living.txt")), tables.back().saved());
    EXPECT_EQ(Unsaved(), Strings{});

    // No: the marks go and nothing is written.
    for (const Table& table : tables)
        EditTable(table, true, true);
    const std::map<std::string, std::string> saved = StoryFiles();
    EXPECT_EQ(Ask(Scope::Stage, IDNO), std::make_pair(TRUE, stageFiles));
    EXPECT_EQ(Unsaved(), Strings{CEditorUnsavedFiles::GetPath(CEditorUnsavedFiles::LIVINGS).GetString()});
    EXPECT_EQ(Ask(Scope::All, IDNO).first, TRUE);
    EXPECT_EQ(Unsaved(), Strings{});
    EXPECT_EQ(StoryFiles(), saved);
}

// Every Load asks about its own file's unsaved edits before it reads the chosen file, with the
// question Quit asks about one file: Cancel loads nothing and keeps the edits, No drops them and
// loads, Yes saves them to the file named and loads. Another file's edits are not asked about
// and stay. Without unsaved edits the file loads without a question.
TEST_F(UnsavedEditorFilesTest, EachLoadAsksAboutItsOwnFileUnsavedEditsBeforeItReads)
{
    CMapEditor* editor = &Editor();
    CMenuHighEditMapEdit* menu = m_menu.get();
    const std::map<File, std::function<void()>> loads = {
        {CEditorUnsavedFiles::STAGE_MISSIONS, [=] { editor->LoadMapMissions(); }},
        {CEditorUnsavedFiles::SCENARIO_MISSIONS, [=] { editor->LoadScenarioMissions(); }},
        {CEditorUnsavedFiles::STAGE_DEFINES, [=] { menu->LoadMapDefines(); }},
        {CEditorUnsavedFiles::SCENARIO_DEFINES, [=] { menu->LoadScenarioDefines(); }},
        {CEditorUnsavedFiles::FIELD_MATERIALS, [=] { editor->LoadFieldMaterials(); }},
        {CEditorUnsavedFiles::LIVINGS, [=] { editor->LoadLivingDefines(); }},
    };
    const std::vector<Table> tables = Tables();
    ASSERT_EQ(loads.size(), tables.size());
    for (size_t i = 0; i < tables.size(); ++i) {
        const Table& table = tables[i];
        const Table& other = tables[(i + 1) % tables.size()];
        SCOPED_TRACE(table.shown);
        // The file to load holds the table as it is now; the file its Save proposes is absent.
        const std::string original = table.saved();
        const std::string source =
            Path("loads/" + std::to_string(i) + "/" + std::filesystem::path(table.path).filename().string());
        std::filesystem::create_directories(std::filesystem::path(source).parent_path());
        WriteBytes(source, original);
        std::filesystem::remove(Path(table.path));
        const std::string question = std::string(CEditorUnsavedFiles::GetWhat(table.file)) +
                                     " changes that are not saved.\nSave them to " + table.shown + "?";
        // Runs the Load with `source` chosen; `answer` 0: nothing is to be asked.
        auto load = [&](int answer) {
            const size_t boxes = m_host.MessageBoxes().size();
            m_host.QueueFilePath(source);
            if (answer != 0)
                m_host.QueueMessageBoxAnswer(answer);
            loads.at(table.file)();
            if (answer == 0) {
                EXPECT_EQ(m_host.MessageBoxes().size(), boxes);
                return;
            }
            ASSERT_EQ(m_host.MessageBoxes().size(), boxes + 1);
            EXPECT_EQ(m_host.MessageBoxes()[boxes].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONWARNING));
            EXPECT_EQ(m_host.MessageBoxes()[boxes].text, question);
        };
        const std::string otherPath = CEditorUnsavedFiles::GetPath(other.file).GetString();

        // Cancel: nothing loaded, both files' edits kept, nothing written.
        EditTable(other, true, true);
        EditTable(table, true, true);
        const std::string edited = table.saved();
        ASSERT_NE(edited, original);
        load(IDCANCEL);
        EXPECT_EQ(table.saved(), edited);
        EXPECT_EQ(Unsaved().size(), 2u);
        EXPECT_TRUE(Files().IsUnsaved(table.file));
        EXPECT_TRUE(Files().IsUnsaved(other.file));
        EXPECT_FALSE(std::filesystem::exists(Path(table.path)));
        // No: the file is loaded, its edits are gone, the other file's stay; nothing written.
        load(IDNO);
        EXPECT_EQ(table.saved(), original);
        EXPECT_EQ(Unsaved(), Strings{otherPath});
        EXPECT_FALSE(std::filesystem::exists(Path(table.path)));
        Files().Drop(other.file);
        // Yes: the edits are written to the file named, then the chosen file is loaded.
        EditTable(table, true, true);
        load(IDYES);
        EXPECT_EQ(ReadBytes(Path(table.path)), edited);
        EXPECT_EQ(table.saved(), original);
        EXPECT_EQ(Unsaved(), Strings{});
        // Edited and saved: no question, the file is loaded.
        EditTable(table, true, true);
        m_host.QueueFilePath(Path(table.path));
        table.save();
        ASSERT_EQ(Unsaved(), Strings{});
        load(0);
        EXPECT_EQ(table.saved(), original);
        EXPECT_EQ(Unsaved(), Strings{});
    }
}

// The model table's dialog works on rows of its own: the rows of an OK that changed one are
// kept, unsaved, and the dialog opens with them; the question's Yes writes them as modelz.txt;
// a Save in the dialog clears the mark.
TEST_F(UnsavedEditorFilesTest, TheModelTableKeepsTheRowsOfAnOkUntilTheyAreSaved)
{
    CBoneManager::GetInstance()->GetModelFiles() = {TModelFile(1.0f, "crate", "crate.x", {0, 0, 0}, {1, 1, 1}),
                                                    TModelFile(2.0f, "tree", "tree.x", {0, 0, 0}, {1, 1, 1})};
    auto rename = [](CDialog& d, const char* name) {
        d.ClickListRow(CModelzEditDlg::IDC_MODEL_LIST, 1);
        d.TypeText(CModelzEditDlg::IDC_NAME, name);
        d.ClickButton(CModelzEditDlg::IDC_APPLY);
    };
    auto rowName = [](CDialog& d, int row) {
        return std::string(d.FindItem(CModelzEditDlg::IDC_MODEL_LIST)->RowText(row, CModelzEditDlg::COL_NAME));
    };
    // OK without a change.
    m_host.Expect<CModelzEditDlg>([](CDialog& d) { d.ClickButton(IDOK); });
    m_menu->EditModelTable();
    EXPECT_FALSE(Files().IsUnsaved(CEditorUnsavedFiles::MODEL_TABLE));
    // A row renamed, then OK.
    m_host.Expect<CModelzEditDlg>([&](CDialog& d) {
        rename(d, "palm");
        d.ClickButton(IDOK);
    });
    m_menu->EditModelTable();
    EXPECT_TRUE(Files().IsUnsaved(CEditorUnsavedFiles::MODEL_TABLE));
    // The dialog opens with the kept rows; the bone manager's stay as they were.
    m_host.Expect<CModelzEditDlg>([&](CDialog& d) {
        EXPECT_EQ(rowName(d, 1), "palm");
        d.ClickButton(IDCANCEL);
    });
    m_menu->EditModelTable();
    EXPECT_EQ(std::string(CBoneManager::GetInstance()->GetModelFiles()[1].strName.GetString()), "tree");
    EXPECT_TRUE(Files().IsUnsaved(CEditorUnsavedFiles::MODEL_TABLE));

    const auto [answered, text] = Ask(CMenuHighEditMapEdit::EditScope::All, IDYES);
    EXPECT_EQ(answered, TRUE);
    EXPECT_EQ(text, "The model table has changes that are not saved.\nSave them to story\\modelz.txt?");
    EXPECT_EQ(ReadBytes(Path("story/modelz.txt")),
              "1.0000, \"crate\", \"crate.x\", 0.0000, 0.0000, 0.0000, 1.0000, 1.0000, 1.0000\r\n"
              "2.0000, \"palm\", \"tree.x\", 0.0000, 0.0000, 0.0000, 1.0000, 1.0000, 1.0000\r\n");
    EXPECT_FALSE(Files().IsUnsaved(CEditorUnsavedFiles::MODEL_TABLE));
    // Saved, the rows are let go: the dialog opens with the bone manager's again.
    m_host.Expect<CModelzEditDlg>([&](CDialog& d) {
        EXPECT_EQ(rowName(d, 1), "tree");
        // Renamed and saved in the dialog, then OK: nothing unsaved.
        rename(d, "birch");
        m_host.QueueFilePath(Path("story/modelz.txt"));
        d.ClickButton(CModelzEditDlg::IDC_SAVE);
        d.ClickButton(IDOK);
    });
    m_menu->EditModelTable();
    EXPECT_FALSE(Files().IsUnsaved(CEditorUnsavedFiles::MODEL_TABLE));
    EXPECT_NE(ReadBytes(Path("story/modelz.txt")).find("\"birch\""), std::string::npos);

    // Load with rows kept from an OK asks about them first; Cancel leaves the dialog open with
    // its rows, loads nothing and keeps them.
    m_host.Expect<CModelzEditDlg>([&](CDialog& d) {
        rename(d, "oak");
        d.ClickButton(IDOK);
    });
    m_menu->EditModelTable();
    ASSERT_TRUE(Files().IsUnsaved(CEditorUnsavedFiles::MODEL_TABLE));
    const std::string inGame = CBoneManager::GetInstance()->GetModelFiles()[1].strName.GetString();
    const size_t boxes = m_host.MessageBoxes().size();
    m_host.Expect<CModelzEditDlg>([&](CDialog& d) {
        m_host.QueueMessageBoxAnswer(IDCANCEL);
        d.ClickButton(CModelzEditDlg::IDC_LOAD);
        EXPECT_EQ(rowName(d, 1), "oak");
        d.ClickButton(IDCANCEL);
    });
    m_menu->EditModelTable();
    ASSERT_EQ(m_host.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(m_host.MessageBoxes()[boxes].text,
              "The model table has changes that are not saved.\nSave them to story\\modelz.txt?");
    ASSERT_FALSE(m_host.Dialogs().empty());
    EXPECT_EQ(m_host.Dialogs().back().result, IDCANCEL);
    EXPECT_TRUE(Files().IsUnsaved(CEditorUnsavedFiles::MODEL_TABLE));
    EXPECT_EQ(std::string(CBoneManager::GetInstance()->GetModelFiles()[1].strName.GetString()), inGame);
}

}  // namespace
