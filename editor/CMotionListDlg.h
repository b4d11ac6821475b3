#pragma once
// Picks a motion by name; unnamed motions are left out.

#include "editor/CStringListDlg.h"

class CMotionListDlg : public CStringListDlg {
public:
    explicit CMotionListDlg(CWnd* parent = nullptr);
    ~CMotionListDlg() override;

    void FillList() override;
};
