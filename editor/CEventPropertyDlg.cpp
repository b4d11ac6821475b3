#include "editor/CEventPropertyDlg.h"

#include "core/DataLine.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"

namespace {

struct TargetType {
    const char* tag;
    const char* type;
};

// The Target list in its order, with the type word each tag gives.
constexpr TargetType kTargets[] = {
    {"<Camera>", "Camera"}, {"<Frame>", "Frame"},   {"<Mission>", "Mission"},
    {"<Cheat>", "Cheat"},   {"<State>", "State"},   {"<Living>", "Living"},
    {"<Object>", "Object"}, {"<Item>", "Item"},     {"<MissionFile>", "MissionFile"},
    {"<----->", "-----"},
};

constexpr const char* kCommentType = "-----";

bool IsBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

CEventPropertyDlg::CEventPropertyDlg(CWnd* parent) : CCommonPropertyDlg(parent) {}

void CEventPropertyDlg::SetupTargets()
{
    SetWindowText("MissionEvent Property");
    m_targetCombo.ResetContent();
    for (const TargetType& t : kTargets)
        m_targetCombo.AddString(t.tag);
    m_target = m_categoryIn;
    TargetToType();
    FillRequests();
    CStringArray fields;
    SplitLineIn(fields);
    if (fields.GetSize() > 0) {
        m_request = fields[0];
        // An older spelling shows as the keyword it is written as.
        if (const EventKeyword* keyword = FindKeyword(CurrentTable(), m_request))
            m_request = keyword->keyword;
    }
    ParseLine();
}

void CEventPropertyDlg::TargetToType()
{
    m_type = "(unknown)";
    bool tag = false;
    for (const TargetType& t : kTargets) {
        if (m_target == t.tag) {
            m_type = t.type;
            tag = true;
            break;
        }
    }
    if (!tag && !m_target.IsEmpty()) {
        if (const CEntity* entity = CEntityManager::GetInstance()->FindEntity(m_target))
            m_type = entity->GetKind();
    }
    m_request.Empty();
}

void CEventPropertyDlg::FillRequests()
{
    m_requestCombo.ResetContent();
    const std::vector<EventKeyword>& table = CurrentTable();
    if (&table == &EntityEventKeywords())
        return;   // entity keywords are typed, not offered
    for (const EventKeyword& keyword : table) {
        if (keyword.offered)
            m_requestCombo.AddString(keyword.keyword);
    }
}

void CEventPropertyDlg::ParseLine()
{
    CStringArray fields;
    SplitLineIn(fields);
    ClearParams();
    if (m_type == "Camera")
        SetupCamera(fields);
    else if (m_type == "Frame")
        SetupFrame(fields);
    else if (m_type == "Mission")
        SetupMission(fields);
    else if (m_type == "Cheat")
        SetupCheat(fields);
    else if (m_type == "State")
        SetupState(fields);
    else if (m_type == "Living")
        SetupLiving(fields);
    else if (m_type == "Object")
        SetupObject(fields);
    else if (m_type == "Item")
        SetupItem(fields);
    else if (m_type == "MissionFile")
        SetupMissionFile(fields);
    else if (m_type == kCommentType)
        LayOutKeyword(CommentEventKeywords().front(), fields);   // whatever the request
    else
        // Entity lines are read by the builder's order, so that a line only opened and
        // confirmed keeps its arguments.
        SetupFrom(EntityEventKeywords(), fields);
}

void CEventPropertyDlg::SetupCamera(const CStringArray& fields) { SetupFrom(CameraEventKeywords(), fields); }
void CEventPropertyDlg::SetupFrame(const CStringArray& fields) { SetupFrom(FrameEventKeywords(), fields); }
void CEventPropertyDlg::SetupMission(const CStringArray& fields) { SetupFrom(MissionEventKeywords(), fields); }
void CEventPropertyDlg::SetupCheat(const CStringArray& fields) { SetupFrom(CheatEventKeywords(), fields); }
void CEventPropertyDlg::SetupState(const CStringArray& fields) { SetupFrom(StateEventKeywords(), fields); }
void CEventPropertyDlg::SetupLiving(const CStringArray& fields) { SetupFrom(LivingEventKeywords(), fields); }
void CEventPropertyDlg::SetupObject(const CStringArray& fields) { SetupFrom(ObjectEventKeywords(), fields); }
void CEventPropertyDlg::SetupItem(const CStringArray& fields) { SetupFrom(ItemEventKeywords(), fields); }
void CEventPropertyDlg::SetupMissionFile(const CStringArray& fields)
{
    SetupFrom(MissionFileEventKeywords(), fields);
}

const std::vector<EventKeyword>& CEventPropertyDlg::CurrentTable() const
{
    if (m_type == "Camera")
        return CameraEventKeywords();
    if (m_type == "Frame")
        return FrameEventKeywords();
    if (m_type == "Mission")
        return MissionEventKeywords();
    if (m_type == "Cheat")
        return CheatEventKeywords();
    if (m_type == "State")
        return StateEventKeywords();
    if (m_type == "Living")
        return LivingEventKeywords();
    if (m_type == "Object")
        return ObjectEventKeywords();
    if (m_type == "Item")
        return ItemEventKeywords();
    if (m_type == "MissionFile")
        return MissionFileEventKeywords();
    if (m_type == kCommentType)
        return CommentEventKeywords();
    return EntityEventKeywords();
}

const EventKeyword* CEventPropertyDlg::FindKeyword(const std::vector<EventKeyword>& table, const CString& request)
{
    for (const EventKeyword& keyword : table) {
        if (request == keyword.keyword || (keyword.alsoRead && request == keyword.alsoRead))
            return &keyword;
    }
    return nullptr;
}

void CEventPropertyDlg::SetupFrom(const std::vector<EventKeyword>& table, const CStringArray& fields)
{
    if (const EventKeyword* keyword = FindKeyword(table, m_request))
        LayOutKeyword(*keyword, fields);
}

void CEventPropertyDlg::LayOutKeyword(const EventKeyword& keyword, const CStringArray& fields)
{
    for (const EventArgument& argument : keyword.arguments)
        Offer(argument);

    // Groups are read whole or not at all; a group not read leaves the position where it
    // was, so the next group is tried at the same field.
    const int count = fields.GetSize();
    const auto& arguments = keyword.arguments;
    int position = 1;
    bool previousRead = false;
    for (size_t first = 0; first < arguments.size();) {
        size_t end = first;
        while (end < arguments.size() && arguments[end].group == arguments[first].group)
            ++end;
        if (previousRead) {
            for (size_t a = first; a < end; ++a) {
                const EventArgument& argument = arguments[a];
                if (argument.hasPreset && !argument.fixed && argument.slot.kind == SlotKind::Float)
                    m_floats[argument.slot.index] = argument.preset;
            }
        }
        const int width = static_cast<int>(end - first);
        // A group with a preset belongs to the group before it: read only after that one.
        const bool dependent = arguments[first].hasPreset;
        previousRead = (!dependent || previousRead) && count >= position + width;
        if (previousRead) {
            for (size_t a = first; a < end; ++a)
                Read(arguments[a], fields[position + static_cast<int>(a - first)]);
            position += width;
        }
        first = end;
    }
}

void CEventPropertyDlg::EnableItem(int id, bool enable)
{
    if (CWnd* w = GetDlgItem(id))
        w->EnableWindow(enable ? TRUE : FALSE);
}

void CEventPropertyDlg::Offer(const EventArgument& argument)
{
    if (argument.fixed)
        return;
    const Slot& slot = argument.slot;
    if (slot.kind != SlotKind::String) {
        UseSlot(slot);
        return;
    }
    const int i = slot.index;
    if (i < 0 || i >= kStringSlots)
        return;
    m_stringLabels[i] = slot.label;
    EnableItem(kStringLabelIds[i]);
    EnableItem(kStringIds[i]);
    using Ref = EventArgument::Ref;
    switch (argument.ref) {
    case Ref::None: break;
    case Ref::Set: m_refTypes[i] = slot.refType; break;
    case Ref::Keep: break;
    case Ref::Clear: m_refTypes[i] = kRefNone; break;
    case Ref::ClearButOn: m_refTypes[i] = kRefNone; break;
    }
    const bool button = argument.ref == Ref::Set || argument.ref == Ref::Keep || argument.ref == Ref::ClearButOn;
    EnableItem(kStringRefIds[i], button);
}

void CEventPropertyDlg::Read(const EventArgument& argument, const CString& field)
{
    if (argument.fixed)
        return;
    const int i = argument.slot.index;
    switch (argument.slot.kind) {
    case SlotKind::Float:
        if (i >= 0 && i < kFloatSlots)
            m_floats[i] = ParseFloat(field);
        break;
    case SlotKind::String:
        if (i >= 0 && i < kStringSlots)
            m_strings[i] = field;
        break;
    case SlotKind::Check:
        if (i >= 0 && i < kCheckSlots)
            m_checks[i] = ParseBool(field);
        break;
    case SlotKind::List:
        if (i >= 0 && i < kListSlots)
            m_lists[i] = field;
        break;
    }
}

void CEventPropertyDlg::BuildLine()
{
    const EventKeyword* keyword = FindKeyword(CurrentTable(), m_request);
    if (!keyword)
        return;   // the base keeps the line passed in
    m_resultLine = Build(*keyword);
}

CString CEventPropertyDlg::Build(const EventKeyword& keyword) const
{
    CString line = keyword.keyword;
    for (const EventArgument& argument : keyword.arguments) {
        line += ", ";
        if (argument.fixed) {
            line += argument.fixed;
            continue;
        }
        const int i = argument.slot.index;
        switch (argument.slot.kind) {
        case SlotKind::Float: line += FormatFloat(m_floats[i]); break;
        case SlotKind::String: line += QuoteString(m_strings[i]); break;
        case SlotKind::Check: line += FormatBool(m_checks[i]); break;
        case SlotKind::List: line += QuoteString(m_lists[i]); break;
        }
    }
    if (keyword.tail) {
        // A line of this keyword that carried more after its last argument (further
        // text-record groups of a "[Born]", the state key of a "[Save]") keeps that text in
        // place of the closing tail.
        CStringArray fields;
        SplitLineIn(fields);
        CString rest;
        if (fields.GetSize() > 0 && FindKeyword(CurrentTable(), fields[0]) == &keyword)
            rest = RawTextAfterField(static_cast<int>(keyword.arguments.size()));
        CString trimmed = rest;
        trimmed.Trim();
        if (trimmed.IsEmpty() || trimmed == keyword.tail)
            line += keyword.tail;
        else
            line += rest;
    }
    return line;
}

CString CEventPropertyDlg::RawTextAfterField(int index) const
{
    // The field splitter's rules: a field whose first non-blank byte is a quote protects
    // commas up to the next quote.
    const std::string_view bytes = m_lineIn.View();
    const size_t n = bytes.size();
    size_t i = 0;
    for (int field = 0; field <= index; ++field) {
        while (i < n && IsBlankByte(bytes[i]))
            ++i;
        bool quoted = false;
        if (i < n && bytes[i] == '"') {
            quoted = true;
            ++i;
        }
        for (; i < n; ++i) {
            if (bytes[i] == '"')
                quoted = false;
            if (!quoted && bytes[i] == ',')
                break;
        }
        if (i >= n)
            return CString();
        if (field < index)
            ++i;   // past the separator into the next field
    }
    return CString(std::string(bytes.substr(i)));
}
