#pragma once
// The "<MissionFile>" event: "[Load], file" runs an event-script file (one event line
// per line, found in the "demo" folders and then the data roots) as a private
// sub-mission until all its events are done. A finished file is read again the next
// time the event runs.

#include "engine/CEvent.h"

#include <cstdint>
#include <span>

class CMission;

class CEventMissionFile : public CEvent {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEventMissionFile();
    ~CEventMissionFile() override;

    // The base copy, the loaded flag, the argument list, a deep copy of the sub-mission
    // and the value.
    void CopyFrom(const CEvent& other) override;
    CEvent* Clone() const override;
    // The event record, the argument list (string array), the sub-mission's record, the
    // loaded flag and the value (32-bit each). A failed load answers FALSE.
    BOOL Serialize(CArchive& ar) override;
    CString GetCategory() const override;
    BOOL Execute(float dt) override;
    // Clears the loaded flag, so that the next run reads the file afresh.
    void Reset() override;

    // Fills the sub-mission from the file; a file that is not found leaves it empty.
    void LoadFile(const char* name);

    BOOL IsLoaded() const { return m_bLoaded; }
    const CMission* GetSubMission() const { return m_pSubMission; }

private:
    BOOL m_bLoaded = FALSE;
    CStringArray m_arguments;     // never filled; kept by copy and archive
    int32_t m_nValue = 0;         // always 0; kept by copy and archive
    CMission* m_pSubMission;      // owned
    BOOL m_bNestingReported = FALSE;
};
