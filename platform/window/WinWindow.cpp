// The free Win32 functions of the window family.

#include "platform/window/WinWindow.h"

#include <chrono>
#include <thread>

#include "platform/window/CIconImage.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/CWinClock.h"
#include "platform/window/ClockForTests.h"

SHORT GetAsyncKeyState(int vk)
{
    return CKeyStateTable::GetInstance().Query(vk);
}

DWORD timeGetTime()
{
    return CWinClock::Now();
}

// Hands the source to the clock that timeGetTime reads, so the change shows from its next call on.
void SetClockForTests(std::function<DWORD()> clock)
{
    CWinClock::SetSource(std::move(clock));
}

void Sleep(DWORD milliseconds)
{
    // A zero wait only offers the processor to other threads.
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

HICON ExtractIconA(void* /*instance*/, const char* path, UINT index)
{
    // The image stays allocated behind the handle; whoever gets the handle gives it back through
    // DestroyIcon, which deletes the image.
    CIconImage* image = CIconImage::LoadFromFile(path, index);
    return image ? image->GetHandle() : nullptr;
}

BOOL DestroyIcon(HICON icon)
{
    CIconImage* image = CIconImage::FromHandle(icon);
    if (!image)
        return FALSE;
    delete image;
    return TRUE;
}
