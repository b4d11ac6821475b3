#pragma once
// Sends the map editor's caret somewhere: X, Y and Z typed in, or taken from a placed object
// picked with "Object..." (the caret that puts the caret cube on it, CMapEditor::GetCaretAt),
// with "Trim" dropping the fractions. The dialog only answers the
// three values; the caller moves the caret on IDOK. Text that is not a number keeps the
// dialog open with the data exchange's prompt.

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CEdit.h"

class CCaretSkipDlg : public CDialog {
public:
    static constexpr UINT IDD = 226;
    static constexpr int IDC_X = 2030;
    static constexpr int IDC_Y = 2031;
    static constexpr int IDC_Z = 2032;
    static constexpr int IDC_OBJECT = 2054;
    static constexpr int IDC_TRIM = 2055;

    explicit CCaretSkipDlg(CWnd* parent = nullptr);
    ~CCaretSkipDlg() override;

    BOOL OnInitDialog() override;

    CEdit m_editX;
    // Results after IDOK.
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const CDialogTemplate* GetTemplate() const override;

private:
    void OnObject();
    void OnTrim();
};
