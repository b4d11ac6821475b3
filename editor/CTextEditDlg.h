#pragma once
// Edits a block of text (CRLF line breaks) in a multi-line edit. "[ ]Replace" puts the word
// of the combo in place of every "[]" of the text. The caller adds the words offered, sets
// the text, runs DoModal and reads the text back after IDOK.

#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDialog.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

class CTextEditDlg : public CDialog {
public:
    static constexpr UINT IDD = 288;
    static constexpr int IDC_TEXT = 2211;
    static constexpr int IDC_REPLACE = 2215;
    static constexpr int IDC_WORD = 2216;

    explicit CTextEditDlg(CWnd* parent = nullptr);
    ~CTextEditDlg() override;

    BOOL OnInitDialog() override;

    CStringArray m_choices;
    CComboBox m_combo;
    CString m_strText;
    CString m_strReplacement;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const CDialogTemplate* GetTemplate() const override;

private:
    void OnReplace();
};
