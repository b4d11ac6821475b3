#pragma once
// The millisecond clock behind timeGetTime, with a replaceable source for tests.

#include <functional>
#include <mutex>

#include "platform/win32/WinTypes.h"

class CWinClock {
public:
    static DWORD Now();
    static void SetSource(std::function<DWORD()> source);

private:
    static std::mutex s_mutex;
    static std::function<DWORD()> s_source;
};
