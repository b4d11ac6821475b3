#pragma once
// Picks a mission: those of the stage, then those of the scenario, with their comments.

#include "editor/CStringListDlg.h"

class CMissionListDlg : public CStringListDlg {
public:
    explicit CMissionListDlg(CWnd* parent = nullptr);
    ~CMissionListDlg() override;

    void FillList() override;
};
