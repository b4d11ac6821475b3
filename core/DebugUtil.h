#pragma once
// Small shared services: the ten debug text lines shown by the debug report, the two
// keyboard tests on the asynchronous key state, the script text comparison and the
// Windows version tests.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

constexpr int DebugTextLineCount = 10;

// Lines 0 to 8 belong to the debug report, line 9 to the living update. An index outside
// 0..9 is ignored.
void SetDebugTextLine(int index, const char* text);
// A copy of the line; "" for an index outside 0..9.
CString GetDebugTextLine(int index);

// Only the low 8 bits of the virtual-key code count. Either test consumes the key's
// "pressed since the last query" bit, so IsKeyDown before IsKeyHit of the same key in one
// frame takes the hit away.
BOOL IsKeyDown(int vk);  // the key is down now
BOOL IsKeyHit(int vk);   // down now and pressed since the previous query of that key

// "Equal": the texts are byte for byte equal; "NotEqual": they differ; any other operator
// name (case matters) answers FALSE.
BOOL CompareTextByOperator(const char* a, const char* b, const char* op);

// Every system we run on is newer than both.
BOOL IsOsVersion6OrLater();
BOOL IsOsVersion51OrLater();
