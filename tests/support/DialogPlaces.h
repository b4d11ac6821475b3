#pragma once
// Where the dialog host draws a dialog's controls in the program's window, for the clicks of a
// dialog input script ("click:<x>:<y>", TARVIN_DIALOG_INPUT): each control as the dialog's
// template places it, laid out as the host lays the dialog out (CDialogLayout). A dialog
// larger than the window is drawn scaled down, so its places follow from its template and
// the window's size rather than from fixed numbers. The dialog is only built from its
// template (no OnInitDialog): the places are those a dialog has when it opens.

#include <string>

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CDialogItem.h"
#include "platform/dialog/CDialogLayout.h"

namespace dialog_place {

// The program's window at its default size, the sample's.
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

inline std::string Point(const POINT& p)
{
    return std::to_string(p.x) + ":" + std::to_string(p.y);
}

// The layout of `dialog`, its controls made from its template.
inline CDialogLayout LayoutOf(CDialog& dialog, int windowWidth = kWindowWidth, int windowHeight = kWindowHeight)
{
    dialog.CreateControls();
    return CDialogLayout(dialog.GetClientWidth(), dialog.GetClientHeight(), windowWidth, windowHeight);
}

// The rectangle of control `id` in the template; empty when the dialog has no such control.
inline RECT TemplateRect(const CDialog& dialog, int id)
{
    const CDialogItem* item = dialog.FindItem(id);
    return item ? item->rect : RECT{0, 0, 0, 0};
}

// The middle of control `id`.
inline std::string Control(CDialog& dialog, int id)
{
    const CDialogLayout layout = LayoutOf(dialog);
    return Point(layout.CentreOf(TemplateRect(dialog, id)));
}

// A point of control `id` at mid height, `x` template units right of its left edge (an edit
// clicked right of its text, say).
inline std::string ControlAt(CDialog& dialog, int id, int x)
{
    const CDialogLayout layout = LayoutOf(dialog);
    const RECT r = TemplateRect(dialog, id);
    const RECT shown = layout.ToScreen(r);
    return Point(POINT{shown.left + layout.Scaled(x), (shown.top + shown.bottom) / 2});
}

// The middle height of row `row` of list control `id` (-1: its heading row), `x` template
// units right of the list's left edge. The heading and the rows are a line of text each, with
// the cells' padding above and below.
inline std::string ListRow(CDialog& dialog, int id, int row, int x = 20)
{
    const CDialogLayout layout = LayoutOf(dialog);
    const RECT shown = layout.ToScreen(TemplateRect(dialog, id));
    const int height = layout.ListRowHeight();
    return Point(POINT{shown.left + layout.Scaled(x), shown.top + height * (row + 1) + height / 2});
}

}  // namespace dialog_place
