#include "mission/CMission.h"

#include "core/CDataFileReport.h"
#include "core/CRecordNesting.h"
#include "core/DataLine.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStdioFile.h"

#include <vector>

namespace {

// RunEvents calls on the stack, over all missions (sub-missions run inside events).
int g_runNesting = 0;
// Mission records being loaded on this thread (a sub-mission's record is inside its event's).
thread_local int g_loadDepth = 0;

// The least bytes of a command record with its tag: tag and text lengths, 32-bit flags.
constexpr uint64_t kMinConditionBytes = 1 + 1 + 4 + 4;
constexpr uint64_t kMinEventBytes = 1 + 1 + 4;

// A loaded count: negative is none; more than the bytes left can hold fails the load.
bool ReadBoundedCount(CArchive& ar, uint64_t minBytesEach, int32_t& count)
{
    ar >> count;
    if (ar.IsFailed())
        return false;
    if (count <= 0) {
        count = 0;
        return true;
    }
    return static_cast<uint64_t>(count) <= ar.GetBytesLeft() / minBytesEach;
}

// A macro event whose text begins with a blank: after a tag's comma the reader would drop
// the blank, so the event is written as the "@" line it is read from ("@ hello" is a macro
// event of text " hello"), which gives the text back whole.
bool IsAtLineMacro(const CEvent& event)
{
    const CString text = event.GetText();
    if (text.IsEmpty() || event.GetCategory() != "<Macro>")
        return false;
    const char first = text.View().front();
    return first == ' ' || (first >= '\t' && first <= '\r');
}

}  // namespace

CMission::~CMission()
{
    for (CEvent* event : m_events)
        delete event;
    for (CCondition* condition : m_conditions)
        delete condition;
    DeleteRetired();
}

int CMission::GetRunNesting()
{
    return g_runNesting;
}

void CMission::Clear()
{
    if (m_nRunDepth > 0) {
        // A command of this mission may be running right now: keep the old commands
        // alive until the run ends.
        m_retiredEvents.insert(m_retiredEvents.end(), m_events.begin(), m_events.end());
        m_retiredConditions.insert(m_retiredConditions.end(), m_conditions.begin(),
                                   m_conditions.end());
    } else {
        for (CEvent* event : m_events)
            delete event;
        for (CCondition* condition : m_conditions)
            delete condition;
    }
    m_events.clear();
    m_conditions.clear();
    m_strStatus.Empty();
    m_bOverflowReported = false;
}

void CMission::DeleteRetired()
{
    for (CEvent* event : m_retiredEvents)
        delete event;
    for (CCondition* condition : m_retiredConditions)
        delete condition;
    m_retiredEvents.clear();
    m_retiredConditions.clear();
}

void CMission::CopyFrom(const CMission& other)
{
    if (&other == this)
        return;
    Clear();
    m_strName = other.m_strName;
    m_bEnabled = other.m_bEnabled;
    m_strComment = other.m_strComment;
    m_bConditionsMet = other.m_bConditionsMet;
    m_nCurrentEvent = other.m_nCurrentEvent;
    m_strStatus = other.m_strStatus;
    m_strSource = other.m_strSource;
    for (const CCondition* condition : other.m_conditions) {
        if (CCondition* copy = condition->Clone())
            AddCondition(copy);
    }
    for (const CEvent* event : other.m_events) {
        if (CEvent* copy = event->Clone())
            AddEvent(copy);
    }
}

void CMission::Reset()
{
    if (m_nRunDepth > 0) {
        // Resetting the events now could delete the one that runs (a macro's
        // sub-mission); the reset happens as soon as the running step is over.
        m_bResetPending = true;
        return;
    }
    ApplyReset();
}

void CMission::ApplyReset()
{
    m_bResetPending = false;
    for (size_t i = 0; i < m_events.size(); ++i) {
        if (m_events[i])
            m_events[i]->Reset();
    }
    m_bConditionsMet = FALSE;
    m_nCurrentEvent = 0;
    m_strStatus.Empty();
    m_bBudgetReported = false;
}

void CMission::FinishRun()
{
    --m_nRunDepth;
    if (m_nRunDepth > 0)
        return;
    if (m_bResetPending)
        ApplyReset();
    DeleteRetired();
}

void CMission::AddCondition(CCondition* condition)
{
    if (condition)
        m_conditions.push_back(condition);
}

BOOL CMission::AddEvent(CEvent* event)
{
    if (!event)
        return FALSE;
    if (m_events.size() >= static_cast<size_t>(MaxEvents)) {
        delete event;
        if (!m_bOverflowReported) {
            m_bOverflowReported = true;
            CString line;
            line.Format("Mission %s : more than %d events, the rest is ignored",
                        m_strName.GetString(), MaxEvents);
            CGeneral::GetInstance()->AddMessage(line);
        }
        return FALSE;
    }
    event->SetOwner(this);
    m_events.push_back(event);
    return TRUE;
}

CCondition* CMission::GetCondition(int index) const
{
    if (index < 0 || index >= GetConditionCount())
        return nullptr;
    return m_conditions[static_cast<size_t>(index)];
}

CEvent* CMission::GetEvent(int index) const
{
    if (index < 0 || index >= GetEventCount())
        return nullptr;
    return m_events[static_cast<size_t>(index)];
}

BOOL CMission::CheckConditions(float dt)
{
    if (!m_bEnabled)
        return m_bConditionsMet;
    if (m_bConditionsMet)
        return TRUE;

    ++m_nRunDepth;
    m_bConditionsMet = TRUE;
    bool oneShot = false;
    for (size_t i = 0; i < m_conditions.size(); ++i) {
        CCondition* condition = m_conditions[i];
        if (!condition || condition->IsSkipped())
            continue;
        // Asked before the evaluation: "[OneShot]" raises its flag when evaluated, so a
        // mission survives the check in which that happens for the first time.
        if (condition->IsOneShot())
            oneShot = true;
        if (!condition->Evaluate(dt)) {
            m_strStatus = condition->GetText();
            m_bConditionsMet = FALSE;
            break;
        }
    }
    if (!m_bConditionsMet && oneShot) {
        m_strStatus = "(abort)";
        m_bEnabled = FALSE;
    }
    const BOOL met = m_bConditionsMet;
    FinishRun();
    return met && m_bConditionsMet;
}

BOOL CMission::RunEvents(float dt)
{
    if (!m_bEnabled || !m_bConditionsMet)
        return FALSE;

    ++m_nRunDepth;
    ++g_runNesting;
    BOOL answer = FALSE;
    int steps = 0;
    for (;;) {
        if (!m_bEnabled || !m_bConditionsMet) {
            answer = FALSE;
            break;
        }
        if (m_nCurrentEvent >= m_events.size()) {
            m_strStatus = "(complete)";
            answer = TRUE;
            break;
        }
        if (steps >= MaxEventSteps) {
            // A jump loop without a wait: stop for this frame, same event next frame.
            if (!m_bBudgetReported) {
                m_bBudgetReported = true;
                CString line;
                line.Format("Mission %s : more than %d event steps in one frame, stopped",
                            m_strName.GetString(), MaxEventSteps);
                CGeneral::GetInstance()->AddMessage(line);
            }
            answer = FALSE;
            break;
        }
        ++steps;

        CEvent* event = m_events[m_nCurrentEvent];
        BOOL done = TRUE;
        if (event && !event->IsSkipped()) {
            m_strStatus = event->GetText();
            done = event->Execute(dt);
        }
        // A reset asked for during the step takes effect now that the step is over.
        if (m_bResetPending && m_nRunDepth == 1)
            ApplyReset();
        if (!done) {
            answer = FALSE;
            break;
        }
        if (m_bConditionsMet) {
            ++m_nCurrentEvent;
            if (CEvent* next = GetEvent(m_nCurrentEvent))
                next->Reset();
        }
    }
    --g_runNesting;
    FinishRun();
    return answer;
}

BOOL CMission::JumpToLabel(const char* label)
{
    CString target;
    target.Format(":%s:", label ? label : "");
    for (size_t i = 0; i < m_events.size(); ++i) {
        if (m_events[i] && m_events[i]->GetText() == target) {
            m_nCurrentEvent = static_cast<WORD>(i);
            return TRUE;
        }
    }
    // A misspelt label would otherwise go unnoticed: the script just goes another way.
    CString line;
    if (m_strSource.IsEmpty())
        line.Format("Label not found : %s [%s]", label ? label : "", m_strName.GetString());
    else
        line.Format("Label not found : %s (%s) [%s]", label ? label : "", m_strSource.GetString(),
                    m_strName.GetString());
    CGeneral::GetInstance()->AddMessageOnce(line);
    return FALSE;
}

void CMission::WriteText(CStdioFile& file) const
{
    CString head;
    head.Format("%s\n%s\n", QuoteString(m_strName).GetString(),
                QuoteString(m_strComment).GetString());
    file.WriteString(head);
    file.WriteString("CONDITION:\n");
    for (const CCondition* condition : m_conditions)
        condition->Write(file);
    file.WriteString("EVENT:\n");
    for (const CEvent* event : m_events) {
        if (IsAtLineMacro(*event))
            file.WriteString(CString("@") + event->GetText() + "\n");
        else
            event->Write(file);
    }
    file.WriteString("\n");
}

BOOL CMission::IsWritable() const
{
    if (!IsOneLineText(m_strName) || !IsOneLineText(m_strComment))
        return FALSE;
    for (const CCondition* condition : m_conditions) {
        if (!IsTaggedLineText(condition->GetText()))
            return FALSE;
    }
    for (const CEvent* event : m_events) {
        if (IsAtLineMacro(*event) ? !IsOneLineText(event->GetText()) : !IsTaggedLineText(event->GetText()))
            return FALSE;
    }
    return TRUE;
}

namespace {

// Why a condition or event line with this tag and text does nothing; null when it does.
CString UnknownCommandReason(const char* what, BOOL knownTag, const CString& tag, const CString& keyword)
{
    CString reason;
    if (CDataFileReport::HoldsControlBytes(tag) || CDataFileReport::HoldsControlBytes(keyword))
        reason = "bytes that are no text";
    else if (!knownTag && tag.IsEmpty())
        reason.Format("%s without a tag", what);
    else if (!knownTag)
        reason.Format("unknown %s %s", what, tag.GetString());
    else if (!keyword.IsEmpty())
        reason.Format("unknown keyword %s", keyword.GetString());
    return reason;
}

}  // namespace

BOOL CMission::Parse(CStdioFile& file, CDataFileReport* report)
{
    // Each line is tallied with its number: one that does nothing is named with why.
    const auto read = [&](CString& line) {
        return CDataFileReport::ReadNumberedLine(report, file, line, FALSE);
    };
    const auto number = [&]() { return report != nullptr ? report->GetLineNumber() : 0; };
    const auto tally = [report](int at, const CString& reason) {
        if (report == nullptr)
            return;
        if (reason.IsEmpty())
            report->AddUsable();
        else
            report->AddUnusable(at, reason);
    };
    CString line;
    if (!read(line))
        return FALSE;
    m_strComment = StripQuotes(line);
    // The comment line is of use only when "CONDITION:" comes; what is dropped before it never is.
    const bool hasComment = !line.IsEmpty();
    const int commentLine = number();
    std::vector<int> dropped;
    do {
        if (!read(line)) {
            if (hasComment)
                tally(commentLine, "no CONDITION: after it");
            for (const int at : dropped)
                tally(at, "no CONDITION: after it");
            return FALSE;
        }
        if (!line.IsEmpty() && line != "CONDITION:")
            dropped.push_back(number());
    } while (line != "CONDITION:");
    if (hasComment)
        tally(commentLine, CString());
    for (const int at : dropped)
        tally(at, "before CONDITION:");
    tally(number(), CString());

    CStringArray fields;
    for (;;) {
        if (!read(line) || line.IsEmpty())
            return TRUE;
        if (line == "EVENT:") {
            tally(number(), CString());
            break;
        }
        CString tag;
        CString text;
        // A line that ends at the tag's comma is a condition of that tag with an empty text,
        // as the writer puts one; a lone field is both tag and text.
        if (!SplitTaggedLine(line, tag, text) && SplitFields(line, fields, ",", TRUE) == 1) {
            tag = fields[0];
            text = fields[0];
        }
        const BOOL known = IsConditionTag(tag);
        tally(number(), UnknownCommandReason("condition", known, tag, FindUnknownConditionKeyword(tag, text)));
        CCondition* condition = CreateCondition(tag);
        condition->SetText(text);
        AddCondition(condition);
    }

    for (;;) {
        if (!read(line) || line.IsEmpty())
            return TRUE;
        CString tag;
        CString text;
        // A line that ends at the tag's comma ("<Camera>, ", as an event of empty text is
        // written) keeps its tag; a line without that comma has neither.
        SplitTaggedLine(line, tag, text);
        if (line[0] == '@') {
            tag = "@";
            text = line.Mid(1);
        }
        const BOOL known = IsEventTag(tag);
        tally(number(), UnknownCommandReason("event", known, tag, FindUnknownEventKeyword(tag, text)));
        CEvent* event = CreateEvent(tag);
        event->SetText(text);
        AddEvent(event);
    }
}

BOOL CMission::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << static_cast<int32_t>(m_bEnabled) << m_strComment
           << static_cast<int32_t>(m_bConditionsMet) << static_cast<WORD>(m_nCurrentEvent)
           << m_strStatus;
        ar << static_cast<uint32_t>(m_conditions.size());
        for (CCondition* condition : m_conditions) {
            ar << condition->GetCategory();
            if (!condition->Serialize(ar))
                return FALSE;
        }
        ar << static_cast<uint32_t>(m_events.size());
        for (CEvent* event : m_events) {
            ar << event->GetCategory();
            if (!event->Serialize(ar))
                return FALSE;
        }
        return !ar.IsFailed();
    }

    const CRecordNesting level(g_loadDepth);
    if (!level.IsAllowed())
        return FALSE;
    Clear();
    int32_t enabled = 0;
    int32_t met = 0;
    WORD current = 0;
    ar >> m_strName >> enabled >> m_strComment >> met >> current >> m_strStatus;
    m_bEnabled = enabled;
    m_bConditionsMet = met;
    m_nCurrentEvent = current;

    int32_t count = 0;
    if (!ReadBoundedCount(ar, kMinConditionBytes, count))
        return FALSE;
    for (int32_t i = 0; i < count; ++i) {
        CString tag;
        ar >> tag;
        CCondition* condition = CreateCondition(tag);
        if (!condition->Serialize(ar)) {
            delete condition;
            return FALSE;
        }
        AddCondition(condition);
    }
    if (!ReadBoundedCount(ar, kMinEventBytes, count))
        return FALSE;
    for (int32_t i = 0; i < count; ++i) {
        CString tag;
        ar >> tag;
        CEvent* event = CreateEvent(tag);
        if (!event->Serialize(ar)) {
            delete event;
            return FALSE;
        }
        AddEvent(event);
    }
    return !ar.IsFailed();
}
