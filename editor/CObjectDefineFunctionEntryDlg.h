#pragma once
// The functions of an object definition, listed by name and added, edited (in the function
// property dialog), duplicated, moved and removed on a working copy. The caller copies the
// functions into m_functions before DoModal and takes copies back on IDOK. A name another
// function has is refused, and so is a function the definition file would not read back
// (the box names the value); the dialog then opens again on what was entered.

#include "editor/CCommonEntryDlg.h"
#include "world/CObjFunctionCollection.h"

class CObjectDefineFunctionEntryDlg : public CCommonEntryDlg {
public:
    explicit CObjectDefineFunctionEntryDlg(CWnd* parent = nullptr);

    // The working copy: entry i is function i (a gap shows as "(broken data)").
    CObjFunctionCollection m_functions;

protected:
    void Setup() override;
    void OnInsertEntry(int index) override;
    void OnRemoveEntry(int index) override;
    void OnEditEntry(int index) override;
    void OnDuplicateEntry(int index) override;
    void OnSwapEntries(int a, int b) override;
};
