#pragma once
// Shows a message box and answers the button chosen. The default host writes the text to
// stderr and answers the default button; the UI layer installs the real one.

#include "platform/win32/WinTypes.h"

class IMessageBoxHost {
public:
    virtual ~IMessageBoxHost() = default;
    virtual int Show(const char* text, const char* caption, UINT type) = 0;
};
