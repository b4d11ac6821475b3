#pragma once
// The field materials, listed by name and added, edited (in the field material property
// dialog), duplicated, moved and removed on a working copy of their own. The caller copies
// the registry into m_materials before DoModal and copies it back on IDOK. A name another
// material has is refused, and Remove says how many definitions and placed objects still
// name the material.

#include "editor/CCommonEntryDlg.h"
#include "world/CFieldMaterialManager.h"

class CFieldMaterial;

class CFieldMaterialEntryDlg : public CCommonEntryDlg {
public:
    explicit CFieldMaterialEntryDlg(CWnd* parent = nullptr);

    // The working copy: entry i is material i.
    CFieldMaterialManager m_materials;

protected:
    void Setup() override;
    void OnInsertEntry(int index) override;
    void OnRemoveEntry(int index) override;
    void OnEditEntry(int index) override;
    void OnDuplicateEntry(int index) override;
    void OnSwapEntries(int a, int b) override;

private:
    // Puts a copy of `material` at `index` (past the end: at the end) and answers the index.
    int InsertCopy(int index, const CFieldMaterial& material);
};
