#pragma once
// One attached input device as the menus list it.

#include "platform/input/Guid.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

struct TInputDevice {
    BOOL bKeyboard = FALSE;          // the device is a keyboard
    GUID guidInstance = GUID_NULL;
    CString strInstanceName;
    BOOL bForceFeedback = FALSE;     // the device reports force feedback
};
