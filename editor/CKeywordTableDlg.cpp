#include "editor/CKeywordTableDlg.h"

#include "core/DataLine.h"

CKeywordTableDlg::CKeywordTableDlg(CWnd* parent) : CCommonPropertyDlg(parent) {}

void CKeywordTableDlg::AddTargets()
{
    m_targetCombo.ResetContent();
    for (const EventTarget& t : Targets())
        m_targetCombo.AddString(t.tag);
}

void CKeywordTableDlg::TargetToType()
{
    m_type = "(unknown)";
    for (const EventTarget& t : Targets()) {
        if (m_target == t.tag) {
            m_type = t.type;
            break;
        }
    }
    m_request.Empty();
}

const std::vector<EventKeyword>* CKeywordTableDlg::CurrentTable() const
{
    for (const EventTarget& t : Targets()) {
        if (m_type == t.type)
            return &t.table();
    }
    return nullptr;
}

void CKeywordTableDlg::FillRequests()
{
    m_requestCombo.ResetContent();
    if (const std::vector<EventKeyword>* table = CurrentTable()) {
        for (const EventKeyword& keyword : *table) {
            if (keyword.offered)
                m_requestCombo.AddString(keyword.keyword);
        }
    }
}

const EventKeyword* CKeywordTableDlg::FindKeyword(const std::vector<EventKeyword>& table, const CString& request)
{
    for (const EventKeyword& keyword : table) {
        if (request == keyword.keyword || (keyword.alsoRead && request == keyword.alsoRead))
            return &keyword;
    }
    return nullptr;
}

void CKeywordTableDlg::SetupFrom(const std::vector<EventKeyword>& table, const CStringArray& fields)
{
    if (const EventKeyword* keyword = FindKeyword(table, m_request))
        LayOutKeyword(*keyword, fields);
}

void CKeywordTableDlg::LayOutKeyword(const EventKeyword& keyword, const CStringArray& fields)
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

void CKeywordTableDlg::EnableItem(int id, bool enable)
{
    if (CWnd* w = GetDlgItem(id))
        w->EnableWindow(enable ? TRUE : FALSE);
}

void CKeywordTableDlg::Offer(const EventArgument& argument)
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

void CKeywordTableDlg::Read(const EventArgument& argument, const CString& field)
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

CString CKeywordTableDlg::BuildArguments(const EventKeyword& keyword) const
{
    CString line = keyword.keyword;
    if (!keyword.arguments.empty()) {
        line += ", ";
        line += JoinArguments(keyword);
    }
    return line;
}

CString CKeywordTableDlg::JoinArguments(const EventKeyword& keyword) const
{
    CString line;
    bool first = true;
    for (const EventArgument& argument : keyword.arguments) {
        if (!first)
            line += ", ";
        first = false;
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
    return line;
}
