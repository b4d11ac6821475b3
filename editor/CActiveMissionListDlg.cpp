/*
 * Gathers the missions of the stage manager, then those of the scenario manager, into the base
 * dialog's parallel arrays of names and details. Empty mission slots are skipped, and each detail
 * string holds three comma-separated values, in the order of the three columns after Name.
 */
#include "editor/CActiveMissionListDlg.h"

#include "core/DataLine.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"

CActiveMissionListDlg::CActiveMissionListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CActiveMissionListDlg::~CActiveMissionListDlg() = default;

void CActiveMissionListDlg::FillList()
{
    InsertColumns({{"Name", 100}, {"Enable", 60}, {"Event", 60}, {"Condition/Event", 300}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    for (CMissionManager* missions : {CMissionManager::GetStageInstance(), CMissionManager::GetScenarioInstance()}) {
        for (int i = 0; i < missions->GetCount(); ++i) {
            const CMission* mission = missions->GetMission(i);
            if (!mission)
                continue;
            // An event number replaces the dash only when the mission is enabled and its
            // conditions are met.
            CString event = "-";
            if (mission->IsEnabled() && mission->IsConditionsMet())
                event.Format("%d", mission->GetCurrentEvent());
            CString detail;
            detail.Format("%s, %s, %s", FormatBool(mission->IsEnabled()).GetString(), QuoteString(event).GetString(),
                          QuoteString(mission->GetStatus()).GetString());
            m_names.Add(mission->GetName());
            m_details.Add(detail);
        }
    }
    SetWindowText("Active Mission List");
}
