#pragma once
// The form of one event line of a living's control. Until its keyword tables are in, it
// knows one keyword, "<Owner>" "[ChangeAction]" with the living's action picker, takes
// every other line's category and keyword as given and keeps the line (an unknown
// keyword's line survives OK).

#include "editor/CCommonPropertyDlg.h"
#include "editor/CLivingActionListDlg.h"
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
        ParseLine();
    }
    void ParseLine() override
    {
        ClearParams();
        if (!IsChangeAction())
            return;
        CStringArray fields;
        SplitLineIn(fields);
        UseString(0, "Action", kRefCustom);
        if (fields.GetSize() > 1)
            m_strings[0] = fields[1];
    }
    void BuildLine() override
    {
        if (IsChangeAction())
            m_resultLine = "[ChangeAction], \"" + m_strings[0] + "\"";
    }
    void RefCustom(CString& text) override
    {
        CLivingActionListDlg picker(this);
        picker.SetTitleArgument("----");
        picker.m_pLivingDefine = m_pLivingDefine;
        text.Empty();
        if (picker.DoModal() == IDOK)
            text = picker.GetPickedName();
    }

private:
    bool IsChangeAction() const { return m_target == "<Owner>" && m_request == "[ChangeAction]"; }
};
