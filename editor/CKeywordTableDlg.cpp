/*
 * Lays a script line out on the form's numbered slots by following a table row's arguments, and
 * joins the slots into a line again. Parsing resets the layout state, finds the request's row,
 * reads the fields group by group, and falls back to a plain text edit when no row matched. The
 * layout also records whether the line fitted the row and which texts came in quotes. OnInitDialog
 * and OnOK use the first to decide whether an untouched line goes back as it came, and the writing
 * methods use the second to restore the quotes.
 */
#include "editor/CKeywordTableDlg.h"

#include "core/DataLine.h"
#include "platform/dialog/CDialogTemplate.h"
#include "platform/dialog/DDX.h"

namespace {

// Whether each field of `line` (split at ",", as line in is) begins with a quote, by the
// field splitter's rules: a field whose first non-blank byte is a quote protects commas up
// to the next quote.
std::vector<bool> QuotedFields(const CString& line)
{
    // The line `A, "b,c", d` gives false, true, false, because the comma inside the quotes does
    // not split. An empty line still gives one entry, and a trailing comma adds one for the empty
    // field after it.
    std::vector<bool> quoted;
    const std::string_view bytes = line.View();
    size_t i = 0;
    while (true) {
        while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
            ++i;
        bool inQuotes = i < bytes.size() && bytes[i] == '"';
        quoted.push_back(inQuotes);
        if (inQuotes)
            ++i;
        for (; i < bytes.size(); ++i) {
            // A later quote in the same field does not open a new protected stretch, so commas
            // split again from here on.
            if (bytes[i] == '"')
                inQuotes = false;
            if (!inQuotes && bytes[i] == ',')
                break;
        }
        if (i >= bytes.size())
            return quoted;
        ++i;
    }
}

// A bare text must read back as itself.
bool NeedsQuotes(const CString& text)
{
    const std::string_view bytes = text.View();
    // Written bare, `a,b` would come back as two fields, and blanks in front would be skipped by
    // the splitter.
    if (bytes.empty() || bytes.front() == ' ' || bytes.back() == ' ' || bytes.front() == '\t' || bytes.back() == '\t')
        return true;
    return bytes.find_first_of(",;") != std::string_view::npos;
}

}  // namespace

CKeywordTableDlg::CKeywordTableDlg(CWnd* parent) : CCommonPropertyDlg(parent) {}

const CDialogTemplate* CKeywordTableDlg::GetTemplate() const
{
    // The common frame, with the line-as-text edit below the right column's slots.
    static const CDialogTemplate dialogTemplate = [this] {
        // Built once, by the first dialog that asks, and then shared by all of them, so nothing in
        // it may depend on a particular instance.
        CDialogTemplate t = *CCommonPropertyDlg::GetTemplate();
        t.Add(DialogControlKind::Static, IDC_RAW_LINE_LABEL, "", 400, 397, 350, 18)
            .Add(DialogControlKind::Edit, IDC_RAW_LINE, "", 400, 418, 350, 22);
        return t;
    }();
    return &dialogTemplate;
}

BOOL CKeywordTableDlg::OnInitDialog()
{
    const BOOL result = CCommonPropertyDlg::OnInitDialog();
    // Fixed once the base has set the form up and not recomputed when another request is chosen.
    // Values that are changed and then put back therefore count as unchanged, and the original
    // line is returned.
    m_keepUnchangedLine = !(m_laidOut && m_lineFits);
    m_shownAtOpen = ShownValues();
    return result;
}

void CKeywordTableDlg::OnOK()
{
    // Nothing changed: a line the form could not lay out whole goes back as it came, without
    // a check of the values it never took apart.
    if (m_keepUnchangedLine && ShownValues() == m_shownAtOpen) {
        // The base OnOK is bypassed on this path, so the result has to be set and the dialog
        // closed here.
        m_resultLine = m_lineIn;
        EndDialog(IDOK);
        return;
    }
    CCommonPropertyDlg::OnOK();
}

std::vector<CString> CKeywordTableDlg::ShownValues() const
{
    // The entries carry no ids. Comparing two results works because both are collected in the same
    // order, and a value control left out of this list could be edited without OnOK noticing.
    std::vector<CString> shown;
    const auto text = [&](int id) {
        CString value;
        GetDlgItemText(id, value);
        shown.push_back(value);
    };
    text(IDC_TARGET);
    text(IDC_REQUEST);
    for (int id : kFloatIds)
        text(id);
    for (int id : kStringIds)
        text(id);
    for (int id : kListIds)
        text(id);
    text(IDC_RAW_LINE);
    for (int id : kCheckIds)
        shown.push_back(IsDlgButtonChecked(id) ? "1" : "0");
    return shown;
}

void CKeywordTableDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommonPropertyDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RAW_LINE_LABEL, m_rawLabel);
    DDX_Text(pDX, IDC_RAW_LINE, m_rawLine);
}

void CKeywordTableDlg::ClearSlots()
{
    // m_lineFits may keep its old value, since it is consulted only together with m_laidOut and
    // LayOutKeyword sets both.
    ClearParams();
    m_laidOut = false;
}

void CKeywordTableDlg::ShowRawLine()
{
    const bool show = !m_laidOut && !m_request.IsEmpty();
    // The text is copied only when the edit goes from hidden to shown. A repeated call while it is
    // shown would otherwise overwrite what the user typed.
    if (show && !m_rawShown)
        m_rawLine = m_lineIn;
    m_rawShown = show;
    m_rawLabel = show ? RawLineLabel() : "";
    EnableItem(IDC_RAW_LINE_LABEL, show);
    EnableItem(IDC_RAW_LINE, show);
}

void CKeywordTableDlg::KeepUnbuiltLine()
{
    if (m_rawShown)
        m_resultLine = m_rawLine;
    else
        CCommonPropertyDlg::KeepUnbuiltLine();
}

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
    // The old request came from the previous type's keywords, and the new type's table may not
    // have it.
    m_request.Empty();
}

const std::vector<EventKeyword>* CKeywordTableDlg::CurrentTable() const
{
    // The search goes by type word, not by tag, so tags that share a type all use the table of the
    // first row with that type.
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
            // A keyword that is not offered is still found by FindKeyword, so a line that already
            // uses it can be laid out.
            if (keyword.offered)
                m_requestCombo.AddString(keyword.keyword);
        }
    }
}

const EventKeyword* CKeywordTableDlg::FindKeyword(const std::vector<EventKeyword>& table, const CString& request)
{
    for (const EventKeyword& keyword : table) {
        // A line read under alsoRead is built again under keyword, the only spelling
        // BuildArguments writes.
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
    m_laidOut = true;
    for (const EventArgument& argument : keyword.arguments)
        Offer(argument);

    // Groups are read whole or not at all; a group not read leaves the position where it
    // was, so the next group is tried at the same field.
    const int count = fields.GetSize();
    // Fields before those of line in (a parameter text's keyword) came with no quotes.
    const std::vector<bool> quoted = QuotedFields(m_lineIn);
    // With 5 fields and a line in that splits into 4, the offset is 1, so field 1 looks up
    // quoted[0]. Field 0 has no counterpart and would count as unquoted.
    const int offset = count - static_cast<int>(quoted.size());
    const auto& arguments = keyword.arguments;
    int position = 1;
    bool previousRead = false;
    // Every group read from the line, or given its preset: the line fills the row.
    bool filled = true;
    // Take a group of two followed by a group of one. With 3 fields, the first group reads fields
    // 1 and 2 and the position becomes 3; the second would need 4 fields and is not read, but with
    // a preset it still counts as filled. With 2 fields, the first group is passed over, and a
    // second group without a preset reads field 1 instead, leaving filled false.
    for (size_t first = 0; first < arguments.size();) {
        size_t end = first;
        while (end < arguments.size() && arguments[end].group == arguments[first].group)
            ++end;
        // Presets go in before the fields are read, so a value present in the line overwrites
        // them. Here previousRead still speaks of the group before this one.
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
        // This must come before previousRead is reassigned below. A dependent group whose
        // predecessor was not read gets neither fields nor preset, which makes the line count as
        // not filled.
        const bool preset = dependent && previousRead;
        previousRead = (!dependent || previousRead) && count >= position + width;
        if (!previousRead && !preset)
            filled = false;
        if (previousRead) {
            for (size_t a = first; a < end; ++a) {
                const int f = position + static_cast<int>(a - first);
                const int q = f - offset;
                Read(arguments[a], fields[f], q >= 0 && q < static_cast<int>(quoted.size()) && quoted[q]);
            }
            position += width;
        }
        first = end;
    }
    // Fields after the last argument are kept only by a row that writes them back.
    m_lineFits = filled && (position >= count || keyword.tail);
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
    // Set, Keep and ClearButOn leave the reference button usable, while None and Clear disable it.
    // Keep and None do not touch the slot's reference type, so whatever was there before stays in
    // force.
    const bool button = argument.ref == Ref::Set || argument.ref == Ref::Keep || argument.ref == Ref::ClearButOn;
    EnableItem(kStringRefIds[i], button);
}

void CKeywordTableDlg::Read(const EventArgument& argument, const CString& field, bool quoted)
{
    // A fixed argument has no slot to fill, yet it counts in its group's width, so its field is
    // passed over and JoinArguments writes the fixed text in that place.
    if (argument.fixed)
        return;
    const int i = argument.slot.index;
    switch (argument.slot.kind) {
    case SlotKind::Float:
        if (i >= 0 && i < kFloatSlots)
            m_floats[i] = ParseFloat(field);
        break;
    case SlotKind::String:
        if (i >= 0 && i < kStringSlots) {
            m_strings[i] = field;
            m_stringQuoted[i] = quoted;
        }
        break;
    case SlotKind::Check:
        if (i >= 0 && i < kCheckSlots)
            m_checks[i] = ParseBool(field);
        break;
    case SlotKind::List:
        if (i >= 0 && i < kListSlots) {
            m_lists[i] = field;
            m_listQuoted[i] = quoted;
        }
        break;
    }
}

CString CKeywordTableDlg::Written(const EventArgument& argument, const CString& text, bool quoted) const
{
    // An asWritten text such as `abc` that came bare goes out bare. It gets quotes if it had them
    // in the line or would not read back without them, and other arguments are quoted regardless.
    if (!argument.asWritten || quoted || NeedsQuotes(text))
        return QuoteString(text);
    return text;
}

CString CKeywordTableDlg::BuildArguments(const EventKeyword& keyword) const
{
    CString line = keyword.keyword;
    // A row without arguments gives the keyword alone, with no comma after it.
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
    // Every argument is written, including those of groups the line did not have, so a short line
    // comes out at the row's full width.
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
        case SlotKind::String: line += Written(argument, m_strings[i], m_stringQuoted[i]); break;
        case SlotKind::Check: line += FormatBool(m_checks[i]); break;
        case SlotKind::List: line += Written(argument, m_lists[i], m_listQuoted[i]); break;
        }
    }
    return line;
}
