/*
 * Trims glibc's heap at once, or sets its trim threshold.
 */
#include "platform/win32/HeapTrim.h"

#include <malloc.h>

bool TrimFreeHeap()
{
    return malloc_trim(0) != 0;
}

void KeepFreedHeapTop(int bytes)
{
    mallopt(M_TRIM_THRESHOLD, bytes);
}
