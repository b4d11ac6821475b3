#pragma once
// One mission: its name, its comment and its condition and event lines. The caller puts a
// deep copy of the mission into m_mission (and its name into m_previousName; empty for a
// new one) and reads m_mission back on IDOK. A line is edited in the condition or the
// event dialog, after passing through a command of its category so that the user sees the
// category as the mission will hold it.
//
// A name is refused when a mission of the live stage or scenario set has it (other than the
// edited mission's own name), not when the list's working copy has it: two missions added
// under one new name in one run of the list are both taken, and a name given up in the
// working copy stays refused until the list is confirmed.

#include "editor/CControlPropertyDlg.h"
#include "mission/CMission.h"

class CMissionPropertyDlg : public CControlPropertyDlg {
public:
    explicit CMissionPropertyDlg(CWnd* parent = nullptr);

    CMission m_mission;

protected:
    void FillLists() override;
    // Refuses a name another mission of the stage or the scenario set has, then rebuilds
    // the mission from the lists.
    BOOL Apply() override;
    CString BrowseName(const CString& name) override;
    BOOL EditCondition(CString& category, CString& line) override;
    BOOL EditEvent(CString& category, CString& line) override;
};
