/*
 * Edits one action in m_action, treating its texts and its controls differently. The texts wait in
 * the dialog's members until OK, while inserting, editing, moving or removing a control changes
 * m_action at once, so after a cancel m_action may already differ from what the caller put in. The
 * list shows one row per control in the same order, and a row number doubles as the control's
 * index, so each handler must make the same change on both sides. Most handlers first pull the
 * typed texts in with UpdateData(TRUE), so that the closing UpdateData(FALSE) does not put older
 * values back.
 */
#include "editor/CLivingActionDlg.h"

#include "editor/CLivingActionControlDlg.h"
#include "editor/CLivingActionListDlg.h"
#include "editor/CMotionListDlg.h"
#include "editor/PickName.h"
#include "entity/CLivingActionControl.h"
#include "platform/dialog/DDX.h"

#include <memory>

CLivingActionDlg::CLivingActionDlg(CWnd* parent) : CDialog(IDD, parent)
{
    MapCommand(IDC_NAME_REF, BN_CLICKED, &CLivingActionDlg::OnNameRef);
    MapCommand(IDC_MOTION_REF, BN_CLICKED, &CLivingActionDlg::OnMotionRef);
    MapCommand(IDC_NEXT_ACTION_REF, BN_CLICKED, &CLivingActionDlg::OnNextActionRef);
    MapCommand(IDC_INSERT, BN_CLICKED, &CLivingActionDlg::OnInsertControl);
    MapCommand(IDC_EDIT, BN_CLICKED, &CLivingActionDlg::OnEditControl);
    MapCommand(IDC_UP, BN_CLICKED, &CLivingActionDlg::OnControlUp);
    MapCommand(IDC_DOWN, BN_CLICKED, &CLivingActionDlg::OnControlDown);
    MapCommand(IDC_DUPLICATE, BN_CLICKED, &CLivingActionDlg::OnDuplicateControl);
    MapCommand(IDC_REMOVE, BN_CLICKED, &CLivingActionDlg::OnRemoveControl);
    // A double click arrives as a notification rather than a command, so it is mapped separately;
    // it ends up in OnEditControl.
    MapNotify(IDC_CONTROLS, NM_DBLCLK, &CLivingActionDlg::OnControlDoubleClick);
}

const CDialogTemplate* CLivingActionDlg::GetTemplate() const
{
    // Built on the first call and shared by later dialogs, so it must hold nothing that belongs to
    // one instance.
    static const CDialogTemplate dialogTemplate = [] {
        // The category box is a CBS_DROPDOWN combo, so its entries are suggestions and other text
        // can be typed.
        CDialogTemplate t("Living Action", 440, 400);
        t.Add(DialogControlKind::Static, -1, "Name", 8, 11, 90, 18)
            .Add(DialogControlKind::Edit, IDC_NAME, "", 100, 8, 230, 22)
            .Add(DialogControlKind::PushButton, IDC_NAME_REF, "Ref...", 336, 8, 60, 22)
            .Add(DialogControlKind::Static, -1, "Category", 8, 39, 90, 18)
            .Add(DialogControlKind::ComboBox, IDC_CATEGORY, "", 100, 36, 230, 22, CBS_DROPDOWN)
            .WithEntries({"Stand", "Jump", "Crowl", "Climb", "Swim"})
            .Add(DialogControlKind::Static, -1, "Motion", 8, 67, 90, 18)
            .Add(DialogControlKind::Edit, IDC_MOTION, "", 100, 64, 230, 22)
            .Add(DialogControlKind::PushButton, IDC_MOTION_REF, "Ref...", 336, 64, 60, 22)
            .Add(DialogControlKind::Static, -1, "NextAction", 8, 95, 90, 18)
            .Add(DialogControlKind::Edit, IDC_NEXT_ACTION, "", 100, 92, 230, 22)
            .Add(DialogControlKind::PushButton, IDC_NEXT_ACTION_REF, "Ref...", 336, 92, 60, 22)
            .Add(DialogControlKind::Static, -1, "Control", 8, 124, 90, 18)
            .Add(DialogControlKind::ListCtrl, IDC_CONTROLS, "", 8, 144, 310, 210, LVS_SINGLESEL | LVS_SHOWSELALWAYS)
            .Add(DialogControlKind::PushButton, IDC_INSERT, "Insert", 328, 144, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_EDIT, "Edit", 328, 174, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_UP, "Up", 328, 204, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_DOWN, "Down", 328, 234, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_DUPLICATE, "Duplicate", 328, 264, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_REMOVE, "Remove", 328, 294, 100, 24)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 228, 366, 100, 26, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 334, 366, 100, 26);
        return t;
    }();
    return &dialogTemplate;
}

void CLivingActionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONTROLS, m_controlList);
    // The texts are written between quotes in living.txt.
    DDX_Text(pDX, IDC_MOTION, m_motion);
    // Each check directly follows its own field's exchange, because by MFC convention a failed
    // check returns the focus to the control exchanged last. A failure makes UpdateData(TRUE)
    // return FALSE, which stops the calling handler.
    DDV_RefuseChars(pDX, m_motion, "\"");
    DDX_Text(pDX, IDC_NAME, m_name);
    DDV_RefuseChars(pDX, m_name, "\"");
    DDX_Text(pDX, IDC_NEXT_ACTION, m_nextAction);
    DDV_RefuseChars(pDX, m_nextAction, "\"");
    DDX_CBString(pDX, IDC_CATEGORY, m_category);
    DDV_RefuseChars(pDX, m_category, "\"");
}

BOOL CLivingActionDlg::OnInitDialog()
{
    // The base call comes first because its data exchange attaches m_controlList, which is used
    // below.
    CDialog::OnInitDialog();
    // An empty name marks a new action: the other texts are then blanked whatever m_action holds,
    // though its controls are still listed.
    if (!m_action.GetName().IsEmpty()) {
        m_name = m_action.GetName();
        m_category = m_action.GetCategory();
        m_motion = m_action.GetMotion();
        m_nextAction = m_action.GetNextAction();
    } else {
        m_name = "New Action";
        m_category.Empty();
        m_motion.Empty();
        m_nextAction.Empty();
    }
    m_controlList.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
    for (int i = 0; i < m_action.GetControlCount(); ++i)
        m_controlList.InsertItem(i, m_action.GetControl(i)->GetName());
    m_controlList.SetExtendedStyle(m_controlList.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // The base call's exchange ran before the members were filled, so they have to be sent to the
    // controls now.
    UpdateData(FALSE);
    return TRUE;
}

void CLivingActionDlg::OnOK()
{
    // A refused text keeps the dialog open and leaves the texts in m_action as they were.
    if (!UpdateData(TRUE))
        return;
    m_action.SetName(m_name);
    m_action.SetCategory(m_category);
    m_action.SetMotion(m_motion);
    m_action.SetNextAction(m_nextAction);
    CDialog::OnOK();
}

int CLivingActionDlg::SelectedRow() const
{
    // The result is -1 when nothing is selected, and the list allows only one selected row.
    // OnEditControl, OnRemoveControl and OnDuplicateControl hand it straight to GetControl and
    // stop if that gives null.
    return m_controlList.GetNextItem(-1, LVNI_SELECTED);
}

void CLivingActionDlg::OnMotionRef()
{
    if (!UpdateData(TRUE))
        return;
    const CString picked = PickName<CMotionListDlg>(this, "Living Motion");
    // An empty result counts as nothing picked, so the motion already entered stays.
    if (picked.IsEmpty())
        return;
    m_motion = picked;
    UpdateData(FALSE);
}

void CLivingActionDlg::OnNextActionRef()
{
    if (!UpdateData(TRUE))
        return;
    // The picker is created here, rather than inside PickName as for motions, because it needs the
    // living type set before it runs.
    CLivingActionListDlg picker(this);
    picker.SetTitleArgument("----");
    picker.m_pLivingDefine = m_pLivingDefine;
    const CString picked = PickName(picker);
    if (picked.IsEmpty())
        return;
    m_nextAction = picked;
    UpdateData(FALSE);
}

void CLivingActionDlg::OnInsertControl()
{
    if (!UpdateData(TRUE))
        return;
    CLivingActionControlDlg dlg(this);
    dlg.m_pLivingDefine = m_pLivingDefine;
    if (dlg.DoModal() != IDOK)
        return;
    // With row 2 selected, the new control takes index 2 and the old one moves to 3. Without a
    // selection it goes to the top.
    const int at = SelectedRow() < 0 ? 0 : SelectedRow();
    // The dialog and its control end with this method, so m_action is given a clone.
    m_action.InsertControl(at, dlg.m_control.Clone());
    m_controlList.InsertItem(at, dlg.m_control.GetName());
    UpdateData(FALSE);
}

void CLivingActionDlg::OnEditControl()
{
    if (!UpdateData(TRUE))
        return;
    const int row = SelectedRow();
    CLivingActionControl* control = m_action.GetControl(row);
    if (!control)
        return;
    CLivingActionControlDlg dlg(this);
    // The dialog works on a copy, so cancelling it leaves the control in m_action untouched.
    dlg.m_control.CopyFrom(*control);
    dlg.m_pLivingDefine = m_pLivingDefine;
    if (dlg.DoModal() != IDOK)
        return;
    // Copying into the existing object keeps its place in the order, so only the row's text needs
    // updating.
    control->CopyFrom(dlg.m_control);
    m_controlList.SetItemText(row, 0, control->GetName());
    UpdateData(FALSE);
}

void CLivingActionDlg::OnRemoveControl()
{
    if (!UpdateData(TRUE))
        return;
    const int row = SelectedRow();
    if (!m_action.GetControl(row))
        return;
    m_action.RemoveControl(row);
    m_controlList.DeleteItem(row);
    UpdateData(FALSE);
}

void CLivingActionDlg::OnControlUp()
{
    if (!UpdateData(TRUE))
        return;
    const int row = SelectedRow();
    // The test for row < 1 covers both no selection (-1) and the top row (0). The swap in m_action
    // comes first, and if it is refused the list is left alone.
    if (row < 1 || !m_action.SwapControls(row - 1, row))
        return;
    // The row above goes below the selected one, which so moves up with its selection.
    const CString above = m_controlList.GetItemText(row - 1, 0);
    m_controlList.DeleteItem(row - 1);
    m_controlList.InsertItem(row, above);
    UpdateData(FALSE);
}

void CLivingActionDlg::OnControlDown()
{
    if (!UpdateData(TRUE))
        return;
    const int row = SelectedRow();
    // The last row is not tested here; only a false result from SwapControls stops the move.
    if (row < 0 || !m_action.SwapControls(row, row + 1))
        return;
    // With row 1 selected, the text of row 2 is removed and inserted again at 1. That pushes the
    // selected row down to 2 without touching its selection.
    const CString below = m_controlList.GetItemText(row + 1, 0);
    m_controlList.DeleteItem(row + 1);
    m_controlList.InsertItem(row, below);
    UpdateData(FALSE);
}

void CLivingActionDlg::OnDuplicateControl()
{
    const int row = SelectedRow();
    const CLivingActionControl* control = m_action.GetControl(row);
    if (!control)
        return;
    auto copy = std::make_unique<CLivingActionControl>();
    copy->CopyFrom(*control);
    copy->SetName(control->GetName() + "(copy)");
    // The row is inserted before release() gives the copy away, while its name can still be read
    // through the pointer. Both insertions use row + 1, so the copy lands right below its source
    // in the list and in m_action.
    m_controlList.InsertItem(row + 1, copy->GetName());
    m_action.InsertControl(row + 1, copy.release());
    m_controlList.SetSelectionMark(row + 1);
}
