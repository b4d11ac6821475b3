#pragma once
// Picks a key of the mission state store, with its value now.

#include "editor/CStringListDlg.h"

class CCheatMissionStateListDlg : public CStringListDlg {
public:
    explicit CCheatMissionStateListDlg(CWnd* parent = nullptr);
    ~CCheatMissionStateListDlg() override;

    void FillList() override;
};
