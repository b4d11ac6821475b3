// The scenario table dialog over a fixture scenario: its rows are the stage manager's stages
// followed by the map folders no stage uses; rows move and are edited without losing a
// value; Save writes scenario.txt in the reader's form, OK puts the table back into the
// stage manager as do "Edit..." and a Save that wrote its file, and none keeps the rows
// without a Type.

#include "editor/CScenarioEditDlg.h"
#include "engine/CGeneral.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/fs/HostFileWriter.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/mfc/CStringArray.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

namespace fs = std::filesystem;
using Row = std::vector<std::string>;
using Rows = std::vector<Row>;
using Dlg = CScenarioEditDlg;

constexpr const char* kFilter = "テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*||";

// Two stages; the second one's folder does not exist on disk.
const std::string kScenario =
    "// stage table\r\n"
    "\"__scenario\", \"Story\", \"s1\", \"story.ico\"\r\n"
    "\r\n"
    "\"s1\", \"First\", \"load1.bmp\", \"a\", \"sdef.txt\", \"mdef1.txt\", \"a.map\", \"s.mapmission\", "
    "\"a.mapmission\", \"fm1.txt\", \"menu1.txt\", \"wall1.bmp\"\r\n"
    "\"s2\", \"Second\", \"load2.bmp\", \"c\", \"sdef.txt\", \"mdef2.txt\", \"c.map\", \"s.mapmission\", "
    "\"c.mapmission\", \"fm2.txt\", \"menu2.txt\", \"wall2.bmp\"\r\n";

// The rows in list order: Type, Folder, Name, LoadingImage, Map, Mission(Scenario),
// Mission(Map), ObjDefine(Scenario), ObjDefine(Map), FieldMaterial, MenuDefine, MenuWallPaper.
const Row kRowS1 = {"s1", "a", "First", "load1.bmp", "a.map", "s.mapmission",
                    "a.mapmission", "sdef.txt", "mdef1.txt", "fm1.txt", "menu1.txt", "wall1.bmp"};
const Row kRowS2 = {"s2", "c", "Second", "load2.bmp", "c.map", "s.mapmission",
                    "c.mapmission", "sdef.txt", "mdef2.txt", "fm2.txt", "menu2.txt", "wall2.bmp"};
const Row kRowB = {"", "b", "", "", "", "", "", "", "", "", "", ""};

std::string Program(const std::string& name)
{
    return ProgramFolderEnvironment::Folder() + "/" + name;
}

Rows ListRows(CDialog& d)
{
    const CDialogItem* list = d.FindItem(Dlg::IDC_STAGES);
    Rows rows;
    for (int r = 0; r < static_cast<int>(list->rows.size()); ++r) {
        Row row;
        for (int c = 0; c < Dlg::kColumnCount; ++c)
            row.push_back(list->RowText(r, c).GetString());
        rows.push_back(row);
    }
    return rows;
}

// What the twelve edits show.
Row Edits(CDialog& d)
{
    Row row;
    for (int c = 0; c < Dlg::kColumnCount; ++c)
        row.push_back(d.FindItem(Dlg::EditIdOfColumn(c))->text.GetString());
    return row;
}

std::string Text(CDialog& d, int id)
{
    return d.FindItem(id)->text.GetString();
}

int Mark(CDialog& d)
{
    return d.FindItem(Dlg::IDC_STAGES)->selectionMark;
}

// The header and every stage line of a stage manager.
std::vector<std::string> Table(const CStageManager& stages)
{
    std::vector<std::string> lines{stages.FormatHeaderLine().GetString()};
    for (int i = 0; i < stages.GetStageCount(); ++i)
        lines.push_back(stages.GetStage(i)->FormatLine().GetString());
    return lines;
}

class ScenarioEditDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGeneral::GetInstance()->SetScenarioFolder("story");
        for (const char* folder : {"__common", "_x", "a", "b"})
            fs::create_directories(Program("story/") + folder);
        Touch(Program("story/notes.txt"));
        WriteBytes(Program("story/scenario.txt"), kScenario);
        ASSERT_TRUE(Stages()->LoadFile(Program("story/scenario.txt").c_str()));
        m_before = Table(*Stages());
    }
    void TearDown() override
    {
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        HostFileWriter::FailCommitsForTests(false);
        std::error_code ignored;
        fs::remove_all(Program("story"), ignored);
    }
    static CStageManager* Stages() { return CStageManager::GetInstance(); }

    // Runs the dialog with `respond` acting for the user; answers the dialog's result.
    int Run(Dlg& dialog, const std::function<void(CDialog&)>& respond)
    {
        m_host.Expect<Dlg>(respond);
        return static_cast<int>(dialog.DoModal());
    }

    CScriptedDialogHost m_host;
    std::vector<std::string> m_before;
};

TEST_F(ScenarioEditDlgTest, ListsTheStagesThenTheMapFoldersNoStageUses)
{
    CStringArray folders;
    Dlg::ScanMapFolders(folders);
    ASSERT_EQ(folders.GetSize(), 2);
    EXPECT_EQ(std::string(folders[0].GetString()), "a");
    EXPECT_EQ(std::string(folders[1].GetString()), "b");

    Dlg dialog;
    const int result = Run(dialog, [](CDialog& d) {
        EXPECT_EQ(Text(d, Dlg::IDC_SCENARIO_NAME), "Story");
        EXPECT_EQ(Text(d, Dlg::IDC_TITLE_STAGE), "s1");
        // "__common" and "_x" are not map folders, "a" is a stage's already.
        EXPECT_EQ(ListRows(d), (Rows{kRowS1, kRowS2, kRowB}));
        const CDialogItem* list = d.FindItem(Dlg::IDC_STAGES);
        ASSERT_EQ(list->columns.size(), 12u);
        EXPECT_EQ(std::string(list->columns[0].heading.GetString()), "Type");
        EXPECT_EQ(list->columns[0].width, 50);
        EXPECT_EQ(std::string(list->columns[1].heading.GetString()), "Folder");
        EXPECT_EQ(std::string(list->columns[11].heading.GetString()), "MenuWallPaper");
        // No row shown in the edits yet.
        EXPECT_EQ(Edits(d), Row(12, ""));
        EXPECT_EQ(Dlg::s_currentRow, -1);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Table(*Stages()), m_before);
}

// Save writes the list as it stands, with the typed name and title stage and the scenario's
// icon file, in Shift-JIS bytes as typed, with CR LF line ends; the rows without a Type are
// left out. Read back, it gives the same table, which the stage manager now holds too: the
// game and the next opening of the dialog use what was saved.
TEST_F(ScenarioEditDlgTest, SaveWritesTheReadersFormWithoutTheRowsWithoutAType)
{
    const std::string target = Program("out.txt");
    m_host.QueueFilePath(target);
    Dlg dialog;
    Run(dialog, [](CDialog& d) {
        d.TypeText(Dlg::IDC_SCENARIO_NAME, "テスト");
        d.TypeText(Dlg::IDC_TITLE_STAGE, "s2");
        d.ClickListRow(Dlg::IDC_STAGES, 1);
        d.ClickButton(Dlg::IDC_UP);
        d.ClickButton(Dlg::IDC_SAVE);
        d.ClickButton(IDCANCEL);
    });

    const std::string expected =
        "\"__scenario\", \"テスト\", \"s2\", \"story.ico\"\r\n"
        "\r\n"
        "\"s2\", \"Second\", \"load2.bmp\", \"c\", \"sdef.txt\", \"mdef2.txt\", \"c.map\", \"s.mapmission\", "
        "\"c.mapmission\", \"fm2.txt\", \"menu2.txt\", \"wall2.bmp\"\r\n"
        "\"s1\", \"First\", \"load1.bmp\", \"a\", \"sdef.txt\", \"mdef1.txt\", \"a.map\", \"s.mapmission\", "
        "\"a.mapmission\", \"fm1.txt\", \"menu1.txt\", \"wall1.bmp\"\r\n";
    EXPECT_EQ(ReadBytes(target), expected);

    ASSERT_EQ(m_host.FileRequests().size(), 1u);
    const FileDialogRequest& request = m_host.FileRequests()[0];
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.fileName, ProgramFolderEnvironment::Folder() + "\\story\\scenario.txt");
    EXPECT_EQ(request.filter, kFilter);
    EXPECT_EQ(request.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    EXPECT_TRUE(m_host.MessageTexts().empty());

    CStageManager readBack;
    ASSERT_TRUE(readBack.LoadFile(target.c_str()));
    EXPECT_EQ(std::string(readBack.GetTitle().GetString()), "テスト");
    EXPECT_EQ(std::string(readBack.GetStartStageKey().GetString()), "s2");
    EXPECT_EQ(std::string(readBack.GetIconFile().GetString()), "story.ico");
    EXPECT_EQ(Table(readBack), (std::vector<std::string>{readBack.FormatHeaderLine().GetString(), m_before[2],
                                                         m_before[1]}));
    EXPECT_EQ(Table(*Stages()), Table(readBack));

    // Opened again after a Cancel, the dialog shows the saved table.
    Dlg again;
    Run(again, [](CDialog& d) {
        EXPECT_EQ(Text(d, Dlg::IDC_SCENARIO_NAME), "テスト");
        EXPECT_EQ(ListRows(d), (Rows{kRowS2, kRowS1, kRowB}));
        d.ClickButton(IDCANCEL);
    });
}

// A save that cannot be written says so, leaves the old file as it was and no temporary, and
// the stage manager as it was.
TEST_F(ScenarioEditDlgTest, AFailedSaveIsShownAndKeepsTheOldFile)
{
    Touch(Program("plain.txt"), "a file, not a folder");
    const std::string old = ReadBytes(Program("story/scenario.txt"));
    struct Case {
        const char* what;
        std::string target;
        bool failCommits;
    } cases[] = {
        {"the disk refuses the commit", Program("story/scenario.txt"), true},
        {"the folder is a file", Program("plain.txt/scenario.txt"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t entries = std::distance(fs::directory_iterator(Program("story")), {});
        HostFileWriter::FailCommitsForTests(c.failCommits);
        m_host.QueueFilePath(c.target);
        Dlg dialog;
        Run(dialog, [](CDialog& d) {
            d.TypeText(Dlg::IDC_SCENARIO_NAME, "not saved");
            d.ClickButton(Dlg::IDC_SAVE);
            d.ClickButton(IDCANCEL);
        });
        HostFileWriter::FailCommitsForTests(false);
        EXPECT_EQ(Table(*Stages()), m_before);
        ASSERT_FALSE(m_host.MessageTexts().empty());
        EXPECT_EQ(m_host.MessageTexts().back(), "Cannot write " + c.target + ".");
        EXPECT_EQ(ReadBytes(Program("story/scenario.txt")), old);
        EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(Program("story")), {})), entries);
    }
    EXPECT_EQ(m_host.MessageTexts().size(), 2u);
    EXPECT_EQ(ReadBytes(Program("plain.txt")), "a file, not a folder");
}

// Rows move with all twelve values and their selection; the ends and a missing mark move
// nothing; the edits show the row selected last, and what was typed without Apply is lost
// when another row is selected.
TEST_F(ScenarioEditDlgTest, RowsMoveWholeAndUnappliedEditsAreDropped)
{
    Dlg dialog;
    Run(dialog, [](CDialog& d) {
        // Down without a mark: nothing moves and the typed text stays.
        d.TypeText(Dlg::IDC_TYPE, "typed");
        d.ClickButton(Dlg::IDC_DOWN);
        EXPECT_EQ(ListRows(d), (Rows{kRowS1, kRowS2, kRowB}));
        EXPECT_EQ(Text(d, Dlg::IDC_TYPE), "typed");

        d.ClickListRow(Dlg::IDC_STAGES, 0);
        EXPECT_EQ(Edits(d), kRowS1);
        d.ClickButton(Dlg::IDC_UP);   // the first row
        EXPECT_EQ(ListRows(d), (Rows{kRowS1, kRowS2, kRowB}));

        d.ClickButton(Dlg::IDC_DOWN);
        EXPECT_EQ(ListRows(d), (Rows{kRowS2, kRowS1, kRowB}));
        EXPECT_EQ(Mark(d), 1);
        EXPECT_EQ(Edits(d), kRowS1);
        d.ClickButton(Dlg::IDC_DOWN);
        EXPECT_EQ(ListRows(d), (Rows{kRowS2, kRowB, kRowS1}));
        d.ClickButton(Dlg::IDC_DOWN);   // the last row
        EXPECT_EQ(ListRows(d), (Rows{kRowS2, kRowB, kRowS1}));
        d.ClickButton(Dlg::IDC_UP);
        d.ClickButton(Dlg::IDC_UP);
        EXPECT_EQ(ListRows(d), (Rows{kRowS1, kRowS2, kRowB}));
        EXPECT_EQ(Mark(d), 0);
        EXPECT_EQ(d.FindItem(Dlg::IDC_STAGES)->rows[0].state & LVIS_SELECTED, LVIS_SELECTED);

        // Typed without Apply, then another row: the typing is gone, the list unchanged.
        d.TypeText(Dlg::IDC_MENU_WALLPAPER, "lost.bmp");
        d.ClickListRow(Dlg::IDC_STAGES, 1);
        EXPECT_EQ(Edits(d), kRowS2);
        d.ClickListRow(Dlg::IDC_STAGES, 0);
        EXPECT_EQ(Edits(d), kRowS1);
        EXPECT_EQ(ListRows(d), (Rows{kRowS1, kRowS2, kRowB}));

        // Apply writes the edits into the marked row.
        d.ClickListRow(Dlg::IDC_STAGES, 2);
        d.TypeText(Dlg::IDC_TYPE, "s3");
        d.TypeText(Dlg::IDC_MENU_DEFINE, "menu3.txt");
        d.ClickButton(Dlg::IDC_APPLY);
        Row applied = kRowB;
        applied[0] = "s3";
        applied[10] = "menu3.txt";
        EXPECT_EQ(ListRows(d), (Rows{kRowS1, kRowS2, applied}));
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(Table(*Stages()), m_before);
}

// OK puts the rows with a Type back in list order, with the typed name and title stage as
// the scenario's title and start stage; the icon file stays. The map folder row without a
// Type does not become a stage.
TEST_F(ScenarioEditDlgTest, OkRebuildsTheStageTableFromTheRowsWithAType)
{
    Dlg dialog;
    dialog.m_resultFolder = "stale";
    const int result = Run(dialog, [](CDialog& d) {
        d.TypeText(Dlg::IDC_SCENARIO_NAME, "Renamed");
        d.TypeText(Dlg::IDC_TITLE_STAGE, "s2");
        d.ClickListRow(Dlg::IDC_STAGES, 0);
        d.TypeText(Dlg::IDC_MAP, "edited.map");
        d.ClickButton(Dlg::IDC_APPLY);
        d.ClickButton(Dlg::IDC_DOWN);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(dialog.m_resultFolder.GetString()), "");

    CStageManager* stages = Stages();
    EXPECT_EQ(std::string(stages->GetTitle().GetString()), "Renamed");
    EXPECT_EQ(std::string(stages->GetStartStageKey().GetString()), "s2");
    EXPECT_EQ(std::string(stages->GetIconFile().GetString()), "story.ico");
    ASSERT_EQ(stages->GetStageCount(), 2);
    EXPECT_EQ(std::string(stages->GetStage(0)->FormatLine().GetString()), m_before[2]);
    EXPECT_EQ(std::string(stages->GetStage(1)->FormatLine().GetString()),
              "\"s1\", \"First\", \"load1.bmp\", \"a\", \"sdef.txt\", \"mdef1.txt\", \"edited.map\", "
              "\"s.mapmission\", \"a.mapmission\", \"fm1.txt\", \"menu1.txt\", \"wall1.bmp\"");
    EXPECT_EQ(stages->FindStageByFolder("b"), nullptr);
}

// "Edit..." (or a double click) answers the selected row's folder with IDOK and puts the
// table into the stage manager as OK does, applied rows included.
TEST_F(ScenarioEditDlgTest, EditAnswersTheMarkedRowsFolder)
{
    struct Case {
        const char* what;
        std::function<void(CDialog&)> choose;
        const char* folder;
    } cases[] = {
        {"button on a stage", [](CDialog& d) { d.ClickListRow(Dlg::IDC_STAGES, 1); d.ClickButton(Dlg::IDC_EDIT_STAGE); }, "c"},
        {"double click on a map folder", [](CDialog& d) { d.DoubleClickListRow(Dlg::IDC_STAGES, 2); }, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Stages()->LoadFile(Program("story/scenario.txt").c_str()));
        Dlg dialog;
        const int result = Run(dialog, [&](CDialog& d) {
            d.TypeText(Dlg::IDC_SCENARIO_NAME, "Taken");
            // Map folder "b" becomes stage "s3".
            d.ClickListRow(Dlg::IDC_STAGES, 2);
            d.TypeText(Dlg::IDC_TYPE, "s3");
            d.ClickButton(Dlg::IDC_APPLY);
            c.choose(d);
            EXPECT_TRUE(d.IsEnded());
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(std::string(dialog.m_resultFolder.GetString()), c.folder);
        std::vector<std::string> expected = m_before;
        expected[0] = "\"__scenario\", \"Taken\", \"s1\", \"story.ico\"";
        expected.push_back("\"s3\", \"\", \"\", \"b\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"");
        EXPECT_EQ(Table(*Stages()), expected);
    }
}

// "Edit..." and "Apply" with no row selected (none yet, or the selection cleared) say so and
// leave the dialog open on what was typed; the stage manager is not touched. Cancel then
// leaves it.
TEST_F(ScenarioEditDlgTest, EditOrApplyWithoutASelectedRowSaysSoAndStaysOpen)
{
    ASSERT_TRUE(Stages()->LoadFile(Program("story/scenario.txt").c_str()));
    m_before = Table(*Stages());
    Dlg dialog;
    const int result = Run(dialog, [&](CDialog& d) {
        d.TypeText(Dlg::IDC_TYPE, "newtype");
        d.ClickButton(Dlg::IDC_APPLY);
        EXPECT_FALSE(d.IsEnded());
        CString type;
        d.GetDlgItemText(Dlg::IDC_TYPE, type);
        EXPECT_EQ(std::string(type.GetString()), "newtype");
        EXPECT_EQ(ListRows(d), (Rows{kRowS1, kRowS2, kRowB}));
        d.TypeText(Dlg::IDC_SCENARIO_NAME, "Typed");
        d.ClickButton(Dlg::IDC_EDIT_STAGE);
        EXPECT_FALSE(d.IsEnded());
        d.ClickListRow(Dlg::IDC_STAGES, 1);
        d.ClickListRow(Dlg::IDC_STAGES, -1);
        d.ClickButton(Dlg::IDC_EDIT_STAGE);
        EXPECT_FALSE(d.IsEnded());
        CString name;
        d.GetDlgItemText(Dlg::IDC_SCENARIO_NAME, name);
        EXPECT_EQ(std::string(name.GetString()), "Typed");
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_host.MessageTexts(), (std::vector<std::string>{"Select the row to apply the values to.",
                                                                 "Select the stage to edit.",
                                                                 "Select the stage to edit."}));
    EXPECT_TRUE(dialog.m_resultFolder.IsEmpty());
    EXPECT_EQ(Table(*Stages()), m_before);
}

// A Type that scenario.txt's reader would take for something else is refused at Apply with a
// box naming it, and the row keeps its values: "__scenario" would be read as the table's own
// line. A Type the reader reads back as written goes
// into the row (blanks inside the quotes stay), and Save then writes it.
TEST_F(ScenarioEditDlgTest, ATypeTheReaderTakesForSomethingElseIsRefusedAtApply)
{
    struct Case {
        const char* type;
        const char* message;   // empty: accepted
    } cases[] = {
        {"__scenario",
         "\"__scenario\" cannot be a stage's Type: scenario.txt reads a line that begins with it as its own "
         "\"__scenario\" line."},
        {" __scenario ", ""},
        {"   ", ""},
        {"__scenario2", ""},
        {"s3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_host.QueueFilePath(Program("story/scenario.txt"));
        const size_t shownBefore = m_host.MessageTexts().size();
        Dlg dialog;
        Run(dialog, [&](CDialog& d) {
            d.ClickListRow(Dlg::IDC_STAGES, 2);
            d.TypeText(Dlg::IDC_TYPE, c.type);
            d.ClickButton(Dlg::IDC_APPLY);
            EXPECT_FALSE(d.IsEnded());
            Row applied = kRowB;
            if (*c.message == '\0')
                applied[0] = c.type;
            EXPECT_EQ(ListRows(d), (Rows{kRowS1, kRowS2, applied}));
            CString typed;
            d.GetDlgItemText(Dlg::IDC_TYPE, typed);
            EXPECT_EQ(std::string(typed.GetString()), c.type) << "the typed Type stays in its field";
            d.ClickButton(Dlg::IDC_SAVE);
            d.ClickButton(IDCANCEL);
        });
        const std::vector<std::string> all = m_host.MessageTexts();
        const std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(shownBefore), all.end());
        if (*c.message != '\0') {
            EXPECT_EQ(shown, (std::vector<std::string>{c.message}));
        } else {
            EXPECT_TRUE(shown.empty());
        }
        // What Save wrote reads back with the scenario's own line and every stage written.
        ASSERT_TRUE(Stages()->LoadFile(Program("story/scenario.txt").c_str()));
        std::vector<std::string> expected = m_before;
        if (*c.message == '\0') {
            expected.push_back("\"" + std::string(c.type) +
                               "\", \"\", \"\", \"b\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"");
        }
        EXPECT_EQ(Table(*Stages()), expected);
        WriteBytes(Program("story/scenario.txt"), kScenario);
        ASSERT_TRUE(Stages()->LoadFile(Program("story/scenario.txt").c_str()));
    }
}

// Emptying a stage's Type takes it out of the table (Save writes no line for it): Apply asks
// first, naming the stage. Cancel keeps the row as it was; OK empties its Type.
TEST_F(ScenarioEditDlgTest, EmptyingAStagesTypeAsksFirst)
{
    Row emptied = kRowS2;
    emptied[0] = "";
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        m_host.QueueMessageBoxAnswer(answer);
        const size_t shownBefore = m_host.MessageTexts().size();
        Dlg dialog;
        Run(dialog, [&](CDialog& d) {
            d.ClickListRow(Dlg::IDC_STAGES, 1);
            d.TypeText(Dlg::IDC_TYPE, "");
            d.ClickButton(Dlg::IDC_APPLY);
            EXPECT_EQ(ListRows(d), (Rows{kRowS1, answer == IDOK ? emptied : kRowS2, kRowB}));
            d.ClickButton(IDCANCEL);
        });
        const std::vector<std::string> all = m_host.MessageTexts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(shownBefore), all.end()),
                  (std::vector<std::string>{"The stage \"s2\" gets no Type: a row without one is no stage, and "
                                            "Save writes no line for it."}));
    }
}

}  // namespace
