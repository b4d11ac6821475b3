#pragma once
// A line helper of the living.txt writer.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

// `text` in double quotes, a CR or LF inside turned into a blank so the line block keeps
// its shape.
CString QuoteLivingText(const CString& text);
