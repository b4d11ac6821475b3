/*
 * Answers questions about a control that need its kind and style bits, or its rows, together.
 */
#include "platform/dialog/CDialogItem.h"

bool CDialogItem::IsEditableCombo() const
{
    // CBS_DROPDOWNLIST (3) contains the bits of CBS_SIMPLE (1) and CBS_DROPDOWN (2), so both must
    // be set.
    return kind == DialogControlKind::ComboBox && (style & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST;
}

bool CDialogItem::IsMultiSelectList() const
{
    return kind == DialogControlKind::ListCtrl && (style & LVS_SINGLESEL) == 0;
}

CString CDialogItem::RowText(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return CString();
    const ListRow& r = rows[row];
    if (column < 0 || column >= static_cast<int>(r.texts.size()))
        return CString();
    return r.texts[column];
}
