#pragma once
// One event of an object function: its request keyword and the parameter text of its
// arguments (the keyword itself is not part of the text).
//
// Caller: to edit an event set m_request to its keyword and m_lineIn to its parameter text;
// to insert one set nothing. DoModal; on IDOK the keyword is m_request and the parameter text
// m_resultLine.

#include "editor/CCommonPropertyDlg.h"
#include "platform/mfc/CString.h"

class CObjectDefineFunctionEventPropertyDlg : public CCommonPropertyDlg {
public:
    explicit CObjectDefineFunctionEventPropertyDlg(CWnd* parent = nullptr);

protected:
    void SetupTargets() override;
    void OnOK() override;
};

// The category tag of an object-function keyword: "<Function>" for "[Function]", the tag of
// its category for each request keyword ("<Move>", "<Control>", "<Living>", "<Mission>",
// "<Sound>", "<Visible>"), "" for anything else. Exact, case-sensitive.
CString GetFunctionCategory(const CString& keyword);
