/*
 * Keeps the columns, rows, selection and focus of a report list in the dialog's item, which the
 * methods fetch through Item(); without an item they do nothing or answer a neutral value. Changes
 * to columns, rows or cell texts advance the item's revision, while widths, states, item data and
 * scroll requests leave it alone. Mouse clicks and arrow keys meet in ClickRow, which works out
 * the wanted flags and hands them to ApplySelection; SetItemState goes there too, or to
 * SetRowSelected when one row is enough. Both report to the owner, whose handler may change the
 * rows before control returns. Inserting, deleting and sorting rows report nothing.
 */
#include "platform/dialog/CListCtrl.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CDialogItem.h"

namespace {

// A null item makes the answer false, so callers can test a freshly fetched item and the index in
// one step. The -1 that stands for no row fails as well.
bool ValidRow(const CDialogItem* item, int row)
{
    return item && row >= 0 && row < static_cast<int>(item->rows.size());
}

}  // namespace

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width, int)
{
    CDialogItem* item = Item();
    if (!item || column < 0)
        return -1;
    // An index past the end appends: asked for column 7 in a list of three, the heading goes in at
    // 3, and 3 is the answer.
    column = std::min(column, static_cast<int>(item->columns.size()));
    CDialogItem::ListColumn c;
    c.heading = heading;
    c.format = format;
    // A negative width, which is also the default argument, becomes 100; a width of 0 is kept.
    c.width = width < 0 ? 100 : width;
    item->columns.insert(item->columns.begin() + column, c);
    // Existing rows get an empty text in the new column (column 0 keeps the item text).
    if (column > 0) {
        for (auto& row : item->rows) {
            // A row holds texts only as far as they have been set, so a shorter row has nothing to
            // shift and is left for SetItemText to grow.
            if (static_cast<int>(row.texts.size()) > column)
                row.texts.insert(row.texts.begin() + column, CString());
        }
    }
    ++item->revision;
    return column;
}

BOOL CListCtrl::DeleteColumn(int column)
{
    CDialogItem* item = Item();
    if (!item || column < 0 || column >= static_cast<int>(item->columns.size()))
        return FALSE;
    item->columns.erase(item->columns.begin() + column);
    for (auto& row : item->rows) {
        // Later texts move left with their headings: deleting column 1 turns a, b, c into a, c,
        // while a row holding only a stays as it is.
        if (static_cast<int>(row.texts.size()) > column)
            row.texts.erase(row.texts.begin() + column);
    }
    ++item->revision;
    return TRUE;
}

int CListCtrl::GetColumnWidth(int column) const
{
    const CDialogItem* item = Item();
    if (!item || column < 0 || column >= static_cast<int>(item->columns.size()))
        return 0;
    return item->columns[column].width;
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    CDialogItem* item = Item();
    if (!item || column < 0 || column >= static_cast<int>(item->columns.size()))
        return FALSE;
    item->columns[column].width = std::max(0, width);
    return TRUE;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    const CDialogItem* item = Item();
    return item ? item->extendedStyle : 0;
}

DWORD CListCtrl::SetExtendedStyle(DWORD style)
{
    CDialogItem* item = Item();
    if (!item)
        return 0;
    const DWORD previous = item->extendedStyle;
    item->extendedStyle = style;
    return previous;
}

int CListCtrl::InsertItem(int row, const char* text)
{
    CDialogItem* item = Item();
    if (!item || row < 0)
        return -1;
    row = std::min(row, static_cast<int>(item->rows.size()));
    CDialogItem::ListRow r;
    // At least one place, because a row has its item text even in a list without columns.
    r.texts.reserve(std::max<size_t>(1, item->columns.size()));
    r.texts.push_back(CString(text));
    item->rows.insert(item->rows.begin() + row, std::move(r));
    // The mark stays with its row: a mark of 2 becomes 3 when a row goes in at 1. An unset mark of
    // -1 is never moved, since row is at least 0 here.
    if (item->selectionMark >= row)
        ++item->selectionMark;
    ++item->revision;
    return row;
}

void CListCtrl::SetItemCount(int count)
{
    CDialogItem* item = Item();
    // Only capacity is reserved; GetItemCount still answers the rows that really exist.
    if (item && count > 0)
        item->rows.reserve(static_cast<size_t>(count));
}

BOOL CListCtrl::DeleteItem(int row)
{
    CDialogItem* item = Item();
    if (!ValidRow(item, row))
        return FALSE;
    item->rows.erase(item->rows.begin() + row);
    // Deleting the marked row clears the mark, and deleting one above it moves the mark up: a mark
    // of 4 becomes 3 when row 2 goes.
    if (item->selectionMark == row)
        item->selectionMark = -1;
    else if (item->selectionMark > row)
        --item->selectionMark;
    ++item->revision;
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    CDialogItem* item = Item();
    if (!item)
        return FALSE;
    item->rows.clear();
    item->selectionMark = -1;
    // A pending scroll request would name a row that no longer exists.
    item->ensureVisibleRow = -1;
    ++item->revision;
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    const CDialogItem* item = Item();
    return item ? static_cast<int>(item->rows.size()) : 0;
}

BOOL CListCtrl::SetItemText(int row, int column, const char* text)
{
    CDialogItem* item = Item();
    // The minimum of 1 lets the item text in column 0 be set before a column has been inserted.
    if (!ValidRow(item, row) || column < 0 || column >= std::max<int>(1, static_cast<int>(item->columns.size())))
        return FALSE;
    auto& texts = item->rows[row].texts;
    if (static_cast<int>(texts.size()) <= column) {
        // Room for every column at once: a row filled column by column does not grow again.
        texts.reserve(std::max<size_t>(column + 1, item->columns.size()));
        // Cells that were skipped become empty texts: writing column 3 of a row with one text
        // gives it four, with 1 and 2 empty.
        texts.resize(column + 1);
    }
    texts[column] = text;
    ++item->revision;
    return TRUE;
}

CString CListCtrl::GetItemText(int row, int column) const
{
    const CDialogItem* item = Item();
    return item ? item->RowText(row, column) : CString();
}

int CListCtrl::GetItemText(int row, int column, char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return 0;
    const CString text = GetItemText(row, column);
    // One byte is kept for the terminator: a text of 10 bytes in a buffer of 8 gives 7 bytes, and
    // 7 is the answer.
    const int length = std::min(text.GetLength(), size - 1);
    if (length > 0)
        std::memcpy(buffer, text.GetString(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return length;
}

BOOL CListCtrl::SetItemData(int row, DWORD_PTR data)
{
    CDialogItem* item = Item();
    if (!ValidRow(item, row))
        return FALSE;
    item->rows[row].data = data;
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int row) const
{
    const CDialogItem* item = Item();
    // An invalid row answers 0, which looks the same as a stored 0.
    return ValidRow(item, row) ? item->rows[row].data : 0;
}

// Only the selected and focused bits of the mask have an effect; other bits are ignored and the
// answer is still TRUE.
BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask)
{
    CDialogItem* item = Item();
    if (!item || (row != -1 && !ValidRow(item, row)))
        return FALSE;
    const bool selecting = (mask & LVIS_SELECTED) != 0 && (state & LVIS_SELECTED) != 0;
    // Selecting in a single-selection list must deselect the other rows, and moving the focus
    // touches them as well, so those cases take the longer path through ApplySelection.
    if (row != -1 && (mask & LVIS_FOCUSED) == 0 && (!selecting || item->IsMultiSelectList())) {
        // Only this row's selected flag can change: the other rows are not looked at.
        if (mask & LVIS_SELECTED)
            SetRowSelected(row, selecting);
        return TRUE;
    }
    const int count = static_cast<int>(item->rows.size());
    // Starting from the present flags means that ApplySelection finds, and reports, only the
    // differences this call makes.
    std::vector<bool> selected(count);
    for (int i = 0; i < count; ++i)
        selected[i] = (item->rows[i].state & LVIS_SELECTED) != 0;
    int focusRow = -1;
    if (mask & LVIS_SELECTED) {
        const bool on = (state & LVIS_SELECTED) != 0;
        if (row == -1) {
            std::fill(selected.begin(), selected.end(), on);
            if (on && !item->IsMultiSelectList() && count > 1) {
                // A single-selection list keeps at most one row selected.
                std::fill(selected.begin() + 1, selected.end(), false);
            }
        } else {
            if (on && !item->IsMultiSelectList())
                std::fill(selected.begin(), selected.end(), false);
            selected[row] = on;
        }
    }
    if (mask & LVIS_FOCUSED) {
        // One row at most gets the focus, so asking for all rows focuses the first, or none when
        // the list is empty.
        if (state & LVIS_FOCUSED)
            focusRow = row == -1 ? (count > 0 ? 0 : -1) : row;
        else {
            // Taking the focus away leaves no row focused.
            for (int i = 0; i < count; ++i) {
                // Cleared directly, because ApplySelection leaves the focus flags alone when
                // focusRow is -1.
                if (row == -1 || i == row)
                    item->rows[i].state &= ~LVIS_FOCUSED;
            }
        }
    }
    ApplySelection(selected, focusRow);
    return TRUE;
}

UINT CListCtrl::GetItemState(int row, UINT mask) const
{
    const CDialogItem* item = Item();
    return ValidRow(item, row) ? (item->rows[row].state & mask) : 0;
}

UINT CListCtrl::GetSelectedCount() const
{
    const CDialogItem* item = Item();
    if (!item)
        return 0;
    return static_cast<UINT>(std::count_if(item->rows.begin(), item->rows.end(), [](const auto& r) {
        return (r.state & LVIS_SELECTED) != 0;
    }));
}

int CListCtrl::GetNextItem(int start, int flags) const
{
    const CDialogItem* item = Item();
    if (!item)
        return -1;
    // With neither flag asked for, wanted is 0 and every row matches, so the call simply steps to
    // the following row.
    const UINT wanted = static_cast<UINT>(flags) & (LVNI_SELECTED | LVNI_FOCUSED);
    // The search begins after start: 2 begins at row 3, and -1 at row 0.
    for (int i = std::max(0, start + 1); i < static_cast<int>(item->rows.size()); ++i) {
        UINT have = 0;
        if (item->rows[i].state & LVIS_SELECTED)
            have |= LVNI_SELECTED;
        if (item->rows[i].state & LVIS_FOCUSED)
            have |= LVNI_FOCUSED;
        if ((have & wanted) == wanted)
            return i;
    }
    return -1;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    // The position holds the row plus one, so that row 0 does not look like the null that ends the
    // walk.
    return row < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(row) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& position) const
{
    if (!position)
        return -1;
    // Answers the row held in position and looks up the one after it. With rows 1 and 4 selected,
    // position 2 answers 1 and becomes 5, which answers 4 and becomes null.
    const int row = static_cast<int>(reinterpret_cast<uintptr_t>(position)) - 1;
    const int next = GetNextItem(row, LVNI_SELECTED);
    position = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(next) + 1);
    return row;
}

int CListCtrl::GetSelectionMark() const
{
    const CDialogItem* item = Item();
    return item ? item->selectionMark : -1;
}

int CListCtrl::SetSelectionMark(int row)
{
    CDialogItem* item = Item();
    if (!item)
        return -1;
    const int previous = item->selectionMark;
    item->selectionMark = ValidRow(item, row) ? row : -1;
    return previous;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR param)
{
    CDialogItem* item = Item();
    if (!item || !compare)
        return FALSE;
    const int count = static_cast<int>(item->rows.size());
    // Row numbers are sorted first and the rows moved once afterwards. The comparison sees only
    // the item data and param, so data must tell the rows apart, and it must not change the list
    // while the sort runs.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(static_cast<LPARAM>(item->rows[a].data), static_cast<LPARAM>(item->rows[b].data),
                       static_cast<LPARAM>(param)) < 0;
    });
    std::vector<CDialogItem::ListRow> sorted;
    sorted.reserve(count);
    int mark = -1;
    for (int i = 0; i < count; ++i) {
        // order[i] is the old number of the row now at i: with an order of 2, 0, 1, a mark on old
        // row 0 ends up on row 1.
        if (order[i] == item->selectionMark)
            mark = i;
        sorted.push_back(std::move(item->rows[order[i]]));
    }
    item->rows = std::move(sorted);
    item->selectionMark = mark;
    ++item->revision;
    return TRUE;
}

BOOL CListCtrl::EnsureVisible(int row, BOOL)
{
    CDialogItem* item = Item();
    if (!ValidRow(item, row))
        return FALSE;
    // Only the request is recorded, and a later call replaces it; nothing scrolls here.
    item->ensureVisibleRow = row;
    return TRUE;
}

// Builds the complete set of selected flags the click should leave and lets ApplySelection find
// the changes. In a single-selection list Ctrl and Shift make no difference.
void CListCtrl::ClickRow(int row, bool ctrl, bool shift)
{
    CDialogItem* item = Item();
    if (!item)
        return;
    const int count = static_cast<int>(item->rows.size());
    std::vector<bool> selected(count, false);
    // The focus and the mark stay where they are, so a later shift-click still extends from the
    // old anchor.
    if (!ValidRow(item, row)) {
        // A click below the rows clears the selection.
        ApplySelection(selected, -1);
        return;
    }
    const bool multi = item->IsMultiSelectList();
    if (multi && shift) {
        // The anchor stays put over repeated shift-clicks: with the mark on 2, shift-clicking 5
        // selects 2 to 5, and shift-clicking 0 then selects 0 to 2. Without a valid mark the
        // clicked row becomes the anchor.
        const int anchor = ValidRow(item, item->selectionMark) ? item->selectionMark : row;
        const int lo = std::min(anchor, row);
        const int hi = std::max(anchor, row);
        // Ctrl with Shift adds the range to what is already selected instead of replacing it.
        if (ctrl) {
            for (int i = 0; i < count; ++i)
                selected[i] = (item->rows[i].state & LVIS_SELECTED) != 0;
        }
        for (int i = lo; i <= hi; ++i)
            selected[i] = true;
        item->selectionMark = anchor;
    } else if (multi && ctrl) {
        for (int i = 0; i < count; ++i)
            selected[i] = (item->rows[i].state & LVIS_SELECTED) != 0;
        selected[row] = !selected[row];
        // The clicked row becomes the anchor even when the click has just deselected it.
        item->selectionMark = row;
    } else {
        selected[row] = true;
        item->selectionMark = row;
    }
    // The mark is already set, so a handler called from here reads the new one.
    ApplySelection(selected, row);
}

BOOL CListCtrl::PressKey(UINT vk)
{
    if (vk != VK_UP && vk != VK_DOWN)
        return FALSE;
    const CDialogItem* item = Item();
    const int count = item ? static_cast<int>(item->rows.size()) : 0;
    // The key counts as handled even though an empty list has no row to move to.
    if (count == 0)
        return TRUE;
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    int row = 0;
    // The ends hold: Up on row 0 stays on 0, and Down on row 4 of five stays on 4.
    if (focused >= 0)
        row = std::clamp(focused + (vk == VK_DOWN ? 1 : -1), 0, count - 1);
    ClickRow(row);
    // The row is checked again in there, which matters when a handler run by the click has removed
    // rows.
    EnsureVisible(row, FALSE);
    return TRUE;
}

// Expects one flag for each present row. Clicking row 3 of a single-selection list with row 1
// selected first deselects and reports row 1, then selects row 3, focuses it and reports it.
void CListCtrl::ApplySelection(const std::vector<bool>& selected, int focusRow)
{
    CDialogItem* item = Item();
    if (!item)
        return;
    const int count = static_cast<int>(item->rows.size());
    // The other rows lose the focus before the first report, so a handler does not find two
    // focused rows. A focusRow of -1 leaves the focus as it was.
    if (focusRow >= 0) {
        for (int i = 0; i < count; ++i) {
            if (i != focusRow)
                item->rows[i].state &= ~LVIS_FOCUSED;
        }
    }
    // Deselections first, then selections, each reported once.
    for (int pass = 0; pass < 2; ++pass) {
        const bool turningOn = pass == 1;
        for (int i = 0; i < count && i < static_cast<int>(item->rows.size()); ++i) {
            CDialogItem::ListRow& r = item->rows[i];
            const bool was = (r.state & LVIS_SELECTED) != 0;
            // Skips rows that already have the wanted flag and those whose change belongs to the
            // other pass.
            if (was == selected[i] || selected[i] != turningOn)
                continue;
            const UINT oldState = r.state;
            if (turningOn)
                r.state |= LVIS_SELECTED;
            else
                r.state &= ~LVIS_SELECTED;
            // The focus is set along with the selection change, so the row's one report carries
            // both in its new state.
            if (i == focusRow)
                r.state |= LVIS_FOCUSED;
            if (m_owner) {
                NotifyItemChanged(i, oldState);
                // A handler may have changed the rows; stop rather than read past them.
                item = Item();
                if (!item || static_cast<int>(item->rows.size()) != count)
                    return;
            }
        }
    }
    // Covers a row whose selected flag did not change; gaining the focus alone is not reported.
    if (focusRow >= 0 && focusRow < static_cast<int>(item->rows.size()))
        item->rows[focusRow].state |= LVIS_FOCUSED;
}

void CListCtrl::SetRowSelected(int row, bool on)
{
    // Neither the item nor the row is tested here; SetItemState has already done so.
    CDialogItem::ListRow& r = Item()->rows[row];
    const UINT oldState = r.state;
    if (((oldState & LVIS_SELECTED) != 0) == on)
        return;
    if (on)
        r.state |= LVIS_SELECTED;
    else
        r.state &= ~LVIS_SELECTED;
    // Reporting comes last because a handler may change the rows, after which r could refer to a
    // row that is gone.
    if (m_owner)
        NotifyItemChanged(row, oldState);
}

// The callers test m_owner first and write the new state before calling, since uNewState is read
// from the row itself.
void CListCtrl::NotifyItemChanged(int row, UINT oldState)
{
    const CDialogItem::ListRow& r = Item()->rows[row];
    // The record lives on the stack, so the receiver may use it only during SendNotify. The
    // handler's result is not looked at: the change has already been made.
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = GetSafeHwnd();
    nm.hdr.idFrom = static_cast<UINT_PTR>(m_id);
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = row;
    nm.iSubItem = 0;
    nm.uNewState = r.state;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    nm.lParam = static_cast<LPARAM>(r.data);
    LRESULT result = 0;
    m_owner->SendNotify(m_id, &nm.hdr, &result);
}
