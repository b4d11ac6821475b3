#pragma once
// Picks a living type of the scenario's living list (living.txt as the stage start read it),
// with its root model and default texture.

#include "editor/CStringListDlg.h"

class CLivingTypeListDlg : public CStringListDlg {
public:
    explicit CLivingTypeListDlg(CWnd* parent = nullptr);
    ~CLivingTypeListDlg() override;

    void FillList() override;
};
