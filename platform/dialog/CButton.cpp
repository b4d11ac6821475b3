/*
 * Check state lives in the dialog item; without one, reads answer unchecked and writes do nothing.
 */
#include "platform/dialog/CButton.h"

#include "platform/dialog/CDialogItem.h"

int CButton::GetCheck() const
{
    const CDialogItem* item = Item();
    return item ? item->checked : BST_UNCHECKED;
}

void CButton::SetCheck(int check)
{
    // Any nonzero value is stored as BST_CHECKED.
    if (CDialogItem* item = Item())
        item->checked = check ? BST_CHECKED : BST_UNCHECKED;
}
