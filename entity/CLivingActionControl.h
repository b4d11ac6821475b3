#pragma once
// One control of a living's action: a list of conditions that must all hold and a list
// of events run one after another. Its run state (enabled, triggered, event cursor) is
// the only thing that changes while it runs; events may write it through the control
// they are given.
//
// Run state: armed (enabled, not triggered) -> triggered when every condition holds ->
// events run, the cursor advancing -> finished (cursor at the end, still triggered).
// CLivingAction::ResetControls re-arms it. A failing check that evaluated a one-shot
// condition disables it until then.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <memory>
#include <vector>

class CArchive;
class CConditionLiving;
class CEntityLiving;
class CEventLiving;
class CDataFileReport;
class CStdioFile;

class CLivingActionControl {
public:
    // The name of the controls that run once more when their action is left.
    static constexpr const char* kExitActionName = "[ExitAction]";

    CLivingActionControl();
    virtual ~CLivingActionControl();
    CLivingActionControl(const CLivingActionControl&) = delete;
    CLivingActionControl& operator=(const CLivingActionControl&) = delete;

    // Record: Name, Description; u32 condition count, each as category text then its
    // own record; u32 event count, the same; u32 enabled, u32 triggered, u16 cursor.
    // Loading clears first and makes each object by its category; a failed load
    // answers FALSE.
    virtual BOOL Serialize(CArchive& ar);

    // The triggered flag after checking: a disabled control answers it unchanged, a
    // triggered one stays triggered without looking at its conditions again.
    BOOL CheckConditions(float dt);
    // Runs events from the cursor while they go on; stops at one that stays.
    void RunEvents(float dt);

    // Replaces everything with copies of `other`'s names, conditions, events (through
    // the tag factories) and run state; no owner is copied.
    void CopyFrom(const CLivingActionControl& other);
    CLivingActionControl* Clone() const;  // owned by the caller
    // Deletes all conditions and events.
    void Clear();
    // Sets the owner living of every condition and event.
    void SetOwner(CEntityLiving* owner);

    // Reads the block after its "CONTROL:" line; FALSE when the file ended before the
    // name was read.
    // With `report`, the lines are read through it and each one passed over is noted in it
    // with its number and why (AddUnusable; the lines read are not counted).
    BOOL Read(CStdioFile& file, CDataFileReport* report = nullptr);
    // Writes the block from "CONTROL:" to "----- end of control.".
    void Write(CStdioFile& file) const;
    // Whether that block reads back as this control: its name and description hold no line
    // break, and no condition or event text holds one or begins with a blank.
    BOOL IsWritable() const;

    BOOL IsExitControl() const { return m_strName == kExitActionName; }

    CString GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    CString GetDescription() const { return m_strDescription; }
    void SetDescription(const char* description) { m_strDescription = description; }

    int GetConditionCount() const { return static_cast<int>(m_conditions.size()); }
    // Null outside 0..count-1.
    CConditionLiving* GetCondition(int index) const;
    // Takes ownership; null is ignored.
    void AddCondition(CConditionLiving* condition);
    int GetEventCount() const { return static_cast<int>(m_events.size()); }
    // Null outside 0..count-1.
    CEventLiving* GetEvent(int index) const;
    // Takes ownership; null is ignored.
    void AddEvent(CEventLiving* event);

    BOOL IsEnabled() const { return m_bEnabled; }
    void SetEnabled(BOOL enabled) { m_bEnabled = enabled ? TRUE : FALSE; }
    BOOL IsTriggered() const { return m_bTriggered; }
    void SetTriggered(BOOL triggered) { m_bTriggered = triggered ? TRUE : FALSE; }
    WORD GetEventCursor() const { return m_wEventCursor; }
    void SetEventCursor(WORD cursor) { m_wEventCursor = cursor; }

private:
    CString m_strName;
    CString m_strDescription;
    std::vector<std::unique_ptr<CConditionLiving>> m_conditions;
    std::vector<std::unique_ptr<CEventLiving>> m_events;
    BOOL m_bEnabled = TRUE;
    BOOL m_bTriggered = FALSE;
    WORD m_wEventCursor = 0;
};
