#pragma once
// One mission: its name, its comment and its condition and event lines. The caller puts a
// deep copy of the mission into m_mission (and its name into m_previousName; empty for a
// new one) and reads m_mission back on IDOK. A line is edited in the condition or the
// event dialog, after passing through a command of its category so that the user sees the
// category as the mission will hold it.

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
