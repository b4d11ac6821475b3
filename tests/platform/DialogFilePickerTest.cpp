// The file picker the ImGui host shows, driven as a dialog through the scripted host.

#include "platform/dialog/CFilePickerDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/mfc/CFileDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder and host. A test registers the steps with Expect before
// the DoModal they drive, and checks most results after DoModal has returned.
class DialogFilePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique suffix over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/dialogpickerXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        fs::create_directory(m_dir + "/sub");
        // Created out of name order, with mixed-case and missing extensions, so that sorting, case
        // folding and *.* each have something to prove.
        for (const char* name : {"b.TXT", "a.txt", "model.x", "notes"})
            std::ofstream(m_dir + "/" + name) << "x";
        // "日本.txt" on disk in UTF-8.
        std::ofstream(m_dir + "/\xe6\x97\xa5\xe6\x9c\xac.txt") << "x";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    FileDialogRequest Request(bool open)
    {
        FileDialogRequest r;
        r.open = open;
        // Given without a dot: a typed "new" is answered as new.txt.
        r.defaultExt = "txt";
        r.initialDir = m_dir;
        r.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        // Pairs of description and pattern, closed by a double bar. Combo entry 0 shows *.txt and
        // entry 1 shows *.*; the tests rely on these indexes.
        r.filter = "\x83\x65\x83\x4c\x83\x58\x83\x67(*.txt)|*.txt|All (*.*)|*.*||";
        return r;
    }

    // Returns column 0 from top to bottom as the list holds it, so names come back in the dialog's
    // Shift-JIS, not in the disk's UTF-8.
    static std::vector<std::string> Rows(CDialog& dlg)
    {
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(CFilePickerDialog::kListId));
        std::vector<std::string> rows;
        for (int i = 0; i < list->GetItemCount(); ++i)
            rows.push_back(list->GetItemText(i, 0).GetString());
        return rows;
    }

    std::string m_dir;
    CScriptedDialogHost m_host;
};

TEST(DialogFilePickerFilter, ParsesTheMfcFilterText)
{
    auto filters = CFilePickerDialog::ParseFilter("Text (*.txt)|*.txt|Images|*.bmp; *.dds|All (*.*)|*.*||");
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].description, "Text (*.txt)");
    EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.bmp", "*.dds"}));
    EXPECT_EQ(filters[2].patterns, std::vector<std::string>{"*.*"});
    // An empty filter text still gives one entry, not an empty vector.
    EXPECT_EQ(CFilePickerDialog::ParseFilter("").size(), 1u);

    // The whole name must match, ignoring case. A ? takes exactly one character, so x12.dds fails
    // x?.dds, and *.* also takes a name with no dot.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"A.TXT", "*.txt", true}, {"a.txt.bak", "*.txt", false}, {"noext", "*.*", true},
        {"x1.dds", "x?.dds", true}, {"x12.dds", "x?.dds", false},
    };
    for (const auto& [name, pattern, match] : cases)
        EXPECT_EQ(CFilePickerDialog::MatchesPattern(name, pattern), match) << name << " " << pattern;
}

TEST_F(DialogFilePickerTest, ListsFoldersThenFilteredFilesAndAnswersTheRealName)
{
    std::vector<std::string> first;
    std::vector<std::string> all;
    m_host.Expect<CFilePickerDialog>([&](CDialog& dlg) {
        first = Rows(dlg);
        // The list is refilled within this call, so the rows can be read again straight away.
        dlg.ChooseComboEntry(CFilePickerDialog::kFilterId, 1);
        all = Rows(dlg);
        // Pick the Japanese name: shown as Shift-JIS, answered as it is on disk.
        dlg.ClickListRow(CFilePickerDialog::kListId, 1);
        dlg.ClickButton(IDOK);
    });
    CFilePickerDialog picker(Request(true));
    ASSERT_EQ(picker.DoModal(), IDOK);
    EXPECT_EQ(first, (std::vector<std::string>{"sub", "a.txt", "b.TXT", "\x93\xfa\x96\x7b.txt"}));
    EXPECT_EQ(all, (std::vector<std::string>{"sub", "a.txt", "b.TXT", "model.x", "notes", "\x93\xfa\x96\x7b.txt"}));
    // Row 0 is the folder, so row 1 is a.txt.
    EXPECT_EQ(picker.GetChosenPath(), m_dir + "/a.txt");

    m_host.Expect<CFilePickerDialog>([&](CDialog& dlg) {
        // A double click answers without OK. This new picker starts on the *.txt filter, where row
        // 3 is the Japanese name; under *.* it would be model.x.
        dlg.DoubleClickListRow(CFilePickerDialog::kListId, 3);
    });
    CFilePickerDialog japanese(Request(true));
    ASSERT_EQ(japanese.DoModal(), IDOK);
    EXPECT_EQ(japanese.GetChosenPath(), m_dir + "/\xe6\x97\xa5\xe6\x9c\xac.txt");
}

TEST_F(DialogFilePickerTest, SaveAsksBeforeReplacingAFile)
{
    // Answers are used in the order queued: No keeps the picker open after the first OK, Yes lets
    // the second one close it.
    m_host.QueueMessageBoxAnswer(IDNO);
    m_host.QueueMessageBoxAnswer(IDYES);
    bool stayedOpen = false;
    m_host.Expect<CFilePickerDialog>([&](CDialog& dlg) {
        dlg.TypeText(CFilePickerDialog::kNameId, "a");   // the default extension makes it a.txt
        dlg.ClickButton(IDOK);
        // Must be read between the two clicks, as the second ends the dialog.
        stayedOpen = !dlg.IsEnded();
        dlg.ClickButton(IDOK);
    });
    CFilePickerDialog picker(Request(false));
    ASSERT_EQ(picker.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(picker.GetChosenPath(), m_dir + "/a.txt");
    ASSERT_EQ(m_host.MessageBoxes().size(), 2u);
    EXPECT_EQ(m_host.MessageBoxes()[0].text, "a.txt already exists.\r\nDo you want to replace it?");

    // A new name needs no question; typing a folder's name enters it.
    m_host.Expect<CFilePickerDialog>([&](CDialog& dlg) {
        // The existing folder wins over the default extension: "sub" is entered, not taken as
        // sub.txt, and "new" then lands inside it.
        dlg.TypeText(CFilePickerDialog::kNameId, "sub");
        dlg.ClickButton(IDOK);
        EXPECT_FALSE(dlg.IsEnded());
        dlg.TypeText(CFilePickerDialog::kNameId, "new");
        dlg.ClickButton(IDOK);
    });
    CFilePickerDialog second(Request(false));
    ASSERT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(second.GetChosenPath(), m_dir + "/sub/new.txt");
    // The host's record runs on across dialogs, so 2 means that this one asked nothing.
    EXPECT_EQ(m_host.MessageBoxes().size(), 2u);
}

// A name with wildcards is a filter: given as the initial name it only names the start folder
// (the field starts empty), typed and confirmed it filters the list; it is never answered.
TEST_F(DialogFilePickerTest, AWildcardNameFiltersTheListAndIsNeverAnswered)
{
    // Starts as something other than empty, so the check for "" also proves that the field was
    // read.
    std::string startName = "?";
    std::vector<std::string> filtered;
    bool stayedOpen = false;
    m_host.Expect<CFilePickerDialog>([&](CDialog& dlg) {
        CString shown;
        dlg.GetDlgItemText(CFilePickerDialog::kNameId, shown);
        startName = shown.GetString();
        // OK on the empty field must not close the picker; stayedOpen, read after the next OK,
        // covers both clicks.
        dlg.ClickButton(IDOK);
        // Two patterns, split at the semicolon with the blank dropped. NOTES finds notes, and the
        // folder stays listed though it matches neither.
        dlg.TypeText(CFilePickerDialog::kNameId, "*.x; NOTES");
        dlg.ClickButton(IDOK);
        stayedOpen = !dlg.IsEnded();
        filtered = Rows(dlg);
        dlg.ClickListRow(CFilePickerDialog::kListId, 1);
        dlg.ClickButton(IDOK);
    });
    FileDialogRequest request = Request(true);
    // With no initial folder, the start folder can only come from the file name, whose backslash
    // must be accepted as a separator.
    request.initialDir.clear();
    request.fileName = m_dir + "\\*.*";
    CFilePickerDialog picker(request);
    ASSERT_EQ(picker.DoModal(), IDOK);
    EXPECT_EQ(startName, "");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(filtered, (std::vector<std::string>{"sub", "model.x", "notes"}));
    EXPECT_EQ(picker.GetChosenPath(), m_dir + "/model.x");
}

}  // namespace
