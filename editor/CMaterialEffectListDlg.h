#pragma once
// Picks an action name used by any field material, each once.

#include "editor/CStringListDlg.h"

class CMaterialEffectListDlg : public CStringListDlg {
public:
    explicit CMaterialEffectListDlg(CWnd* parent = nullptr);
    ~CMaterialEffectListDlg() override;

    void FillList() override;
};
