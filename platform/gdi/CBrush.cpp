/*
 * Creates solid brushes and hands each new handle to the wrapper's Attach.
 */
#include "platform/gdi/CBrush.h"

#include "platform/gdi/WinGdi.h"

CBrush::CBrush(COLORREF colour)
{
    CreateSolidBrush(colour);
}

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    return Attach(::CreateSolidBrush(colour));
}
