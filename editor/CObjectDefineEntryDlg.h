#pragma once
// The object definitions of the scenario or of the stage, listed by name and added, edited
// (in the definition property dialog), duplicated, moved and removed on a working copy. The
// caller copies one table of the definition registry in with CopyDefinesFrom before DoModal
// and, on IDOK only, puts the working copy in its place with CopyDefinesTo. A name another
// definition of the list has is refused (placed objects find their definition by name).
// Remove says how many placed objects and script lines still use the definition, in every
// stage whose files reach it (CNameUsers::OfDefine), and a rename of a used definition asks
// with that count: No keeps the old name, and what uses it is not rewritten.

#include "editor/CCommonEntryDlg.h"
#include "editor/CNameUsers.h"

#include <memory>
#include <optional>
#include <vector>

class CObjPartsDefine;
class CObjPartsManager;

class CObjectDefineEntryDlg : public CCommonEntryDlg {
public:
    // The tables of the registry the list edits.
    enum class DefineTable { Scenario, Stage };

    explicit CObjectDefineEntryDlg(CWnd* parent = nullptr);
    ~CObjectDefineEntryDlg() override;

    // The working copy becomes a deep copy of the table's definitions, in order.
    void CopyDefinesFrom(const CObjPartsManager& registry, DefineTable table);
    // The table's definitions are deleted and replaced by deep copies of the working copy;
    // the working copy keeps its own.
    void CopyDefinesTo(CObjPartsManager& registry, DefineTable table) const;

    // The working copy: entry i is definition i; a null entry shows as "(broken data)".
    std::vector<std::unique_ptr<CObjPartsDefine>> m_defines;

protected:
    void Setup() override;
    void OnInsertEntry(int index) override;
    void OnRemoveEntry(int index) override;
    void OnEditEntry(int index) override;
    void OnDuplicateEntry(int index) override;
    void OnSwapEntries(int a, int b) override;

private:
    CObjPartsDefine* DefineAt(int index) const;
    // The definitions whose functions stay when entry `removed` goes: the rest of the working
    // copy and the registry's other table (when the copy came from one).
    std::vector<const CObjPartsDefine*> DefinesBeside(int removed) const;
    // The registry table the list's users are counted for: the stage's when the working copy
    // came from no table.
    CNameUsers::DefineTable UsersTable() const;

    std::optional<DefineTable> m_table;
    void InsertDefine(int index, std::unique_ptr<CObjPartsDefine> define);
};
