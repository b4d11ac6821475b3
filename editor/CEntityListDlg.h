#pragma once
// Picks an entity of the registry, with its kind, model, texture and position.

#include "editor/CStringListDlg.h"

class CEntityListDlg : public CStringListDlg {
public:
    explicit CEntityListDlg(CWnd* parent = nullptr);
    ~CEntityListDlg() override;

    void FillList() override;
};
