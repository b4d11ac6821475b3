/*
 * Keeps the ordered actions of a living type and moves them between text, archive and copies.
 * Lookups by name search the list from the front, and the revision number tells the holder of an
 * index that the list has changed, so code that alters the list must raise it. The list owns its
 * actions, and a pointer handed out lasts as long as the action stays in it. An archive load
 * passes the owner on to the actions; after adding, inserting, copying or reading text, SetOwner
 * has to be called.
 */
#include "entity/CLivingDefine.h"

#include "core/CDataFileReport.h"
#include "core/DataLine.h"
#include "entity/CLivingAction.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStdioFile.h"

#include <algorithm>
#include <cstdint>

namespace {

// Four strings and the control count.
constexpr uint32_t kMinActionBytes = 1 + 1 + 1 + 1 + 4;
constexpr size_t kMaxActions = 0xFFFF;

}  // namespace

CLivingDefine::CLivingDefine()
{
    // The second name is the action that follows: ActionDamage leads to ActionIdle and ActionDead
    // to ActionNone, while the other three name themselves. Each AddAction raises the revision, so
    // a new type starts at 5, not 0.
    static const char* const kBuiltIns[][2] = {
        {"ActionNone", "ActionNone"},   {"ActionDemo", "ActionDemo"},
        {"ActionIdle", "ActionIdle"},   {"ActionDamage", "ActionIdle"},
        {"ActionDead", "ActionNone"},
    };
    for (const auto& row : kBuiltIns) {
        auto* action = new CLivingAction;
        action->SetName(row[0]);
        action->SetNextAction(row[1]);
        AddAction(action);
    }
}

CLivingDefine::~CLivingDefine() = default;

CLivingAction* CLivingDefine::GetAction(int index) const
{
    if (index < 0 || index >= GetActionCount()) {
        return nullptr;
    }
    return m_actions[static_cast<size_t>(index)].get();
}

void CLivingDefine::AddAction(CLivingAction* action)
{
    if (action == nullptr) {
        return;
    }
    std::unique_ptr<CLivingAction> owned(action);
    // A full list deletes the new action through the unique_ptr and leaves the revision alone,
    // since indexes found before still hold.
    if (m_actions.size() < kMaxActions) {
        m_actions.push_back(std::move(owned));
        ++m_nActionListRevision;
    }
}

void CLivingDefine::InsertAction(int index, CLivingAction* action)
{
    if (action == nullptr) {
        return;
    }
    std::unique_ptr<CLivingAction> owned(action);
    if (m_actions.size() < kMaxActions) {
        // With five actions, index 9 becomes 5 and appends, and index -2 becomes 0. Actions from
        // that place on move up by one.
        const int at = std::clamp(index, 0, GetActionCount());
        m_actions.insert(m_actions.begin() + at, std::move(owned));
        ++m_nActionListRevision;
    }
}

void CLivingDefine::RemoveAction(int index)
{
    if (index >= 0 && index < GetActionCount()) {
        // Erasing deletes the action and moves the later ones down by one, so both pointers to it
        // and indexes behind it go stale.
        m_actions.erase(m_actions.begin() + index);
        ++m_nActionListRevision;
    }
}

BOOL CLivingDefine::SwapActions(int first, int second)
{
    if (!GetAction(first) || !GetAction(second)) {
        return FALSE;
    }
    // Only the owning pointers change places: a CLivingAction pointer held elsewhere stays good,
    // but an index now finds the other action.
    std::swap(m_actions[static_cast<size_t>(first)], m_actions[static_cast<size_t>(second)]);
    ++m_nActionListRevision;
    return TRUE;
}

void CLivingDefine::RemoveAllActions()
{
    m_actions.clear();
    // Raised even when the list was already empty, so a changed revision does not prove that the
    // contents differ.
    ++m_nActionListRevision;
}

CLivingAction* CLivingDefine::FindAction(const char* name) const
{
    // A name that is null or not found gives -1, which GetAction turns into null.
    return GetAction(FindActionIndex(name));
}

int CLivingDefine::FindActionIndex(const char* name) const
{
    if (name == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i]->GetName() == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The revision is counted on, not copied: a clone of a type with three actions ends at 5 + 1 + 3 =
// 9, from the constructor, the emptying and the three additions. Revisions therefore compare only
// within one object.
void CLivingDefine::CopyFrom(const CLivingDefine& other)
{
    if (&other == this) {
        return;
    }
    RemoveAllActions();
    m_strName = other.m_strName;
    m_strRootModel = other.m_strRootModel;
    m_strDefaultTexture = other.m_strDefaultTexture;
    for (const auto& action : other.m_actions) {
        AddAction(action->Clone());
    }
}

CLivingDefine* CLivingDefine::Clone() const
{
    auto* copy = new CLivingDefine;
    copy->CopyFrom(*this);
    return copy;
}

void CLivingDefine::SetOwner(CEntityLiving* owner)
{
    m_pOwner = owner;
    for (const auto& action : m_actions) {
        action->SetOwner(owner);
    }
}

void CLivingDefine::ResetAllControls()
{
    for (const auto& action : m_actions) {
        action->ResetControls();
    }
}

BOOL CLivingDefine::Read(CStdioFile& file, CDataFileReport* report)
{
    // The built-in actions go before the first line is read, so a FALSE answer leaves the type
    // without actions.
    RemoveAllActions();
    CString line;
    if (!CDataFileReport::ReadNumberedLine(report, file, line, TRUE)) {
        return FALSE;
    }
    m_strName = StripQuotes(line);
    if (CDataFileReport::ReadNumberedLine(report, file, line, TRUE)) {
        m_strRootModel = StripQuotes(line);
    }
    if (CDataFileReport::ReadNumberedLine(report, file, line, TRUE)) {
        m_strDefaultTexture = StripQuotes(line);
    }
    // The list ends at any other line (normally "----- end of entity.") or the end of
    // the file; an action with an empty name is kept.
    BOOL more = FALSE;
    while ((more = CDataFileReport::ReadNumberedLine(report, file, line, TRUE)) && line == "ACTION:") {
        auto action = std::make_unique<CLivingAction>();
        if (!action->Read(file, report)) {
            // The action's Read fails when the file ends before its name, so there is no closing
            // line left for the check below to look at.
            more = FALSE;
            break;
        }
        AddAction(action.release());
    }
    // A line of its own in place of the end line is passed over with it.
    if (more && line.GetAt(0) != '-') {
        CDataFileReport::NotePassedOver(report, line, "unknown line after the actions");
    }
    return TRUE;
}

// The three header lines stand without a heading, in the order Read takes them by position; an
// empty text still needs its line.
void CLivingDefine::Write(CStdioFile& file) const
{
    file.WriteString(QuoteString(m_strName) + "\n");
    file.WriteString(QuoteString(m_strRootModel) + "\n");
    file.WriteString(QuoteString(m_strDefaultTexture) + "\n");
    for (const auto& action : m_actions) {
        action->Write(file);
    }
    file.WriteString("----- end of entity.\n");
}

BOOL CLivingDefine::IsWritable() const
{
    return IsOneLineText(m_strName) && IsOneLineText(m_strRootModel) && IsOneLineText(m_strDefaultTexture);
}

BOOL CLivingDefine::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << m_strRootModel << m_strDefaultTexture;
        ar << static_cast<uint32_t>(m_actions.size());
        for (const auto& action : m_actions) {
            action->Serialize(ar);
        }
        return !ar.IsFailed();
    }

    RemoveAllActions();
    ar >> m_strName >> m_strRootModel >> m_strDefaultTexture;
    uint32_t count = 0;
    // The count is limited before the loop because the actions are pushed directly, not through
    // AddAction with its own check.
    if (!ar.ReadCount(count, kMinActionBytes) || count > kMaxActions) {
        return FALSE;
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto action = std::make_unique<CLivingAction>();
        if (!action->Serialize(ar)) {
            // Actions loaded before the failure stay in the list, and the revision has already
            // moved on.
            return FALSE;
        }
        action->SetOwner(m_pOwner);
        m_actions.push_back(std::move(action));
        // Raised by hand to match AddAction, which this path does not use.
        ++m_nActionListRevision;
    }
    return !ar.IsFailed();
}
