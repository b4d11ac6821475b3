#include "world/CMaterialEffect.h"

#include "core/DataLine.h"

WORD CMaterialEffect::ParseCount(const CString& text)
{
    const LONG value = ParseInt(text);
    if (value < 0)
        return 0;
    return static_cast<WORD>(value & 0xFFFF);
}
