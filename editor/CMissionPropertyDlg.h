#pragma once
// One mission: its name, its comment and its condition and event lines. The caller puts a
// deep copy of the mission into m_mission (and its name into m_previousName; empty for a
// new one) and reads m_mission back on IDOK. A line is edited in the condition or the
// event dialog, after passing through a command of its category so that the user sees the
// category as the mission will hold it.
//
// Opened from a mission list, a name is refused as the list rules it (CMissionEntryDlg::
// CheckName: another mission of its working copy, or of the other live set unless each set
// keeps its own of that name). Opened alone, a name that a mission of either live set has
// (other than the edited mission's own name) is refused.

#include "editor/CControlPropertyDlg.h"
#include "mission/CMission.h"

class CMissionPropertyDlg : public CControlPropertyDlg {
public:
    explicit CMissionPropertyDlg(CWnd* parent = nullptr);

    CMission m_mission;
    // The mission's index in the open list's working copy; -1 for a new mission.
    int m_entryIndex = -1;

protected:
    void FillLists() override;
    // Refuses a name another mission has (see above), then rebuilds the mission from the
    // lists.
    BOOL Apply() override;
    CString BrowseName(const CString& name) override;
    BOOL EditCondition(CString& category, CString& line) override;
    BOOL EditEvent(CString& category, CString& line) override;
};
