#pragma once
// The missions of one mission set, listed by name and added, edited (in the mission
// property dialog), duplicated, moved and removed on a working copy. The caller copies the
// set into m_missions before DoModal and copies it back on IDOK.

#include "editor/CCommonEntryDlg.h"
#include "mission/CMissionManager.h"

class CMissionEntryDlg : public CCommonEntryDlg {
public:
    explicit CMissionEntryDlg(CWnd* parent = nullptr);

    // The working copy: entry i is mission i.
    CMissionManager m_missions;

protected:
    void Setup() override;
    void OnInsertEntry(int index) override;
    void OnRemoveEntry(int index) override;
    void OnEditEntry(int index) override;
    void OnDuplicateEntry(int index) override;
    void OnSwapEntries(int a, int b) override;
};
