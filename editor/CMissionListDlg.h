#pragma once
// Picks a mission: those of the stage, then those of the scenario, with their comments.
// While a mission list is open (CMissionEntryDlg::GetOpen), the set it edits is taken as it
// stands in that list, removed missions gone and new ones in.

#include "editor/CStringListDlg.h"

class CMissionListDlg : public CStringListDlg {
public:
    explicit CMissionListDlg(CWnd* parent = nullptr);
    ~CMissionListDlg() override;

    void FillList() override;
};
