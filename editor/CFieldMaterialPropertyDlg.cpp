/*
 * Edits one field material: its name, slip and grip in edit fields, its actions in one list and
 * the effects of the action last selected in another. Action commands change m_material at once,
 * while effect rows stay plain text until ApplyEffects builds effects from them. s_currentAction
 * tells which action those rows belong to and m_effectsEdited whether they hold changes not yet
 * applied, so a handler that inserts, moves or removes actions must correct the index too. Cancel
 * does not undo action changes, so a caller takes m_material only after IDOK.
 */
#include "editor/CFieldMaterialPropertyDlg.h"

#include "core/DataLine.h"
#include "editor/CCommonEntryDlg.h"
#include "editor/CMaterialEffectPropertyDlg.h"
#include "editor/CNameInput.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialogTemplate.h"
#include "platform/dialog/DDX.h"
#include "world/CMaterialAction.h"
#include "world/CMaterialEffect.h"

// Index of the action whose effects are shown, -1 for none. It is static and outlives a dialog, so
// OnInitDialog has to reset it.
int CFieldMaterialPropertyDlg::s_currentAction = -1;
CString CFieldMaterialPropertyDlg::s_currentEffectText;

namespace {

// The names of the material's actions but the one at `except`: a name stands once in a
// material (the file would merge two actions of one name).
CStringArray ActionNamesOf(const CFieldMaterial& material, int except)
{
    // An `except` of -1 leaves no name out. For actions A, B and C, 1 gives A and C, so that B can
    // be confirmed under its own name.
    CStringArray names;
    for (int i = 0; i < material.GetActionCount(); ++i) {
        if (i != except)
            names.Add(material.GetAction(i)->GetName());
    }
    return names;
}

// Whether a list's item-changed report is a row becoming selected.
bool BecameSelected(const NMHDR* header)
{
    // The report also comes when a row loses its selection or changes in some other state, so only
    // the step from unselected to selected counts. The cast holds for list view reports, whose
    // structure begins with the NMHDR.
    const auto* report = reinterpret_cast<const NMLISTVIEW*>(header);
    return (report->uNewState & LVIS_SELECTED) && !(report->uOldState & LVIS_SELECTED);
}

int ReportedRow(const NMHDR* header)
{
    return reinterpret_cast<const NMLISTVIEW*>(header)->iItem;
}

}  // namespace

CFieldMaterialPropertyDlg::CFieldMaterialPropertyDlg(CWnd* parent) : CDialog(IDD, parent)
{
    // OK has no mapping here, as the OnOK override handles it.
    MapNotify(IDC_ACTIONS, LVN_ITEMCHANGED, &CFieldMaterialPropertyDlg::OnActionChanged);
    MapNotify(IDC_ACTIONS, NM_DBLCLK, &CFieldMaterialPropertyDlg::OnActionDblClk);
    MapCommand(IDC_ADD_ACTION, BN_CLICKED, &CFieldMaterialPropertyDlg::OnAddAction);
    MapCommand(IDC_DUPLICATE_ACTION, BN_CLICKED, &CFieldMaterialPropertyDlg::OnDuplicateAction);
    MapCommand(IDC_EDIT_ACTION, BN_CLICKED, &CFieldMaterialPropertyDlg::OnEditAction);
    MapCommand(IDC_ACTION_UP, BN_CLICKED, &CFieldMaterialPropertyDlg::OnActionUp);
    MapCommand(IDC_ACTION_DOWN, BN_CLICKED, &CFieldMaterialPropertyDlg::OnActionDown);
    MapCommand(IDC_REMOVE_ACTION, BN_CLICKED, &CFieldMaterialPropertyDlg::OnRemoveAction);
    MapCommand(IDC_APPLY, BN_CLICKED, &CFieldMaterialPropertyDlg::OnApply);
    MapNotify(IDC_EFFECTS, LVN_ITEMCHANGED, &CFieldMaterialPropertyDlg::OnEffectChanged);
    MapNotify(IDC_EFFECTS, NM_DBLCLK, &CFieldMaterialPropertyDlg::OnEffectDblClk);
    MapCommand(IDC_ADD_EFFECT, BN_CLICKED, &CFieldMaterialPropertyDlg::OnAddEffect);
    MapCommand(IDC_DUPLICATE_EFFECT, BN_CLICKED, &CFieldMaterialPropertyDlg::OnDuplicateEffect);
    MapCommand(IDC_EDIT_EFFECT, BN_CLICKED, &CFieldMaterialPropertyDlg::OnEditEffect);
    MapCommand(IDC_EFFECT_UP, BN_CLICKED, &CFieldMaterialPropertyDlg::OnEffectUp);
    MapCommand(IDC_EFFECT_DOWN, BN_CLICKED, &CFieldMaterialPropertyDlg::OnEffectDown);
    MapCommand(IDC_REMOVE_EFFECT, BN_CLICKED, &CFieldMaterialPropertyDlg::OnRemoveEffect);
}

const CDialogTemplate* CFieldMaterialPropertyDlg::GetTemplate() const
{
    // Built by the lambda on the first call and shared by later ones. Being static, it outlives
    // the call, so its address can be returned.
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("FieldMaterial Property", 700, 560);
        // Both lists are single-selection, which is why SelectedAction and SelectedEffect can
        // answer one row. They also keep showing the selection while a button beside them has the
        // focus.
        t.Add(DialogControlKind::Static, -1, "Name", 8, 11, 90, 18)
            .Add(DialogControlKind::Edit, IDC_NAME, "", 100, 8, 300, 22)
            .Add(DialogControlKind::Static, -1, "SlipDegree", 8, 39, 90, 18)
            .Add(DialogControlKind::Edit, IDC_SLIP, "", 100, 36, 120, 22)
            .Add(DialogControlKind::Static, -1, "GripFactor", 240, 39, 90, 18)
            .Add(DialogControlKind::Edit, IDC_GRIP, "", 330, 36, 120, 22)
            .Add(DialogControlKind::Static, -1, "Action", 8, 67, 90, 18)
            .Add(DialogControlKind::ListCtrl, IDC_ACTIONS, "", 8, 88, 570, 180, LVS_SINGLESEL | LVS_SHOWSELALWAYS)
            .Add(DialogControlKind::PushButton, IDC_ADD_ACTION, "Add", 588, 88, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_DUPLICATE_ACTION, "Duplicate", 588, 116, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_EDIT_ACTION, "Edit", 588, 144, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_ACTION_UP, "Up", 588, 172, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_ACTION_DOWN, "Down", 588, 200, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_REMOVE_ACTION, "Remove", 588, 228, 100, 24)
            .Add(DialogControlKind::Static, -1, "Effect", 8, 279, 90, 18)
            .Add(DialogControlKind::ListCtrl, IDC_EFFECTS, "", 8, 300, 570, 180, LVS_SINGLESEL | LVS_SHOWSELALWAYS)
            .Add(DialogControlKind::PushButton, IDC_ADD_EFFECT, "Add", 588, 300, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_DUPLICATE_EFFECT, "Duplicate", 588, 328, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_EDIT_EFFECT, "Edit", 588, 356, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_EFFECT_UP, "Up", 588, 384, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_EFFECT_DOWN, "Down", 588, 412, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_REMOVE_EFFECT, "Remove", 588, 440, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_APPLY, "Apply", 588, 486, 100, 24)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 482, 526, 100, 26, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 588, 526, 100, 26);
        return t;
    }();
    return &dialogTemplate;
}

// Serves both directions. When the controls are read, a refused name makes UpdateData fail, and
// OnOK then returns before it changes m_material.
void CFieldMaterialPropertyDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ACTIONS, m_actionList);
    DDX_Control(pDX, IDC_EFFECTS, m_effectList);
    // The field material file writes the name between quotes with nothing escaped.
    DDX_Text(pDX, IDC_NAME, m_name);
    DDV_RefuseChars(pDX, m_name, "\"");
    DDX_Text(pDX, IDC_GRIP, m_grip);
    DDX_Text(pDX, IDC_SLIP, m_slip);
}

BOOL CFieldMaterialPropertyDlg::OnInitDialog()
{
    // The base call stays first: the columns below need both list members bound to their controls.
    CDialog::OnInitDialog();
    m_effectList.InsertColumn(0, "Type", LVCFMT_LEFT, 450);
    m_actionList.InsertColumn(0, "Name", LVCFMT_LEFT, 300);
    m_actionList.InsertColumn(1, "EffectCount", LVCFMT_LEFT, 100);
    for (CListCtrl* list : {&m_actionList, &m_effectList})
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < m_material.GetActionCount(); ++i) {
        const CMaterialAction* action = m_material.GetAction(i);
        InsertActionRow(i, action->GetName(), action->GetEffectCount());
    }
    m_name = m_material.GetName();
    m_slip = m_material.GetSlipFallDegree();
    m_grip = m_material.GetGripFactor();
    // No action is shown at the start, so the effect list begins empty and without pending edits.
    s_currentAction = -1;
    m_effectList.DeleteAllItems();
    m_effectsEdited = false;
    // Puts the name, slip and grip loaded above into the edit fields, so it has to follow those
    // assignments.
    UpdateData(FALSE);
    return TRUE;
}

void CFieldMaterialPropertyDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_material.SetName(m_name);
    m_material.SetGripFactor(m_grip);
    m_material.SetSlipFallDegree(m_slip);
    // OK keeps the rows shown as the action's effects, as Apply does.
    ApplyEffects(s_currentAction);
    // Comes last because ApplyEffects still reads its rows from the list control of the open
    // dialog.
    CDialog::OnOK();
}

int CFieldMaterialPropertyDlg::SelectedAction() const
{
    // Searches from before the first row and gives -1 when nothing is selected. Callers test for
    // that or add 1 to it, which then means the top of the list.
    return m_actionList.GetNextItem(-1, LVNI_SELECTED);
}

int CFieldMaterialPropertyDlg::SelectedEffect() const
{
    return m_effectList.GetNextItem(-1, LVNI_SELECTED);
}

void CFieldMaterialPropertyDlg::InsertActionRow(int row, const CString& name, int effectCount)
{
    // Touches the list only. The caller keeps m_material in step by adding an action at the same
    // index, except in OnInitDialog, where the actions already exist.
    m_actionList.InsertItem(row, name);
    m_actionList.SetItemText(row, 1, FormatInt(effectCount));
}

// ---- Actions. Row i is action i throughout.

void CFieldMaterialPropertyDlg::OnActionChanged(NMHDR* header, LRESULT*)
{
    if (!BecameSelected(header))
        return;
    const int row = ReportedRow(header);
    // Selecting the shown action again must not reload its rows, since that would replace
    // unapplied edits with the stored effects.
    if (row == s_currentAction)
        return;
    // The rows of the action left are its effects now; otherwise they would be lost.
    KeepEditedEffects();
    // The index changes only after KeepEditedEffects, which writes to the action it names. Going
    // from action 0 to 2 stores edited rows in 0, then lists the effects of 2, then sets the index
    // to 2.
    ShowActionEffects(row);
    s_currentAction = row;
}

void CFieldMaterialPropertyDlg::ShowActionEffects(int index)
{
    // Clearing the rows also clears the edit flag, so edits worth keeping must be applied before
    // this call.
    m_effectList.DeleteAllItems();
    m_effectsEdited = false;
    const CMaterialAction* action = m_material.GetAction(index);
    if (!action)
        return;
    for (int i = 0; i < action->GetEffectCount(); ++i)
        m_effectList.InsertItem(i, action->GetEffect(i)->ToString());
}

void CFieldMaterialPropertyDlg::OnAddAction()
{
    CNameInput input(this);
    input.m_strName = "(New Action)";
    input.m_takenNames = ActionNamesOf(m_material, -1);
    if (input.DoModal() != IDOK)
        return;
    // The new action goes below the selected one, or to the top when none is selected (-1 + 1 =
    // 0). With a new action at 1, a shown action 2 becomes 3 and the index follows.
    const int at = SelectedAction() + 1;
    InsertActionRow(at, input.m_strName, 0);
    m_material.InsertAction(at, input.m_strName);
    // The effects shown stay those of the same action, which may have moved down.
    if (s_currentAction >= at)
        ++s_currentAction;
}

void CFieldMaterialPropertyDlg::OnDuplicateAction()
{
    const int s = SelectedAction();
    if (!m_material.GetAction(s))
        return;
    // A copy of the action shown copies the rows as they stand.
    if (s == s_currentAction)
        KeepEditedEffects();
    // Fetched after KeepEditedEffects, so that the count in the new row includes the effects just
    // applied.
    const CMaterialAction* action = m_material.GetAction(s);
    CString name = action->GetName() + "(Copy)";
    // Adds the suffix until the name is free: when "A(Copy)" exists, a second copy of A becomes
    // "A(Copy)(Copy)".
    while (CCommonEntryDlg::IsNameTaken(ActionNamesOf(m_material, -1), name))
        name += "(Copy)";
    // The row goes right below its source, so CopyAction has to put the copy at s + 1 as well, or
    // rows and actions no longer match.
    InsertActionRow(s + 1, name, action->GetEffectCount());
    m_material.CopyAction(s, name);
    if (s_currentAction >= s + 1)
        ++s_currentAction;
}

void CFieldMaterialPropertyDlg::OnEditAction()
{
    const int s = SelectedAction();
    const CMaterialAction* action = m_material.GetAction(s);
    if (!action)
        return;
    CNameInput input(this);
    input.m_strName = action->GetName();
    // The action's own name is left out of the taken ones, so confirming it unchanged is allowed.
    input.m_takenNames = ActionNamesOf(m_material, s);
    if (input.DoModal() != IDOK)
        return;
    m_material.RenameAction(s, input.m_strName);
    // Only the name changes; the action keeps its index and effects, so s_currentAction stays
    // valid.
    m_actionList.SetItemText(s, 0, input.m_strName);
}

void CFieldMaterialPropertyDlg::OnActionUp()
{
    const int s = SelectedAction();
    if (s < 1 || s >= m_actionList.GetItemCount())
        return;
    // The row above goes below the selected one, which so moves up with its selection.
    const CString name = m_actionList.GetItemText(s - 1, 0);
    const CString count = m_actionList.GetItemText(s - 1, 1);
    // For s = 2, row 1 is deleted, the selected row slides to 1, and the old row 1 returns at 2.
    // The selected row itself is never deleted, which would lose its selection.
    m_actionList.DeleteItem(s - 1);
    m_actionList.InsertItem(s, name);
    m_actionList.SetItemText(s, 1, count);
    m_material.MoveActionUp(s);
    // The effects shown must stay with their action, whichever of the two exchanged places it had;
    // for any other action the index is unchanged.
    if (s_currentAction == s)
        s_currentAction = s - 1;
    else if (s_currentAction == s - 1)
        s_currentAction = s;
}

void CFieldMaterialPropertyDlg::OnActionDown()
{
    const int s = SelectedAction();
    if (s < 0 || s >= m_actionList.GetItemCount() - 1)
        return;
    // The row below goes above the selected one, which so moves down with its selection.
    const CString name = m_actionList.GetItemText(s + 1, 0);
    const CString count = m_actionList.GetItemText(s + 1, 1);
    // For s = 1, row 2 is deleted and inserted again at 1, which pushes the selected row to 2.
    m_actionList.DeleteItem(s + 1);
    m_actionList.InsertItem(s, name);
    m_actionList.SetItemText(s, 1, count);
    m_material.MoveActionDown(s);
    if (s_currentAction == s)
        s_currentAction = s + 1;
    else if (s_currentAction == s + 1)
        s_currentAction = s;
}

void CFieldMaterialPropertyDlg::OnRemoveAction()
{
    const int s = SelectedAction();
    if (s < 0 || s >= m_actionList.GetItemCount())
        return;
    m_actionList.DeleteItem(s);
    m_material.RemoveAction(s);
    if (s_currentAction == s) {
        // The rows shown belonged to the action removed.
        m_effectList.DeleteAllItems();
        m_effectsEdited = false;
        s_currentAction = -1;
    } else if (s_currentAction > s) {
        // An action behind the removed one moves up by one: after removing 1, a shown action 3 is
        // action 2. One in front keeps its index.
        --s_currentAction;
    }
}

void CFieldMaterialPropertyDlg::OnApply()
{
    // The rows are the effects of the action shown; they never go into another one.
    if (SelectedAction() == s_currentAction)
        ApplyEffects(s_currentAction);
}

void CFieldMaterialPropertyDlg::ApplyEffects(int s)
{
    // An index without an action, such as the -1 of no action shown, ends here; OnOK passes it on
    // unchecked.
    CMaterialAction* action = m_material.GetAction(s);
    if (!action)
        return;
    // The effects are rebuilt from the row texts alone, so the old ones can go first. Without
    // this, each Apply would add the rows to the effects already there.
    action->DeleteAllEffects();
    CStringArray fields;
    for (int row = 0; row < m_effectList.GetItemCount(); ++row) {
        // The first two fields stand where a file line has its material and action names.
        SplitFields("material, action, " + m_effectList.GetItemText(row, 0), fields, ";,", TRUE);
        action->CreateEffect(fields);
    }
    // Rows of a kind no effect knows make nothing: the count is that of the effects made.
    m_actionList.SetItemText(s, 1, FormatInt(action->GetEffectCount()));
    // The rows and the stored effects agree again only if this was the action shown.
    if (s == s_currentAction)
        m_effectsEdited = false;
}

void CFieldMaterialPropertyDlg::KeepEditedEffects()
{
    // Without edits the stored effects are left alone, which saves rebuilding them at each change
    // of selection.
    if (m_effectsEdited)
        ApplyEffects(s_currentAction);
    m_effectsEdited = false;
}

// ---- Effect rows: text lines until Apply.

void CFieldMaterialPropertyDlg::OnEffectChanged(NMHDR* header, LRESULT*)
{
    // Losing the selection is ignored, so the text remembered is that of the row selected last.
    if (BecameSelected(header))
        s_currentEffectText = m_effectList.GetItemText(ReportedRow(header), 0);
}

void CFieldMaterialPropertyDlg::OnAddEffect()
{
    CMaterialEffectPropertyDlg dlg(this);
    dlg.m_categoryIn = "(Effect)";
    dlg.m_lineIn.Empty();
    if (dlg.DoModal() != IDOK)
        return;
    // The row is only text so far and goes below the selected one, or to the top when none is
    // selected.
    m_effectList.InsertItem(SelectedEffect() + 1, dlg.m_resultLine);
    // Needed by every handler that changes rows: without the flag, KeepEditedEffects would skip
    // them and selecting another action would drop the change.
    m_effectsEdited = true;
}

void CFieldMaterialPropertyDlg::OnDuplicateEffect()
{
    const int e = SelectedEffect();
    if (e < 0 || e >= m_effectList.GetItemCount())
        return;
    m_effectList.InsertItem(e + 1, m_effectList.GetItemText(e, 0));
    m_effectsEdited = true;
}

void CFieldMaterialPropertyDlg::OnEditEffect()
{
    const int e = SelectedEffect();
    // Needs a selected action as well as a selected row; with either missing, no form opens.
    if (e < 0 || e >= m_effectList.GetItemCount() || !m_material.GetAction(SelectedAction()))
        return;
    // The row's own text: rows move and go while the last one selected is remembered.
    CMaterialEffectPropertyDlg dlg(this);
    dlg.m_categoryIn = "(Effect)";
    dlg.m_lineIn = m_effectList.GetItemText(e, 0);
    if (dlg.DoModal() != IDOK)
        return;
    m_effectList.SetItemText(e, 0, dlg.m_resultLine);
    m_effectsEdited = true;
}

void CFieldMaterialPropertyDlg::OnEffectUp()
{
    const int e = SelectedEffect();
    if (e < 1 || e >= m_effectList.GetItemCount())
        return;
    // Exchanges the two texts and leaves the rows in place. Row 0 has nothing above it, and with
    // no selection e is -1; both return above.
    const CString above = m_effectList.GetItemText(e - 1, 0);
    m_effectList.SetItemText(e - 1, 0, m_effectList.GetItemText(e, 0));
    m_effectList.SetItemText(e, 0, above);
    m_effectsEdited = true;
}

void CFieldMaterialPropertyDlg::OnEffectDown()
{
    const int e = SelectedEffect();
    // The last row has nothing below it: of three rows, only 0 and 1 can go down.
    if (e < 0 || e >= m_effectList.GetItemCount() - 1)
        return;
    const CString below = m_effectList.GetItemText(e + 1, 0);
    m_effectList.SetItemText(e + 1, 0, m_effectList.GetItemText(e, 0));
    m_effectList.SetItemText(e, 0, below);
    m_effectsEdited = true;
}

void CFieldMaterialPropertyDlg::OnRemoveEffect()
{
    const int e = SelectedEffect();
    if (e < 0 || e >= m_effectList.GetItemCount())
        return;
    // Removes the text row alone; the action keeps the effect until the rows are next applied.
    m_effectList.DeleteItem(e);
    m_effectsEdited = true;
}
