/*
 * Edits one living type held in m_livingDefine. The name, root model and texture pass through
 * member variables and reach the type on OK, while action commands change it at once, so
 * cancelling relies on the caller discarding its copy. The action list shows a single folder, so a
 * row number is not an action index: ActionOfRow translates it, and RefreshFolder rebuilds the
 * rows after a change. Most commands first call UpdateData(TRUE) to take in typed text and stop
 * when a field is refused.
 */
#include "editor/CLivingPropertyDlg.h"

#include "editor/CCommonEntryDlg.h"
#include "editor/CEditorFileChoice.h"
#include "editor/CLivingActionDlg.h"
#include "editor/CNameUsers.h"
#include "editor/CRootModelListDlg.h"
#include "editor/PickName.h"
#include "entity/CLivingAction.h"
#include "platform/dialog/DDX.h"

#include <algorithm>
#include <memory>

namespace {

// The names stand in action index order, so an index passed along with them as the entry being
// edited means the same action in both.
CStringArray ActionNames(const CLivingDefine& define)
{
    CStringArray names;
    for (int i = 0; i < define.GetActionCount(); ++i)
        names.Add(define.GetAction(i)->GetName());
    return names;
}

CString NameOf(CLivingActionDlg& dlg)
{
    return dlg.m_action.GetName();
}

}  // namespace

CLivingPropertyDlg::CLivingPropertyDlg(CWnd* parent) : CDialog(IDD, parent)
{
    MapCommand(IDC_NAME_REF, BN_CLICKED, &CLivingPropertyDlg::OnNameRef);
    MapCommand(IDC_ROOT_MODEL_REF, BN_CLICKED, &CLivingPropertyDlg::OnRootModelRef);
    MapCommand(IDC_DEFAULT_TEXTURE_REF, BN_CLICKED, &CLivingPropertyDlg::OnDefaultTextureRef);
    MapCommand(IDC_INSERT, BN_CLICKED, &CLivingPropertyDlg::OnInsertAction);
    MapCommand(IDC_EDIT, BN_CLICKED, &CLivingPropertyDlg::OnEditAction);
    MapCommand(IDC_REMOVE, BN_CLICKED, &CLivingPropertyDlg::OnRemoveAction);
    MapCommand(IDC_UP, BN_CLICKED, &CLivingPropertyDlg::OnActionUp);
    MapCommand(IDC_DOWN, BN_CLICKED, &CLivingPropertyDlg::OnActionDown);
    MapCommand(IDC_DUPLICATE, BN_CLICKED, &CLivingPropertyDlg::OnDuplicateAction);
    MapCommand(IDC_FOLDER, CBN_SELCHANGE, &CLivingPropertyDlg::OnFolderChange);
    MapNotify(IDC_ACTIONS, LVN_ITEMCHANGED, &CLivingPropertyDlg::OnActionChanged);
    MapNotify(IDC_ACTIONS, NM_DBLCLK, &CLivingPropertyDlg::OnActionDoubleClick);
}

const CDialogTemplate* CLivingPropertyDlg::GetTemplate() const
{
    // Built once by the lambda and shared by every dialog of this class; being static, it outlives
    // the call that returns its address.
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("Living Property", 440, 420);
        t.Add(DialogControlKind::Static, -1, "Name", 8, 11, 116, 18)
            .Add(DialogControlKind::Edit, IDC_NAME, "", 126, 8, 204, 22)
            .Add(DialogControlKind::PushButton, IDC_NAME_REF, "Ref...", 336, 8, 60, 22)
            .Add(DialogControlKind::Static, -1, "RootModel", 8, 39, 116, 18)
            .Add(DialogControlKind::Edit, IDC_ROOT_MODEL, "", 126, 36, 204, 22)
            .Add(DialogControlKind::PushButton, IDC_ROOT_MODEL_REF, "Ref...", 336, 36, 60, 22)
            .Add(DialogControlKind::Static, -1, "DefaultTexture", 8, 67, 116, 18)
            .Add(DialogControlKind::Edit, IDC_DEFAULT_TEXTURE, "", 126, 64, 204, 22)
            .Add(DialogControlKind::PushButton, IDC_DEFAULT_TEXTURE_REF, "Ref...", 336, 64, 60, 22)
            .Add(DialogControlKind::Static, -1, "Action", 8, 97, 116, 18)
            .Add(DialogControlKind::ComboBox, IDC_FOLDER, "", 126, 94, 192, 22, CBS_DROPDOWN)
            .Add(DialogControlKind::ListCtrl, IDC_ACTIONS, "", 8, 124, 310, 250, LVS_SINGLESEL | LVS_SHOWSELALWAYS)
            .Add(DialogControlKind::PushButton, IDC_INSERT, "Insert", 328, 124, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_EDIT, "Edit", 328, 154, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_UP, "Up", 328, 184, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_DOWN, "Down", 328, 214, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_DUPLICATE, "Duplicate", 328, 244, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_REMOVE, "Remove", 328, 274, 100, 24)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 228, 386, 100, 26, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 334, 386, 100, 26);
        return t;
    }();
    return &dialogTemplate;
}

void CLivingPropertyDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FOLDER, m_folderCombo);
    DDX_Control(pDX, IDC_ACTIONS, m_actionList);
    // The texts are written between quotes in living.txt.
    DDX_Text(pDX, IDC_NAME, m_name);
    // Each check follows the exchange of its own text, because it tests the value that exchange
    // has just read.
    DDV_RefuseChars(pDX, m_name, "\"");
    DDX_Text(pDX, IDC_ROOT_MODEL, m_rootModel);
    DDV_RefuseChars(pDX, m_rootModel, "\"");
    DDX_Text(pDX, IDC_DEFAULT_TEXTURE, m_defaultTexture);
    DDV_RefuseChars(pDX, m_defaultTexture, "\"");
    DDX_CBIndex(pDX, IDC_FOLDER, m_folderIndex);
}

BOOL CLivingPropertyDlg::OnInitDialog()
{
    // The base call comes first: as in MFC, its data exchange attaches the combo box and the list,
    // which are used below.
    CDialog::OnInitDialog();
    // An empty name marks a new type, which starts with a default name and with no model or
    // texture.
    if (!m_livingDefine.GetName().IsEmpty()) {
        m_name = m_livingDefine.GetName();
        m_rootModel = m_livingDefine.GetRootModel();
        m_defaultTexture = m_livingDefine.GetDefaultTexture();
    } else {
        m_name = "New Living";
        m_rootModel.Empty();
        m_defaultTexture.Empty();
    }
    m_folderCombo.ResetContent();
    // Entry 0 is the empty text, which stands for the root folder, so index 0 is a valid choice
    // even when no action has a folder.
    m_folderCombo.AddString("");
    for (int i = 0; i < m_livingDefine.GetActionCount(); ++i) {
        const CString folder = CCommonEntryDlg::FolderOf(m_livingDefine.GetAction(i)->GetName());
        // Each folder is added once. Actions "a/walk", "a/run" and "jump" give the root entry and
        // "a/" only.
        if (!folder.IsEmpty() && m_folderCombo.FindStringExact(-1, folder) == CB_ERR)
            m_folderCombo.AddString(folder);
    }
    // RefreshFolder reads this index, so it is set before that call; the closing UpdateData(FALSE)
    // then shows it in the combo box.
    m_folderIndex = 0;
    m_actionList.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
    RefreshFolder();
    m_actionList.SetExtendedStyle(m_actionList.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    UpdateData(FALSE);
    return TRUE;
}

void CLivingPropertyDlg::OnOK()
{
    // A refused text leaves the dialog open and the type's three texts unchanged.
    if (!UpdateData(TRUE))
        return;
    m_livingDefine.SetName(m_name);
    m_livingDefine.SetRootModel(m_rootModel);
    m_livingDefine.SetDefaultTexture(m_defaultTexture);
    CDialog::OnOK();
}

int CLivingPropertyDlg::ActionOfRow(int row) const
{
    if (row < 0)
        return -1;
    // Counts the actions of the current folder until the wanted row is reached. With "a/walk",
    // "jump", "a/run" and folder "a/", row 1 gives index 2: the count becomes 0 at "a/walk", stays
    // there at "jump" and becomes 1 at "a/run".
    int count = -1;
    for (int i = 0; i < m_livingDefine.GetActionCount(); ++i) {
        // The folder test has to stand first, since the count may rise only for an action that has
        // a row.
        if (CCommonEntryDlg::BelongsTo(m_livingDefine.GetAction(i)->GetName(), m_currentFolder) && ++count == row)
            return i;
    }
    return -1;
}

int CLivingPropertyDlg::SelectedRow() const
{
    // Gives -1 when no row is selected, which ActionOfRow passes on as -1.
    return m_actionList.GetNextItem(-1, LVNI_SELECTED);
}

void CLivingPropertyDlg::RefreshFolder()
{
    m_currentFolder.Empty();
    // An index outside the combo box leaves the folder empty, which shows the root.
    if (m_folderIndex >= 0 && m_folderIndex < m_folderCombo.GetCount())
        m_folderCombo.GetLBText(m_folderIndex, m_currentFolder);
    m_actionList.DeleteAllItems();
    // The same order and the same folder test as in ActionOfRow; if one changed without the other,
    // rows would lead to the wrong actions.
    for (int i = 0; i < m_livingDefine.GetActionCount(); ++i) {
        const CString& name = m_livingDefine.GetAction(i)->GetName();
        if (CCommonEntryDlg::BelongsTo(name, m_currentFolder))
            m_actionList.InsertItem(m_actionList.GetItemCount(), name);
    }
    m_selectedAction = -1;
}

void CLivingPropertyDlg::OnFolderChange()
{
    if (!UpdateData(TRUE))
        return;
    // The combo box lets text be typed, and text that matches no entry gives a negative index;
    // that falls back to the root.
    m_folderIndex = std::max(m_folderIndex, 0);
    RefreshFolder();
}

void CLivingPropertyDlg::OnActionChanged(NMHDR*, LRESULT*)
{
    m_selectedAction = ActionOfRow(SelectedRow());
}

void CLivingPropertyDlg::OnRootModelRef()
{
    // Takes in what has been typed so far, which the UpdateData(FALSE) at the end would otherwise
    // overwrite with older values.
    if (!UpdateData(TRUE))
        return;
    const CString picked = PickName<CRootModelListDlg>(this, "Living Property");
    // An empty result means nothing was picked, and the present model stays.
    if (!picked.IsEmpty())
        m_rootModel = picked;
    UpdateData(FALSE);
}

void CLivingPropertyDlg::OnDefaultTextureRef()
{
    if (!UpdateData(TRUE))
        return;
    const CString chosen = CEditorFileChoice::TextureName(this);
    if (!chosen.IsEmpty())
        m_defaultTexture = chosen;
    UpdateData(FALSE);
}

void CLivingPropertyDlg::OnInsertAction()
{
    if (!UpdateData(TRUE))
        return;
    CLivingActionDlg dlg(this);
    // The action dialog gets the type being edited here, so it sees actions added or renamed since
    // this dialog opened.
    dlg.m_pLivingDefine = &m_livingDefine;
    // Controls and events find an action by its name: one added or renamed takes a name no
    // other has.
    if (!CCommonEntryDlg::RunForFreeName(dlg, ActionNames(m_livingDefine), -1, NameOf))
        return;
    // The new action goes right after the selected one in the whole type, not just in the folder.
    // With nothing selected, -1 + 1 = 0 puts it first. A clone is handed over because the dialog's
    // own action ends with this function.
    m_livingDefine.InsertAction(ActionOfRow(SelectedRow()) + 1, dlg.m_action.Clone());
    RefreshFolder();
    UpdateData(FALSE);
}

void CLivingPropertyDlg::OnEditAction()
{
    if (!UpdateData(TRUE))
        return;
    const int index = ActionOfRow(SelectedRow());
    CLivingAction* action = m_livingDefine.GetAction(index);
    // With no row selected the index is -1, and this check relies on GetAction answering that with
    // null.
    if (!action)
        return;
    CLivingActionDlg dlg(this);
    dlg.m_action.CopyFrom(*action);
    dlg.m_pLivingDefine = &m_livingDefine;
    // Passing the action's own index lets it keep its present name.
    if (!CCommonEntryDlg::RunForFreeName(dlg, ActionNames(m_livingDefine), index, NameOf))
        return;
    // Copies into the existing object, so the action keeps its place in the type.
    action->CopyFrom(dlg.m_action);
    RefreshFolder();
}

void CLivingPropertyDlg::OnRemoveAction()
{
    if (!UpdateData(TRUE))
        return;
    const int index = ActionOfRow(SelectedRow());
    const CLivingAction* action = m_livingDefine.GetAction(index);
    if (!action)
        return;
    // An action that nothing of its type names goes without a question, as it always did.
    const CNameUsers users = CNameUsers::OfAction(m_livingDefine, index);
    // The test for users comes first, so the question is put only when there are some.
    if (users.Total() > 0 && !CCommonEntryDlg::ConfirmRemove("Action Remove?", action->GetName(), users))
        return;
    m_livingDefine.RemoveAction(index);
    RefreshFolder();
    UpdateData(FALSE);
}

void CLivingPropertyDlg::OnDuplicateAction()
{
    // Neither reads nor writes the text fields, so text typed but not yet taken in stays in its
    // controls.
    const int index = ActionOfRow(SelectedRow());
    const CLivingAction* action = m_livingDefine.GetAction(index);
    if (!action)
        return;
    auto copy = std::make_unique<CLivingAction>();
    copy->CopyFrom(*action);
    // The copy needs a name that no action has, as actions are found by name.
    copy->SetName(CCommonEntryDlg::FreeCopyName(ActionNames(m_livingDefine), action->GetName()));
    // The pointer is released only as the copy is handed to the type, directly after its original.
    m_livingDefine.InsertAction(index + 1, copy.release());
    RefreshFolder();
}

void CLivingPropertyDlg::OnActionUp()
{
    if (!UpdateData(TRUE))
        return;
    const int row = SelectedRow();
    // Neighbouring rows need not be neighbouring actions. With "a/walk", "jump", "a/run" and
    // folder "a/", moving row 1 up swaps indices 0 and 2 and leaves "jump" at 1. On the first row,
    // row - 1 is -1 and nothing is swapped.
    const int above = ActionOfRow(row - 1);
    const int selected = ActionOfRow(row);
    if (above >= 0 && selected >= 0)
        m_livingDefine.SwapActions(above, selected);
    if (row > 0) {
        // The row above goes below the selected one, which so moves up with its selection.
        const CString text = m_actionList.GetItemText(row - 1, 0);
        m_actionList.DeleteItem(row - 1);
        m_actionList.InsertItem(row, text);
    }
    UpdateData(FALSE);
}

void CLivingPropertyDlg::OnActionDown()
{
    if (!UpdateData(TRUE))
        return;
    const int row = SelectedRow();
    const int selected = ActionOfRow(row);
    const int below = ActionOfRow(row + 1);
    // Both tests are needed. On the last row there is no action below; with nothing selected row
    // is -1, yet row + 1 = 0 can still name a real action.
    if (selected >= 0 && below >= 0) {
        m_livingDefine.SwapActions(selected, below);
        // The row below is taken out and put back above the selected one, so the selected item
        // itself is never removed and keeps its selection.
        const CString text = m_actionList.GetItemText(row + 1, 0);
        m_actionList.DeleteItem(row + 1);
        m_actionList.InsertItem(row, text);
    }
    UpdateData(FALSE);
}
