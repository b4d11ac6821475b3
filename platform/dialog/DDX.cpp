/*
 * Moves values between dialog members and controls, in the direction m_bSaveAndValidate gives, and
 * checks the values read. When reading, DDX_Text gets the control's text through Shown and stores
 * a number only if it parses; a DDV function then tests the stored value. A refusal goes through
 * Tell, which shows a box and fails the pass, and the functions called after it see HasFailed and
 * do nothing. The DDV functions take no id and Tell asks the exchange for the last control, so
 * call each one right after the DDX of its value.
 */
#include "platform/dialog/DDX.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDialog.h"
#include "platform/win32/MessageBox.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text between leading and trailing blanks.
void TrimBlanks(const char*& first, const char*& last)
{
    while (first < last && IsBlank(*first))
        ++first;
    while (last > first && IsBlank(last[-1]))
        --last;
}

// Digits with an optional sign, saturated to 64 bits; false when anything else is there.
bool ParseInteger(const char* text, int64_t& value)
{
    const char* p = text ? text : "";
    const char* end = p + std::strlen(p);
    TrimBlanks(p, end);
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    if (p == end)
        return false;
    int64_t v = 0;
    // Runs to the end even once v has stopped growing, so a letter after a long row of digits is
    // still refused. v stays below 10^13 and cannot overflow: twenty nines stop at 9999999999999.
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        if (v < INT64_C(1000000000000))   // far past any 32-bit value: stop growing
            v = v * 10 + (*p - '0');
    }
    value = negative ? -v : v;
    return true;
}

bool Overlap(LONG a0, LONG a1, LONG b0, LONG b1)
{
    return a0 < b1 && b0 < a1;
}

// The words naming a control: the static text beside it (on its row, to its left), else the
// one just above it, else (a template laid out in order) the static text before it, else its
// own caption, else its id.
CString LabelOf(CDialog& dialog, int id)
{
    CDialogItem* field = dialog.FindItem(id);
    if (!field)
        return CString();
    const std::vector<CDialogItem*> items = dialog.Items();
    const RECT& r = field->rect;
    const bool placed = r.right > r.left && r.bottom > r.top;
    const CDialogItem* beside = nullptr;
    const CDialogItem* above = nullptr;
    const CDialogItem* before = nullptr;
    LONG besideGap = 0, aboveGap = 0;
    for (const CDialogItem* item : items) {
        if (item == field) {
            // Without a rectangle only the order counts, and `before` already holds the nearest
            // usable text ahead of the field.
            if (!placed)
                break;
            continue;
        }
        if (item->kind != DialogControlKind::Static || !item->visible || item->text.IsEmpty())
            continue;
        before = item;
        const RECT& s = item->rect;
        if (!placed)
            continue;
        // A label may reach 4 units into the field, and the smallest gap wins: with the field's
        // left edge at 100, a label ending at 90 (gap 10) beats one ending at 60 (gap 40). On a
        // tie the earlier item stays.
        if (Overlap(s.top, s.bottom, r.top, r.bottom) && s.right <= r.left + 4 &&
            (!beside || r.left - s.right < besideGap)) {
            beside = item;
            besideGap = r.left - s.right;
        }
        if (Overlap(s.left, s.right, r.left, r.right) && s.bottom <= r.top + 4 && (!above || r.top - s.bottom < aboveGap)) {
            above = item;
            aboveGap = r.top - s.bottom;
        }
    }
    // A placed field does not fall back on `before`, which by now may be a text from anywhere in
    // the dialog.
    const CDialogItem* label = beside ? beside : above ? above : placed ? nullptr : before;
    CString text;
    // Edit and combo boxes are left out of the caption fallback because their text is the value
    // entered, not a name.
    if (label)
        text = label->text;
    else if (field->kind != DialogControlKind::Edit && field->kind != DialogControlKind::ComboBox)
        text = field->text;
    // Trimmed again after the colon goes: "Width :" becomes "Width " and then "Width".
    text.Trim();
    text.TrimRight(':');
    text.Trim();
    if (text.IsEmpty())
        text.Format("field %d", id);
    return text;
}

// The system's words for a value refused, then the field's name and the value as typed, so
// that a dialog of many fields says which one it means.
void Tell(CDataExchange* pDX, const char* text, const CString* typed = nullptr)
{
    CString message = text;
    const int id = pDX->LastControlId();
    if (id != 0 && pDX->m_pDlgWnd) {
        CString value;
        if (typed)
            value = *typed;
        else
            pDX->m_pDlgWnd->GetDlgItemText(id, value);
        message += "\n\n";
        message += LabelOf(*pDX->m_pDlgWnd, id);
        message += ": ";
        message += value;
    }
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

CString Shown(CDataExchange* pDX, int id)
{
    CString text;
    if (CWnd* w = pDX->PrepareEditCtrl(id))
        w->GetWindowText(text);
    return text;
}

void Show(CDataExchange* pDX, int id, const char* text)
{
    if (CWnd* w = pDX->PrepareEditCtrl(id))
        w->SetWindowText(text);
}

CString FormatDigits(double value, int digits)
{
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    // to_chars writes no terminator, so the length is passed; it also ignores the locale, which
    // keeps the decimal point a point.
    return CString(buffer, static_cast<int>(r.ptr - buffer));
}

void WriteCombo(CDataExchange* pDX, int id, const CString& value, bool exact)
{
    auto* combo = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(id));
    if (!combo)
        return;
    const CDialogItem* item = pDX->m_pDlgWnd->FindItem(id);
    // An empty value is not searched for: an editable combo is cleared below, and a drop-down list
    // keeps its selection, as it does when no entry matches.
    if (!value.IsEmpty()) {
        const int found = exact ? combo->FindStringExact(-1, value) : combo->FindString(-1, value);
        if (found != CB_ERR) {
            combo->SetCurSel(found);
            return;
        }
    }
    // A drop-down list has no text of its own to show.
    if (item && item->IsEditableCombo()) {
        combo->SetCurSel(-1);
        combo->SetWindowText(value);
    }
}

}  // namespace

bool ParseDialogInt(const char* text, int& value)
{
    int64_t v = 0;
    if (!ParseInteger(text, v))
        return false;
    // Out of range is clamped, not refused: "3000000000" gives 2147483647, and a DDV_MinMaxInt
    // after it tests that number.
    value = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
    return true;
}

bool ParseDialogDouble(const char* text, double& value)
{
    const char* p = text ? text : "";
    const char* end = p + std::strlen(p);
    TrimBlanks(p, end);
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // Only a digit or a point may start the number: no inf, nan or hex.
    if (p == end || !((*p >= '0' && *p <= '9') || *p == '.'))
        return false;
    // from_chars takes no plus sign, hence the sign handled above. A text it does not use up
    // ("12abc", "0x10") and one out of range ("1e999") are refused below, with value untouched.
    double v = 0.0;
    auto r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != end)
        return false;
    value = negative ? -v : v;
    return true;
}

CString FloatToDialogText(float value)
{
    // Six digits are tried first: 0.1f gives "0.1", which reads back equal. 16777216 gives
    // "1.67772e+07", which reads back as 16777200, so nine digits are used and show "16777216".
    CString text = FormatDigits(value, FLT_DIG);
    double back = 0.0;
    if (ParseDialogDouble(text, back) && static_cast<float>(back) == value)
        return text;
    return FormatDigits(value, FLT_DIG + 3);
}

CString DoubleToDialogText(double value)
{
    // The sum 0.1 + 0.2 gives "0.3" at 15 digits, which reads back as another double, so it is
    // written with 17 as "0.30000000000000004".
    CString text = FormatDigits(value, DBL_DIG);
    double back = 0.0;
    if (ParseDialogDouble(text, back) && back == value)
        return text;
    return FormatDigits(value, DBL_DIG + 2);
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    if (pDX->HasFailed())
        return;
    if (pDX->m_bSaveAndValidate)
        value = Shown(pDX, id);
    else
        Show(pDX, id, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    if (pDX->HasFailed())
        return;
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        text.Format("%d", value);
        Show(pDX, id, text);
        return;
    }
    int v = 0;
    if (!ParseDialogInt(Shown(pDX, id), v)) {
        Tell(pDX, "Please enter an integer.");
        return;
    }
    value = v;
}

void DDX_Text(CDataExchange* pDX, int id, UINT& value)
{
    if (pDX->HasFailed())
        return;
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        text.Format("%u", value);
        Show(pDX, id, text);
        return;
    }
    int64_t v = 0;
    // ParseDialogInt would clamp at 2147483647 and lose the upper half of the range. Zero passes,
    // and 5000000000 is clamped to 4294967295 below.
    if (!ParseInteger(Shown(pDX, id), v) || v < 0) {
        Tell(pDX, "Please enter a positive integer.");
        return;
    }
    value = v > UINT32_MAX ? UINT32_MAX : static_cast<UINT>(v);
}

void DDX_Text(CDataExchange* pDX, int id, float& value)
{
    if (pDX->HasFailed())
        return;
    if (!pDX->m_bSaveAndValidate) {
        Show(pDX, id, FloatToDialogText(value));
        return;
    }
    double v = 0.0;
    // The range is tested before the cast: "1e39" is a valid double, but converting it to float
    // would be undefined.
    if (!ParseDialogDouble(Shown(pDX, id), v) || std::fabs(v) > FLT_MAX) {
        Tell(pDX, "Please enter a number.");
        return;
    }
    value = static_cast<float>(v);
}

void DDX_Text(CDataExchange* pDX, int id, double& value)
{
    if (pDX->HasFailed())
        return;
    if (!pDX->m_bSaveAndValidate) {
        Show(pDX, id, DoubleToDialogText(value));
        return;
    }
    double v = 0.0;
    if (!ParseDialogDouble(Shown(pDX, id), v)) {
        Tell(pDX, "Please enter a number.");
        return;
    }
    value = v;
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    if (pDX->HasFailed())
        return;
    pDX->PrepareCtrl(id);
    // Reading stores the button state as it is; writing checks the box for any nonzero value.
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(id));
    else
        pDX->m_pDlgWnd->CheckDlgButton(id, value ? BST_CHECKED : BST_UNCHECKED);
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    if (pDX->HasFailed())
        return;
    auto* combo = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(id));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate)
        index = combo->GetCurSel();
    else
        combo->SetCurSel(index);
}

void DDX_CBString(CDataExchange* pDX, int id, CString& value)
{
    if (pDX->HasFailed())
        return;
    if (pDX->m_bSaveAndValidate)
        value = Shown(pDX, id);
    else
        WriteCombo(pDX, id, value, false);
}

void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value)
{
    if (pDX->HasFailed())
        return;
    if (pDX->m_bSaveAndValidate)
        value = Shown(pDX, id);
    else
        WriteCombo(pDX, id, value, true);
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    if (pDX->HasFailed())
        return;
    // Done in both directions: Attach just stores the owner and the id, so repeating it on a later
    // pass changes nothing.
    control.Attach(pDX->m_pDlgWnd, id);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars)
{
    // The DDX before it has already stored the text, so a refusal fails the pass but does not
    // bring the member's old value back.
    if (pDX->HasFailed() || !pDX->m_bSaveAndValidate || value.GetLength() <= maxChars)
        return;
    CString text;
    text.Format("Enter no more than %d characters.", maxChars);
    Tell(pDX, text);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue)
{
    if (pDX->HasFailed() || !pDX->m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return;
    CString text;
    text.Format("Please enter an integer between %d and %d.", minValue, maxValue);
    Tell(pDX, text);
}

void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minValue, float maxValue)
{
    if (pDX->HasFailed() || !pDX->m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return;
    CString text = "Please enter a number between ";
    // The bounds are written the way DDX_Text writes a float, so 0.1f appears as "0.1" and can be
    // typed back.
    text += FloatToDialogText(minValue);
    text += " and ";
    text += FloatToDialogText(maxValue);
    text += ".";
    Tell(pDX, text);
}

void DDV_RefuseChars(CDataExchange* pDX, const CString& value, const char* refused)
{
    if (!pDX->m_bSaveAndValidate || pDX->HasFailed() || !refused)
        return;
    const char* text = value.GetString();
    // Ends before the terminator of `refused`, since strchr finds a zero byte in every string. The
    // character named is the first in the order of `refused`, not of the text: refusing <" in
    // a"b<c names the <.
    for (const char* r = refused; *r; ++r) {
        if (std::strchr(text, *r)) {
            CString message;
            message.Format("The character %c cannot be used here.", *r);
            Tell(pDX, message, &value);
            return;
        }
    }
}
