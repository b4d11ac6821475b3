#pragma once
// Picks a living-state key documented in "guide_livingstate.txt", with its usage.

#include "editor/CStringListDlg.h"

class CLivingStateListDlg : public CStringListDlg {
public:
    explicit CLivingStateListDlg(CWnd* parent = nullptr);
    ~CLivingStateListDlg() override;

    void FillList() override;
};
