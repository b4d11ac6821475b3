#include "platform/win32/Profile.h"

#include "platform/fs/HostFileWriter.h"
#include "platform/fs/HostPath.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Line {
    enum Kind { Other, Section, Key };
    std::string text;  // the bytes without the line end
    std::string eol;   // "\r\n", "\n", "\r" or "" (the last line of a file without a newline)
    Kind kind = Other;
    std::string name;  // section or key name, blanks trimmed
    std::string value; // key value, blanks trimmed, quotes kept
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Names match without regard to ASCII case; the bytes of a Shift-JIS pair match exactly.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (IsLeadByte(x) && i + 1 < a.size()) {
            if (x != y || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

Line ParseLine(std::string text, std::string eol)
{
    Line line;
    line.text = std::move(text);
    line.eol = std::move(eol);
    std::string_view t = Trim(line.text);
    if (t.empty() || t.front() == ';')
        return line;
    if (t.front() == '[') {
        t.remove_prefix(1);
        size_t close = t.find(']');
        line.kind = Line::Section;
        line.name = std::string(Trim(t.substr(0, close)));
        return line;
    }
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return line;
    line.kind = Line::Key;
    line.name = std::string(Trim(t.substr(0, eq)));
    line.value = std::string(Trim(t.substr(eq + 1)));
    return line;
}

// The UTF-8 byte order mark some editors put at the start of a text file.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr size_t kUtf8MarkSize = sizeof(kUtf8Mark) - 1;

// The lines of the file; `mark` gets a UTF-8 byte order mark it begins with, which is no
// part of its first line (so "[Screen]" there is found) and is written back as it was.
bool ReadLines(const std::string& hostPath, std::vector<Line>& lines, std::string* mark = nullptr)
{
    lines.clear();
    if (mark != nullptr)
        mark->clear();
    FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f)
        return false;
    std::string data;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok)
        return false;
    size_t pos = 0;
    if (data.compare(0, kUtf8MarkSize, kUtf8Mark) == 0) {
        pos = kUtf8MarkSize;
        if (mark != nullptr)
            *mark = kUtf8Mark;
    }
    // Lines end in CRLF, LF or a lone CR; each keeps its own end when the file is written.
    while (pos < data.size()) {
        const size_t end = data.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(ParseLine(data.substr(pos), ""));
            break;
        }
        size_t next = end + 1;
        if (data[end] == '\r' && next < data.size() && data[next] == '\n')
            ++next;
        lines.push_back(ParseLine(data.substr(pos, end - pos), data.substr(end, next - end)));
        pos = next;
    }
    return true;
}

// The index of the first header of `section`, or lines.size().
size_t FindSection(const std::vector<Line>& lines, std::string_view section)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Line::Section && SameName(lines[i].name, section))
            return i;
    }
    return lines.size();
}

// The index after the last line of the section that starts at `header`.
size_t SectionEnd(const std::vector<Line>& lines, size_t header)
{
    size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != Line::Section)
        ++i;
    return i;
}

size_t FindKey(const std::vector<Line>& lines, size_t header, std::string_view key)
{
    size_t end = SectionEnd(lines, header);
    for (size_t i = header + 1; i < end; ++i) {
        if (lines[i].kind == Line::Key && SameName(lines[i].name, key))
            return i;
    }
    return lines.size();
}

std::string Unquote(const std::string& v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

DWORD CopyOut(const std::string& text, char* buf, DWORD size)
{
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<DWORD>(n);
}

// A list of names, each ending in a NUL, the list in a second one. A list that does not
// fit is cut and still ends in two NULs; the answer is then size - 2, as on Windows.
DWORD CopyList(const std::vector<std::string>& names, char* buf, DWORD size)
{
    std::string list;
    for (const std::string& n : names) {
        list += n;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buf, list.data(), list.size());
        buf[list.size()] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        buf[0] = '\0';
        return 0;
    }
    std::memcpy(buf, list.data(), size - 2);
    buf[size - 2] = '\0';
    buf[size - 1] = '\0';
    return size - 2;
}

bool WriteLines(const std::string& hostPath, std::vector<Line>& lines, const std::string& mark)
{
    HostFileWriter writer;
    if (!writer.Begin(hostPath))
        return false;
    writer.Write(mark.data(), mark.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        Line& l = lines[i];
        // A last line without its newline gains one when something follows it.
        if (l.eol.empty() && i + 1 < lines.size())
            l.eol = "\r\n";
        writer.Write(l.text.data(), l.text.size());
        writer.Write(l.eol.data(), l.eol.size());
    }
    return writer.Commit();
}

// The file's host path and lines before a write; a missing file has none yet. False when
// there is no path or the file cannot be read.
bool ReadForWrite(const char* path, std::string& host, std::vector<Line>& lines, std::string& mark)
{
    lines.clear();
    mark.clear();
    if (!path)
        return false;
    host = HostPath::Find(path);
    if (host.empty()) {
        host = HostPath::ForWrite(path);
        return !host.empty();
    }
    return ReadLines(host, lines, &mark);
}

int LowerByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b;
}

// Letters inserted, removed, replaced or two side by side swapped, without regard to case.
size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = LowerByte(a[i - 1]) == LowerByte(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && LowerByte(a[i - 1]) == LowerByte(b[j - 2]) && LowerByte(a[i - 2]) == LowerByte(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// Sets `key` of `section` to `value` in the lines, adding the section or the key as needed.
void SetKey(std::vector<Line>& lines, const std::string& section, const std::string& key, const std::string& value)
{
    const size_t header = FindSection(lines, section);
    if (header == lines.size()) {
        lines.push_back(ParseLine("[" + section + "]", "\r\n"));
        lines.push_back(ParseLine(key + "=" + value, "\r\n"));
        return;
    }
    const size_t at = FindKey(lines, header, key);
    if (at < lines.size()) {
        // The key keeps its spelling and indentation; only the value changes.
        Line& l = lines[at];
        size_t eq = l.text.find('=');
        std::string head = l.text.substr(0, eq);
        while (!head.empty() && IsBlank(head.back()))
            head.pop_back();
        l = ParseLine(head + "=" + value, l.eol);
        return;
    }
    // A new key goes after the last non-blank line of its section.
    size_t insert = SectionEnd(lines, header);
    while (insert > header + 1 && Trim(lines[insert - 1].text).empty())
        --insert;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), ParseLine(key + "=" + value, "\r\n"));
}

}  // namespace

bool IsDamagedProfileHeader(const std::string& header, bool closed, const std::string& section,
                            const std::vector<std::string>& known)
{
    if (header.empty() || SameName(header, section))
        return false;
    for (const std::string& name : known) {
        if (SameName(name, header))
            return false;
    }
    // Cut inside its name: what is left is the start of the section's name.
    if (!closed && header.size() < section.size() && SameName(header, std::string_view(section).substr(0, header.size())))
        return true;
    return section.size() >= 4 && EditDistance(header, section) <= 2;
}

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* def, char* buf,
                               DWORD size, const char* path)
{
    if (!buf || size == 0)
        return 0;
    // Trailing blanks of the default are dropped, as on Windows.
    std::string fallback = def ? def : "";
    while (!fallback.empty() && IsBlank(fallback.back()))
        fallback.pop_back();

    std::vector<Line> lines;
    std::string host = path ? HostPath::Find(path) : std::string();
    if (host.empty() || !ReadLines(host, lines)) {
        if (!section || !key)
            return CopyList({}, buf, size);
        return CopyOut(fallback, buf, size);
    }
    if (!section) {
        std::vector<std::string> names;
        for (const Line& l : lines) {
            if (l.kind == Line::Section)
                names.push_back(l.name);
        }
        return CopyList(names, buf, size);
    }
    size_t header = FindSection(lines, section);
    if (!key) {
        std::vector<std::string> names;
        if (header < lines.size()) {
            size_t end = SectionEnd(lines, header);
            for (size_t i = header + 1; i < end; ++i) {
                if (lines[i].kind == Line::Key)
                    names.push_back(lines[i].name);
            }
        }
        return CopyList(names, buf, size);
    }
    if (header == lines.size())
        return CopyOut(fallback, buf, size);
    size_t at = FindKey(lines, header, key);
    if (at == lines.size())
        return CopyOut(fallback, buf, size);
    return CopyOut(Unquote(lines[at].value), buf, size);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* path)
{
    std::vector<Line> lines;
    std::string host;
    std::string mark;
    if (!section || !ReadForWrite(path, host, lines, mark))
        return FALSE;

    size_t header = FindSection(lines, section);
    if (!key) {
        if (header == lines.size())
            return TRUE;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                    lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(lines, header)));
        return WriteLines(host, lines, mark) ? TRUE : FALSE;
    }
    if (!value) {
        if (header == lines.size())
            return TRUE;
        size_t at = FindKey(lines, header, key);
        if (at == lines.size())
            return TRUE;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        return WriteLines(host, lines, mark) ? TRUE : FALSE;
    }

    SetKey(lines, section, key, value);
    return WriteLines(host, lines, mark) ? TRUE : FALSE;
}

BOOL WritePrivateProfileStringsA(const char* section,
                                 const std::vector<std::pair<std::string, std::string>>& values,
                                 const char* path)
{
    std::vector<Line> lines;
    std::string host;
    std::string mark;
    if (!section || !ReadForWrite(path, host, lines, mark))
        return FALSE;
    for (const auto& [key, value] : values)
        SetKey(lines, section, key, value);
    return WriteLines(host, lines, mark) ? TRUE : FALSE;
}
