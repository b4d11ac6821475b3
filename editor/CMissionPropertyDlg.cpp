#include "editor/CMissionPropertyDlg.h"

#include "editor/CConditionPropertyDlg.h"
#include "editor/CEventPropertyDlg.h"
#include "editor/CMissionEntryDlg.h"
#include "editor/CMissionListDlg.h"
#include "editor/PickName.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"

#include <memory>

namespace {

const char* Mark(BOOL skipped)
{
    return skipped ? "x" : "o";
}

// The names another mission has: the open list's in use, or, with no list open, those of
// both live sets.
CStringArray NamesInUse()
{
    if (const CMissionEntryDlg* list = CMissionEntryDlg::GetOpen())
        return list->NamesInUse();
    CStringArray names;
    for (const CMissionManager* missions :
         {CMissionManager::GetStageInstance(), CMissionManager::GetScenarioInstance()}) {
        for (int i = 0; missions && i < missions->GetCount(); ++i) {
            if (const CMission* mission = missions->GetMission(i))
                names.Add(mission->GetName());
        }
    }
    return names;
}

// The entry of `names` that stands for the edited mission: one of its previous name (the
// name rule asks no more than whether that name is kept); -1 for a new mission.
int EntryOf(const CStringArray& names, const CString& previousName)
{
    for (int i = 0; i < names.GetSize(); ++i) {
        if (!previousName.IsEmpty() && names[i] == previousName)
            return i;
    }
    return -1;
}

// Runs line dialog T on (category, line) as a command of that category holds them (the
// category's own tag and text); on IDOK takes its target and built line. A category the
// factory does not know is not edited.
template <class T, class Command>
BOOL RunLineDialog(CWnd* parent, std::unique_ptr<Command> temporary, CString& category, CString& line)
{
    if (!temporary)
        return FALSE;
    temporary->SetText(line);
    T dlg(parent);
    dlg.m_categoryIn = temporary->GetCategory();
    dlg.m_lineIn = temporary->GetText();
    temporary.reset();
    if (dlg.DoModal() != IDOK)
        return FALSE;
    category = dlg.m_target;
    line = dlg.m_resultLine;
    return TRUE;
}

}  // namespace

CMissionPropertyDlg::CMissionPropertyDlg(CWnd* parent) : CControlPropertyDlg(parent) {}

void CMissionPropertyDlg::FillLists()
{
    m_name = m_mission.GetName();
    m_description = m_mission.GetComment();
    m_conditionList.DeleteAllItems();
    for (int i = 0; i < m_mission.GetConditionCount(); ++i) {
        const CCondition* condition = m_mission.GetCondition(i);
        InsertRow(m_conditionList, i, condition->GetCategory(), Mark(condition->IsSkipped()), condition->GetText());
    }
    m_eventList.DeleteAllItems();
    for (int i = 0; i < m_mission.GetEventCount(); ++i) {
        const CEvent* event = m_mission.GetEvent(i);
        InsertRow(m_eventList, i, event->GetCategory(), Mark(event->IsSkipped()), event->GetText());
    }
}

BOOL CMissionPropertyDlg::Apply()
{
    const CStringArray names = NamesInUse();
    if (CCommonEntryDlg::RefuseTakenName(names, m_name, EntryOf(names, m_previousName)))
        return FALSE;
    m_mission.SetName(m_name);
    m_mission.SetComment(m_description);
    m_mission.Clear();
    for (int row = 0; row < m_conditionList.GetItemCount(); ++row) {
        CCondition* condition = CreateCondition(m_conditionList.GetItemText(row, kColumnTarget));
        if (!condition)
            continue;
        condition->SetText(m_conditionList.GetItemText(row, kColumnParameter));
        condition->SetSkip(m_conditionList.GetItemText(row, kColumnEnable) == "x");
        m_mission.AddCondition(condition);
    }
    for (int row = 0; row < m_eventList.GetItemCount(); ++row) {
        CEvent* event = CreateEvent(m_eventList.GetItemText(row, kColumnTarget));
        if (!event)
            continue;
        event->SetText(m_eventList.GetItemText(row, kColumnParameter));
        event->SetSkip(m_eventList.GetItemText(row, kColumnEnable) == "x");
        m_mission.AddEvent(event);
    }
    return TRUE;
}

CString CMissionPropertyDlg::BrowseName(const CString& name)
{
    const CString picked = PickName<CMissionListDlg>(this, "Property");
    return picked.IsEmpty() ? name : picked;
}

BOOL CMissionPropertyDlg::EditCondition(CString& category, CString& line)
{
    return RunLineDialog<CConditionPropertyDlg>(this, std::unique_ptr<CCondition>(CreateCondition(category)), category,
                                                line);
}

BOOL CMissionPropertyDlg::EditEvent(CString& category, CString& line)
{
    return RunLineDialog<CEventPropertyDlg>(this, std::unique_ptr<CEvent>(CreateEvent(category)), category, line);
}
