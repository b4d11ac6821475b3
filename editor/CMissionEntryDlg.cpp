/*
 * Edits a working copy of a mission set and keeps the names in the base dialog's list in step with
 * it. Setup fills the names, and the entry handlers change m_missions first and then the name at
 * the same index. New and edited missions pass through a property dialog that works on its own
 * copy, so cancelling it leaves the set untouched. DoModal publishes the open list in s_pOpen,
 * where the property dialog and the mission picker find it.
 */
#include "editor/CMissionEntryDlg.h"

#include "editor/CMissionPropertyDlg.h"
#include "mission/CMission.h"
#include "platform/win32/MessageBox.h"

const CMissionEntryDlg* CMissionEntryDlg::s_pOpen = nullptr;

CMissionEntryDlg::CMissionEntryDlg(CWnd* parent) : CCommonEntryDlg(parent) {}

INT_PTR CMissionEntryDlg::DoModal()
{
    // The previous value is put back afterwards, so when one list opens inside another, GetOpen
    // answers the outer one again once the inner closes.
    const CMissionEntryDlg* outer = s_pOpen;
    s_pOpen = this;
    const INT_PTR result = CCommonEntryDlg::DoModal();
    s_pOpen = outer;
    return result;
}

const CMissionManager* CMissionEntryDlg::GetOtherSet() const
{
    CMissionManager* stage = CMissionManager::GetStageInstance();
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    if (m_pEditedSet == stage)
        return scenario;
    if (m_pEditedSet == scenario)
        return stage;
    return nullptr;
}

CStringArray CMissionEntryDlg::NamesInUse() const
{
    CStringArray names;
    for (int i = 0; i < m_missions.GetCount(); ++i) {
        const CMission* mission = m_missions.GetMission(i);
        // A null mission still adds an empty name: with three missions, entries 0 to 2 stay
        // missions 0 to 2 and the other set's names start at 3.
        names.Add(mission ? mission->GetName() : CString());
    }
    if (const CMissionManager* other = GetOtherSet()) {
        for (int i = 0; i < other->GetCount(); ++i) {
            const CMission* theirs = other->GetMission(i);
            if (theirs && !CMissionManager::IsPerSetName(theirs->GetName()))
                names.Add(theirs->GetName());
        }
    }
    return names;
}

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
    // m_previousName stays empty here, so the property dialog exempts no existing name.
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
    // The copy's name is free in this set and, unless each set keeps its own, in the other.
    copy->SetName(FreeCopyName(NamesInUse(), mission->GetName()));
    m_missions.InsertAt(index, copy);
    InsertEntryName(index, copy->GetName());
}

void CMissionEntryDlg::OnSwapEntries(int a, int b)
{
    // A refused swap must leave the names alone, or they would no longer match the missions.
    if (m_missions.Swap(a, b))
        SwapEntryNames(a, b);
}
