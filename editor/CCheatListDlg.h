#pragma once
// Picks a developer switch by name.

#include "editor/CStringListDlg.h"

class CCheatListDlg : public CStringListDlg {
public:
    explicit CCheatListDlg(CWnd* parent = nullptr);
    ~CCheatListDlg() override;

    void FillList() override;
};
