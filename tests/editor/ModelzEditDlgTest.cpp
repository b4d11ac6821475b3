// The model table dialog on the bone manager's records: modelz.txt written by Save in the
// loader's own form and read back by the real model loader, the row editing (Apply, Insert,
// Remove, Up, Down, Ref..., selection), a save that cannot be written, and what OK and Load
// do to the running game.

#include "editor/CModelzEditDlg.h"

#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/fs/HostFileWriter.h"
#include "platform/mfc/CFileDialog.h"
#include "render/CBoneManager.h"
#include "render/CMotionManager.h"
#include "render/CPartsManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// The initialiser exists for its side effect: it registers the environment before main runs the
// tests. googletest takes ownership of the pointer, so nothing here deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;
using Dlg = CModelzEditDlg;

std::string Folder()
{
    // SetUp names the same "models" folder as the scenario folder, so a modelz.txt written here is
    // the one the loader reads. The two names must change together.
    return ProgramFolderEnvironment::Folder() + "/models";
}

// The members stand in the order of AddModelFile's arguments. In the bone manager's record, offset
// comes back as vFirst and size as vSecond.
struct Record {
    float scale;
    std::string name;
    std::string file;
    D3DXVECTOR3 offset;
    D3DXVECTOR3 size;
};

// Every number here survives four decimals without loss, so a table that is saved and loaded again
// can be compared for equality. Three rows leave a middle one that can move both up and down.
const std::vector<Record> kRecords = {
    {1.0f, "Box", "box.x", {0, 0, 0}, {2, 2, 2}},
    {0.5f, "tree", "trees/tree.x", {1.25f, -2, 3}, {4, 5, 6.5f}},
    {2.0f, "arm", "two_bones.x", {0, 1, 0}, {1, 1, 1}},
};

// Replaces the whole table, and an empty vector leaves it empty. Call it before BeginModal, since
// the dialog takes its rows from these records when it opens.
void SetRecords(const std::vector<Record>& records)
{
    CBoneManager* bones = CBoneManager::GetInstance();
    bones->GetModelFiles().clear();
    for (const Record& r : records)
        bones->AddModelFile(r.scale, r.name.c_str(), r.file.c_str(), r.offset, r.size);
}

// The bone manager's records as text, to compare whole tables.
Strings RecordTexts()
{
    Strings texts;
    for (const TModelFile& m : CBoneManager::GetInstance()->GetModelFiles()) {
        CString text;
        // %g drops trailing zeros, so a scale stored as 0.5 gives "0.5" and 3 gives "3", whatever
        // number of decimals the file had.
        text.Format("%g|%s|%s|%g %g %g|%g %g %g", m.fScale, m.strName.GetString(), m.strFile.GetString(), m.vFirst.x,
                    m.vFirst.y, m.vFirst.z, m.vSecond.x, m.vSecond.y, m.vSecond.z);
        texts.emplace_back(text.GetString());
    }
    return texts;
}

// Reads the list control and not the bone manager, so it shows edits that were applied in the
// dialog but never saved or loaded.
Strings Cells(const Dlg& dialog, int row)
{
    Strings cells;
    for (int column = 0; column < Dlg::COLUMN_COUNT; ++column)
        cells.emplace_back(dialog.m_modelList.GetItemText(row, column).GetString());
    return cells;
}

std::vector<Strings> AllRows(const Dlg& dialog)
{
    std::vector<Strings> rows;
    for (int row = 0; row < dialog.m_modelList.GetItemCount(); ++row)
        rows.push_back(Cells(dialog, row));
    return rows;
}

// The nine edits, in column order.
Strings Fields(const Dlg& dialog)
{
    // The order must match the columns: the result is compared index by index with FieldsOfRow,
    // and tests take [0] as the name and [1] as the model file.
    static const int ids[Dlg::COLUMN_COUNT] = {Dlg::IDC_NAME,     Dlg::IDC_MODEL_FILE, Dlg::IDC_SCALE,
                                               Dlg::IDC_OFFSET_X, Dlg::IDC_OFFSET_Y,   Dlg::IDC_OFFSET_Z,
                                               Dlg::IDC_SIZE_X,   Dlg::IDC_SIZE_Y,     Dlg::IDC_SIZE_Z};
    Strings texts;
    for (int id : ids) {
        CString text;
        dialog.GetDlgItemText(id, text);
        texts.emplace_back(text.GetString());
    }
    return texts;
}

// The fields as they show the cells of a row: names as they are, numbers as the edits write them.
Strings FieldsOfRow(const Strings& cells)
{
    Strings fields = cells;
    // The name and file columns come before COL_SCALE and are left alone. From there on each cell
    // must hold a number, or std::stod throws. For example "1.2500" becomes "1.25" and "-2.0000"
    // becomes "-2".
    for (size_t i = Dlg::COL_SCALE; i < fields.size(); ++i) {
        CString shown;
        shown.Format("%g", std::stod(fields[i]));
        fields[i] = shown.GetString();
    }
    return fields;
}

// Runs the model loader on what the data folders hold now and waits for it by its flag.
void LoadModelsAndWait()
{
    CGeneral* general = CGeneral::GetInstance();
    std::thread loader = CBoneManager::GetInstance()->LoadModels();
    while (general->IsModelLoaderRunning())
        std::this_thread::yield();
    // The join is needed even though the flag is already down: destroying a std::thread that is
    // still joinable terminates the process.
    loader.join();
}

// Each test gets a fresh fixture, and with it its own dialog host, built before SetUp. The
// managers and CGeneral are singletons shared by all tests, so SetUp and TearDown have to reset
// them.
class ModelzEditDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("models");
        general->SetModFolder("");
        // Starting from an empty folder matters: some tests count its entries, and one relies on
        // there being no modelz.txt until it saves one.
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        SetRecords(kRecords);
    }
    void TearDown() override
    {
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        // The switch is static and would outlast the test, so it is put back here even if a test
        // ended before doing so itself.
        HostFileWriter::FailCommitsForTests(false);
        CBoneManager::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CMotionManager::GetInstance()->RemoveAll();
        ResetGameSingletons();
    }

    CScriptedDialogHost m_host;
};

TEST_F(ModelzEditDlgTest, OpensWithOneRowPerRecordAndFourDecimals)
{
    Dlg dialog;
    // BeginModal opens the dialog and returns, so the test clicks and types directly instead of
    // handing a responder to the host as with DoModal.
    ASSERT_TRUE(dialog.BeginModal());
    // s_currentRow is static and could still hold the row of an earlier dialog; opening has to
    // bring it back to -1, which means no row.
    EXPECT_EQ(Dlg::s_currentRow, -1);
    ASSERT_EQ(dialog.m_modelList.GetItemCount(), 3);
    EXPECT_EQ(Cells(dialog, 1), (Strings{"tree", "trees/tree.x", "0.5000", "1.2500", "-2.0000", "3.0000", "4.0000",
                                         "5.0000", "6.5000"}));
    EXPECT_EQ(dialog.m_modelList.GetSelectionMark(), -1);
}

TEST_F(ModelzEditDlgTest, SaveWritesTheLoadersFormAndTheLoaderReadsTheSameRecords)
{
    const std::string target = Folder() + "/modelz.txt";
    // The old table makes sure that Save replaces the content instead of adding to it.
    WriteBytes(target, "1, \"old\", \"old.x\"\r\n");
    const Strings before = RecordTexts();
    {
        Dlg dialog;
        ASSERT_TRUE(dialog.BeginModal());
        // The answer has to be queued before the click, because the file dialog opens and is
        // answered inside ClickButton.
        m_host.QueueFilePath(target);
        dialog.ClickButton(Dlg::IDC_SAVE);
        EXPECT_FALSE(dialog.IsEnded());
    }
    // The file puts the scale first, while the list starts with name and file and has the scale
    // third. Save therefore reorders the cells: "tree", "trees/tree.x", "0.5000" becomes 0.5000,
    // "tree", "trees/tree.x".
    EXPECT_EQ(ReadBytes(target),
              "1.0000, \"Box\", \"box.x\", 0.0000, 0.0000, 0.0000, 2.0000, 2.0000, 2.0000\r\n"
              "0.5000, \"tree\", \"trees/tree.x\", 1.2500, -2.0000, 3.0000, 4.0000, 5.0000, 6.5000\r\n"
              "2.0000, \"arm\", \"two_bones.x\", 0.0000, 1.0000, 0.0000, 1.0000, 1.0000, 1.0000\r\n");
    // Nothing else is left in the folder (no temporary file).
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    ASSERT_EQ(m_host.FileRequests().size(), 1u);
    const FileDialogRequest& request = m_host.FileRequests()[0];
    EXPECT_FALSE(request.open);
    // The suggested name joins program folder, scenario folder and modelz.txt with backslashes,
    // unlike the paths the tests build themselves.
    EXPECT_EQ(request.fileName, ProgramFolderEnvironment::Folder() + "\\models\\modelz.txt");
    EXPECT_EQ(request.filter, Dlg::kTextFilter);
    EXPECT_EQ(request.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    EXPECT_TRUE(m_host.MessageTexts().empty());

    // The loader of the game reads the file back into the same records.
    CBoneManager::GetInstance()->RemoveAll();
    // The records were emptied just before, so the comparison below can only succeed with what the
    // loader read from the file.
    LoadModelsAndWait();
    EXPECT_EQ(RecordTexts(), before);
}

TEST_F(ModelzEditDlgTest, AnEmptyTableSavesAnEmptyFile)
{
    SetRecords({});
    const std::string target = Folder() + "/modelz.txt";
    WriteBytes(target, "1, \"old\", \"old.x\"\r\n");
    Dlg dialog;
    ASSERT_TRUE(dialog.BeginModal());
    m_host.QueueFilePath(target);
    dialog.ClickButton(Dlg::IDC_SAVE);
    // Checked apart from the content, so that a deleted file cannot pass for an empty one.
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(ReadBytes(target), "");
}

TEST_F(ModelzEditDlgTest, ASaveThatCannotBeWrittenIsToldAndKeepsTheOldFile)
{
    const std::string old = "1, \"old\", \"old.x\"\r\n";
    const std::string target = Folder() + "/modelz.txt";
    WriteBytes(target, old);
    WriteBytes(Folder() + "/plain", "a file, not a folder\r\n");
    struct Case {
        const char* what;
        std::string path;
        bool failCommits;
    };
    // The two cases fail at different points: the first has a good path but its commit is refused,
    // the second has a path whose parent can never be a folder.
    const Case cases[] = {
        {"every commit fails", target, true},
        {"the folder is a regular file", Folder() + "/plain/modelz.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host collects messages over both cases, so each case checks for exactly one more
        // than before.
        const size_t shown = m_host.MessageTexts().size();
        Dlg dialog;
        ASSERT_TRUE(dialog.BeginModal());
        // Switched on only around the click, so that nothing but the save meets the failing
        // commit.
        HostFileWriter::FailCommitsForTests(c.failCommits);
        m_host.QueueFilePath(c.path);
        dialog.ClickButton(Dlg::IDC_SAVE);
        HostFileWriter::FailCommitsForTests(false);
        ASSERT_EQ(m_host.MessageTexts().size(), shown + 1);
        EXPECT_EQ(m_host.MessageTexts().back(), "Cannot write " + c.path + ".");
        EXPECT_FALSE(dialog.IsEnded());
    }
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(ReadBytes(Folder() + "/plain"), "a file, not a folder\r\n");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        (void)entry;
        ++entries;
    }
    // The two entries are modelz.txt and "plain"; a temporary file left by either failed save
    // would make a third.
    EXPECT_EQ(entries, 2);
}

TEST_F(ModelzEditDlgTest, SelectingARowShowsItAndDropsWhatWasNotApplied)
{
    Dlg dialog;
    ASSERT_TRUE(dialog.BeginModal());
    dialog.ClickListRow(Dlg::IDC_MODEL_LIST, 1);
    EXPECT_EQ(Fields(dialog), FieldsOfRow(Cells(dialog, 1)));
    EXPECT_EQ(Dlg::s_currentRow, 1);

    dialog.TypeText(Dlg::IDC_NAME, "renamed");
    dialog.TypeText(Dlg::IDC_SCALE, "9");
    // Going to another row and back makes the dialog fill the fields from the cells again, so
    // "renamed" and "9" are lost without having touched row 1.
    dialog.ClickListRow(Dlg::IDC_MODEL_LIST, 0);
    dialog.ClickListRow(Dlg::IDC_MODEL_LIST, 1);
    EXPECT_EQ(Fields(dialog), FieldsOfRow(Cells(dialog, 1)));
    EXPECT_EQ(Cells(dialog, 1)[0], "tree");

    // Apply puts the fields into the marked row, numbers with four decimals.
    dialog.TypeText(Dlg::IDC_NAME, "oak");
    dialog.TypeText(Dlg::IDC_SCALE, "1.5");
    dialog.TypeText(Dlg::IDC_SIZE_Z, "-0.25");
    dialog.ClickButton(Dlg::IDC_APPLY);
    // Only three fields were typed in. The others went from cell to field and back, for example
    // "1.2500" to "1.25" to "1.2500", and must come out unchanged.
    EXPECT_EQ(Cells(dialog, 1), (Strings{"oak", "trees/tree.x", "1.5000", "1.2500", "-2.0000", "3.0000", "4.0000",
                                         "5.0000", "-0.2500"}));
    EXPECT_EQ(dialog.m_modelList.GetItemCount(), 3);
}

TEST_F(ModelzEditDlgTest, WithoutAMarkApplyRemoveUpAndDownChangeNothingAndInsertGoesOnTop)
{
    Dlg dialog;
    ASSERT_TRUE(dialog.BeginModal());
    const std::vector<Strings> rows = AllRows(dialog);
    dialog.TypeText(Dlg::IDC_NAME, "typed");
    dialog.TypeText(Dlg::IDC_MODEL_FILE, "typed.x");
    dialog.TypeText(Dlg::IDC_SCALE, "3");
    for (int button : {Dlg::IDC_APPLY, Dlg::IDC_REMOVE, Dlg::IDC_UP, Dlg::IDC_DOWN}) {
        SCOPED_TRACE(button);
        dialog.ClickButton(button);
        EXPECT_EQ(AllRows(dialog), rows);
        // Down with no mark leaves what was typed in the fields.
        EXPECT_EQ(Fields(dialog)[0], "typed");
    }
    dialog.ClickButton(Dlg::IDC_INSERT);
    ASSERT_EQ(dialog.m_modelList.GetItemCount(), 4);
    // The six offset and size edits were never typed in, and Insert writes them as 0.0000.
    EXPECT_EQ(Cells(dialog, 0), (Strings{"typed", "typed.x", "3.0000", "0.0000", "0.0000", "0.0000", "0.0000",
                                         "0.0000", "0.0000"}));
    EXPECT_EQ(Cells(dialog, 1), rows[0]);
}

TEST_F(ModelzEditDlgTest, InsertGoesInFrontOfTheMarkedRow)
{
    Dlg dialog;
    ASSERT_TRUE(dialog.BeginModal());
    const std::vector<Strings> rows = AllRows(dialog);
    dialog.ClickListRow(Dlg::IDC_MODEL_LIST, 2);
    dialog.TypeText(Dlg::IDC_NAME, "hand");
    dialog.ClickButton(Dlg::IDC_INSERT);
    ASSERT_EQ(dialog.m_modelList.GetItemCount(), 4);
    // Clicking row 2 filled the fields with its values, so the new row equals it in all but the
    // typed name. It takes index 2 and the marked row moves to 3.
    Strings inserted = rows[2];
    inserted[0] = "hand";
    EXPECT_EQ(AllRows(dialog), (std::vector<Strings>{rows[0], rows[1], inserted, rows[2]}));
}

TEST_F(ModelzEditDlgTest, UpAndDownMoveAllNineValuesAndTheFieldsFollow)
{
    Dlg dialog;
    ASSERT_TRUE(dialog.BeginModal());
    const std::vector<Strings> rows = AllRows(dialog);
    dialog.ClickListRow(Dlg::IDC_MODEL_LIST, 1);
    // Text that was not applied must not travel with the row: after the move the fields show the
    // row's own cells again.
    dialog.TypeText(Dlg::IDC_NAME, "not applied");

    dialog.ClickButton(Dlg::IDC_DOWN);
    EXPECT_EQ(AllRows(dialog), (std::vector<Strings>{rows[0], rows[2], rows[1]}));
    EXPECT_EQ(dialog.m_modelList.GetSelectionMark(), 2);
    EXPECT_EQ(Fields(dialog), FieldsOfRow(rows[1]));
    // At the bottom Down does nothing.
    dialog.ClickButton(Dlg::IDC_DOWN);
    EXPECT_EQ(AllRows(dialog), (std::vector<Strings>{rows[0], rows[2], rows[1]}));

    dialog.ClickButton(Dlg::IDC_UP);
    dialog.ClickButton(Dlg::IDC_UP);
    // From the order 0, 2, 1 the first Up gives 0, 1, 2 and the second 1, 0, 2; the mark goes from
    // 2 to 1 to 0 with the row.
    EXPECT_EQ(AllRows(dialog), (std::vector<Strings>{rows[1], rows[0], rows[2]}));
    EXPECT_EQ(dialog.m_modelList.GetSelectionMark(), 0);
    EXPECT_EQ(Fields(dialog), FieldsOfRow(rows[1]));
    // At the top Up does nothing.
    dialog.ClickButton(Dlg::IDC_UP);
    EXPECT_EQ(AllRows(dialog), (std::vector<Strings>{rows[1], rows[0], rows[2]}));

    // Apply after a move changes the row that moved.
    dialog.TypeText(Dlg::IDC_SCALE, "4");
    dialog.ClickButton(Dlg::IDC_APPLY);
    EXPECT_EQ(Cells(dialog, 0)[Dlg::COL_SCALE], "4.0000");
    EXPECT_EQ(Cells(dialog, 0)[Dlg::COL_NAME], "tree");
}

TEST_F(ModelzEditDlgTest, RemoveDeletesTheMarkedRowAndTheRowInItsPlaceShowsWhenSelected)
{
    Dlg dialog;
    ASSERT_TRUE(dialog.BeginModal());
    const std::vector<Strings> rows = AllRows(dialog);
    dialog.ClickListRow(Dlg::IDC_MODEL_LIST, 1);
    dialog.ClickButton(Dlg::IDC_REMOVE);
    EXPECT_EQ(AllRows(dialog), (std::vector<Strings>{rows[0], rows[2]}));
    EXPECT_TRUE(m_host.MessageTexts().empty());

    // Row 1 now holds another record: choosing it shows that one, and Apply keeps it whole.
    dialog.ClickListRow(Dlg::IDC_MODEL_LIST, 1);
    // The index is the same as that of the removed row, so a dialog that skipped refilling for an
    // unchanged index would still show "tree" here, and Apply would write it over "arm".
    EXPECT_EQ(Fields(dialog), FieldsOfRow(rows[2]));
    dialog.ClickButton(Dlg::IDC_APPLY);
    EXPECT_EQ(Cells(dialog, 1), rows[2]);
}

TEST_F(ModelzEditDlgTest, RefChoosesAModelFileByNameAndCancelKeepsTheField)
{
    Dlg dialog;
    ASSERT_TRUE(dialog.BeginModal());
    dialog.ClickListRow(Dlg::IDC_MODEL_LIST, 0);

    m_host.QueueFilePath("");
    dialog.ClickButton(Dlg::IDC_MODEL_FILE_REF);
    EXPECT_EQ(Fields(dialog)[1], "box.x");

    // Just the last part of the chosen path reaches the field. The file does not exist, as SetUp
    // emptied the folder, so the choice is taken by name alone.
    m_host.QueueFilePath(ProgramFolderEnvironment::Folder() + "/models/model/robot.x");
    dialog.ClickButton(Dlg::IDC_MODEL_FILE_REF);
    EXPECT_EQ(Fields(dialog)[1], "robot.x");
    // Only the field changed; the row takes it with Apply.
    EXPECT_EQ(Cells(dialog, 0)[Dlg::COL_FILE], "box.x");

    ASSERT_EQ(m_host.FileRequests().size(), 2u);
    for (const FileDialogRequest& request : m_host.FileRequests()) {
        EXPECT_TRUE(request.open);
        EXPECT_EQ(request.filter, Dlg::kModelFilter);
    }
}

TEST_F(ModelzEditDlgTest, OkChangesNothingInTheGameAndLoadReloadsTheModelsAndEndsWithOk)
{
    CGeneral* general = CGeneral::GetInstance();
    CSceneManager* scenes = CSceneManager::GetInstance();
    // A loader still at work could overwrite the records, so it is waited for before they are set
    // again.
    scenes->WaitForLoaders();
    SetRecords(kRecords);
    const Strings before = RecordTexts();
    {
        Dlg dialog;
        ASSERT_TRUE(dialog.BeginModal());
        dialog.ClickListRow(Dlg::IDC_MODEL_LIST, 0);
        dialog.TypeText(Dlg::IDC_SCALE, "7");
        dialog.ClickButton(Dlg::IDC_APPLY);
        dialog.ClickButton(Dlg::IDC_INSERT);
        dialog.ClickButton(IDOK);
        EXPECT_EQ(dialog.GetModalResult(), IDOK);
    }
    // A loader would have emptied the records: the data folders hold no modelz.txt yet.
    EXPECT_EQ(RecordTexts(), before);
    EXPECT_FALSE(general->IsModelLoaderRunning());

    // Save, then Load: the loader runs on a thread of its own and reads the saved table.
    Dlg dialog;
    // The first dialog's edits ended with it, so this one opens on the three original records,
    // with Box at scale 1 and not 7.
    ASSERT_TRUE(dialog.BeginModal());
    dialog.ClickListRow(Dlg::IDC_MODEL_LIST, 2);
    dialog.ClickButton(Dlg::IDC_REMOVE);
    dialog.ClickListRow(Dlg::IDC_MODEL_LIST, 0);
    dialog.TypeText(Dlg::IDC_SCALE, "3");
    dialog.ClickButton(Dlg::IDC_APPLY);
    m_host.QueueFilePath(Folder() + "/modelz.txt");
    dialog.ClickButton(Dlg::IDC_SAVE);
    EXPECT_FALSE(dialog.IsEnded());
    // Save writes the file only; the records in memory stay as they were until a loader runs.
    EXPECT_EQ(RecordTexts(), before);

    dialog.ClickButton(Dlg::IDC_LOAD);
    EXPECT_TRUE(dialog.IsEnded());
    // Load ends with the same result as OK, so callers cannot tell the two apart by the return
    // value.
    EXPECT_EQ(dialog.GetModalResult(), IDOK);
    // The loader thread fills the records, so they may be read only after it has ended.
    scenes->WaitForLoaders();
    EXPECT_FALSE(general->IsModelLoaderRunning());
    // The result shows both edits came through the file: Box has scale 3 and "arm" is gone.
    EXPECT_EQ(RecordTexts(), (Strings{"3|Box|box.x|0 0 0|2 2 2", "0.5|tree|trees/tree.x|1.25 -2 3|4 5 6.5"}));
}

}  // namespace
