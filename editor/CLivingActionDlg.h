#pragma once
// One action of a living type: its name, category, motion, next action and its controls in
// order, each edited in the living control dialog. The caller copies the action into
// m_action, sets the living type being edited (the next-action picker lists its actions; it
// is handed on to every control dialog) and reads m_action back on IDOK. A new control goes
// before the selected one. Nothing is checked: names, categories, motions and next actions
// are taken as typed.

#include "entity/CLivingAction.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/mfc/CString.h"

class CLivingDefine;

class CLivingActionDlg : public CDialog {
public:
    enum { IDD = 269 };
    static constexpr int IDC_NAME = 2139;
    static constexpr int IDC_NAME_REF = 2142;
    static constexpr int IDC_CATEGORY = 2210;
    static constexpr int IDC_MOTION = 2136;
    static constexpr int IDC_MOTION_REF = 2137;
    static constexpr int IDC_NEXT_ACTION = 2145;
    static constexpr int IDC_NEXT_ACTION_REF = 2138;
    static constexpr int IDC_CONTROLS = 2154;
    static constexpr int IDC_INSERT = 2151;
    static constexpr int IDC_EDIT = 2155;
    static constexpr int IDC_UP = 2153;
    static constexpr int IDC_DOWN = 2156;
    static constexpr int IDC_DUPLICATE = 2157;
    static constexpr int IDC_REMOVE = 2152;

    explicit CLivingActionDlg(CWnd* parent = nullptr);

    CLivingAction m_action;
    // The living type being edited; not owned.
    CLivingDefine* m_pLivingDefine = nullptr;

protected:
    const CDialogTemplate* GetTemplate() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnInsertControl();
    void OnEditControl();
    void OnRemoveControl();
    void OnControlUp();
    void OnControlDown();
    void OnDuplicateControl();

    CListCtrl m_controlList;
    CString m_motion;
    CString m_name;
    CString m_nextAction;
    CString m_category;

private:
    void OnNameRef() {}
    void OnMotionRef();
    void OnNextActionRef();
    void OnControlDoubleClick(NMHDR*, LRESULT*) { OnEditControl(); }
    int SelectedRow() const;
};
