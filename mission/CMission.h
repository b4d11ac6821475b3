#pragma once
// One named script of the story: conditions and events. While enabled, its conditions
// are checked once a frame until they all hold at one check; then its events run in
// order within a frame until one waits, and the next frame carries on from that event.
// When the last event is done the mission is complete until it is reset.
//
// Run safety: one RunEvents call takes at most MaxEventSteps event steps (a jump loop
// without a wait stops for the frame with a message line naming the mission). While the
// mission is running, Clear keeps the old commands alive until the step ends and Reset
// takes effect after the running event's step, so an event may restart or clear its own
// mission (directly or from a macro's sub-mission) without being deleted under itself.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <vector>

class CArchive;
class CCondition;
class CEvent;
class CDataFileReport;
class CStdioFile;

class CMission {
public:
    // Event steps one RunEvents call may take before it stops for the frame.
    static constexpr int MaxEventSteps = 4096;
    // The current-event index is 16-bit: AddEvent refuses events past this count.
    static constexpr int MaxEvents = 65535;
    // Sub-missions (macros, event files) may nest this deep inside running missions;
    // the commands that start sub-missions ask GetRunNesting() before they start one.
    static constexpr int MaxNesting = 16;

    CMission() = default;
    virtual ~CMission();
    CMission(const CMission&) = delete;
    CMission& operator=(const CMission&) = delete;

    // The saved-game record: name, enabled, comment, conditions met, current event
    // (u16), status, then conditions and events, each as its category tag and its own
    // record. A failed load answers FALSE (the mission is then not to be used).
    virtual BOOL Serialize(CArchive& ar);

    // Deletes every event and condition and empties the status; the rest stays.
    void Clear();
    // Clear, then a deep copy of the other mission (run state included); cloned events
    // are owned by this mission.
    void CopyFrom(const CMission& other);
    // Resets every event, conditions not met, first event current, status empty. The
    // enabled flag and the one-shot flags stay.
    void Reset();

    void AddCondition(CCondition* condition);
    // Takes the event and makes this mission its owner. Past MaxEvents the event is
    // deleted with a message line and FALSE is answered.
    BOOL AddEvent(CEvent* event);
    CCondition* GetCondition(int index) const;   // null outside the list
    CEvent* GetEvent(int index) const;           // null outside the list
    int GetConditionCount() const { return static_cast<int>(m_conditions.size()); }
    int GetEventCount() const { return static_cast<int>(m_events.size()); }

    // Checks the conditions of an enabled mission not yet met; answers the met flag. A
    // failing check after an evaluated one-shot condition aborts the mission.
    BOOL CheckConditions(float dt);
    // Runs events of an enabled mission whose conditions are met; TRUE when complete.
    BOOL RunEvents(float dt);
    // Makes the event whose text is ":" + label + ":" current and answers TRUE. With no
    // such event nothing changes, a message line names the label, the source and the
    // mission (once a stage), and FALSE is answered.
    BOOL JumpToLabel(const char* label);

    // The body of the mission file: name and comment lines, "CONDITION:", conditions,
    // "EVENT:", events, an empty line.
    void WriteText(CStdioFile& file) const;
    // Whether those lines read back as this mission: no text holds a line break, and no
    // condition or event text begins with a blank, but a macro event's, which is written as
    // its "@" line ("@ hello") (name and comment are read as whole lines, so a quote in them
    // reads back as it is).
    BOOL IsWritable() const;
    // Reads the rest of a mission from the file, after the name line (already taken):
    // comment, lines up to "CONDITION:", conditions, then events up to an empty line.
    // Answers whether its "CONDITION:" line came. Each data line read is counted in
    // `report`, when given: as unusable when it is dropped before "CONDITION:" (the comment
    // too, when that line never comes) or its tag names no command.
    BOOL Parse(CStdioFile& file, CDataFileReport* report = nullptr);

    CString GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    CString GetComment() const { return m_strComment; }
    void SetComment(const char* comment) { m_strComment = comment; }
    BOOL IsEnabled() const { return m_bEnabled; }
    void SetEnabled(BOOL enabled) { m_bEnabled = enabled ? TRUE : FALSE; }
    BOOL IsConditionsMet() const { return m_bConditionsMet; }
    int GetCurrentEvent() const { return m_nCurrentEvent; }
    CString GetStatus() const { return m_strStatus; }
    // Where the mission's lines came from (its file, or the macro), for message lines only:
    // not saved, copied by CopyFrom.
    CString GetSource() const { return m_strSource; }
    void SetSource(const char* source) { m_strSource = source; }
    // The mission is inside CheckConditions or RunEvents now.
    BOOL IsRunning() const { return m_nRunDepth > 0; }

    // How many RunEvents calls, of any missions, are on the stack now.
    static int GetRunNesting();

private:
    void ApplyReset();
    void FinishRun();          // leaving a run: pending reset, then retired commands
    void DeleteRetired();

    CString m_strName;
    CString m_strComment;
    BOOL m_bEnabled = FALSE;
    std::vector<CCondition*> m_conditions;
    std::vector<CEvent*> m_events;
    BOOL m_bConditionsMet = FALSE;
    WORD m_nCurrentEvent = 0;
    CString m_strStatus;
    CString m_strSource;

    // Run safety (not saved).
    int m_nRunDepth = 0;
    bool m_bResetPending = false;
    bool m_bBudgetReported = false;
    bool m_bOverflowReported = false;
    std::vector<CCondition*> m_retiredConditions;
    std::vector<CEvent*> m_retiredEvents;
};
