#pragma once
// Picks an action of one living type, which the caller sets before DoModal; none set: no names.

#include "editor/CStringListDlg.h"

class CLivingDefine;

class CLivingActionListDlg : public CStringListDlg {
public:
    explicit CLivingActionListDlg(CWnd* parent = nullptr);
    ~CLivingActionListDlg() override;

    void FillList() override;

    // The living type whose actions are listed; set by the caller.
    CLivingDefine* m_pLivingDefine = nullptr;
};
