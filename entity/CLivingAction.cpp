/*
 * Holds a named action as an ordered list of controls, and runs, edits, copies, loads and saves
 * that list. RunControls lets each control check its conditions and then run its events, in list
 * order, and stops as soon as the owner's action name has changed. The action owns its controls
 * but only points to its owner, which must be set before the run methods do anything. The text
 * form (Read, Write) and the archive form (Serialize) both hold the four strings first and the
 * controls after them.
 */
#include "entity/CLivingAction.h"

#include "core/CDataFileReport.h"
#include "core/DataLine.h"
#include "entity/CAction.h"
#include "entity/CEntityLiving.h"
#include "entity/CLivingActionControl.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStdioFile.h"

#include <algorithm>
#include <cstdint>

namespace {

// Name and description strings, both counts, the flags and the cursor.
constexpr uint32_t kMinControlBytes = 1 + 1 + 4 + 4 + 4 + 4 + 2;
// AddControl and InsertControl refuse to grow the list past this, and Serialize rejects a stored
// count above it.
constexpr size_t kMaxControls = 0xFFFF;

}  // namespace

CLivingAction::CLivingAction()
    : m_strCategory("Stand")
{
}

CLivingAction::~CLivingAction() = default;

// The action keeps ownership; the pointer is dead once the control is removed or the list is
// cleared.
CLivingActionControl* CLivingAction::GetControl(int index) const
{
    if (index < 0 || index >= GetControlCount()) {
        return nullptr;
    }
    return m_controls[static_cast<size_t>(index)].get();
}

// Ownership passes with the call, even when the list is full: the control is then deleted on
// return, so the caller must not use the pointer again without checking. The owner is not handed
// on to it here.
void CLivingAction::AddControl(CLivingActionControl* control)
{
    if (control == nullptr) {
        return;
    }
    std::unique_ptr<CLivingActionControl> owned(control);
    if (m_controls.size() < kMaxControls) {
        m_controls.push_back(std::move(owned));
    }
}

void CLivingAction::InsertControl(int index, CLivingActionControl* control)
{
    if (control == nullptr) {
        return;
    }
    std::unique_ptr<CLivingActionControl> owned(control);
    if (m_controls.size() < kMaxControls) {
        // An index out of range is moved to the nearest end: in a list of 4, -3 inserts at the
        // front and 99 appends.
        const int at = std::clamp(index, 0, GetControlCount());
        m_controls.insert(m_controls.begin() + at, std::move(owned));
    }
}

void CLivingAction::RemoveControl(int index)
{
    if (index >= 0 && index < GetControlCount()) {
        m_controls.erase(m_controls.begin() + index);
    }
}

BOOL CLivingAction::SwapControls(int first, int second)
{
    if (!GetControl(first) || !GetControl(second)) {
        return FALSE;
    }
    // Only the pointers change places, so a control pointer obtained earlier still points to the
    // same control.
    std::swap(m_controls[static_cast<size_t>(first)], m_controls[static_cast<size_t>(second)]);
    return TRUE;
}

void CLivingAction::RemoveAllControls()
{
    m_controls.clear();
}

// Reaches the controls in the list at this moment; those added later need another call.
void CLivingAction::SetOwner(CEntityLiving* owner)
{
    m_pOwner = owner;
    for (const auto& control : m_controls) {
        control->SetOwner(owner);
    }
}

const CString& CLivingAction::GetOwnerActionName() const
{
    // Static because the method returns a reference, which must outlive the call when there is no
    // owner or no running action.
    static const CString kNone;
    const CAction* runner = m_pOwner != nullptr ? m_pOwner->GetAction() : nullptr;
    return runner != nullptr ? runner->GetActionName() : kNone;
}

void CLivingAction::RunControls(float dt)
{
    if (m_pOwner == nullptr) {
        return;
    }
    // Has to be a copy: GetOwnerActionName returns a reference, and comparing that with itself
    // after a switch could show no difference.
    const CString current = GetOwnerActionName();
    // By index with the size re-read: an event may change this action's list.
    for (size_t i = 0; i < m_controls.size(); ++i) {
        CLivingActionControl* control = m_controls[i].get();
        control->CheckConditions(dt);
        control->RunEvents(dt);
        // Once an event has switched the action, the controls further down belong to the one that
        // was left and must not run. Their order therefore decides which switch wins.
        if (GetOwnerActionName() != current) {
            return;
        }
    }
}

void CLivingAction::RunExitControls(float dt)
{
    if (m_pOwner == nullptr) {
        return;
    }
    const CString current = GetOwnerActionName();
    for (size_t i = 0; i < m_controls.size(); ++i) {
        CLivingActionControl* control = m_controls[i].get();
        // Other controls are passed over without even checking their conditions.
        if (control->IsExitControl()) {
            control->CheckConditions(dt);
            control->RunEvents(dt);
        }
        if (GetOwnerActionName() != current) {
            return;
        }
    }
}

void CLivingAction::ResetControls()
{
    for (const auto& control : m_controls) {
        control->SetEnabled(TRUE);
        control->SetTriggered(FALSE);
        control->SetEventCursor(0);
    }
}

void CLivingAction::CopyFrom(const CLivingAction& other)
{
    // Without this test, copying an action onto itself would delete its controls before they could
    // be cloned.
    if (&other == this) {
        return;
    }
    RemoveAllControls();
    m_strName = other.m_strName;
    m_strCategory = other.m_strCategory;
    m_strMotion = other.m_strMotion;
    m_strNextAction = other.m_strNextAction;
    for (const auto& control : other.m_controls) {
        AddControl(control->Clone());
    }
    m_pOwner = other.m_pOwner;
}

CLivingAction* CLivingAction::Clone() const
{
    auto* copy = new CLivingAction;
    copy->CopyFrom(*this);
    return copy;
}

// Starts at the name, so the caller must already have read the "ACTION:" line that Write puts
// first. Only a missing name fails. If the file ends before one of the other three strings, that
// string keeps its present value, such as the category "Stand" of a new action.
BOOL CLivingAction::Read(CStdioFile& file, CDataFileReport* report)
{
    RemoveAllControls();
    CString line;
    if (!CDataFileReport::ReadNumberedLine(report, file, line, TRUE)) {
        return FALSE;
    }
    m_strName = StripQuotes(line);
    if (CDataFileReport::ReadNumberedLine(report, file, line, TRUE)) {
        m_strCategory = StripQuotes(line);
    }
    if (CDataFileReport::ReadNumberedLine(report, file, line, TRUE)) {
        m_strMotion = StripQuotes(line);
    }
    if (CDataFileReport::ReadNumberedLine(report, file, line, TRUE)) {
        m_strNextAction = StripQuotes(line);
    }
    // The list ends at any other line (normally "----- end of action.") or the end of
    // the file; a control with an empty name is kept.
    BOOL more = FALSE;
    while ((more = CDataFileReport::ReadNumberedLine(report, file, line, TRUE)) && line == "CONTROL:") {
        auto control = std::make_unique<CLivingActionControl>();
        // A control that cannot be read is dropped and ends the list, but those before it stay and
        // the action still counts as read. Clearing more keeps the last line from being reported
        // below.
        if (!control->Read(file, report)) {
            more = FALSE;
            break;
        }
        AddControl(control.release());
    }
    // A line of its own in place of the end line is passed over with it.
    if (more && line.GetAt(0) != '-') {
        // Any line that begins with "-" is accepted as the end line, so only others are noted.
        CDataFileReport::NotePassedOver(report, line, "unknown line after the controls");
    }
    return TRUE;
}

void CLivingAction::Write(CStdioFile& file) const
{
    // The order of the four strings has to match Read, which tells them apart by position alone.
    file.WriteString("ACTION:\n");
    file.WriteString(QuoteString(m_strName) + "\n");
    file.WriteString(QuoteString(m_strCategory) + "\n");
    file.WriteString(QuoteString(m_strMotion) + "\n");
    file.WriteString(QuoteString(m_strNextAction) + "\n");
    for (const auto& control : m_controls) {
        control->Write(file);
    }
    file.WriteString("----- end of action.\n");
}

BOOL CLivingAction::IsWritable() const
{
    // A line break inside a string would push the following ones down a line, and Read would
    // assign them wrongly. The controls are not checked here.
    return IsOneLineText(m_strName) && IsOneLineText(m_strCategory) && IsOneLineText(m_strMotion) &&
           IsOneLineText(m_strNextAction);
}

BOOL CLivingAction::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << m_strCategory << m_strMotion << m_strNextAction;
        ar << static_cast<uint32_t>(m_controls.size());
        for (const auto& control : m_controls) {
            control->Serialize(ar);
        }
        return !ar.IsFailed();
    }

    RemoveAllControls();
    ar >> m_strName >> m_strCategory >> m_strMotion >> m_strNextAction;
    uint32_t count = 0;
    // The count is checked before any control is created, and a refused one leaves the list empty:
    // 65535 can pass, 65536 cannot.
    if (!ar.ReadCount(count, kMinControlBytes) || count > kMaxControls) {
        return FALSE;
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto control = std::make_unique<CLivingActionControl>();
        // On a failure the strings and the controls loaded so far remain, so the caller should not
        // use the action as complete.
        if (!control->Serialize(ar)) {
            return FALSE;
        }
        // The owner is not part of the archive, so each loaded control gets the one this action
        // has now.
        control->SetOwner(m_pOwner);
        m_controls.push_back(std::move(control));
    }
    return !ar.IsFailed();
}
