// The MOD selector: which folders of the program folder are MODs, what the list shows, how
// it sorts and what OK answers; and the MOD choice of start-up (argument, settings file,
// selector) with the scripted dialog host.

#include "app/CModSelectorDlg.h"

#include "app/CAppForm.h"
#include "core/IniFile.h"
#include "engine/CGeneral.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/win32/Profile.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// GoogleTest takes ownership of the environment and deletes it. The namespace constant exists so
// that the registration runs during static initialization, before the tests start.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

namespace fs = std::filesystem;

// Every test starts from an empty program folder.
void ClearProgramFolder()
{
    // Deletes only what lies inside the folder; the folder itself stays for the next writes.
    for (const auto& entry : fs::directory_iterator(ProgramFolderEnvironment::Folder()))
        fs::remove_all(entry.path());
}

// `relative` may name folders that do not exist yet; they are created on the way.
void WriteFile(const std::string& relative, const std::string& text)
{
    const fs::path path = fs::path(ProgramFolderEnvironment::Folder()) / relative;
    fs::create_directories(path.parent_path());
    // Binary mode keeps "\n" and "\r\n" on disk exactly as the test wrote them. The temporary
    // stream closes at the end of the statement, so the file is complete before a dialog reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// The order of the lines matters: author, name, description, which are also the list's columns 0,
// 1 and 2.
void MakeMod(const std::string& folder, const std::string& author, const std::string& name,
             const std::string& desc)
{
    WriteFile(folder + "/mod.txt", author + "\r\n" + name + "\r\n" + desc + "\r\n");
}

std::vector<std::string> ToVector(const CStringArray& array)
{
    std::vector<std::string> out;
    for (int i = 0; i < array.GetSize(); ++i)
        out.emplace_back(array[i].GetString());
    return out;
}

// Reads the cells from the top row down, so the result shows the current sort order.
std::vector<std::string> Column(CListCtrl& list, int column)
{
    std::vector<std::string> out;
    for (int row = 0; row < list.GetItemCount(); ++row)
        out.emplace_back(list.GetItemText(row, column).GetString());
    return out;
}

// The sort direction and the quit request are reached through static calls and outlive a single
// test. Both are reset here, because a direction left at 0 would make the next test's first header
// click sort descending.
class ModSelectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearProgramFolder();
        CModSelectorDlg::SetSortAscending(1);
        CGeneral::GetInstance()->SetQuitRequest(0);
    }
};

TEST_F(ModSelectTest, ScanListsOnlyFoldersWithAThreeLineModText)
{
    WriteFile("__common/mod.txt", "a\nb\nc\n");          // shared folder, never a MOD
    MakeMod("modA", "Ann", "Alpha", "first, with commas, inside");
    WriteFile("modB/mod.txt", "Bob\nBeta\n");            // two lines only
    MakeMod("mods.v2", "Vic", "Vee", "dotted name");      // the whole name counts
    WriteFile("mods/readme.txt", "not a MOD");           // no mod.txt at all
    MakeMod(".hidden", "H", "I", "J");
    WriteFile("plain.txt", "a\nb\nc\n");                 // a file, not a folder
    // A fourth line does not disqualify a MOD; the entry is built from the first three.
    WriteFile("modC/mod.txt", "Cy\nGamma\nthird\nextra line\n");

    // The folders must be written before this line: both lists are read from the dialog without
    // BeginModal.
    CModSelectorDlg dlg;
    EXPECT_EQ(ToVector(dlg.GetFolders()), (std::vector<std::string>{"modA", "modC", "mods.v2"}));
    // Entry i belongs to folder i. Each field is quoted, so the commas inside modA's description
    // do not split it.
    EXPECT_EQ(ToVector(dlg.GetEntries()),
              (std::vector<std::string>{"\"Ann\",\"Alpha\",\"first, with commas, inside\"",
                                        "\"Cy\",\"Gamma\",\"third\"", "\"Vic\",\"Vee\",\"dotted name\""}));
}

TEST_F(ModSelectTest, ListShowsTheColumnsSortsByClickedColumnAndOkAnswersTheRowsFolder)
{
    MakeMod("m1", "Carol", "Zeta", "c, desc");
    MakeMod("m2", "Alice", "Yota", "a desc");
    MakeMod("m3", "Bob", "Xi", "b desc");

    CModSelectorDlg dlg;
    ASSERT_TRUE(dlg.BeginModal());
    auto& list = *static_cast<CListCtrl*>(dlg.GetDlgItem(CModSelectorDlg::IDC_MODLIST));
    EXPECT_EQ(list.GetColumnWidth(0), 100);
    EXPECT_EQ(list.GetColumnWidth(1), 150);
    EXPECT_EQ(list.GetColumnWidth(2), 200);
    // The mask leaves other extended style bits out of the comparison.
    EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
              LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Before any header click the rows follow the folders m1, m2, m3, not the authors.
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Carol", "Alice", "Bob"}));
    // A description with a comma comes back whole.
    EXPECT_EQ(Column(list, 2)[0], "c, desc");

    // The same column twice: ascending, then descending; the direction is shared by all columns.
    dlg.ClickListHeader(CModSelectorDlg::IDC_MODLIST, 0);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Alice", "Bob", "Carol"}));
    // A click sorts with the current direction and then flips it. It was 1 from SetUp, so the rows
    // came out ascending and 0 is left for the next click.
    EXPECT_EQ(CModSelectorDlg::GetSortAscending(), 0);
    dlg.ClickListHeader(CModSelectorDlg::IDC_MODLIST, 0);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Carol", "Bob", "Alice"}));
    // The second click flipped the direction back to 1, so this column sorts ascending.
    dlg.ClickListHeader(CModSelectorDlg::IDC_MODLIST, 1);
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"Xi", "Yota", "Zeta"}));

    // After sorting, the row still leads to its own folder.
    dlg.ClickListRow(CModSelectorDlg::IDC_MODLIST, 1);
    dlg.ClickButton(IDOK);
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.GetModalResult(), IDOK);
    // Sorted by name the rows are m3 (Xi), m2 (Yota), m1 (Zeta), so row 1 is m2.
    EXPECT_STREQ(dlg.GetChosenFolder().GetString(), "m2");
}

TEST_F(ModSelectTest, OkWithoutSelectionChoosesNoFolderAndDoubleClickChoosesTheRow)
{
    MakeMod("m1", "A", "B", "C");
    MakeMod("m2", "D", "E", "F");
    {
        CModSelectorDlg dlg;
        ASSERT_TRUE(dlg.BeginModal());
        dlg.ClickButton(IDOK);
        // The result is IDOK even with nothing selected, so a caller has to check for an empty
        // folder as well.
        EXPECT_EQ(dlg.GetModalResult(), IDOK);
        EXPECT_TRUE(dlg.GetChosenFolder().IsEmpty());
    }
    {
        CModSelectorDlg dlg;
        ASSERT_TRUE(dlg.BeginModal());
        dlg.DoubleClickListRow(CModSelectorDlg::IDC_MODLIST, 1);
        // The double click both selects the row and ends the dialog; no OK click is needed.
        EXPECT_TRUE(dlg.IsEnded());
        EXPECT_EQ(dlg.GetModalResult(), IDOK);
        EXPECT_STREQ(dlg.GetChosenFolder().GetString(), "m2");
    }
}

struct ModChoiceCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program path
    const char* iniFolder;               // nullptr: no [Mod] key
    int modFolders;                      // MODs "m1", "m2", ... in the program folder
    int answer;                          // the selector's answer: IDOK with row 1, IDCANCEL, or 0 (none expected)
    // The expected return value; "" means that no MOD is chosen.
    const char* folder;
    // Checked twice: against the flag ChooseModFolder sets and against the number of dialogs the
    // host saw.
    bool shown;
    bool quit;
    bool refused;                        // a message line names the refused folder
};

TEST_F(ModSelectTest, ModChoiceTable)
{
    // The rows fix the precedence: the last mod= argument, then the settings folder, then the
    // selector, which appears only with at least two MODs. A last argument of bare "mod=" cancels
    // "mod=x" and leads to the settings. A named folder need not exist: "b" is returned though
    // only m1 and m2 are there. A refused folder gives "" without falling through to the selector,
    // even with two MODs present.
    const ModChoiceCase cases[] = {
        {"second argument wins", {"mod=a", "mod=b"}, "ini", 2, 0, "b", false, false, false},
        {"bare mod= falls to the settings", {"mod=x", "mod="}, "ini", 2, 0, "ini", false, false, false},
        {"quoted argument", {"\"mod=quoted\""}, nullptr, 2, 0, "quoted", false, false, false},
        {"settings folder", {"other"}, "fromIni", 2, 0, "fromIni", false, false, false},
        {"no MOD folder", {}, nullptr, 0, 0, "", false, false, false},
        {"one MOD folder is not used", {}, nullptr, 1, 0, "", false, false, false},
        {"two MODs, OK on the second row", {}, nullptr, 2, IDOK, "m2", true, false, false},
        {"two MODs, Cancel", {}, nullptr, 2, IDCANCEL, "", true, true, false},
        {"argument leaving the program folder", {"mod=..\\up"}, nullptr, 2, 0, "", false, false, true},
        {"settings folder with a separator", {}, "a/b", 2, 0, "", false, false, true},
    };
    for (const ModChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, m1 and m2 of one row would still be counted in the next, and "no MOD
        // folder" would bring up the selector.
        ClearProgramFolder();
        CGeneral::GetInstance()->SetQuitRequest(0);
        for (int i = 1; i <= c.modFolders; ++i)
            MakeMod("m" + std::to_string(i), "author" + std::to_string(i), "name", "desc");
        if (c.iniFolder != nullptr)
            WritePrivateProfileStringA("Mod", "Folder", c.iniFolder, GetIniPath());

        CScriptedDialogHost host;
        // With answer 0 no responder is queued, and the dialog count below must then be 0.
        if (c.answer != 0) {
            host.Expect<CModSelectorDlg>([answer = c.answer](CDialog& dlg) {
                if (answer == IDOK) {
                    // Rows count from 0, so this is the second MOD, m2.
                    dlg.ClickListRow(CModSelectorDlg::IDC_MODLIST, 1);
                    dlg.ClickButton(IDOK);
                } else {
                    dlg.ClickButton(IDCANCEL);
                }
            });
        }
        CStringArray arguments;
        // Stands in for the program path, which precedes the real arguments.
        arguments.Add("tarvin");
        for (const char* a : c.arguments)
            arguments.Add(a);
        // The message list is not emptied between rows, so only its growth is compared.
        const int messagesBefore = CGeneral::GetInstance()->GetMessages().GetSize();

        BOOL shown = FALSE;
        const CString folder = CAppForm::ChooseModFolder(arguments, &shown);

        EXPECT_STREQ(folder.GetString(), c.folder);
        EXPECT_EQ(shown != FALSE, c.shown);
        EXPECT_EQ(host.Dialogs().size(), c.shown ? 1u : 0u);
        // A queued answer must have been used up by the selector.
        EXPECT_EQ(host.PendingResponders(), 0u);
        EXPECT_EQ(CGeneral::GetInstance()->GetQuitRequest() != 0, c.quit);
        const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
        EXPECT_EQ(messages.GetSize() - messagesBefore, c.refused ? 1 : 0);
        // EXPECT_EQ does not stop the test, so the size check keeps the index below from becoming
        // -1 on an empty list.
        if (c.refused && messages.GetSize() > 0) {
            EXPECT_EQ(std::string(messages[messages.GetSize() - 1].GetString()).rfind("Invalid MOD folder : ", 0), 0u);
        }
    }
}

}  // namespace
