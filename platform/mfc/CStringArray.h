#pragma once
// An array of CString with the index rules the game code expects; a bad index is
// answered with an empty string or ignored, never a crash.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <vector>

class CArchive;

class CStringArray {
public:
    CStringArray();
    CStringArray(const CStringArray& other);
    CStringArray& operator=(const CStringArray& other);
    ~CStringArray();

    int GetSize() const;
    int GetCount() const;
    int GetUpperBound() const;
    bool IsEmpty() const;
    void SetSize(int newSize);             // new entries are empty; negative: 0

    // port: an index out of range answers an empty string instead of faulting.
    CString GetAt(int index) const;
    void SetAt(int index, const CString& text);
    // Out of range: a scratch string that is not part of the array.
    CString& ElementAt(int index);
    const CString& operator[](int index) const;
    CString& operator[](int index);

    int Add(const CString& text);          // the new element's index
    int Append(const CStringArray& other); // the index of the first appended element
    void Copy(const CStringArray& other);
    void RemoveAll();
    void RemoveAt(int index, int count = 1);
    void InsertAt(int index, const CString& text);  // index == size appends

    // MFC's record: the element count (16-bit, or 0xFFFF and 32-bit), then each string.
    void Serialize(CArchive& ar);

private:
    std::vector<CString> m_items;
    CString m_scratch;
};
