/*
 * Fills a picker with the missions of the stage and then of the scenario, with the working copy of
 * an open mission list standing in for the set it edits. Names and details get one entry per
 * mission, so their indexes match.
 */
#include "editor/CMissionListDlg.h"

#include "core/DataLine.h"
#include "editor/CMissionEntryDlg.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"

CMissionListDlg::CMissionListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CMissionListDlg::~CMissionListDlg() = default;

void CMissionListDlg::FillList()
{
    InsertColumns({{"Name", 150}, {"Description", 400}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    const CMissionManager* stage = CMissionManager::GetStageInstance();
    const CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    // GetOtherSet is tested because EditsStage is also false for a list tied to neither live set,
    // which would otherwise replace the scenario's set.
    if (const CMissionEntryDlg* list = CMissionEntryDlg::GetOpen(); list && list->GetOtherSet()) {
        (list->EditsStage() ? stage : scenario) = &list->m_missions;
    }
    for (const CMissionManager* missions : {stage, scenario}) {
        for (int i = 0; i < missions->GetCount(); ++i) {
            const CMission* mission = missions->GetMission(i);
            if (!mission)
                continue;
            m_names.Add(mission->GetName());
            // Quoted, so that a description with commas shows whole in its column.
            m_details.Add(QuoteString(mission->GetComment()));
        }
    }
    SetTitleWithArgument("Mission List (%s)");
}
