#pragma once
// Picks a placed object of the object tree, with its definition, texture and position. Generated names ("__" and more) are left out.

#include "editor/CStringListDlg.h"

class CFurnitureListDlg : public CStringListDlg {
public:
    explicit CFurnitureListDlg(CWnd* parent = nullptr);
    ~CFurnitureListDlg() override;

    void FillList() override;
};
