#include "core/IniFile.h"

#include "core/DataPath.h"
#include "platform/win32/Profile.h"

CString GetIniPath()
{
    CString path;
    path.Format("%s\\tarvin.ini", GetExeFolder().GetString());
    return path;
}

CString ReadIniString(const char* path, const char* section, const char* key,
                      const char* defaultText)
{
    CString value(defaultText);
    char buffer[512] = {};
    // An empty value copies nothing, so it reads as the caller's default too.
    if (GetPrivateProfileStringA(section, key, "", buffer, sizeof(buffer), path) > 0) {
        value = buffer;
    }
    return value;
}
