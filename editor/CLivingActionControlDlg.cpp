/*
 * Edits one control as two lists of plain text rows, each holding a category, a skip mark and a
 * line. FillLists turns the control's conditions and events into rows, and Apply discards those
 * objects and makes new ones from the rows, so only what a row holds survives the round trip. Both
 * kinds of line are edited through RunLineForm, which is given the matching form and factory.
 */
#include "editor/CLivingActionControlDlg.h"

#include "editor/CLivingControlConditionPropertyDlg.h"
#include "editor/CLivingControlEventPropertyDlg.h"
#include "entity/CConditionLiving.h"
#include "entity/CEventLiving.h"
#include "entity/LivingCommandFactory.h"
#include "platform/win32/MessageBox.h"

#include <memory>

namespace {

const char* Mark(BOOL skipped)
{
    // Apply compares the cell with "x" to restore the skip flag, so the two must change together.
    return skipped ? "x" : "o";
}

// Runs form `dlg` on the line made by `create` from (category, line) (empty when the
// category has no class); on IDOK takes the form's category and line, unless no line of
// that category can be made: then the user is told and nothing changes.
template <class Line, class Dlg>
BOOL RunLineForm(Dlg& dlg, Line* (*create)(const char*), CString& category, CString& line)
{
    // The line passes through a temporary object, so the form receives category and text as that
    // class reports them. The object is gone before the form opens.
    if (std::unique_ptr<Line> temporary{create(category)}) {
        temporary->SetText(line);
        dlg.m_categoryIn = temporary->GetCategory();
        dlg.m_lineIn = temporary->GetText();
    }
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // This object is made only to test the category and is dropped at once. Apply leaves out rows
    // whose category gives no object, so accepting one here would lose the line.
    if (!std::unique_ptr<Line>(create(dlg.m_target))) {
        CString text;
        text.Format("%s is Unknown Category.", dlg.m_target.GetString());
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    category = dlg.m_target;
    line = dlg.m_resultLine;
    return TRUE;
}

}  // namespace

CLivingActionControlDlg::CLivingActionControlDlg(CWnd* parent) : CControlPropertyDlg(parent) {}

void CLivingActionControlDlg::FillLists()
{
    SetWindowText("LivingControl Property");
    m_name = m_control.GetName();
    // The default goes into the form's field only and reaches m_control when Apply runs.
    if (m_name.IsEmpty())
        m_name = "New Control";
    m_description = m_control.GetDescription();
    m_conditionList.DeleteAllItems();
    for (int i = 0; i < m_control.GetConditionCount(); ++i) {
        const CConditionLiving* condition = m_control.GetCondition(i);
        if (condition)
            InsertRow(m_conditionList, m_conditionList.GetItemCount(), condition->GetCategory(),
                      Mark(condition->IsSkipped()), condition->GetText());
    }
    m_eventList.DeleteAllItems();
    for (int i = 0; i < m_control.GetEventCount(); ++i) {
        const CEventLiving* event = m_control.GetEvent(i);
        if (event)
            InsertRow(m_eventList, m_eventList.GetItemCount(), event->GetCategory(), Mark(event->IsSkipped()),
                      event->GetText());
    }
}

BOOL CLivingActionControlDlg::Apply()
{
    // The rows hold the full list, so the old conditions and events have to go before the rows are
    // added.
    m_control.Clear();
    m_control.SetName(m_name);
    m_control.SetDescription(m_description);
    for (int row = 0; row < m_conditionList.GetItemCount(); ++row) {
        CConditionLiving* condition = CreateLivingCondition(m_conditionList.GetItemText(row, kColumnTarget));
        if (!condition)
            continue;
        condition->SetText(m_conditionList.GetItemText(row, kColumnParameter));
        condition->SetSkip(m_conditionList.GetItemText(row, kColumnEnable) == "x");
        m_control.AddCondition(condition);
    }
    for (int row = 0; row < m_eventList.GetItemCount(); ++row) {
        CEventLiving* event = CreateLivingEvent(m_eventList.GetItemText(row, kColumnTarget));
        if (!event)
            continue;
        event->SetText(m_eventList.GetItemText(row, kColumnParameter));
        event->SetSkip(m_eventList.GetItemText(row, kColumnEnable) == "x");
        m_control.AddEvent(event);
    }
    return TRUE;
}

CString CLivingActionControlDlg::BrowseName(const CString& name)
{
    // Control names have no picker here, so the name comes back unchanged.
    return name;
}

BOOL CLivingActionControlDlg::EditCondition(CString& category, CString& line)
{
    CLivingControlConditionPropertyDlg dlg(this);
    return RunLineForm<CConditionLiving>(dlg, &CreateLivingCondition, category, line);
}

BOOL CLivingActionControlDlg::EditEvent(CString& category, CString& line)
{
    CLivingControlEventPropertyDlg dlg(this);
    // Only the event form is given the living type; the condition form above runs without it.
    dlg.m_pLivingDefine = m_pLivingDefine;
    return RunLineForm<CEventLiving>(dlg, &CreateLivingEvent, category, line);
}
