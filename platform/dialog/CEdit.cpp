/*
 * Edits the CDialogItem behind an edit control; each change is skipped when Item() returns null.
 */
#include "platform/dialog/CEdit.h"

#include "platform/dialog/CDialogItem.h"

void CEdit::SetReadOnly(BOOL readOnly)
{
    if (CDialogItem* item = Item()) {
        if (readOnly)
            item->style |= ES_READONLY;
        else
            item->style &= ~ES_READONLY;
    }
}

void CEdit::LimitText(int maxChars)
{
    // Negative limits become 0, meaning no limit.
    if (CDialogItem* item = Item())
        item->limitText = maxChars > 0 ? maxChars : 0;
}

void CEdit::SetSel(int, int, BOOL)
{
}

void CEdit::ReplaceSel(const char* text, BOOL)
{
    if (CDialogItem* item = Item()) {
        item->text += text;
        // Tells the host its copy is stale.
        ++item->revision;
    }
}
