#pragma once
// One script event: the command text of a line (keyword and arguments, without the
// category tag), a skip flag set by the mission editor and the mission that holds it
// (not owned; null for an event run on its own). Execute answers TRUE when the event is
// done and FALSE when it must run again on a later frame. Missions and the control
// scripts of livings derive their events from it: override Clone, GetCategory and
// Execute, Reset when the event keeps per-run state, and CopyFrom/Serialize only to add
// fields (call the base first, then append the added fields after the base record).
//
// A new event class is made by its category tag through CreateEvent
// (ScriptCommandFactory.h); its row lives in the table of ScriptCommandFactory.cpp.

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

class CArchive;
class CMission;
class CStdioFile;

class CEvent {
public:
    CEvent() = default;
    virtual ~CEvent() = default;
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Copies owner, text and skip flag.
    virtual void CopyFrom(const CEvent& other);
    // A new object of the same class holding a copy (owned by the caller); the owner is
    // kept until the mission that takes the copy sets its own. The base answers null.
    // Subclasses: `auto* copy = new CMine; copy->CopyFrom(*this); return copy;`
    virtual CEvent* Clone() const;
    // Record: text (string), skip flag (32-bit); the owner is not stored (the loading
    // mission sets it). A failed load answers FALSE.
    virtual BOOL Serialize(CArchive& ar);
    // The category tag written back to mission files and archives; "" for the base.
    virtual CString GetCategory() const;
    // Runs one step with the frame's time step in seconds: TRUE done, FALSE wait.
    virtual BOOL Execute(float dt) = 0;
    // Re-arms per-run state (timers, started flags). The mission calls it when the event
    // becomes current and when the mission is reset.
    virtual void Reset() {}

    CMission* GetOwner() const { return m_pOwner; }
    void SetOwner(CMission* owner) { m_pOwner = owner; }
    CString GetText() const { return m_strText; }
    void SetText(const char* text) { m_strText = text; }
    BOOL IsSkipped() const { return m_bSkip; }
    void SetSkip(BOOL skip) { m_bSkip = skip ? TRUE : FALSE; }

    // One mission-file line: "<tag>, text".
    void Write(CStdioFile& file) const;

protected:
    // The text split at ";" and "," with double quotes grouping; answers the field count.
    // The first field is the keyword. Split afresh on every run: editors replace texts.
    int SplitText(CStringArray& fields) const;

    CMission* m_pOwner = nullptr;
    CString m_strText;
    BOOL m_bSkip = FALSE;
};
