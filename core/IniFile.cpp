/*
 * Locates the settings file, reads single values through GetPrivateProfileStringA, and checks the
 * file for content that would make settings read as defaults. CheckIniFile judges the raw bytes as
 * a whole. CheckIniLines and IsIniSectionDamaged work on lines instead: both start from the header
 * list of ReadHeaders and put each header to DamagedSectionOf. Nothing is cached here, so each
 * check reads the file afresh.
 */
#include "core/IniFile.h"

#include "core/CDataFileReport.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "platform/fs/HostPath.h"
#include "platform/win32/Profile.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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
    // Without a mark the size must be even, as UTF-16 is made of two-byte units. This also keeps
    // data[i + 1] in range below.
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    const size_t checked = data.size() < 64 ? data.size() : 64;
    bool evenNul = true;
    bool oddNul = true;
    // One side must be NUL throughout: the bytes 'A' 0 'B' 0 keep oddNul true, while a plain pair
    // such as "AB" clears both flags.
    for (size_t i = 0; i < checked; i += 2) {
        evenNul = evenNul && data[i] == '\0';
        oddNul = oddNul && data[i + 1] == '\0';
    }
    return evenNul || oddNul;
}

// Names match without regard to ASCII case, as the settings calls match them.
bool SameIniName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Only A to Z are folded; other bytes, Shift-JIS ones included, must match exactly
        // whatever the locale.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The sections the program reads.
const char* const kSections[] = {"Screen", "Scenario", "Mod", "Cheat", "Font"};

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The back also loses a carriage return and the Ctrl+Z mark, so a last line holding nothing
    // but that mark counts as blank.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\x1A'))
        s.remove_suffix(1);
    return s;
}

// A line that starts with "[". The name is the trimmed text up to the "]", or up to the end of the
// line when there is none: "[ Screen ]" gives "Screen" and closed, "[Scre" gives "Scre" and not
// closed.
struct IniHeader {
    int number;
    std::string name;
    bool closed;
};

// The section headers of the file, in order.
std::vector<IniHeader> ReadHeaders(const char* path)
{
    std::vector<IniHeader> headers;
    ForEachDataLine(path, DataLineRule::EveryLine, [&](int number, const CString& raw) {
        std::string_view text = raw.View();
        // A UTF-8 byte-order mark would hide a "[" on the first line. CheckIniLines strips it in
        // the same way, which keeps its walk in step with this list.
        if (number == 1 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        text = TrimBlanks(text);
        if (text.empty() || text.front() != '[')
            return true;
        text.remove_prefix(1);
        const size_t close = text.find(']');
        headers.push_back({number, std::string(TrimBlanks(text.substr(0, close))), close != std::string_view::npos});
        return true;
    });
    return headers;
}

bool HasHeader(const std::vector<IniHeader>& headers, const char* section)
{
    for (const IniHeader& header : headers) {
        // An unclosed header does not make its section present.
        if (header.closed && SameIniName(header.name, section))
            return true;
    }
    return false;
}

// The section the program reads that `header` is a damaged header of; null when none.
const char* DamagedSectionOf(const IniHeader& header, const std::vector<IniHeader>& headers)
{
    // `header` is left out by address, not by name, so it must be an element of `headers` itself;
    // a copy would be listed among its own rivals.
    std::vector<std::string> others;
    for (const IniHeader& other : headers) {
        if (other.closed && &other != &header)
            others.push_back(other.name);
    }
    // A section with a closed header of its own anywhere in the file is passed over, so a stray
    // "[Scren]" beside "[Screen]" is not taken for a damaged Screen.
    for (const char* section : kSections) {
        if (!HasHeader(headers, section) && IsDamagedProfileHeader(header.name, header.closed, section, others))
            return section;
    }
    return nullptr;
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
    // This size sets the 511-byte limit on values, the last byte being the terminator.
    char buffer[512] = {};
    // An empty value copies nothing, so it reads as the caller's default too.
    if (GetPrivateProfileStringA(section, key, "", buffer, sizeof(buffer), path) > 0) {
        value = buffer;
    }
    return value;
}

IniFileState CheckIniFile(const char* path, CString* reason)
{
    // Emptied first, so that a result of Missing or Settings leaves no text from an earlier call.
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
        // fread returns 0 both at the end and on an error; only ferror tells them apart.
        read = !std::ferror(file);
        std::fclose(file);
    }
    // UTF-16 is tested before single bytes, since its NULs would otherwise be reported as binary.
    // An empty file passes every test and counts as Settings.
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

void CheckIniLines(const char* path, CDataFileReport& report)
{
    // The whole list is needed before the first line is judged, because a header counts as damaged
    // only in view of all the others.
    const std::vector<IniHeader> headers = ReadHeaders(path);
    const int cut = FindCutLastLine(path);
    size_t next = 0;
    ForEachDataLine(path, DataLineRule::EveryLine, [&](int number, const CString& raw) {
        std::string_view text = raw.View();
        if (number == 1 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        text = TrimBlanks(text);
        if (text.empty() || text.front() == ';')
            return true;
        if (text.front() == '[') {
            // The file is read more than once; if it gained headers in between, this stops the
            // walk before it runs past the list.
            if (next >= headers.size())
                return false;
            const IniHeader& header = headers[next++];
            if (const char* section = DamagedSectionOf(header, headers)) {
                CString reason;
                if (!header.closed)
                    reason.Format("[%s] cut short", section);
                else
                    reason.Format("[%s] misspelt as [%s]", section, header.name.c_str());
                report.AddUnusable(number, reason);
            } else {
                report.AddUsable();
            }
            return true;
        }
        // Tested before the "=", since a cut line may still contain one and would then pass as
        // usable.
        if (number == cut)
            report.AddUnusable(number, "cut short");
        else if (text.find('=') != std::string_view::npos)
            report.AddUsable();
        else
            report.AddUnusable(number, "no \"=\" in it");
        return true;
    });
}

BOOL IsIniSectionDamaged(const char* path, const char* section)
{
    const std::vector<IniHeader> headers = ReadHeaders(path);
    for (const IniHeader& header : headers) {
        const char* damaged = DamagedSectionOf(header, headers);
        // DamagedSectionOf answers only names from kSections, so a section outside that list, or a
        // null one, gives FALSE.
        if (damaged != nullptr && SameIniName(damaged, section ? section : ""))
            return TRUE;
    }
    return FALSE;
}
