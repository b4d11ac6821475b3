#pragma once
// The report of the placed objects drawn without a model, made after each frame's drawing walk
// from the objects that walk found in view without a piece: one "Invalid Data" line a
// definition, with the count of that definition's objects without a piece over the whole map
// (CInvalidDataLines), the lines in the order a walk of the whole map first meets their
// definitions; then one line for the definition names that find no definition, in the order
// the drawing walk met them (CObjPartsManager::DescribeMissingDefines). A line added again
// every frame while its objects are in view stays on screen.
//
// What the lines count is kept in a table made by one walk of the whole map, made again only
// when the map may have changed since: an object filed in the tree or taken out of it
// (CCompositeField::GetFilingRevision), an object's instance name, definition name or piece
// changed (CObjParts::GetNamingRevision), the definitions or their tables changed
// (CCollision::GetShapeRevision). That walk gives each object without a piece its entry in the
// table, its definition name with the definition it finds (CObjParts::SetUndrawnEntry), so a
// frame takes each object in view straight to its entry: names are compared only when the
// table is made. The lines themselves are made again only when the table or the entries in
// view changed.

#include "platform/mfc/CString.h"

#include <cstddef>
#include <utility>
#include <vector>

class CCompositeField;
class CObjParts;
class CObjPartsDefine;

class CUndrawnObjectReport {
public:
    // An object of this frame's drawing walk, in view and without a piece.
    void NoteInView(CObjParts* object) { m_inView.push_back(object); }
    // Drops what this frame's walk noted (the tree changed under it).
    void ForgetInView() { m_inView.clear(); }
    // After the drawing walk of `root`: adds the lines of the objects it noted, then forgets
    // them. Nothing when it noted none, or when the model list or a definition file could not
    // be used: their own lines then stand for every model missing.
    void Report(const CCompositeField& root);
    // How many times the table was made.
    size_t GetTableBuilds() const { return m_nTableBuilds; }

private:
    // A definition name of objects without a piece, in the order of the walk of the whole map:
    // how many such objects there are and the first of them; the last frames it was in view
    // with a definition and without one.
    struct TName {
        CString name;
        int count = 0;
        CString first;
        unsigned undrawnFrame = 0;
        unsigned missingFrame = 0;
    };
    // A name with the definition its objects find (null: none) and that definition's model.
    struct TEntry {
        int name = 0;
        const CObjPartsDefine* define = nullptr;
        CString model;
    };
    struct TStamp {
        unsigned filing = 0;
        unsigned naming = 0;
        unsigned shapes = 0;
        bool operator==(const TStamp&) const = default;
    };

    static TStamp StampOf(const CCompositeField& root);
    // The table from a walk of the whole map, in the order of CCompositeField::CollectAllObjects.
    void TakeTable(const CCompositeField& root);
    // This frame's names in view from the entries of the noted objects; FALSE when one of them
    // has no entry in the table (it missed a change), the lists then incomplete.
    bool NoteSeen();

    std::vector<CObjParts*> m_inView;
    std::vector<TName> m_names;
    std::vector<TEntry> m_entries;
    bool m_bTable = false;
    TStamp m_stamp;
    unsigned m_nTable = 0;   // moves on with every table made
    size_t m_nTableBuilds = 0;
    unsigned m_nFrame = 0;
    // This frame's names in view with their definition (each with the entry met first) and
    // those without one, in the order met.
    std::vector<std::pair<int, int>> m_seenUndrawn;
    std::vector<int> m_seenMissing;
    // The lines last made, with the table and the names in view they were made from.
    std::vector<CString> m_undrawnLines;
    std::vector<std::pair<int, int>> m_undrawnLinesOf;
    unsigned m_nUndrawnLinesTable = 0;
    CString m_missingLine;
    std::vector<int> m_missingLineOf;
    unsigned m_nMissingLineTable = 0;
};
