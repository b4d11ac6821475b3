#pragma once
// Picks a mission-state key documented in "guide_missionstate.txt", with its usage.

#include "editor/CStringListDlg.h"

class CMissionStateListDlg : public CStringListDlg {
public:
    explicit CMissionStateListDlg(CWnd* parent = nullptr);
    ~CMissionStateListDlg() override;

    void FillList() override;
};
