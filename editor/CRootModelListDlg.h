#pragma once
// Picks a root model of the model registry; empty names, names beginning "_" and part names (ending ":") are left out.

#include "editor/CStringListDlg.h"

class CRootModelListDlg : public CStringListDlg {
public:
    explicit CRootModelListDlg(CWnd* parent = nullptr);
    ~CRootModelListDlg() override;

    void FillList() override;
};
