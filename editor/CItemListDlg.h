#pragma once
// Picks an item definition, with its label and description.

#include "editor/CStringListDlg.h"

class CItemListDlg : public CStringListDlg {
public:
    explicit CItemListDlg(CWnd* parent = nullptr);
    ~CItemListDlg() override;

    void FillList() override;
};
