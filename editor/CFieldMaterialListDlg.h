#pragma once
// Picks a field material by name.

#include "editor/CStringListDlg.h"

class CFieldMaterialListDlg : public CStringListDlg {
public:
    explicit CFieldMaterialListDlg(CWnd* parent = nullptr);
    ~CFieldMaterialListDlg() override;

    void FillList() override;
};
