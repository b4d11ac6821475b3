/*
 * Lets the user edit a text and fill its "[]" marks with a chosen or typed word. The exchange
 * moves the text and the word between the controls and the members, and OnReplace works on the
 * members in between. The scan follows Shift-JIS characters, not single bytes.
 */
#include "editor/CTextEditDlg.h"

#include "platform/dialog/CDialogTemplate.h"
#include "platform/dialog/DDX.h"

#include <string>

namespace {

// Bytes 0xA0 to 0xDF fall between the two ranges and stand alone, as half-width katakana do.
bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Every "[]" of the Shift-JIS text replaced with `word`; a "[" that is the second byte of a
// double-byte character starts none.
CString ReplaceBrackets(const CString& text, const CString& word)
{
    const std::string_view in = text.View();
    std::string out;
    // With the word "xy", "a[]b" becomes "axyb". The inserted word is not scanned again, so a word
    // holding "[]" cannot loop.
    for (size_t i = 0; i < in.size();) {
        const auto c = static_cast<unsigned char>(in[i]);
        // The bytes 83 5B 5D hold no "[]": 83 5B is one character and is copied whole.
        if (IsLeadByte(c) && i + 1 < in.size()) {
            out.append(in.substr(i, 2));
            i += 2;
        } else if (c == '[' && i + 1 < in.size() && in[i + 1] == ']') {
            out.append(word.View());
            i += 2;
        } else {
            out.push_back(static_cast<char>(c));
            ++i;
        }
    }
    return CString(out);
}

}  // namespace

CTextEditDlg::CTextEditDlg(CWnd* parent) : CDialog(IDD, parent)
{
    MapCommand(IDC_REPLACE, BN_CLICKED, &CTextEditDlg::OnReplace);
}

CTextEditDlg::~CTextEditDlg() = default;

const CDialogTemplate* CTextEditDlg::GetTemplate() const
{
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("TextEdit", 560, 380);
        t.Add(DialogControlKind::Edit, IDC_TEXT, "", 0, 0, 560, 310, ES_MULTILINE | ES_WANTRETURN)
            .Add(DialogControlKind::PushButton, IDC_REPLACE, "[ ]Replace", 0, 320, 100, 26)
            .Add(DialogControlKind::ComboBox, IDC_WORD, "", 110, 322, 220, 22, CBS_DROPDOWN)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 380, 350, 85, 26, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 475, 350, 85, 26);
        return t;
    }();
    return &dialogTemplate;
}

void CTextEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WORD, m_combo);
    DDX_Text(pDX, IDC_TEXT, m_strText);
    DDX_CBString(pDX, IDC_WORD, m_strReplacement);
}

BOOL CTextEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // After the base call, which binds m_combo.
    for (int i = 0; i < m_choices.GetSize(); ++i)
        m_combo.AddString(m_choices[i]);
    return TRUE;
}

void CTextEditDlg::OnReplace()
{
    // Fetches what was typed since the last exchange; otherwise writing the text back would
    // discard it.
    if (!UpdateData(TRUE))
        return;
    m_strText = ReplaceBrackets(m_strText, m_strReplacement);
    UpdateData(FALSE);
}
