#pragma once
// Picks an object definition: those of the stage, then those of the scenario, with their models and textures.

#include "editor/CStringListDlg.h"

#include <vector>

class CObjPartsDefine;

class CObjectDefineListDlg : public CStringListDlg {
public:
    explicit CObjectDefineListDlg(CWnd* parent = nullptr);
    ~CObjectDefineListDlg() override;

    void FillList() override;

    // Appends each definition of the table (null ones skipped) with its model and texture.
    void AddDefines(const std::vector<const CObjPartsDefine*>& defines);
};
