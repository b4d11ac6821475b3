#pragma once
// A list control in report view: columns, rows of texts with an item data each, single or
// multiple selection, a focused row and the selection mark (the anchor of shift-clicks, kept
// apart from the selected flags). A change of a row's selected state is reported to the
// dialog as LVN_ITEMCHANGED, once per row, deselections before selections.

#include <vector>

#include "platform/dialog/CWnd.h"

class CListCtrl : public CWnd {
public:
    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int column);
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);

    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD style);   // answers the previous style

    // Answers the index of the new row (clamped to the end), or -1.
    int InsertItem(int row, const char* text);
    int InsertItem(int row, const char* text, int image) { (void)image; return InsertItem(row, text); }
    BOOL DeleteItem(int row);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    // A hint for the number of rows to come: room for them is made at once.
    void SetItemCount(int count);

    BOOL SetItemText(int row, int column, const char* text);
    CString GetItemText(int row, int column) const;
    int GetItemText(int row, int column, char* buffer, int size) const;
    BOOL SetItemData(int row, DWORD_PTR data);
    DWORD_PTR GetItemData(int row) const;

    // row -1 changes every row. Selecting a row of a single-selection list deselects the
    // others; focusing a row takes the focus from the others.
    BOOL SetItemState(int row, UINT state, UINT mask);
    UINT GetItemState(int row, UINT mask) const;
    UINT GetSelectedCount() const;
    int GetNextItem(int start, int flags) const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& position) const;
    int GetSelectionMark() const;
    int SetSelectionMark(int row);        // answers the previous mark

    // Orders the rows by compare(data1, data2, param); equal rows keep their order. States and
    // the selection mark move with their rows.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR param);
    BOOL EnsureVisible(int row, BOOL partialOk);

    // What a mouse click on a row does (-1: on no row), with Ctrl / Shift held in a
    // multiple-selection list. Used by hosts and tests.
    void ClickRow(int row, bool ctrl = false, bool shift = false);
    // What a key does while the list has the focus: VK_UP / VK_DOWN move the focus to the
    // row above / below (the first row when none has it) and select that row alone, scrolled
    // into view. FALSE for other keys.
    BOOL PressKey(UINT vk);

private:
    // Gives the rows these selected flags (and the focus to `focusRow` when >= 0), reporting
    // deselections first, then selections.
    void ApplySelection(const std::vector<bool>& selected, int focusRow);
    // Selects or deselects this valid row alone, reporting the change when there is one.
    void SetRowSelected(int row, bool on);
    // Reports LVN_ITEMCHANGED for this valid row, whose state was `oldState`, to the owner.
    void NotifyItemChanged(int row, UINT oldState);
};
