#include "entity/LivingText.h"

#include "core/DataLine.h"
#include "platform/mfc/CStringArray.h"

BOOL SplitLivingCommand(const CString& line, CString& tag, CString& text)
{
    CStringArray fields;
    if (SplitFields(line, fields, ",", TRUE) < 2) {
        return FALSE;
    }
    tag = fields[0];
    text = line.Mid(tag.GetLength() + 1);
    text.TrimLeft();
    return TRUE;
}

CString QuoteLivingText(const CString& text)
{
    CString flat(text);
    flat.Replace('\r', ' ');
    flat.Replace('\n', ' ');
    return QuoteString(flat);
}
