#pragma once
// The missions of one mission set, listed by name and added, edited (in the mission
// property dialog), duplicated, moved and removed on a working copy. The caller copies the
// set into m_missions before DoModal, tells which live set it edits (SetEditedSet) and copies
// the working copy back on IDOK.
//
// While the list is open, the dialogs it opens see the missions as they stand in it: the
// mission picker offers them (with the other live set's), and a mission that is added or
// renamed may not take a name another mission of the working copy has, nor one the other
// live set has unless each set keeps its own of that name (CMissionManager::IsPerSetName).
// A mission that keeps its name always may, wherever else that name stands.

#include "editor/CCommonEntryDlg.h"
#include "mission/CMissionManager.h"

class CMissionEntryDlg : public CCommonEntryDlg {
public:
    explicit CMissionEntryDlg(CWnd* parent = nullptr);

    // The list is open (GetOpen) from the start to the end of DoModal.
    INT_PTR DoModal() override;

    // The working copy: entry i is mission i.
    CMissionManager m_missions;

    // The live set the working copy was taken from (the stage's or the scenario's); the
    // other live set is then the one whose names stay apart. None: no other set is checked.
    void SetEditedSet(const CMissionManager* live) { m_pEditedSet = live; }
    // The other live set (null when SetEditedSet was not given one of the two).
    const CMissionManager* GetOtherSet() const;
    // Whether the working copy stands for the stage's set.
    bool EditsStage() const { return m_pEditedSet == CMissionManager::GetStageInstance(); }

    // The list that is open now (its DoModal is running), or null.
    static const CMissionEntryDlg* GetOpen() { return s_pOpen; }
    // The names a mission may not newly take (CCommonEntryDlg::IsNameTaken): those of the
    // working copy's missions, entry i being mission i, then the other live set's that are
    // not kept per set.
    CStringArray NamesInUse() const;

protected:
    void Setup() override;
    void OnInsertEntry(int index) override;
    void OnRemoveEntry(int index) override;
    void OnEditEntry(int index) override;
    void OnDuplicateEntry(int index) override;
    void OnSwapEntries(int a, int b) override;

private:
    const CMissionManager* m_pEditedSet = nullptr;

    static const CMissionEntryDlg* s_pOpen;
};
