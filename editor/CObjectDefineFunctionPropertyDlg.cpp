/*
 * Edits one function's name and argument tokens, the tokens as a two-column list of events. On
 * opening, the tokens are split into rows in m_events; OK joins the rows back into tokens, and
 * Cancel leaves m_function untouched because only the OK handler writes to it. Row i of the list
 * control shows m_events[i], so each handler that adds, drops, moves or rewrites a row has to
 * change both. The handlers read the row from the control's current selection and check or clamp
 * it against the size of m_events first.
 */
#include "editor/CObjectDefineFunctionPropertyDlg.h"

#include "core/DataLine.h"
#include "editor/CObjectDefineFunctionEventPropertyDlg.h"
#include "editor/SelectListRow.h"
#include "platform/dialog/DDX.h"

#include <algorithm>
#include <utility>

namespace {

// Order counts: the same tokens rearranged are not the same. The sizes are compared first so that
// b[i] stays in range in the loop.
bool SameTokens(const CStringArray& a, const CStringArray& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

}  // namespace

CObjectDefineFunctionPropertyDlg::CObjectDefineFunctionPropertyDlg(CWnd* parent) : CDialog(IDD, parent)
{
    MapCommand(IDC_NAME_REF, BN_CLICKED, &CObjectDefineFunctionPropertyDlg::OnNameRef);
    MapCommand(IDC_INSERT, BN_CLICKED, &CObjectDefineFunctionPropertyDlg::OnInsertEvent);
    MapCommand(IDC_EDIT, BN_CLICKED, &CObjectDefineFunctionPropertyDlg::OnEditEvent);
    MapCommand(IDC_UP, BN_CLICKED, &CObjectDefineFunctionPropertyDlg::OnEventUp);
    MapCommand(IDC_DOWN, BN_CLICKED, &CObjectDefineFunctionPropertyDlg::OnEventDown);
    MapCommand(IDC_DUPLICATE, BN_CLICKED, &CObjectDefineFunctionPropertyDlg::OnDuplicateEvent);
    MapCommand(IDC_REMOVE, BN_CLICKED, &CObjectDefineFunctionPropertyDlg::OnRemoveEvent);
    MapNotify(IDC_EVENTS, LVN_ITEMCHANGED, &CObjectDefineFunctionPropertyDlg::OnEventChanged);
    // A double click runs the same code as the Edit button, so with no row selected it does
    // nothing.
    MapNotify(IDC_EVENTS, NM_DBLCLK, &CObjectDefineFunctionPropertyDlg::OnEventDblClk);
}

const CDialogTemplate* CObjectDefineFunctionPropertyDlg::GetTemplate() const
{
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid for each dialog of this class.
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("ObjectDefine Function Property", 640, 400);
        t.Add(DialogControlKind::Static, -1, "Name", 8, 11, 60, 18)
            .Add(DialogControlKind::Edit, IDC_NAME, "", 70, 8, 340, 22)
            // Nothing to pick a function name from: the button stays off.
            .Add(DialogControlKind::PushButton, IDC_NAME_REF, "Ref...", 416, 8, 60, 22, WS_DISABLED)
            .Add(DialogControlKind::Static, -1, "Event", 8, 40, 60, 18)
            .Add(DialogControlKind::ListCtrl, IDC_EVENTS, "", 8, 60, 510, 290, LVS_SINGLESEL | LVS_SHOWSELALWAYS)
            .Add(DialogControlKind::PushButton, IDC_INSERT, "Insert", 528, 60, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_EDIT, "Edit", 528, 90, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_UP, "Up", 528, 130, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_DOWN, "Down", 528, 160, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_DUPLICATE, "Duplicate", 528, 200, 100, 24)
            .Add(DialogControlKind::PushButton, IDC_REMOVE, "Remove", 528, 230, 100, 24)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 422, 364, 100, 26, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 528, 364, 100, 26);
        return t;
    }();
    return &dialogTemplate;
}

void CObjectDefineFunctionPropertyDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds the list control to its member. OnInitDialog can add columns and rows only after the
    // base class has run this exchange once.
    DDX_Control(pDX, IDC_EVENTS, m_eventList);
    DDX_Text(pDX, IDC_NAME, m_name);
    // The definition file writes function names without quotes, split at "," and ";".
    DDV_RefuseChars(pDX, m_name, ",;\"");
}

std::vector<CObjectDefineFunctionPropertyDlg::TEvent> CObjectDefineFunctionPropertyDlg::SplitEvents(
    const CStringArray& tokens)
{
    std::vector<TEvent> events;
    // pending gathers the current event, and open tells whether it has received a token yet.
    // Without open, an empty token list would still yield one blank row.
    TEvent pending;
    bool open = false;
    for (int i = 0; i < tokens.GetSize(); ++i) {
        const CString& token = tokens[i];
        // A token that has a function category counts as a keyword: it closes the event before it
        // and starts the next. With K1 and K2 as keywords, the tokens K1, a, b, K2 give two rows,
        // K1 with the parameter "a", "b" and K2 with an empty one.
        if (!GetFunctionCategory(token).IsEmpty()) {
            if (open)
                events.push_back(pending);
            pending.request = token;
            pending.parameter.Empty();
            open = true;
            continue;
        }
        // Arguments with no keyword before them still get a row of their own.
        open = true;
        const CString quoted = QuoteString(token);
        if (pending.parameter.IsEmpty()) {
            pending.parameter = quoted;
        } else {
            CString joined;
            joined.Format("%s, %s", pending.parameter.GetString(), quoted.GetString());
            pending.parameter = joined;
        }
    }
    // No keyword follows the last event to push it, so it is added here.
    if (open)
        events.push_back(pending);
    return events;
}

void CObjectDefineFunctionPropertyDlg::JoinEvents(const std::vector<TEvent>& events, CStringArray& tokens)
{
    tokens.RemoveAll();
    for (const TEvent& event : events) {
        // An empty request marks arguments that had no keyword before them. Adding it would put an
        // empty token in front of them that the function never had.
        if (!event.request.IsEmpty())
            tokens.Add(event.request);
        CStringArray fields;
        SplitFields(event.parameter, fields, ",", TRUE);
        for (int i = 0; i < fields.GetSize(); ++i)
            tokens.Add(fields[i]);
    }
}

BOOL CObjectDefineFunctionPropertyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The placeholder goes into the edit field only; m_function gets a name when OK is pressed.
    m_name = m_function.GetName().IsEmpty() ? CString("New Function") : m_function.GetName();
    m_eventList.InsertColumn(0, "Request", LVCFMT_LEFT, 100);
    m_eventList.InsertColumn(1, "Parameter", LVCFMT_LEFT, 400);
    m_eventList.SetExtendedStyle(m_eventList.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // The tokens are compared because the caller may have put another function into m_function
    // since the last OK. In that case the kept rows do not belong to it and its own tokens are
    // split.
    if (m_okTaken && SameTokens(m_okTokens, m_function.GetArguments()))
        m_events = m_okEvents;
    else
        m_events = SplitEvents(m_function.GetArguments());
    m_eventList.DeleteAllItems();
    for (size_t i = 0; i < m_events.size(); ++i)
        InsertRow(static_cast<int>(i), m_events[i]);
    m_selectedEvent = -1;
    // The exchange made by the base class ran before m_name was set, so the name needs this second
    // pass to reach its control.
    UpdateData(FALSE);
    return TRUE;
}

void CObjectDefineFunctionPropertyDlg::OnOK()
{
    // A refused name ends here, with m_function unchanged and the dialog still open.
    if (!UpdateData(TRUE))
        return;
    m_function.SetName(m_name);
    JoinEvents(m_events, m_function.GetArguments());
    m_okEvents = m_events;
    // Taken after JoinEvents, so that the copy holds the tokens exactly as written; OnInitDialog
    // compares against it to decide whether m_okEvents still applies.
    m_okTokens.Copy(m_function.GetArguments());
    m_okTaken = true;
    CDialog::OnOK();
}

int CObjectDefineFunctionPropertyDlg::GetSelectedEvent() const
{
    return m_eventList.GetNextItem(-1, LVNI_SELECTED);
}

void CObjectDefineFunctionPropertyDlg::OnEventChanged(NMHDR*, LRESULT*)
{
    m_selectedEvent = GetSelectedEvent();
}

// Changes the control only. The caller must put the same event at the same index of m_events.
void CObjectDefineFunctionPropertyDlg::InsertRow(int row, const TEvent& event)
{
    const int at = m_eventList.InsertItem(row, event.request);
    m_eventList.SetItemText(at, 1, event.parameter);
}

void CObjectDefineFunctionPropertyDlg::OnInsertEvent()
{
    // The new event goes after the selected one (first when none is) and is selected, so that
    // events added one after the other stay in the order they were added.
    const int selected = GetSelectedEvent();
    // With no selection, -1 + 1 gives 0; with row 1 of three selected the result is 2, and with
    // the last row selected it is 3, which appends.
    const int at = std::clamp(selected + 1, 0, static_cast<int>(m_events.size()));
    CObjectDefineFunctionEventPropertyDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;
    TEvent event{dlg.m_request, dlg.m_resultLine};
    m_events.insert(m_events.begin() + at, event);
    InsertRow(at, event);
    SelectListRow(m_eventList, at);
}

void CObjectDefineFunctionPropertyDlg::OnEditEvent()
{
    const int selected = GetSelectedEvent();
    if (selected < 0 || selected >= static_cast<int>(m_events.size()))
        return;
    // The reference outlives the modal dialog below, which is fine only as long as nothing adds or
    // removes elements of m_events before the last use.
    TEvent& event = m_events[selected];
    CObjectDefineFunctionEventPropertyDlg dlg;
    dlg.m_request = event.request;
    dlg.m_lineIn = event.parameter;
    if (dlg.DoModal() != IDOK)
        return;
    // Both texts are replaced together, and only after OK, so Cancel leaves the row as it was.
    event.request = dlg.m_request;
    event.parameter = dlg.m_resultLine;
    m_eventList.SetItemText(selected, 0, event.request);
    m_eventList.SetItemText(selected, 1, event.parameter);
}

void CObjectDefineFunctionPropertyDlg::OnRemoveEvent()
{
    const int selected = GetSelectedEvent();
    if (selected < 0 || selected >= static_cast<int>(m_events.size()))
        return;
    m_events.erase(m_events.begin() + selected);
    m_eventList.DeleteItem(selected);
    m_selectedEvent = selected - 1;
}

void CObjectDefineFunctionPropertyDlg::OnEventUp()
{
    const int selected = GetSelectedEvent();
    if (selected < 1 || selected >= static_cast<int>(m_events.size()))
        return;
    // With row 2 selected, events 1 and 2 change places. Deleting row 1 then lets the selected row
    // slide up to 1, and the event that was above it is inserted again as row 2.
    std::swap(m_events[selected - 1], m_events[selected]);
    // The row above goes below the selected one, which so moves up with its selection.
    m_eventList.DeleteItem(selected - 1);
    InsertRow(selected, m_events[selected]);
}

void CObjectDefineFunctionPropertyDlg::OnEventDown()
{
    const int selected = GetSelectedEvent();
    // The last row has nothing below it to change places with. The size is cast before the
    // subtraction, so an empty list gives -1 and not a huge unsigned number.
    if (selected < 0 || selected >= static_cast<int>(m_events.size()) - 1)
        return;
    // The mirror of OnEventUp: with row 1 selected, row 2 is deleted and its event inserted again
    // at 1, which pushes the selected row down to 2 without touching its selection.
    std::swap(m_events[selected], m_events[selected + 1]);
    m_eventList.DeleteItem(selected + 1);
    InsertRow(selected, m_events[selected]);
}

void CObjectDefineFunctionPropertyDlg::OnDuplicateEvent()
{
    const int selected = GetSelectedEvent();
    if (selected < 0 || selected >= static_cast<int>(m_events.size()))
        return;
    // A copy, not a reference: the insert may move the elements of m_events, and the text is
    // needed again for the list row.
    const TEvent copy = m_events[selected];
    m_events.insert(m_events.begin() + selected + 1, copy);
    InsertRow(selected + 1, copy);
    m_eventList.SetSelectionMark(selected + 1);
}
