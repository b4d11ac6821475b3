/*
 * Builds a resizable dialog around two list controls and carries out the user's edits on their
 * rows. Both lists share one set of row functions that take the list as an argument, so the rows
 * in the controls are themselves the working copy until OnOK hands over to Apply. OnInitDialog has
 * the subclass fill the lists, then measures the controls once, and OnSize works out each later
 * layout from that first measurement. The control ids, the captions and the layout's button array
 * are matched by index, so their orders must stay in step.
 */
#include "editor/CControlPropertyDlg.h"

#include <algorithm>

#include "editor/SelectListRow.h"
#include "platform/dialog/DDX.h"
#include "platform/win32/MessageBox.h"

namespace {

// Entry i belongs to Layout::buttons[i] in both MeasureLayout and ApplyLayout: 0 is the Ref...
// button, 1 to 7 the condition buttons, 8 to 14 the event buttons. The ids repeat those of the
// header's two button arrays, so an id changed there must be changed here too, or its button stops
// following the window.
constexpr int kButtonIds[15] = {CControlPropertyDlg::IDC_NAME_REF, 2094, 2083, 2096, 2084, 2085, 2086, 2087,
                                2095, 2088, 2097, 2089, 2090, 2091, 2092};
// In ButtonIndex order, because GetTemplate pairs entry i with entry i of both button id arrays.
const char* const kButtonTexts[7] = {"Comment", "Add", "Duplicate", "Edit", "Up", "Down", "Remove"};

// Keeps the top left corner and stops a negative size at zero: a width of -20 gives right equal to
// left, not an inverted rectangle.
RECT Sized(const RECT& r, int width, int height)
{
    return RECT{r.left, r.top, r.left + std::max(0, width), r.top + std::max(0, height)};
}

// Keeps the size and replaces the corner.
RECT Moved(const RECT& r, int x, int y)
{
    return RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
}

int Width(const RECT& r)
{
    return r.right - r.left;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}


}  // namespace

CControlPropertyDlg::CControlPropertyDlg(CWnd* parent) : CDialog(IDD, parent)
{
    MapCommand(IDC_NAME_REF, BN_CLICKED, &CControlPropertyDlg::OnNameRef);
    MapCommand(kConditionButtons[kComment], BN_CLICKED, &CControlPropertyDlg::OnConditionComment);
    MapCommand(kConditionButtons[kAdd], BN_CLICKED, &CControlPropertyDlg::OnConditionAdd);
    MapCommand(kConditionButtons[kDuplicate], BN_CLICKED, &CControlPropertyDlg::OnConditionDuplicate);
    MapCommand(kConditionButtons[kEdit], BN_CLICKED, &CControlPropertyDlg::OnConditionEdit);
    MapCommand(kConditionButtons[kUp], BN_CLICKED, &CControlPropertyDlg::OnConditionUp);
    MapCommand(kConditionButtons[kDown], BN_CLICKED, &CControlPropertyDlg::OnConditionDown);
    MapCommand(kConditionButtons[kRemove], BN_CLICKED, &CControlPropertyDlg::OnConditionRemove);
    MapCommand(kEventButtons[kComment], BN_CLICKED, &CControlPropertyDlg::OnEventComment);
    MapCommand(kEventButtons[kAdd], BN_CLICKED, &CControlPropertyDlg::OnEventAdd);
    MapCommand(kEventButtons[kDuplicate], BN_CLICKED, &CControlPropertyDlg::OnEventDuplicate);
    MapCommand(kEventButtons[kEdit], BN_CLICKED, &CControlPropertyDlg::OnEventEdit);
    MapCommand(kEventButtons[kUp], BN_CLICKED, &CControlPropertyDlg::OnEventUp);
    MapCommand(kEventButtons[kDown], BN_CLICKED, &CControlPropertyDlg::OnEventDown);
    MapCommand(kEventButtons[kRemove], BN_CLICKED, &CControlPropertyDlg::OnEventRemove);
    // A double click runs the Edit handler, which works on the selected row and does not look at
    // the notification's data.
    MapNotify(IDC_CONDITIONS, NM_DBLCLK, &CControlPropertyDlg::OnConditionDoubleClick);
    MapNotify(IDC_EVENTS, NM_DBLCLK, &CControlPropertyDlg::OnEventDoubleClick);
}

const CDialogTemplate* CControlPropertyDlg::GetTemplate() const
{
    // Built once, on the first call, and kept static so that the pointer returned stays valid
    // after the call.
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("Mission Property", 640, 484);
        t.SetResizable();
        t.Add(DialogControlKind::Static, -1, "Name", 8, 11, 92, 18)
            .Add(DialogControlKind::Edit, IDC_NAME, "", 102, 8, 426, 22)
            .Add(DialogControlKind::PushButton, IDC_NAME_REF, "Ref...", 536, 8, 96, 22)
            .Add(DialogControlKind::Static, -1, "Description", 8, 39, 92, 18)
            .Add(DialogControlKind::Edit, IDC_DESCRIPTION, "", 102, 36, 426, 22)
            .Add(DialogControlKind::Static, -1, "Condition", 8, 66, 120, 18)
            .Add(DialogControlKind::ListCtrl, IDC_CONDITIONS, "", 8, 84, 520, 168, LVS_SHOWSELALWAYS);
        // A step of 24 with a height of 22 leaves gaps of 2; the seventh button spans 228 to 250
        // and so ends just above the list's bottom at 252.
        for (int i = 0; i < 7; ++i)
            t.Add(DialogControlKind::PushButton, kConditionButtons[i], kButtonTexts[i], 536, 84 + 24 * i, 96, 22);
        t.Add(DialogControlKind::Static, -1, "Event", 8, 258, 120, 18)
            .Add(DialogControlKind::ListCtrl, IDC_EVENTS, "", 8, 276, 520, 168, LVS_SHOWSELALWAYS);
        for (int i = 0; i < 7; ++i)
            t.Add(DialogControlKind::PushButton, kEventButtons[i], kButtonTexts[i], 536, 276 + 24 * i, 96, 22);
        t.Add(DialogControlKind::PushButton, IDOK, "OK", 432, 454, 96, 24, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 536, 454, 96, 24);
        return t;
    }();
    return &dialogTemplate;
}

void CControlPropertyDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The members must be tied to their controls before OnInitDialog adds columns, which it does
    // right after the base class call.
    DDX_Control(pDX, IDC_DESCRIPTION, m_descriptionEdit);
    DDX_Control(pDX, IDC_NAME, m_nameEdit);
    DDX_Control(pDX, IDC_CONDITIONS, m_conditionList);
    DDX_Control(pDX, IDC_EVENTS, m_eventList);
    // Both are written between quotes.
    DDX_Text(pDX, IDC_NAME, m_name);
    // A check belongs directly after the DDX_Text of the same field, since a DDV routine reports
    // on the control exchanged last.
    DDV_RefuseChars(pDX, m_name, "\"");
    DDX_Text(pDX, IDC_DESCRIPTION, m_description);
    DDV_RefuseChars(pDX, m_description, "\"");
}

BOOL CControlPropertyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (CListCtrl* list : {&m_conditionList, &m_eventList}) {
        list->InsertColumn(kColumnTarget, "Target", LVCFMT_LEFT, 100);
        list->InsertColumn(kColumnEnable, "Enable", LVCFMT_LEFT, 20);
        list->InsertColumn(kColumnParameter, "Parameter", LVCFMT_LEFT, 300);
    }
    // Needs the columns, since InsertRow writes into the second and third, and must come before
    // UpdateData(FALSE), which shows the name and description it loads into the members.
    FillLists();
    UpdateData(FALSE);
    // The client size and the control rectangles are taken together as the reference for resizing.
    // The flag is set last, so a size message that arrives earlier does not lay out from empty
    // rectangles.
    m_initialWidth = GetClientWidth();
    m_initialHeight = GetClientHeight();
    m_initialLayout = MeasureLayout();
    m_layoutCaptured = TRUE;
    for (CListCtrl* list : {&m_conditionList, &m_eventList})
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    return TRUE;
}

void CControlPropertyDlg::OnOK()
{
    // Brings the typed texts into the members first, since both the empty name check and Apply
    // read them there. When any step fails the dialog stays open with its rows as they are.
    if (!UpdateData(TRUE))
        return;
    if (m_name.IsEmpty()) {
        AfxMessageBox("Name is Empty.", MB_OK);
        return;
    }
    if (Apply())
        EndDialog(IDOK);
}

// Works only from its arguments and touches no window. With dx 100 and dy 50, a condition list of
// 520 by 168 becomes 620 by 168 and an event list of the same size becomes 620 by 218. The corners
// of lists and edits stay put, which works because nothing above the event list changes height.
CControlPropertyDlg::Layout CControlPropertyDlg::AnchorLayout(const Layout& initial, int dx, int dy)
{
    Layout out = initial;
    out.conditionList = Sized(initial.conditionList, Width(initial.conditionList) + dx, Height(initial.conditionList));
    out.eventList = Sized(initial.eventList, Width(initial.eventList) + dx, Height(initial.eventList) + dy);
    out.nameEdit = Sized(initial.nameEdit, Width(initial.nameEdit) + dx, Height(initial.nameEdit));
    out.descriptionEdit =
        Sized(initial.descriptionEdit, Width(initial.descriptionEdit) + dx, Height(initial.descriptionEdit));
    // The buttons keep their offsets from the condition list's corner, shifted right.
    const int originX = initial.conditionList.left;
    const int originY = initial.conditionList.top;
    // The condition list keeps its corner, so each button ends at its first position plus dx. A
    // button at 536 beside a list at 8 goes to 8 + 528 + 100 = 636 for dx 100. The Ref... button
    // lies above the list, so its vertical offset is negative.
    for (size_t i = 0; i < initial.buttons.size(); ++i) {
        const RECT& b = initial.buttons[i];
        out.buttons[i] = Moved(b, out.conditionList.left + (b.left - originX) + dx,
                               out.conditionList.top + (b.top - originY));
    }
    // OK and Cancel move by dy as well, the same amount the event list grows, so the gap beneath
    // that list is kept.
    out.ok = Moved(initial.ok, out.conditionList.left + (initial.ok.left - originX) + dx,
                   out.conditionList.top + (initial.ok.top - originY) + dy);
    out.cancel = Moved(initial.cancel, out.conditionList.left + (initial.cancel.left - originX) + dx,
                       out.conditionList.top + (initial.cancel.top - originY) + dy);
    return out;
}

CControlPropertyDlg::Layout CControlPropertyDlg::MeasureLayout()
{
    Layout layout;
    auto rectOf = [this](int id) {
        // Stays all zero when the dialog has no control with this id.
        RECT r{};
        if (CWnd* w = GetDlgItem(id))
            w->GetWindowRect(&r);
        return r;
    };
    layout.conditionList = rectOf(IDC_CONDITIONS);
    layout.eventList = rectOf(IDC_EVENTS);
    layout.nameEdit = rectOf(IDC_NAME);
    layout.descriptionEdit = rectOf(IDC_DESCRIPTION);
    for (size_t i = 0; i < layout.buttons.size(); ++i)
        layout.buttons[i] = rectOf(kButtonIds[i]);
    layout.ok = rectOf(IDOK);
    layout.cancel = rectOf(IDCANCEL);
    return layout;
}

void CControlPropertyDlg::ApplyLayout(const Layout& layout)
{
    // Skips an id without a control. FALSE puts off the repaint, so OnSize redraws once after all
    // controls have moved.
    auto place = [this](int id, const RECT& r) {
        if (CWnd* w = GetDlgItem(id))
            w->MoveWindow(&r, FALSE);
    };
    place(IDC_CONDITIONS, layout.conditionList);
    place(IDC_EVENTS, layout.eventList);
    place(IDC_NAME, layout.nameEdit);
    place(IDC_DESCRIPTION, layout.descriptionEdit);
    for (size_t i = 0; i < layout.buttons.size(); ++i)
        place(kButtonIds[i], layout.buttons[i]);
    place(IDOK, layout.ok);
    place(IDCANCEL, layout.cancel);
}

void CControlPropertyDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // Size messages can come while the window is still being set up, before there is a layout to
    // start from.
    if (!m_layoutCaptured)
        return;
    // Starts from the first layout, not the present one, so widths cut to zero in a small window
    // come back when it grows again.
    ApplyLayout(AnchorLayout(m_initialLayout, cx - m_initialWidth, cy - m_initialHeight));
    Invalidate(TRUE);
    UpdateWindow();
}

int CControlPropertyDlg::InsertRow(CListCtrl& list, int row, const CString& category, const CString& mark,
                                   const CString& line)
{
    // A row below 0 goes to the top and one past the end is appended. On failure the index is
    // negative, the other cells are left alone and the caller gets that index.
    const int at = list.InsertItem(std::clamp(row, 0, list.GetItemCount()), category);
    if (at >= 0) {
        list.SetItemText(at, kColumnEnable, mark);
        list.SetItemText(at, kColumnParameter, line);
    }
    return at;
}

void CControlPropertyDlg::OnNameRef()
{
    // Reads both edits first: the UpdateData(FALSE) below rewrites them from the members and would
    // otherwise lose a description just typed.
    if (!UpdateData(TRUE))
        return;
    m_name = BrowseName(m_name);
    UpdateData(FALSE);
}

void CControlPropertyDlg::AddRow(CListCtrl& list, bool conditions)
{
    CString category;
    CString line;
    const BOOL edited = conditions ? EditCondition(category, line) : EditEvent(category, line);
    if (!edited)
        return;
    // With nothing selected this is -1, so the new line goes to row 0; otherwise it goes directly
    // below the first selected row. It starts enabled.
    const int selected = list.GetNextItem(-1, LVNI_SELECTED);
    SelectListRow(list, InsertRow(list, selected + 1, category, "o", line));
}

void CControlPropertyDlg::EditRow(CListCtrl& list, bool conditions)
{
    // Finds the first selected row, so with several selected only that one is edited. The dialog
    // works on copies, and a cancelled edit leaves the row untouched.
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    CString category = list.GetItemText(row, kColumnTarget);
    CString line = list.GetItemText(row, kColumnParameter);
    const BOOL edited = conditions ? EditCondition(category, line) : EditEvent(category, line);
    if (!edited)
        return;
    list.SetItemText(row, kColumnTarget, category);
    list.SetItemText(row, kColumnParameter, line);
    // An edited event is enabled again; a condition keeps its mark.
    if (!conditions)
        list.SetItemText(row, kColumnEnable, "o");
}

void CControlPropertyDlg::DuplicateRow(CListCtrl& list)
{
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    // The copy takes the mark along, so a commented out line stays commented out. It goes below
    // its source, whose index and selection do not change.
    InsertRow(list, row + 1, list.GetItemText(row, kColumnTarget), list.GetItemText(row, kColumnEnable),
              list.GetItemText(row, kColumnParameter));
}

void CControlPropertyDlg::MoveRowUp(CListCtrl& list)
{
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    if (row <= 0)
        return;
    // The row above goes below the selected one, which so moves up with its selection.
    const CString category = list.GetItemText(row - 1, kColumnTarget);
    const CString mark = list.GetItemText(row - 1, kColumnEnable);
    const CString line = list.GetItemText(row - 1, kColumnParameter);
    // With rows A, B, C and C selected at 2, deleting B leaves A, C; inserting at 2 then gives A,
    // C, B. The texts are read beforehand because the deletion discards them.
    list.DeleteItem(row - 1);
    InsertRow(list, row, category, mark, line);
}

void CControlPropertyDlg::MoveRowDown(CListCtrl& list)
{
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || row + 1 >= list.GetItemCount())
        return;
    const CString category = list.GetItemText(row + 1, kColumnTarget);
    const CString mark = list.GetItemText(row + 1, kColumnEnable);
    const CString line = list.GetItemText(row + 1, kColumnParameter);
    // The mirror case: with A selected in A, B, C, B is deleted and inserted at 0, which pushes A
    // down to 1, still selected.
    list.DeleteItem(row + 1);
    InsertRow(list, row, category, mark, line);
}

void CControlPropertyDlg::RemoveRow(CListCtrl& list, const char* question)
{
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    // Asked only once a row is known to be selected, so the button does nothing on an empty
    // selection.
    if (AfxMessageBox(question, MB_OKCANCEL) != IDOK)
        return;
    list.DeleteItem(row);
}

void CControlPropertyDlg::CommentRows(CListCtrl& list)
{
    // Unlike the other row operations this one takes every selected row and flips each by its own
    // mark: a selection of "o", "x" becomes "x", "o". A mark other than "o" turns into "o".
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (!list.GetItemState(row, LVIS_SELECTED))
            continue;
        list.SetItemText(row, kColumnEnable, list.GetItemText(row, kColumnEnable) == "o" ? "x" : "o");
    }
}
