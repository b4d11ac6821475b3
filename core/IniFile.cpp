#include "core/IniFile.h"

#include "core/DataPath.h"
#include "platform/fs/HostPath.h"
#include "platform/win32/Profile.h"

#include <cstdio>
#include <string>

namespace {

// Bytes that no text editor writes into 8-bit text: every control byte but tab, line feed,
// carriage return and the old end-of-file mark (Ctrl+Z). Shift-JIS uses none of them.
bool IsBinaryByte(unsigned char c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != 0x1A;
}

// UTF-16 with or without its byte-order mark: ASCII text puts a NUL beside every character.
bool LooksLikeUtf16(const std::string& data)
{
    if (data.size() >= 2) {
        const unsigned char a = static_cast<unsigned char>(data[0]);
        const unsigned char b = static_cast<unsigned char>(data[1]);
        if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF))
            return true;
    }
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    const size_t checked = data.size() < 64 ? data.size() : 64;
    bool evenNul = true;
    bool oddNul = true;
    for (size_t i = 0; i < checked; i += 2) {
        evenNul = evenNul && data[i] == '\0';
        oddNul = oddNul && data[i + 1] == '\0';
    }
    return evenNul || oddNul;
}

}  // namespace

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

IniFileState CheckIniFile(const char* path, CString* reason)
{
    if (reason != nullptr)
        reason->Empty();
    const std::string host = path != nullptr ? HostPath::Find(path) : std::string();
    if (host.empty())
        return IniFileState::Missing;
    FILE* file = std::fopen(host.c_str(), "rb");
    std::string data;
    bool read = file != nullptr;
    if (file != nullptr) {
        char buffer[8192];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            data.append(buffer, n);
        read = !std::ferror(file);
        std::fclose(file);
    }
    const char* why = nullptr;
    if (!read) {
        why = "it cannot be read";
    } else if (LooksLikeUtf16(data)) {
        why = "it is UTF-16 text";
    } else {
        for (const char c : data) {
            if (IsBinaryByte(static_cast<unsigned char>(c))) {
                why = "it holds bytes that are not text";
                break;
            }
        }
    }
    if (why == nullptr)
        return IniFileState::Settings;
    if (reason != nullptr)
        *reason = why;
    return IniFileState::NotSettings;
}
