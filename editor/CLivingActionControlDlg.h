#pragma once
// One control of a living's action: its name, description, condition lines and event
// lines. The caller copies the control into m_control, sets the living type being edited
// (handed on to every event form) and reads m_control back on IDOK. A line is edited in the
// living condition or event form; a category that names no living condition or event is
// refused there with a message and the row keeps what it had, so every row can be rebuilt.

#include "editor/CControlPropertyDlg.h"
#include "entity/CLivingActionControl.h"

class CLivingDefine;

class CLivingActionControlDlg : public CControlPropertyDlg {
public:
    explicit CLivingActionControlDlg(CWnd* parent = nullptr);

    // The living type being edited; not owned.
    CLivingDefine* m_pLivingDefine = nullptr;
    CLivingActionControl m_control;

protected:
    void FillLists() override;
    BOOL Apply() override;
    CString BrowseName(const CString& name) override;
    BOOL EditCondition(CString& category, CString& line) override;
    BOOL EditEvent(CString& category, CString& line) override;
};
