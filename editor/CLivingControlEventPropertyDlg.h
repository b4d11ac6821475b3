#pragma once
// The form of one event line of a living's control. Until its keyword tables are in, it
// takes the category and keyword as given and keeps the line (an unknown keyword's line
// survives OK).

#include "editor/CCommonPropertyDlg.h"
#include "platform/mfc/CStringArray.h"

class CLivingDefine;

class CLivingControlEventPropertyDlg : public CCommonPropertyDlg {
public:
    explicit CLivingControlEventPropertyDlg(CWnd* parent = nullptr) : CCommonPropertyDlg(parent) {}

    // The living type whose actions the action picker lists; set by the caller.
    CLivingDefine* m_pLivingDefine = nullptr;

protected:
    void SetupTargets() override
    {
        SetWindowText("ControlEvent Property");
        m_target = m_categoryIn;
        CStringArray fields;
        SplitLineIn(fields);
        if (fields.GetSize() > 0)
            m_request = fields[0];
    }
};
