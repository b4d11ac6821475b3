#pragma once
// Picks a model part: the registered parts whose names end with ":".

#include "editor/CStringListDlg.h"

class CModelListDlg : public CStringListDlg {
public:
    explicit CModelListDlg(CWnd* parent = nullptr);
    ~CModelListDlg() override;

    void FillList() override;
};
