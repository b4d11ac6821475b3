/*
 * Takes selection and focus off the other rows, then gives both to the wanted one.
 */
#include "editor/SelectListRow.h"

#include "platform/dialog/CListCtrl.h"

void SelectListRow(CListCtrl& list, int row)
{
    // Runs for a negative row too, which leaves no row selected.
    for (int other = 0; other < list.GetItemCount(); ++other) {
        if (other != row)
            list.SetItemState(other, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // The list control would take -1 as "every row".
    if (row < 0)
        return;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(row);
    list.EnsureVisible(row, FALSE);
}
