#pragma once
// One mission: its name, its comment and its condition and event lines. The caller puts a
// deep copy of the mission into m_mission (and its name into m_previousName; empty for a
// new one) and reads m_mission back on IDOK. A line is edited in the condition or the
// event dialog, after passing through a command of its category so that the user sees the
// category as the mission will hold it.
//
// A name other than m_previousName is refused when another mission has it: opened from a
// mission list, one of the list's names in use (CMissionEntryDlg::NamesInUse); opened alone,
// a mission of either live set. The mission's own name is never refused.

#include "editor/CControlPropertyDlg.h"
#include "mission/CMission.h"

class CMissionPropertyDlg : public CControlPropertyDlg {
public:
    explicit CMissionPropertyDlg(CWnd* parent = nullptr);

    CMission m_mission;

protected:
    void FillLists() override;
    // Refuses a name another mission has (see above), then rebuilds the mission from the
    // lists.
    BOOL Apply() override;
    CString BrowseName(const CString& name) override;
    BOOL EditCondition(CString& category, CString& line) override;
    BOOL EditEvent(CString& category, CString& line) override;
};
