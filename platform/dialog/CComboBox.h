#pragma once
// A drop-down list (CBS_DROPDOWNLIST) or an editable drop-down combo (CBS_DROPDOWN).
// Entries are Shift-JIS bytes; searches fold ASCII letters only.

#include "platform/dialog/CWnd.h"

class CComboBox : public CWnd {
public:
    // Sorted combos (CBS_SORT) place the entry in order; answers its index or CB_ERR.
    int AddString(const char* text);
    // index -1 appends; never sorts.
    int InsertString(int index, const char* text);
    // Answers the entries left, or CB_ERR.
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;

    int GetCurSel() const;
    // Shows the entry's text; -1 removes the selection (and clears an editable combo's text).
    // Answers the index, or CB_ERR for -1 and for an index out of range.
    int SetCurSel(int index);

    void GetLBText(int index, CString& text) const;
    int GetLBText(int index, char* buffer) const;   // buffer must hold GetLBTextLen + 1
    int GetLBTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;

    // The first entry after `startAfter` (-1: from the top; wraps around) that begins with
    // `text`, ignoring ASCII case; CB_ERR when none.
    int FindString(int startAfter, const char* text) const;
    // The same for an entry equal to `text`, ignoring ASCII case.
    int FindStringExact(int startAfter, const char* text) const;
    // FindString, then selects the entry found; the selection stays as it was when none is.
    int SelectString(int startAfter, const char* text);

    // True when `entry` begins with `prefix`, ASCII letters folded; the second byte of a
    // Shift-JIS pair is compared as it is.
    static bool BeginsWithNoCase(const char* entry, const char* prefix);
    static bool EqualsNoCase(const char* a, const char* b);
};
