/*
 * Holds a fixed table of debug text lines, tests keys and compares script texts. The table is the
 * only state kept here, and both of its accessors check the index through IsLineIndex before
 * touching it. The key tests and the comparison work from their arguments and the system's key
 * state.
 */
#include "core/DebugUtil.h"

#include "platform/window/WinWindow.h"

#include <cstring>

namespace {

CString g_debugTextLines[DebugTextLineCount];

bool IsLineIndex(int index)
{
    return index >= 0 && index < DebugTextLineCount;
}

}  // namespace

void SetDebugTextLine(int index, const char* text)
{
    if (IsLineIndex(index))
        g_debugTextLines[index] = text;
}

CString GetDebugTextLine(int index)
{
    return IsLineIndex(index) ? g_debugTextLines[index] : CString();
}

BOOL IsKeyDown(int vk)
{
    return (GetAsyncKeyState(vk & 0xFF) & 0x8000) ? TRUE : FALSE;
}

BOOL IsKeyHit(int vk)
{
    // A single call supplies both bits, because the query itself clears the low one.
    const SHORT state = GetAsyncKeyState(vk & 0xFF);
    return ((state & 0x8000) && (state & 0x0001)) ? TRUE : FALSE;
}

BOOL CompareTextByOperator(const char* a, const char* b, const char* op)
{
    if (!a)
        a = "";
    if (!b)
        b = "";
    if (!op)
        return FALSE;
    if (std::strcmp(op, "Equal") == 0)
        return std::strcmp(a, b) == 0;
    if (std::strcmp(op, "NotEqual") == 0)
        return std::strcmp(a, b) != 0;
    return FALSE;
}

BOOL IsOsVersion6OrLater()
{
    // port: there is no Windows version to ask; we answer as a current Windows does.
    return TRUE;
}

BOOL IsOsVersion51OrLater()
{
    // port: as IsOsVersion6OrLater.
    return TRUE;
}
