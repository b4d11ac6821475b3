#pragma once
// A scrolling list of strings of the editor widgets. A press on a row selects it, shows it as
// the list's text (and the linked widget's) and sets the focus latch of both; a double click
// confirms the selection the same way. Rows are the height of one line of its 0.05 text.

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "ui/CHighEdit.h"

#include <cstdint>

class CHighEditList : public CHighEdit {
public:
    CHighEditList() = default;
    ~CHighEditList() override;

    // The frame, the selection bar ("solid_black.bmp") and the rows that fit.
    void Render() override;
    // Pick: the row under the pointer becomes the selection. Answers `hover`.
    int OnLButtonDown(float px, float py) override;
    // Confirms the current selection. Answers `hover`.
    int OnLButtonDblClk(float px, float py) override;
    // Answers `hover`; nothing changes.
    int OnRButtonDown(float px, float py) override;

    // The height of one row in fractions of the back-buffer height: whole pixels of a 0.05
    // text with 0.1 line spacing.
    static float GetRowHeight();
    // The rows that fit inside the 0.01 margins.
    int GetVisibleRows() const;
    int GetCount() const { return items.GetSize(); }

    void SelectPrevious();
    void SelectNext();
    void PageUp();
    void PageDown();
    // Clamped to 0 .. count - visible rows, 0 when everything fits.
    void SetTop(int value);
    void EnsureSelectionVisible();

    // The entries. Nothing in the game fills a list; its owner does, through these.
    void SetItems(const CStringArray& entries) { items.Copy(entries); }
    void AddItem(const char* entry) { items.Add(entry); }
    const CStringArray& GetItems() const { return items; }
    CString GetItem(int index) const { return items.GetAt(index); }
    void RemoveAllItems() { items.RemoveAll(); }

    int GetTop() const { return top; }
    int GetSelected() const { return selected; }
    // Stored as given; the scrolling operations and the pick keep it in range.
    void SetSelected(int index) { selected = index; }

    // The text of the visible rows, each ended by "\n", as Render draws it.
    CString GetRowsText() const;

private:
    // The selected entry becomes the text; the focus latch is set here and in the linked widget.
    void Confirm();

    CStringArray items;
    int32_t top = 0;
    int32_t selected = 0;
};
