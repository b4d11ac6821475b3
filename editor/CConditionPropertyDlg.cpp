/*
 * Edits one condition line while changing as little of its text as possible. Two tables say which
 * tags exist and which arguments a keyword takes. ParseLine fills the slots and notes which field
 * each argument came from, and the next exchange to the screen records what those slots show.
 * BuildLine compares the screen with that record, copies the original bytes of arguments left
 * alone and formats the others, so it depends on both earlier steps.
 */
#include "editor/CConditionPropertyDlg.h"

#include "core/DataLine.h"
#include "platform/dialog/CDataExchange.h"

#include <string>
#include <string_view>

namespace {

using Dlg = CCommonPropertyDlg;

// The blanks the field splitter trims (isspace of the C locale).
bool IsBlankByte(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Where each field of `line` stands in it, without the blanks around it, quotes included:
// the fields SplitFields(line, ..., ",", TRUE) gives, one for one.
std::vector<std::pair<size_t, size_t>> FieldRanges(const CString& line)
{
    // Ranges are byte offsets with the end excluded: "[Time], 5, Less" gives 0-6, 8-9 and 11-15.
    // The scan must split exactly as SplitFields does, because BuildLine uses field numbers from
    // that function as indexes into these ranges.
    std::vector<std::pair<size_t, size_t>> ranges;
    const std::string_view bytes = line.View();
    const size_t n = bytes.size();
    if (n == 0)
        return ranges;
    const auto add = [&](size_t first, size_t last) {
        while (first < last && IsBlankByte(bytes[first]))
            ++first;
        while (last > first && IsBlankByte(bytes[last - 1]))
            --last;
        ranges.emplace_back(first, last);
    };
    size_t i = 0;
    for (;;) {
        while (i < n && IsBlankByte(bytes[i]))
            ++i;
        const size_t start = i;
        // Text after the last comma counts as a field only if it holds more than blanks: "a," has
        // one field, while "a,,b" has three, the middle one an empty range.
        const bool hasText = i < n;
        bool quoted = false;
        // Only a quote at the start of a field shields commas, and the next quote ends that. A
        // quote further in has no effect on the splitting.
        if (i < n && bytes[i] == '"') {
            ++i;
            quoted = true;
        }
        bool closed = false;
        for (; i < n; ++i) {
            if (bytes[i] == '"')
                quoted = false;
            if (!quoted && bytes[i] == ',') {
                add(start, i);
                ++i;
                closed = true;
                break;
            }
        }
        if (!closed) {
            if (hasText)
                add(start, n);
            return ranges;
        }
    }
}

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
    // The numbers after each layout are group sizes: runs of arguments that ParseLine reads
    // together. They must add up to the number of slots, as {2, 1} does for the three of
    // [GetStateString]; a larger sum would lead ParseLine past the last slot.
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
    // This stays for a tag outside the table. It is the type of no keyword listed above, so for
    // those the request list stays empty, Current finds nothing and BuildLine leaves the result
    // line alone.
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
    m_fieldOfArgument.clear();
    m_shownWhenRead.clear();
    // What the slots show once laid out is taken when they are next shown.
    m_takeShownWhenRead = true;
    const ConditionKeyword* keyword = Current();
    if (!keyword)
        return;
    const std::vector<Slot>& slots = keyword->layout.slots;
    // -1 marks an argument that no field of the line supplied.
    m_fieldOfArgument.assign(slots.size(), -1);
    for (const Slot& slot : slots) {
        // UseSlot overwrites the slot's reference type, so for a string slot that names none the
        // earlier type is put back afterwards.
        const int keptRef = slot.kind == SlotKind::String ? m_refTypes[slot.index] : kRefNone;
        UseSlot(slot);
        if (slot.kind == SlotKind::String && slot.refType == kRefNone)
            m_refTypes[slot.index] = keptRef;
    }
    size_t first = 0;
    int cursor = 1;
    for (const int size : keyword->groups) {
        // A group is read whole or not at all, and a skipped one leaves the cursor where it is.
        // With {2, 1} and "[GetStateString], Equal" there are 2 fields: the pair would need 1 + 2
        // = 3 and is skipped, and Compare then takes field 1.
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
                m_fieldOfArgument[first + k] = cursor + k;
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
    const std::vector<Slot>& slots = keyword->layout.slots;
    const std::vector<std::pair<size_t, size_t>> ranges = FieldRanges(m_lineIn);
    const std::string_view bytes = m_lineIn.View();
    const auto fieldBytes = [&](int field) {
        const auto [first, last] = ranges[static_cast<size_t>(field)];
        return CString(std::string(bytes.substr(first, last - first)));
    };
    // Per argument: the bytes it keeps from line in, or none when it is written anew.
    std::vector<int> kept(slots.size(), -1);
    bool everyArgumentRead = m_fieldOfArgument.size() == slots.size();
    for (size_t a = 0; a < slots.size(); ++a) {
        const int field = a < m_fieldOfArgument.size() ? m_fieldOfArgument[a] : -1;
        if (field < 0 || static_cast<size_t>(field) >= ranges.size()) {
            everyArgumentRead = false;
            continue;
        }
        // An argument counts as untouched when its control shows the same text as right after
        // parsing. Its bytes then keep the line's own spelling, such as 5 where formatting would
        // write 5.0000.
        if (a < m_shownWhenRead.size() && ShownText(ControlOf(slots[a])) == m_shownWhenRead[a])
            kept[a] = field;
    }

    CStringArray fields;
    SplitLineIn(fields);
    const bool linesKeyword = fields.GetSize() > 0 && fields[0] == m_request && !ranges.empty();
    // Editing inside the original line keeps its spacing and any surplus fields. Changing just
    // Compare in "[Time], 5, Less" replaces bytes 11-15 only; going backwards keeps earlier
    // offsets right when a replacement has another length.
    if (linesKeyword && everyArgumentRead) {
        // Only the changed fields are written anew, in place, from the last to the first.
        std::string line(bytes);
        for (size_t a = slots.size(); a-- > 0;) {
            if (kept[a] >= 0)
                continue;
            const auto [first, last] = ranges[static_cast<size_t>(m_fieldOfArgument[a])];
            line.replace(first, last - first, Formatted(slots[a]).View());
        }
        m_resultLine = CString(line);
        return;
    }
    // Used for a new keyword or when an argument was missing from the line. Untouched arguments
    // still keep their bytes: switching [GetStateFloat], "k", 1, Less to [GetStateBool] gives
    // [GetStateBool], "k", 1.
    CString line = linesKeyword ? fieldBytes(0) : CString(keyword->layout.keyword);
    for (size_t a = 0; a < slots.size(); ++a) {
        line += ", ";
        line += kept[a] >= 0 ? fieldBytes(kept[a]) : Formatted(slots[a]);
    }
    m_resultLine = line;
}

CString CConditionPropertyDlg::Formatted(const Slot& slot) const
{
    switch (slot.kind) {
    case SlotKind::Float: return FormatFloat(m_floats[slot.index]);
    case SlotKind::String: return QuoteString(m_strings[slot.index]);
    case SlotKind::Check: return FormatBool(m_checks[slot.index]);
    // Lists are quoted here, whereas BuildFrom writes them as they are.
    case SlotKind::List: return QuoteString(m_lists[slot.index]);
    }
    return CString();
}

BOOL CConditionPropertyDlg::OnInitDialog()
{
    const BOOL result = CCommonPropertyDlg::OnInitDialog();
    m_shownAtOpen = ShownValues();
    return result;
}

void CConditionPropertyDlg::OnOK()
{
    // Nothing changed: the line goes back as it came, without a check of values it never
    // took apart.
    if (ShownValues() == m_shownAtOpen) {
        // EndDialog is called directly because the base OnOK would read the controls and build the
        // line anew.
        m_resultLine = m_lineIn;
        EndDialog(IDOK);
        return;
    }
    CCommonPropertyDlg::OnOK();
}

void CConditionPropertyDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommonPropertyDlg::DoDataExchange(pDX);
    // The record is taken once per ParseLine, when its values are first shown. A later refresh,
    // such as the one after a picker, must not renew it, or BuildLine would take the name just
    // chosen for the line's own and keep the old bytes.
    if (pDX->m_bSaveAndValidate || pDX->HasFailed() || !m_takeShownWhenRead)
        return;
    m_takeShownWhenRead = false;
    m_shownWhenRead.clear();
    if (const ConditionKeyword* keyword = Current()) {
        // The order is that of the slots, so BuildLine can compare entry a with argument a.
        for (const Slot& slot : keyword->layout.slots)
            m_shownWhenRead.push_back(ShownText(ControlOf(slot)));
    }
}

int CConditionPropertyDlg::ControlOf(const Slot& slot)
{
    const int i = slot.index;
    switch (slot.kind) {
    case SlotKind::Float: return i >= 0 && i < kFloatSlots ? kFloatIds[i] : 0;
    case SlotKind::String: return i >= 0 && i < kStringSlots ? kStringIds[i] : 0;
    case SlotKind::Check: return i >= 0 && i < kCheckSlots ? kCheckIds[i] : 0;
    case SlotKind::List: return i >= 0 && i < kListSlots ? kListIds[i] : 0;
    }
    return 0;
}

CString CConditionPropertyDlg::ShownText(int id) const
{
    for (int check : kCheckIds) {
        if (id == check)
            return IsDlgButtonChecked(id) ? "1" : "0";
    }
    CString text;
    GetDlgItemText(id, text);
    return text;
}

std::vector<CString> CConditionPropertyDlg::ShownValues() const
{
    std::vector<CString> shown;
    // All slots are included, used or not: 2 + 9 + 6 + 3 + 8 = 28 texts. The order is fixed, so
    // two results can be compared as whole vectors.
    shown.push_back(ShownText(IDC_TARGET));
    shown.push_back(ShownText(IDC_REQUEST));
    for (int id : kFloatIds)
        shown.push_back(ShownText(id));
    for (int id : kStringIds)
        shown.push_back(ShownText(id));
    for (int id : kListIds)
        shown.push_back(ShownText(id));
    for (int id : kCheckIds)
        shown.push_back(ShownText(id));
    return shown;
}
