#include "editor/CConditionPropertyDlg.h"

#include "core/DataLine.h"

namespace {

using Dlg = CCommonPropertyDlg;

const std::vector<const char*> kFullCompare = {"Equal", "NotEqual", "Less", "LessEqual", "More", "MoreEqual"};
const std::vector<const char*> kShortCompare = {"Equal", "NotEqual"};

}  // namespace

const std::vector<CConditionPropertyDlg::ConditionTarget>& CConditionPropertyDlg::Targets()
{
    static const std::vector<ConditionTarget> targets = {
        {"<Item>", "Item"},       {"<Stage>", "Stage"},   {"<State>", "State"},
        {"<Mission>", "Mission"}, {"<Living>", "Living"}, {"<Cheat>", "Cheat"},
    };
    return targets;
}

const std::vector<CConditionPropertyDlg::ConditionKeyword>& CConditionPropertyDlg::Keywords()
{
    static const std::vector<ConditionKeyword> keywords = {
        {"Item",
         {"[Equip]", {StringSlot(0, "Item", kRefItem), FloatSlot(0, "Count"), ListSlot(0, "Compare", kFullCompare)}},
         {1, 1, 1}},
        {"Stage", {"[Time]", {FloatSlot(0, "Time"), ListSlot(0, "Compare", kFullCompare)}}, {1, 1}},
        {"State",
         {"[GetStateString]",
          {StringSlot(0, "Key", kRefMissionState), StringSlot(1, "Value", kRefMissionState),
           ListSlot(0, "Compare", kShortCompare)}},
         {2, 1}},
        {"State",
         {"[GetStateFloat]",
          {StringSlot(0, "Key", kRefMissionState), FloatSlot(0, "Value"), ListSlot(0, "Compare", kFullCompare)}},
         {1, 1, 1}},
        {"State", {"[GetStateBool]", {StringSlot(0, "Key", kRefMissionState), CheckSlot(0, "TRUE")}}, {1, 1}},
        {"Mission", {"[OneShot]", {}}, {}},
        {"Living", {"[Alive]", {StringSlot(0, "Living", kRefEntity), CheckSlot(0, "Alive")}}, {2}},
        {"Living",
         {"[Position]",
          {StringSlot(0, "Living", kRefEntity), FloatSlot(0, "X"), FloatSlot(1, "Y"), FloatSlot(2, "Z"),
           FloatSlot(3, "sizeX"), FloatSlot(4, "sizeY"), FloatSlot(5, "sizeZ")}},
         {7}},
        {"Cheat", {"[Enable]", {StringSlot(0, "Cheat", kRefSwitch), CheckSlot(0, "Enable")}}, {2}},
    };
    return keywords;
}

CConditionPropertyDlg::CConditionPropertyDlg(CWnd* parent) : CCommonPropertyDlg(parent) {}

void CConditionPropertyDlg::SetupTargets()
{
    SetWindowText("Condition Property");
    m_targetCombo.ResetContent();
    for (const ConditionTarget& target : TargetTable())
        m_targetCombo.AddString(target.tag);
    m_target = m_categoryIn;
    TakeLineIn();
}

void CConditionPropertyDlg::TargetToType()
{
    m_type = "(unknown)";
    for (const ConditionTarget& target : TargetTable()) {
        if (m_target == target.tag) {
            m_type = target.type;
            break;
        }
    }
    m_request.Empty();
}

void CConditionPropertyDlg::FillRequests()
{
    m_requestCombo.ResetContent();
    for (const ConditionKeyword& keyword : KeywordTable()) {
        if (m_type == keyword.type)
            m_requestCombo.AddString(keyword.layout.keyword);
    }
}

const CConditionPropertyDlg::ConditionKeyword* CConditionPropertyDlg::Current() const
{
    for (const ConditionKeyword& keyword : KeywordTable()) {
        if (m_type == keyword.type && m_request == keyword.layout.keyword)
            return &keyword;
    }
    return nullptr;
}

void CConditionPropertyDlg::ParseLine()
{
    CStringArray fields;
    SplitLineIn(fields);
    ClearParams();
    const ConditionKeyword* keyword = Current();
    if (!keyword)
        return;
    const std::vector<Slot>& slots = keyword->layout.slots;
    for (const Slot& slot : slots) {
        const int keptRef = slot.kind == SlotKind::String ? m_refTypes[slot.index] : kRefNone;
        UseSlot(slot);
        if (slot.kind == SlotKind::String && slot.refType == kRefNone)
            m_refTypes[slot.index] = keptRef;
    }
    size_t first = 0;
    int cursor = 1;
    for (const int size : keyword->groups) {
        if (cursor + size <= fields.GetSize()) {
            for (int k = 0; k < size; ++k) {
                const Slot& slot = slots[first + k];
                const CString& text = fields[cursor + k];
                switch (slot.kind) {
                case SlotKind::Float: m_floats[slot.index] = ParseFloat(text); break;
                case SlotKind::String: m_strings[slot.index] = text; break;
                case SlotKind::Check: m_checks[slot.index] = ParseBool(text); break;
                case SlotKind::List: m_lists[slot.index] = text; break;
                }
            }
            cursor += size;
        }
        first += size;
    }
}

void CConditionPropertyDlg::BuildLine()
{
    const ConditionKeyword* keyword = Current();
    if (!keyword)
        return;
    CString line = keyword->layout.keyword;
    for (const Slot& slot : keyword->layout.slots) {
        line += ", ";
        switch (slot.kind) {
        case SlotKind::Float: line += FormatFloat(m_floats[slot.index]); break;
        case SlotKind::String: line += QuoteString(m_strings[slot.index]); break;
        case SlotKind::Check: line += FormatBool(m_checks[slot.index]); break;
        case SlotKind::List: line += QuoteString(m_lists[slot.index]); break;
        }
    }
    m_resultLine = line;
}
