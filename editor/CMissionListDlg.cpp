#include "editor/CMissionListDlg.h"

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
    for (CMissionManager* missions : {CMissionManager::GetStageInstance(), CMissionManager::GetScenarioInstance()}) {
        for (int i = 0; i < missions->GetCount(); ++i) {
            const CMission* mission = missions->GetMission(i);
            if (!mission)
                continue;
            m_names.Add(mission->GetName());
            m_details.Add(mission->GetComment());
        }
    }
    SetTitleWithArgument("Mission List (%s)");
}
