/*
 * Blanks out line breaks before quoting; a CR LF pair becomes two blanks.
 */
#include "entity/LivingText.h"

#include "core/DataLine.h"

CString QuoteLivingText(const CString& text)
{
    CString flat(text);
    flat.Replace('\r', ' ');
    flat.Replace('\n', ' ');
    return QuoteString(flat);
}
