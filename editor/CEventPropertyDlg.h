#pragma once
// The form of one mission event line. Until its keyword tables are in, it offers no
// targets or keywords, and OK hands every line back as it came.

#include "editor/CCommonPropertyDlg.h"

class CEventPropertyDlg : public CCommonPropertyDlg {
public:
    explicit CEventPropertyDlg(CWnd* parent = nullptr) : CCommonPropertyDlg(parent) {}

protected:
    void SetupTargets() override
    {
        SetWindowText("MissionEvent Property");
        m_target = m_categoryIn;
        CStringArray fields;
        SplitLineIn(fields);
        if (fields.GetSize() > 0)
            m_request = fields[0];
    }
};
