#include "platform/win32/HeapTrim.h"

#include <malloc.h>

bool TrimFreeHeap()
{
    return malloc_trim(0) != 0;
}
