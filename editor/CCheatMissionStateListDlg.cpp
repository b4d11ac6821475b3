/*
 * Lists the keys of the state store with their values, in the store's own order. Name and detail
 * are added in pairs, so one index addresses both arrays.
 */
#include "editor/CCheatMissionStateListDlg.h"

#include "engine/CStateManager.h"

CCheatMissionStateListDlg::CCheatMissionStateListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CCheatMissionStateListDlg::~CCheatMissionStateListDlg() = default;

void CCheatMissionStateListDlg::FillList()
{
    InsertColumns({{"State", 150}, {"Value", 400}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    for (const auto& [key, value] : CStateManager::GetInstance()->GetAll()) {
        m_names.Add(CString(key.c_str()));
        m_details.Add(CString(value.c_str()));
    }
    SetTitleWithArgument("CheatMissionState List (%s)");
}
