#pragma once
// Windows MulDiv: a * b / c through a 64-bit product, rounded half away from zero.

#include "platform/win32/WinTypes.h"

// -1 when c is 0 or the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);
