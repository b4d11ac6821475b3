#pragma once
// The settings file "tarvin.ini" in the program folder.

#include "platform/mfc/CString.h"

// The settings file's path.
CString GetIniPath();
// The value of `key` in `section` of the settings file at `path`; `defaultText` (null
// meaning "") when the key is missing or its value is empty. Values are cut at 511 bytes.
CString ReadIniString(const char* path, const char* section, const char* key,
                      const char* defaultText);
