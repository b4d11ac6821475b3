#include "editor/CMissionEntryDlg.h"

#include "editor/CMissionPropertyDlg.h"
#include "mission/CMission.h"
#include "platform/win32/MessageBox.h"

CMissionEntryDlg::CMissionEntryDlg(CWnd* parent) : CCommonEntryDlg(parent) {}

void CMissionEntryDlg::Setup()
{
    SetWindowText("Mission Entry");
    m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
    for (int i = 0; i < m_missions.GetCount(); ++i)
        m_entryNames.Add(m_missions.GetMission(i)->GetName());
}

void CMissionEntryDlg::OnInsertEntry(int index)
{
    CMissionPropertyDlg dlg(this);
    dlg.m_mission.SetName("(new Mission)");
    if (dlg.DoModal() != IDOK)
        return;
    auto* mission = new CMission;
    mission->CopyFrom(dlg.m_mission);
    m_missions.InsertAt(index, mission);
    InsertEntryName(index, mission->GetName());
}

void CMissionEntryDlg::OnRemoveEntry(int index)
{
    if (index < 0 || !m_missions.GetMission(index))
        return;
    if (AfxMessageBox("Mission Remove?", MB_OKCANCEL) != IDOK)
        return;
    m_missions.RemoveAt(index);
    RemoveEntryName(index);
}

void CMissionEntryDlg::OnEditEntry(int index)
{
    CMission* mission = m_missions.GetMission(index);
    if (!mission)
        return;
    CMissionPropertyDlg dlg(this);
    dlg.m_previousName = mission->GetName();
    dlg.m_mission.CopyFrom(*mission);
    if (dlg.DoModal() != IDOK)
        return;
    mission->CopyFrom(dlg.m_mission);
    SetEntryName(index, mission->GetName());
}

void CMissionEntryDlg::OnDuplicateEntry(int index)
{
    const CMission* mission = m_missions.GetMission(index);
    if (!mission)
        return;
    auto* copy = new CMission;
    copy->CopyFrom(*mission);
    copy->SetName(mission->GetName() + "(copy)");
    m_missions.InsertAt(index, copy);
    InsertEntryName(index, copy->GetName());
}

void CMissionEntryDlg::OnSwapEntries(int a, int b)
{
    if (m_missions.Swap(a, b))
        SwapEntryNames(a, b);
}
