#pragma once
// The living types, listed by name and added, edited (in the living property dialog),
// duplicated, moved and removed on a working copy. The caller copies the living manager
// into m_livings before DoModal and copies it back on IDOK. A name another type has is
// refused, and Remove says how many livings in the field and script lines still use the type
// (CNameUsers::OfLivingType).

#include "editor/CCommonEntryDlg.h"
#include "entity/CLivingManager.h"

class CLivingEntryDlg : public CCommonEntryDlg {
public:
    explicit CLivingEntryDlg(CWnd* parent = nullptr);

    // The working copy: entry i is living type i.
    CLivingManager m_livings;

protected:
    void Setup() override;
    void OnInsertEntry(int index) override;
    void OnRemoveEntry(int index) override;
    void OnEditEntry(int index) override;
    void OnDuplicateEntry(int index) override;
    void OnSwapEntries(int a, int b) override;
};
