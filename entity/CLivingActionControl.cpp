/*
 * Gates a list of events behind a list of conditions and carries both between text files, archives
 * and copies. A frame takes two calls: CheckConditions sets the triggered flag, then RunEvents
 * moves a cursor through the events while the triggered and enabled flags both stay set. Events
 * are given the control and may rewrite this state, so the loop reads it again at each step. Text
 * and archive loading build their objects by category through the factories, but the text form
 * leaves out the flags and cursor. SetOwner has to follow a load or a copy, since neither sets an
 * owner here.
 */
#include "entity/CLivingActionControl.h"

#include "core/CDataFileReport.h"
#include "core/DataLine.h"
#include "engine/CGeneral.h"
#include "entity/CConditionLiving.h"
#include "entity/CEventLiving.h"
#include "entity/LivingCommandFactory.h"
#include "mission/CMission.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStdioFile.h"

#include <cstdint>

namespace {

// Smallest stored records: category and text strings (one length byte each) and the
// flags after them.
constexpr uint32_t kMinConditionBytes = 1 + 1 + 4 + 4;
constexpr uint32_t kMinEventBytes = 1 + 1 + 4;
// The cursor and the lists are indexed with 16 bits.
constexpr size_t kMaxCommands = 0xFFFF;

}  // namespace

CLivingActionControl::CLivingActionControl() = default;

CLivingActionControl::~CLivingActionControl() = default;

CConditionLiving* CLivingActionControl::GetCondition(int index) const
{
    if (index < 0 || index >= GetConditionCount()) {
        return nullptr;
    }
    return m_conditions[static_cast<size_t>(index)].get();
}

// The pointer is owned from here on even when the list is full: with 65535 conditions held, the
// new one is deleted and the caller is not told. SetOwner reaches what is in the list when it is
// called, so a condition added later needs another call.
void CLivingActionControl::AddCondition(CConditionLiving* condition)
{
    if (condition == nullptr) {
        return;
    }
    std::unique_ptr<CConditionLiving> owned(condition);
    if (m_conditions.size() < kMaxCommands) {
        m_conditions.push_back(std::move(owned));
    }
}

CEventLiving* CLivingActionControl::GetEvent(int index) const
{
    if (index < 0 || index >= GetEventCount()) {
        return nullptr;
    }
    return m_events[static_cast<size_t>(index)].get();
}

// Takes over and drops like AddCondition. The limit also keeps the end position within the
// cursor's range: a full list of 65535 events finishes with the cursor at 65535, the largest
// 16-bit value.
void CLivingActionControl::AddEvent(CEventLiving* event)
{
    if (event == nullptr) {
        return;
    }
    std::unique_ptr<CEventLiving> owned(event);
    if (m_events.size() < kMaxCommands) {
        m_events.push_back(std::move(owned));
    }
}

// Names, flags and cursor stay as they were. With no events left, RunEvents does nothing whatever
// the cursor holds.
void CLivingActionControl::Clear()
{
    m_conditions.clear();
    m_events.clear();
}

void CLivingActionControl::SetOwner(CEntityLiving* owner)
{
    for (const auto& condition : m_conditions) {
        condition->SetOwnerLiving(owner);
    }
    for (const auto& event : m_events) {
        event->SetOwnerLiving(owner);
    }
}

BOOL CLivingActionControl::CheckConditions(float dt)
{
    // A control can be disabled and still triggered; the answer is then TRUE, yet RunEvents runs
    // nothing because it tests both flags.
    if (!m_bEnabled) {
        return m_bTriggered;
    }
    if (m_bTriggered) {
        return TRUE;
    }
    // Starts out true, so a control with no conditions, or with skipped ones alone, triggers at
    // its first check.
    m_bTriggered = TRUE;
    BOOL oneShotSeen = FALSE;
    for (const auto& condition : m_conditions) {
        if (condition->IsSkipped()) {
            continue;
        }
        // Read before evaluating: "[OneShot]" raises its flag on its first evaluation,
        // so the first check never disables the control.
        if (condition->IsOneShot()) {
            oneShotSeen = TRUE;
        }
        if (!condition->Evaluate(dt)) {
            m_bTriggered = FALSE;
            // Conditions behind a failing one are neither evaluated nor asked whether they are
            // one-shot, so the order of the list decides whether this check can disable the
            // control.
            break;
        }
    }
    // With "[OneShot]" first and a failing condition second, the first check reads the one-shot
    // flag as clear and leaves the control armed. The second check finds it raised, and if a
    // condition fails again the control is disabled.
    if (!m_bTriggered && oneShotSeen) {
        m_bEnabled = FALSE;
    }
    return m_bTriggered;
}

void CLivingActionControl::RunEvents(float dt)
{
    int steps = 0;
    while (m_bEnabled && m_bTriggered && m_wEventCursor < m_events.size()) {
        if (steps >= CMission::MaxEventSteps) {
            // Events that keep moving the cursor back go on next frame.
            CString message;
            message.Format("Living control %s took more than %d steps in one frame, stopped",
                           m_strName.GetString(), CMission::MaxEventSteps);
            CGeneral::GetInstance()->AddMessage(message);
            return;
        }
        // Skipped events count as steps too, so a loop made up of them still meets the limit.
        ++steps;
        CEventLiving* event = m_events[m_wEventCursor].get();
        int goOn = 1;
        if (!event->IsSkipped()) {
            goOn = event->ExecuteLiving(dt, this);
        }
        // The cursor stays on this event without a Reset, so the next call runs the same event
        // again with the state it has built up.
        if (goOn == 0) {
            return;
        }
        // An event that cleared the triggered flag ("[Continue]") keeps the cursor.
        if (m_bTriggered) {
            // The step is added to whatever cursor the event left behind. If event 4 sets it to 1,
            // event 2 runs next; if it sets 65535, the 16-bit value wraps and event 0 runs next.
            ++m_wEventCursor;
            if (m_wEventCursor < m_events.size()) {
                // Resetting on arrival lets an event run afresh when the cursor has been moved
                // back. Event 0 gets no Reset when the control triggers, because the cursor is
                // already there.
                m_events[m_wEventCursor]->Reset();
            }
        }
    }
}

void CLivingActionControl::CopyFrom(const CLivingActionControl& other)
{
    // Clear would otherwise empty the source before it is copied.
    if (&other == this) {
        return;
    }
    Clear();
    m_strName = other.m_strName;
    m_strDescription = other.m_strDescription;
    for (const auto& condition : other.m_conditions) {
        AddCondition(CloneLivingCondition(*condition));
    }
    for (const auto& event : other.m_events) {
        AddEvent(CloneLivingEvent(*event));
    }
    // A control copied halfway through its events goes on from the same place: cursor 2 stays 2.
    m_bEnabled = other.m_bEnabled;
    m_bTriggered = other.m_bTriggered;
    m_wEventCursor = other.m_wEventCursor;
}

CLivingActionControl* CLivingActionControl::Clone() const
{
    auto* copy = new CLivingActionControl;
    copy->CopyFrom(*this);
    return copy;
}

// Each loop starts where the one before stopped, so the headings must come in the order
// CONDITION:, EVENT:, end line. If the file ends after the name, the answer is still TRUE with
// what was read so far.
BOOL CLivingActionControl::Read(CStdioFile& file, CDataFileReport* report)
{
    Clear();
    CString line;
    if (!CDataFileReport::ReadNumberedLine(report, file, line, TRUE)) {
        return FALSE;
    }
    m_strName = StripQuotes(line);
    if (CDataFileReport::ReadNumberedLine(report, file, line, TRUE)) {
        m_strDescription = StripQuotes(line);
    }
    // Anything up to "CONDITION:" is passed over.
    while (CDataFileReport::ReadNumberedLine(report, file, line, TRUE) && line != "CONDITION:") {
        CDataFileReport::NotePassedOver(report, line, "before CONDITION:");
    }
    while (CDataFileReport::ReadNumberedLine(report, file, line, TRUE) && line != "EVENT:") {
        CString tag;
        CString text;
        // A line that does not split and a tag the factory does not know both give null; the empty
        // tag picks the wording of the note below.
        CConditionLiving* condition = SplitTaggedLine(line, tag, text) ? CreateLivingCondition(tag) : nullptr;
        if (condition != nullptr) {
            condition->SetText(text);
            AddCondition(condition);
        } else {
            CDataFileReport::NotePassedOver(report, line, tag.IsEmpty() ? CString("condition without a tag") : "unknown condition " + tag);
        }
    }
    // Any line beginning with a dash closes the block; the words after it are not compared.
    while (CDataFileReport::ReadNumberedLine(report, file, line, TRUE) && line.GetAt(0) != '-') {
        CString tag;
        CString text;
        CEventLiving* event = SplitTaggedLine(line, tag, text) ? CreateLivingEvent(tag) : nullptr;
        if (event != nullptr) {
            event->SetText(text);
            AddEvent(event);
        } else {
            CDataFileReport::NotePassedOver(report, line, tag.IsEmpty() ? CString("event without a tag") : "unknown event " + tag);
        }
    }
    return TRUE;
}

// Both headings are written even for empty lists, because Read looks for them. IsWritable is not
// asked here, so a caller who needs the block to read back must ask it first.
void CLivingActionControl::Write(CStdioFile& file) const
{
    file.WriteString("CONTROL:\n");
    file.WriteString(QuoteString(m_strName) + "\n");
    file.WriteString(QuoteString(m_strDescription) + "\n");
    file.WriteString("CONDITION:\n");
    for (const auto& condition : m_conditions) {
        condition->Write(file);
    }
    file.WriteString("EVENT:\n");
    for (const auto& event : m_events) {
        event->Write(file);
    }
    file.WriteString("----- end of control.\n");
}

BOOL CLivingActionControl::IsWritable() const
{
    if (!IsOneLineText(m_strName) || !IsOneLineText(m_strDescription)) {
        return FALSE;
    }
    for (const auto& condition : m_conditions) {
        if (!IsTaggedLineText(condition->GetText())) {
            return FALSE;
        }
    }
    for (const auto& event : m_events) {
        if (!IsTaggedLineText(event->GetText())) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CLivingActionControl::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << m_strDescription;
        ar << static_cast<uint32_t>(m_conditions.size());
        for (const auto& condition : m_conditions) {
            // The category goes ahead of the object's own record because loading has to choose the
            // class before it can call that object's Serialize.
            ar << condition->GetCategory();
            condition->Serialize(ar);
        }
        ar << static_cast<uint32_t>(m_events.size());
        for (const auto& event : m_events) {
            ar << event->GetCategory();
            event->Serialize(ar);
        }
        ar << static_cast<uint32_t>(m_bEnabled) << static_cast<uint32_t>(m_bTriggered)
           << m_wEventCursor;
        return !ar.IsFailed();
    }

    Clear();
    ar >> m_strName >> m_strDescription;
    uint32_t count = 0;
    // The limit is checked here because the push_back below bypasses the one in AddCondition.
    if (!ar.ReadCount(count, kMinConditionBytes) || count > kMaxCommands) {
        return FALSE;
    }
    for (uint32_t i = 0; i < count; ++i) {
        CString category;
        ar >> category;
        // A category without a class has a record of unknown length: the load fails.
        std::unique_ptr<CConditionLiving> condition(CreateLivingCondition(category));
        if (condition == nullptr || !condition->Serialize(ar)) {
            // The names and the conditions loaded so far stay in place, so after FALSE the control
            // holds part of a record.
            return FALSE;
        }
        m_conditions.push_back(std::move(condition));
    }
    if (!ar.ReadCount(count, kMinEventBytes) || count > kMaxCommands) {
        return FALSE;
    }
    for (uint32_t i = 0; i < count; ++i) {
        CString category;
        ar >> category;
        std::unique_ptr<CEventLiving> event(CreateLivingEvent(category));
        if (event == nullptr || !event->Serialize(ar)) {
            return FALSE;
        }
        m_events.push_back(std::move(event));
    }
    uint32_t enabled = 0;
    uint32_t triggered = 0;
    // The cursor is not compared with the event count here. RunEvents does that, so a cursor at or
    // past the end runs nothing.
    ar >> enabled >> triggered >> m_wEventCursor;
    m_bEnabled = enabled != 0 ? TRUE : FALSE;
    m_bTriggered = triggered != 0 ? TRUE : FALSE;
    return !ar.IsFailed();
}
