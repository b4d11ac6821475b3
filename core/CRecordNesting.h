#pragma once
// Records that hold records of their own kind (a carried living, a child node of the object
// tree, the sub-mission of a mission event) load by recursion, so a damaged or crafted saved
// game could nest them until the stack runs out. Each record entered on load takes one level
// of its kind's counter; past MaxDepth levels the record is refused, as a damaged file is.

class CRecordNesting {
public:
    // Levels of one kind of record, the outermost counted: a chain of 64 loads, 65 do not.
    static constexpr int MaxDepth = 64;

    // Enters one level of `depth` (one counter per kind of record and thread) until the end
    // of the scope.
    explicit CRecordNesting(int& depth);
    ~CRecordNesting();
    CRecordNesting(const CRecordNesting&) = delete;
    CRecordNesting& operator=(const CRecordNesting&) = delete;

    // False when this level is past MaxDepth: the record must not be read.
    bool IsAllowed() const { return m_bAllowed; }

private:
    int& m_depth;
    bool m_bAllowed;
};
