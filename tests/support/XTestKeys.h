#pragma once

// Real key presses for a program under test: the X server's test extension sends them as a
// keyboard would, so that they reach the program through its X connection and SDL's event
// queue, at the times the test chooses and not at the program's frames.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>

#include <string>

class XTestKeys {
public:
    // <chrono> does not compile under the game's execution character set.
    static long long NowMicroseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    }
    static void SleepMicroseconds(long long us)
    {
        if (us <= 0)
            return;
        timespec span{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
        clock_nanosleep(CLOCK_MONOTONIC, 0, &span, nullptr);
    }
    // Waits up to `tenths` tenths of a second for the program `pid` to end; true when it
    // ended, its status in `status`.
    static bool WaitForExit(pid_t pid, int& status, int tenths)
    {
        for (int waited = 0; waited < tenths; ++waited) {
            if (waitpid(pid, &status, WNOHANG) != 0)
                return true;
            SleepMicroseconds(100000);
        }
        return false;
    }

    explicit XTestKeys(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {}
    ~XTestKeys()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    XTestKeys(const XTestKeys&) = delete;
    XTestKeys& operator=(const XTestKeys&) = delete;

    bool IsOpen() const { return m_display != nullptr; }

    // The key goes down (or up) now.
    void Send(KeySym key, bool down)
    {
        if (m_display == nullptr)
            return;
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), down ? True : False, CurrentTime);
        XSync(m_display, False);
    }
    // The key held for `milliseconds`, then let go; answers how long it was down in the
    // server, in microseconds (longer than asked on a slow machine).
    long long Tap(KeySym key, int milliseconds)
    {
        const long long start = NowMicroseconds();
        Send(key, true);
        SleepMicroseconds(milliseconds * 1000LL - (NowMicroseconds() - start));
        Send(key, false);
        return NowMicroseconds() - start;
    }

private:
    Display* m_display = nullptr;
};
