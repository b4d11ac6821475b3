#pragma once
// Picks a placed object of the object tree, with its definition, texture and position. Generated names ("__" and more) are left out.

#include "editor/CStringListDlg.h"

#include <vector>

class CObjParts;

class CFurnitureListDlg : public CStringListDlg {
public:
    explicit CFurnitureListDlg(CWnd* parent = nullptr);
    ~CFurnitureListDlg() override;

    void FillList() override;

    // After IDOK: the object of the picked row; null when nothing was picked.
    CObjParts* GetPickedObject() const;

private:
    // The object of each name, in the order of m_names.
    std::vector<CObjParts*> m_objects;
};
