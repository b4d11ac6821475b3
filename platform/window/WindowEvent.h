#pragma once
// A window event, in the meanings of the Win32 messages the shell handles.

#include <string>

#include "platform/win32/WinTypes.h"

enum class WindowEventType {
    MouseMove,      // WM_MOUSEMOVE
    LButtonDown,    // WM_LBUTTONDOWN
    LButtonUp,
    LButtonDblClk,  // the second click of a double click arrives as this instead of a down
    RButtonDown,
    RButtonUp,
    RButtonDblClk,
    MButtonDown,
    MButtonUp,
    MButtonDblClk,
    MouseWheel,     // wheelDelta in WHEEL_DELTA units, positive away from the user
    KeyDown,        // vk, repeat
    KeyUp,
    Char,           // text typed while text input is on
    Close,          // WM_CLOSE: the user asked to close the window
    SetFocus,
    KillFocus,
    Paint,          // the window needs redrawing
    Minimize,
    Restore,
    Size,           // new client width and height
    MciNotify,      // MM_MCINOTIFY: mciFlags (MCI_NOTIFY_*), mciDevice
};

// Key and button state flags of mouse events, as in the wParam of mouse messages.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

constexpr int WHEEL_DELTA = 120;

struct WindowEvent {
    WindowEventType type = WindowEventType::Paint;
    // Mouse events: client coordinates, each a signed 16-bit number as in the message.
    SHORT x = 0;
    SHORT y = 0;
    UINT keyFlags = 0;      // MK_* for mouse events
    int wheelDelta = 0;
    // Key events: virtual-key code; repeat is true for auto-repeat downs.
    int vk = 0;
    bool repeat = false;
    bool alt = false;       // Alt held: Windows would send WM_SYSKEYDOWN/UP
    // Char: the typed text as UTF-8 and as Shift-JIS bytes.
    std::string text;
    std::string textSjis;
    // Size: the new client size.
    int width = 0;
    int height = 0;
    // MciNotify: how the command ended and the device it was sent to.
    UINT mciFlags = 0;
    UINT mciDevice = 0;
};
