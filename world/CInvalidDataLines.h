#pragma once
// The "Invalid Data" lines of placed objects drawn without a model, gathered by definition:
// however many objects of one definition lack their model, they make one line with their
// count ("Invalid Data : 40000 objects of benchdot []"); an object alone in its definition
// keeps the line that names it ("Invalid Data : dot0 (benchdot) []").

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <vector>

class CInvalidDataLines {
public:
    // One object without a model: its name, its definition's and the definition's model.
    void Add(const CString& object, const CString& define, const CString& model);
    // `count` such objects of one definition at once, `first` the first of them.
    void AddCount(const CString& first, const CString& define, const CString& model, int count);
    // The lines, one a definition, in the order the definitions were first added.
    std::vector<CString> GetLines() const;
    BOOL IsEmpty() const { return m_groups.empty() ? TRUE : FALSE; }
    void Clear() { m_groups.clear(); }

private:
    struct TGroup {
        CString define;
        CString model;
        CString firstObject;
        int count = 0;
    };
    std::vector<TGroup> m_groups;
};
