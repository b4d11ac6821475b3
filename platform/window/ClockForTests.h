#pragma once
// Lets a test drive timeGetTime. Production code never calls it.

#include <functional>

#include "platform/win32/WinTypes.h"

// Replaces the millisecond source of timeGetTime; an empty function restores the real clock.
void SetClockForTests(std::function<DWORD()> clock);
