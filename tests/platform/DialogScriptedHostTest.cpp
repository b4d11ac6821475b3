// Dialogs, message boxes and file dialogs answered by the scripted host.

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/dialog/DDX.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT IDD_PICKER = 9200;
constexpr UINT IDD_EDITOR = 9201;
constexpr int IDC_NAMES = 2001;
constexpr int IDC_NAME = 2002;
// The number itself appears in the message text expected by NestedDialogIsAnsweredFromTheQueue
// ("field 2003: big"), so renumbering this control means changing that string as well.
constexpr int IDC_SCALE = 2003;
constexpr int IDC_EDIT = 2004;
constexpr int IDC_BROWSE = 2005;
constexpr int IDC_RESULT = 2006;

// Called from SetUp, so both ids are registered again for each fixture test. A template must be
// registered before DoModal runs on a dialog built with its id.
void RegisterTemplates()
{
    CDialogTemplate picker("Pick", 300, 200);
    picker.Add(DialogControlKind::ListCtrl, IDC_NAMES, "", 0, 0, 0, 0, LVS_SINGLESEL)
        .Add(DialogControlKind::PushButton, IDC_EDIT, "Edit...")
        .Add(DialogControlKind::PushButton, IDC_BROWSE, "Browse...")
        .Add(DialogControlKind::Static, IDC_RESULT, "")
        .Add(DialogControlKind::PushButton, IDOK, "OK", 0, 0, 0, 0, BS_DEFPUSHBUTTON)
        .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel");
    CDialogTemplate::Register(IDD_PICKER, picker);

    // BS_DEFPUSHBUTTON makes OK the button that Enter presses; the nested test ends this dialog
    // with VK_RETURN and depends on it.
    CDialogTemplate editor("Editor", 200, 100);
    editor.Add(DialogControlKind::Edit, IDC_NAME, "")
        .Add(DialogControlKind::Edit, IDC_SCALE, "")
        .Add(DialogControlKind::PushButton, IDOK, "OK", 0, 0, 0, 0, BS_DEFPUSHBUTTON)
        .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel");
    CDialogTemplate::Register(IDD_EDITOR, editor);
}

class CEditorDlg : public CDialog {
public:
    CEditorDlg() : CDialog(IDD_EDITOR) {}

    BOOL OnInitDialog() override
    {
        // The base call copies m_name and m_scale into the edit fields, so a caller must set them
        // before DoModal.
        CDialog::OnInitDialog();
        // The caption takes the name as it was on opening; typing in the field does not change it.
        // Tests match on it: "beta" gives "Edit beta".
        SetWindowText("Edit " + m_name);
        return TRUE;
    }
    // Serves both directions, with pDX deciding which. The name is moved first, so a scale that
    // does not parse stops the transfer after m_name has already been overwritten.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_name);
        DDX_Text(pDX, IDC_SCALE, m_scale);
    }
    void OnOK() override
    {
        // A failed transfer has already shown its own message box, so this only has to keep the
        // dialog open.
        if (!UpdateData(TRUE))
            return;
        // Must follow UpdateData, because it checks the member and not the text in the field.
        if (m_name.IsEmpty()) {
            AfxMessageBox("Name is Empty.");
            return;
        }
        EndDialog(IDOK);
    }

    CString m_name;
    float m_scale = 1.0f;
};

// Picks a name from a list; ends at once, before it is shown, when there is nothing to pick.
class CPickerDlg : public CDialog {
public:
    explicit CPickerDlg(std::vector<std::string> names) : CDialog(IDD_PICKER), m_names(std::move(names))
    {
        MapCommand(IDC_EDIT, BN_CLICKED, &CPickerDlg::OnEdit);
        MapCommand(IDC_BROWSE, BN_CLICKED, &CPickerDlg::OnBrowse);
        MapNotify(IDC_NAMES, NM_DBLCLK, &CPickerDlg::OnDblClkNames);
    }

    // With no names the result is IDCANCEL and an empty pick; with one, such as "only", it is IDOK
    // and that name. From two names on, the list is filled and the dialog stays open.
    BOOL OnInitDialog() override
    {
        // Runs DoDataExchange, which binds m_list to its control; the inserts below need that
        // binding.
        CDialog::OnInitDialog();
        ++m_inits;
        if (m_names.size() < 2) {
            m_picked = m_names.empty() ? "" : m_names[0].c_str();
            EndDialog(m_names.empty() ? IDCANCEL : IDOK);
            return TRUE;
        }
        m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
        for (size_t i = 0; i < m_names.size(); ++i)
            m_list.InsertItem(static_cast<int>(i), m_names[i].c_str());
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_NAMES, m_list); }

    void OnEdit()
    {
        // Starting from -1 searches from the first row, and -1 comes back when nothing is
        // selected. LVS_SINGLESEL in the template keeps the selection to one row at most.
        const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
        if (row < 0)
            return;
        CEditorDlg editor;
        editor.m_name = m_list.GetItemText(row, 0);
        // The editor works on its own copy of the name, so leaving here on anything but IDOK keeps
        // the row and the result text as they were.
        if (editor.DoModal() != IDOK)
            return;
        m_list.SetItemText(row, 0, editor.m_name);
        CString result;
        // %g drops trailing zeros: "gamma" with 2.5 gives "gamma x 2.5", and an untouched scale of
        // 1.0 would print as 1.
        result.Format("%s x %g", editor.m_name.GetString(), static_cast<double>(editor.m_scale));
        SetDlgItemText(IDC_RESULT, result);
    }
    void OnBrowse()
    {
        // The default extension "x" is added to a chosen name that has none, so "/tmp/models/ship"
        // is shown as "ship.x".
        CFileDialog dlg(TRUE, "x", nullptr, OFN_HIDEREADONLY, "Models (*.x)|*.x|All (*.*)|*.*||");
        if (dlg.DoModal() == IDOK)
            SetDlgItemText(IDC_RESULT, dlg.GetFileName());
    }
    void OnDblClkNames(NMHDR* header, LRESULT*)
    {
        // iItem is -1 when the double click lands outside the rows.
        const int row = reinterpret_cast<NMLISTVIEW*>(header)->iItem;
        if (row < 0)
            return;
        // Read from the list and not from m_names, because OnEdit renames only the list row.
        m_picked = m_list.GetItemText(row, 0);
        EndDialog(IDOK);
    }

    CListCtrl m_list;
    std::vector<std::string> m_names;
    CString m_picked;
    int m_inits = 0;
};

class DialogScriptedHostTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTemplates(); }
    // Installs itself on construction, and each test gets a fresh one, so queues and logs start
    // empty.
    CScriptedDialogHost m_host;
};

TEST_F(DialogScriptedHostTest, DialogEndingInInitIsNeverShown)
{
    bool responderRan = false;
    m_host.Expect<CPickerDlg>([&](CDialog&) { responderRan = true; });

    CPickerDlg one({"only"});
    EXPECT_EQ(one.DoModal(), IDOK);
    EXPECT_STREQ(one.m_picked, "only");
    CPickerDlg none({});
    EXPECT_EQ(none.DoModal(), IDCANCEL);

    EXPECT_FALSE(responderRan);
    // Neither dialog got as far as asking for an answer, so the one queued responder is still
    // waiting.
    EXPECT_EQ(m_host.PendingResponders(), 1u);
    ASSERT_EQ(m_host.Dialogs().size(), 2u);
    EXPECT_TRUE(m_host.Dialogs()[0].endedInInit);
    EXPECT_EQ(m_host.Dialogs()[0].result, IDOK);
    EXPECT_FALSE(m_host.Dialogs()[1].answered);
}

// The editor's responder is queued first although the picker opens first: responders are matched
// by caption or class, not simply taken in order.
TEST_F(DialogScriptedHostTest, NestedDialogIsAnsweredFromTheQueue)
{
    // The editor answers first, with a bad number, then with a good one.
    m_host.ExpectCaption("Edit beta", [](CDialog& dlg) {
        dlg.TypeText(IDC_NAME, "gamma");
        dlg.TypeText(IDC_SCALE, "big");
        dlg.ClickButton(IDOK);
        EXPECT_FALSE(dlg.IsEnded());
        dlg.TypeText(IDC_SCALE, "2.5");
        dlg.PressKey(VK_RETURN);
    });
    CString resultShown;
    m_host.Expect<CPickerDlg>([&](CDialog& dlg) {
        dlg.ClickListRow(IDC_NAMES, 1);
        dlg.ClickButton(IDC_EDIT);
        // Read inside the responder, once ClickButton has returned, by which time the nested
        // editor has closed and OnEdit has written the result.
        dlg.GetDlgItemText(IDC_RESULT, resultShown);
        dlg.DoubleClickListRow(IDC_NAMES, 1);
    });

    CPickerDlg picker({"alpha", "beta", "delta"});
    EXPECT_EQ(picker.DoModal(), IDOK);
    EXPECT_STREQ(picker.m_picked, "gamma");
    EXPECT_STREQ(resultShown, "gamma x 2.5");
    EXPECT_EQ(m_host.PendingResponders(), 0u);
    // The editor labels none of its fields: the box names the field by its id.
    EXPECT_EQ(m_host.MessageTexts(), std::vector<std::string>{"Please enter a number.\n\nfield 2003: big"});

    // The log follows opening order: the picker is entry 0 although the editor inside it finishes
    // first.
    ASSERT_EQ(m_host.Dialogs().size(), 2u);
    EXPECT_EQ(m_host.Dialogs()[0].className, CScriptedDialogHost::ClassNameOf(typeid(CPickerDlg)));
    EXPECT_EQ(m_host.Dialogs()[1].caption, "Edit beta");
    EXPECT_EQ(m_host.Dialogs()[1].result, IDOK);
}

TEST_F(DialogScriptedHostTest, CancelledEditorLeavesThePickerAlone)
{
    m_host.Expect<CEditorDlg>([](CDialog& dlg) {
        dlg.TypeText(IDC_NAME, "");
        dlg.ClickButton(IDOK);   // refused: the name is empty
        EXPECT_FALSE(dlg.IsEnded());
        // Escape ends the editor with IDCANCEL, so OnEdit returns before it touches the row.
        dlg.PressKey(VK_ESCAPE);
    });
    m_host.Expect<CPickerDlg>([](CDialog& dlg) {
        dlg.ClickListRow(IDC_NAMES, 0);
        dlg.ClickButton(IDC_EDIT);
        dlg.ClickButton(IDCANCEL);
    });
    CPickerDlg picker({"alpha", "beta"});
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
    // Reads the list after DoModal has returned, so the control's contents must outlive the modal
    // run.
    EXPECT_STREQ(picker.m_list.GetItemText(0, 0), "alpha");
    EXPECT_EQ(m_host.MessageTexts(), std::vector<std::string>{"Name is Empty."});
}

TEST_F(DialogScriptedHostTest, UnansweredDialogIsCancelled)
{
    CEditorDlg editor;
    editor.m_name = "kept";
    EXPECT_EQ(editor.DoModal(), IDCANCEL);
    EXPECT_STREQ(editor.m_name, "kept");
    ASSERT_EQ(m_host.Dialogs().size(), 1u);
    EXPECT_FALSE(m_host.Dialogs()[0].answered);
}

TEST_F(DialogScriptedHostTest, MessageBoxesAndFileDialogsComeFromTheirQueues)
{
    m_host.QueueMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(AfxMessageBox("Mission Remove?", MB_OKCANCEL), IDCANCEL);
    // With the queue empty the default button answers.
    EXPECT_EQ(AfxMessageBox("Living Remove?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    ASSERT_EQ(m_host.MessageBoxes().size(), 2u);
    EXPECT_EQ(m_host.MessageBoxes()[1].type, MB_YESNO | MB_DEFBUTTON2);

    m_host.QueueFilePath("/tmp/models/ship");
    m_host.Expect<CPickerDlg>([](CDialog& dlg) {
        dlg.ClickButton(IDC_BROWSE);
        dlg.ClickButton(IDOK);
    });
    CPickerDlg picker({"a", "b"});
    EXPECT_EQ(picker.DoModal(), IDOK);
    CString shown;
    picker.GetDlgItemText(IDC_RESULT, shown);
    EXPECT_STREQ(shown, "ship.x");
    ASSERT_EQ(m_host.FileRequests().size(), 1u);
    EXPECT_EQ(m_host.FileRequests()[0].filter, "Models (*.x)|*.x|All (*.*)|*.*||");
    EXPECT_TRUE(m_host.FileRequests()[0].open);
}

// A plain TEST, because the fixture's m_host would already be installed and the first check would
// fail.
TEST(DialogScriptedHostInstall, RestoresThePreviousHost)
{
    // Only the default host serves: a program with a window puts its own in place.
    EXPECT_FALSE(IsDialogHostInstalled());
    EXPECT_NE(GetDialogHost(), nullptr);
    IDialogHost* before = GetDialogHost();
    {
        CScriptedDialogHost outer;
        EXPECT_TRUE(IsDialogHostInstalled());
        {
            CScriptedDialogHost inner;
            EXPECT_EQ(GetDialogHost(), &inner);
            AfxMessageBox("inner");
            EXPECT_EQ(inner.MessageBoxes().size(), 1u);
        }
        EXPECT_EQ(GetDialogHost(), &outer);
        AfxMessageBox("outer");
        // A count of one also shows that the box raised under the inner host was not recorded
        // here.
        EXPECT_EQ(outer.MessageBoxes().size(), 1u);
    }
    EXPECT_EQ(GetDialogHost(), before);
    EXPECT_FALSE(IsDialogHostInstalled());
}

}  // namespace
