/*
 * Draws a scrolling list of text rows and turns presses on it into a selection. A press is mapped
 * to an entry from the pointer's y, the row height and the first shown entry `top`, then
 * confirmed, which copies the entry into the text and latches the focus here and in the linked
 * widget. Stepping the selection pulls `top` along to keep the selected row in view, while paging
 * and SetTop move `top` alone and may leave the selection out of sight.
 */
#include "ui/CHighEditList.h"

#include "core/MathUtil.h"
#include "engine/CGeneral.h"
#include "render/CTextFont.h"
#include "render/TTextFont.h"

#include <algorithm>

CHighEditList::~CHighEditList()
{
    RemoveAllItems();
}

float CHighEditList::GetRowHeight()
{
    // Cut to whole pixels: a back buffer 768 high gives 42.24, so 42 pixels, and 42 / 768 is about
    // 0.0547.
    const D3DSURFACE_DESC* backBuffer = CGeneral::GetInstance()->GetBackBufferDesc();
    const double pixels = backBuffer ? static_cast<double>(backBuffer->Height) : 0.0;
    return static_cast<float>(SafeDivide(TruncateToInt(pixels * 0.055), pixels));
}

int CHighEditList::GetVisibleRows() const
{
    // A row that fits only partly is not counted: a height of 0.5 with rows of 0.0547 gives 0.48 /
    // 0.0547, about 8.8, so 8.
    return TruncateToInt(SafeDivide(static_cast<double>(height) - 0.02, GetRowHeight()));
}

CString CHighEditList::GetRowsText() const
{
    const int rows = GetVisibleRows();
    CString shown;
    for (int i = top; i < top + rows && i < GetCount(); ++i) {
        // `top` can be negative after SetSelected(-1) and EnsureSelectionVisible; such rows have
        // no entry to read.
        if (i < 0)
            continue;
        shown += items[i];
        shown += "\n";
    }
    return shown;
}

void CHighEditList::Render()
{
    DWORD colour = 0x808080;
    float alpha = 0.5f;
    if (hover || enabled) {
        colour = 0xFFFFFF;
        alpha = 1.0f;
    }
    if (down)
        colour = 0xFFFFFF;
    DrawFrame(x, y, width, height, alpha);

    const float row = GetRowHeight();
    const int shownRow = selected - top;
    if (shownRow >= 0 && shownRow < GetVisibleRows())
        DrawImage("solid_black.bmp", x + 0.01f, y + 0.01f + static_cast<float>(shownRow) * row, width - 0.02f,
                  row, alpha);

    const TTextFont box(x + 0.01f, x + width - 0.01f, y + 0.01f, y + height - 0.01f, GetRowsText(),
                        TTextFont::ALIGN_LEFT, colour, 0.05f, FALSE, FALSE);
    const float lineSpacing = 0.1f;
    CTextFont::GetInstance()->DrawTextBox(box, &lineSpacing);
}

void CHighEditList::Confirm()
{
    // A selection outside the entries (an empty list) shows nothing, yet still counts as a
    // choice made.
    if (selected >= 0 && selected < GetCount())
        SetText(items[selected]);
    focus = 1;
    if (linked)
        linked->SetFocus();
}

int CHighEditList::OnLButtonDown(float /*px*/, float py)
{
    if (!hover)
        return hover;
    // A press in the top margin gives a small negative fraction, which truncates to 0 and so picks
    // the row at `top`. A press below the last entry keeps the old selection, which is confirmed
    // all the same.
    const int row = TruncateToInt(SafeDivide(static_cast<double>(py) - y - 0.01, GetRowHeight())) + top;
    if (row < top + GetVisibleRows() && row < GetCount())
        selected = row;
    Confirm();
    return hover;
}

int CHighEditList::OnLButtonDblClk(float /*px*/, float /*py*/)
{
    if (hover)
        Confirm();
    return hover;
}

int CHighEditList::OnRButtonDown(float /*px*/, float /*py*/)
{
    return hover;
}

void CHighEditList::EnsureSelectionVisible()
{
    if (selected < top)
        top = selected;
    const int rows = GetVisibleRows();
    // With 8 rows and entry 10 selected, `top` becomes 3, so entries 3 to 10 show.
    if (selected >= top + rows)
        top = selected - rows + 1;
}

void CHighEditList::SelectPrevious()
{
    if (selected > 0)
        --selected;
    EnsureSelectionVisible();
}

void CHighEditList::SelectNext()
{
    if (selected < GetCount() - 1)
        ++selected;
    EnsureSelectionVisible();
}

void CHighEditList::PageUp()
{
    top = std::max(top - GetVisibleRows(), 0);
}

void CHighEditList::PageDown()
{
    const int rows = GetVisibleRows();
    // The last page stays full: with 20 entries, 8 rows and `top` at 8, min(16, 12) gives 12.
    top = std::max(std::min(top + rows, GetCount() - rows), 0);
}

void CHighEditList::SetTop(int value)
{
    top = value;
    const int last = GetCount() - GetVisibleRows();
    if (top > last)
        top = last;
    // Checked last, because `last` is negative when there are fewer entries than rows.
    if (top < 0)
        top = 0;
}
