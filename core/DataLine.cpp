#include "core/DataLine.h"

#include "platform/mfc/CStdioFile.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// isspace of the C locale, so a Shift-JIS byte is never taken for a blank.
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first])) {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

locale_t ClassicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// printf in the C locale: data files always use "." whatever the user's locale says.
CString FormatClassic(const char* format, ...)
{
    if (format == nullptr) {
        return CString();
    }
    const locale_t previous = uselocale(ClassicLocale());
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    char small[128];
    const int length = vsnprintf(small, sizeof(small), format, args);
    CString result;
    if (length >= 0 && static_cast<size_t>(length) < sizeof(small)) {
        result = CString(small, length);
    } else if (length > 0) {
        std::string big(static_cast<size_t>(length) + 1, '\0');
        vsnprintf(big.data(), big.size(), format, again);
        big.resize(static_cast<size_t>(length));
        result = CString(big);
    }
    va_end(again);
    va_end(args);
    uselocale(previous);
    return result;
}

}  // namespace

BOOL IsSkippedDataLine(std::string_view text, BOOL skipEmpty)
{
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) {
        ++first;
    }
    if (first == text.size()) {
        return skipEmpty != FALSE;
    }
    return text[first] == '/';
}

namespace {

// A byte that no text line holds: a control byte other than tab (the line ends are gone).
// Shift-JIS uses none of them inside a character.
bool IsBinaryByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t' && byte != '\r') || byte == 0x7F;
}

}  // namespace

void ForEachDataLine(CStdioFile& file, DataLineRule rule, const DataLineVisitor& visit)
{
    CString raw;
    int number = 0;
    while (file.ReadString(raw)) {
        if (number < INT_MAX)
            ++number;
        if (rule != DataLineRule::EveryLine) {
            // A line's text ends at a NUL byte, as a C string's does: what follows it on the
            // line is no data (a writer would cut the text there, and what it writes after
            // it, down to the line end, would be lost).
            const size_t nul = raw.View().find('\0');
            if (nul != std::string_view::npos)
                raw = CString(raw.View().data(), static_cast<int>(nul));
            if (IsSkippedDataLine(raw.View(), rule == DataLineRule::SkipCommentsAndBlanks))
                continue;
        }
        if (!visit(number, raw))
            return;
    }
}

BOOL ForEachDataLine(const char* path, DataLineRule rule, const DataLineVisitor& visit)
{
    CStdioFile file;
    if (path == nullptr || path[0] == '\0' || !file.Open(path, CFile::modeRead | CFile::typeText))
        return FALSE;
    ForEachDataLine(file, rule, visit);
    return TRUE;
}

BOOL ReadDataLine(CStdioFile& file, CString& line, BOOL skipEmpty)
{
    BOOL found = FALSE;
    line.Empty();
    ForEachDataLine(file, skipEmpty ? DataLineRule::SkipCommentsAndBlanks : DataLineRule::SkipComments,
                    [&](int, const CString& text) {
                        line = text;
                        found = TRUE;
                        return false;
                    });
    return found;
}

DataFileRead ReadDataLines(const char* path, std::vector<NumberedLine>& lines)
{
    lines.clear();
    bool binary = false;
    const BOOL opened = ForEachDataLine(path, DataLineRule::EveryLine, [&](int number, const CString& raw) {
        const std::string_view text = raw.View();
        for (const char c : text) {
            if (IsBinaryByte(c)) {
                binary = true;
                return false;
            }
        }
        if (!IsSkippedDataLine(text, TRUE))
            lines.push_back({number, raw});
        return true;
    });
    if (!opened || binary) {
        lines.clear();
        return DataFileRead::NotReadable;
    }
    return lines.empty() ? DataFileRead::Empty : DataFileRead::Read;
}

int SplitFields(const CString& text, CStringArray& fields, const char* separators,
                BOOL honourQuotes)
{
    fields.RemoveAll();
    const std::string_view bytes = text.View();
    const size_t n = bytes.size();
    if (n == 0) {
        return 0;
    }
    const std::string_view seps = separators ? std::string_view(separators) : std::string_view();
    auto isSeparator = [&](char c) { return seps.find(c) != std::string_view::npos; };
    auto addField = [&](std::string_view raw) {
        const std::string_view trimmed = TrimBlanks(raw);
        fields.Add(StripQuotes(CString(std::string(trimmed))));
    };

    size_t i = 0;
    for (;;) {
        while (i < n && IsBlank(bytes[i])) {
            ++i;
        }
        const size_t start = i;
        const bool hasText = i < n;
        bool quoted = false;
        if (i < n && bytes[i] == '"') {
            ++i;
            quoted = honourQuotes != FALSE;
        }
        bool closed = false;
        for (; i < n; ++i) {
            const char c = bytes[i];
            if (c == '"') {
                quoted = false;
            }
            if (!quoted && isSeparator(c)) {
                addField(bytes.substr(start, i - start));
                ++i;
                closed = true;
                break;
            }
        }
        if (!closed) {
            // Blanks after the last separator add no field; a lone "" does.
            if (hasText) {
                addField(bytes.substr(start));
            }
            break;
        }
    }
    return fields.GetSize();
}

CString StripQuotes(const CString& text)
{
    const int first = text.Find('"') + 1;
    const int last = text.ReverseFind('"');
    if (first >= 1 && last >= 1 && first <= last) {
        return text.Mid(first, last - first);
    }
    return text;
}

CString QuoteString(const CString& text)
{
    CString result("\"");
    result += text;
    result += '"';
    return result;
}

namespace {

thread_local TRefusedValue t_refused;

}  // namespace

void NoteRefusedValue(const CString& text, const char* what)
{
    t_refused.text = text;
    t_refused.what = what;
    t_refused.row.Empty();
}

void NoteRefusedRow(const CString& row)
{
    if (t_refused.row.IsEmpty())
        t_refused.row = row;
}

TRefusedValue TakeRefusedValue()
{
    TRefusedValue taken = t_refused;
    t_refused = TRefusedValue();
    return taken;
}

namespace {

// No quote and no byte of `separators`, byte by byte as the splitter reads (no second byte of
// a Shift-JIS pair is a quote, a comma, a semicolon or a line break), and no line break.
BOOL HoldsNoneOf(const CString& text, std::string_view separators)
{
    for (const char c : text.View()) {
        if (c == '"' || separators.find(c) != std::string_view::npos) {
            CString what;
            what.Format("the character %c", c);
            NoteRefusedValue(text, what);
            return FALSE;
        }
    }
    return IsOneLineText(text);
}

BOOL StartsWithoutBlank(const CString& text)
{
    if (text.IsEmpty() || !IsBlank(text.View().front()))
        return TRUE;
    NoteRefusedValue(text, "a blank at its start");
    return FALSE;
}

BOOL EndsWithoutBlank(const CString& text)
{
    if (text.IsEmpty() || !IsBlank(text.View().back()))
        return TRUE;
    NoteRefusedValue(text, "a blank at its end");
    return FALSE;
}

}  // namespace

BOOL IsQuotableText(const CString& text)
{
    return HoldsNoneOf(text, std::string_view());
}

BOOL ReadsBackQuoted(const CString& text)
{
    if (!IsOneLineText(text))
        return FALSE;
    CStringArray fields;
    if (SplitFields(QuoteString(text), fields, ",", TRUE) == 1 && fields[0] == text)
        return TRUE;
    NoteRefusedValue(text, "the character \" before a comma");
    return FALSE;
}

BOOL IsPlainFieldText(const CString& text, const char* separators)
{
    return HoldsNoneOf(text, separators ? std::string_view(separators) : std::string_view()) &&
           StartsWithoutBlank(text) && EndsWithoutBlank(text);
}

BOOL IsTaggedLineText(const CString& text)
{
    return IsOneLineText(text) && StartsWithoutBlank(text);
}

BOOL IsOneLineText(const CString& text)
{
    if (text.View().find_first_of("\r\n") == std::string_view::npos)
        return TRUE;
    NoteRefusedValue(text, "a line break");
    return FALSE;
}

CString FormatBool(BOOL value)
{
    return CString(value ? "TRUE" : "FALSE");
}

BOOL ParseBool(const CString& text)
{
    CString upper(text);
    upper.MakeUpper();
    return TrimBlanks(upper.View()) == "TRUE" ? TRUE : FALSE;
}

BOOL IsTrueText(std::string_view text)
{
    // Only blanks can stand before the four letters, so none of them is the second byte of
    // a Shift-JIS pair, and folding ASCII letters alone matches MakeUpper.
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.size() != 4)
        return FALSE;
    const char* const kWord = "TRUE";
    for (size_t i = 0; i < 4; ++i) {
        char c = trimmed[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != kWord[i])
            return FALSE;
    }
    return TRUE;
}

CString FormatInt(LONG value)
{
    return FormatClassic("%d", static_cast<int>(value));
}

LONG ParseInt(const CString& text)
{
    return ParseIntView(text.View());
}

LONG ParseIntView(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size() && IsBlank(bytes[i])) {
        ++i;
    }
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-')) {
        negative = bytes[i] == '-';
        ++i;
    }
    // Accumulate one past the largest magnitude, then saturate.
    constexpr int64_t limit = 2147483648LL;
    int64_t magnitude = 0;
    while (i < bytes.size() && IsDigit(bytes[i])) {
        magnitude = magnitude * 10 + (bytes[i] - '0');
        if (magnitude > limit) {
            magnitude = limit;
        }
        ++i;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL) {
        return 2147483647;
    }
    return static_cast<LONG>(value);
}

CString FormatFloat(float value)
{
    return FormatClassic("%0.04f", static_cast<double>(value));
}

float ParseFloat(const CString& text)
{
    return ParseFloatView(text.View());
}

float ParseFloatView(std::string_view text)
{
    const double value = ParseDoubleView(text);
    if (value > FLT_MAX) {
        return FLT_MAX;
    }
    if (value < -FLT_MAX) {
        return -FLT_MAX;
    }
    return static_cast<float>(value);
}

double ParseDouble(const CString& text)
{
    return ParseDoubleView(text.View());
}

double ParseDoubleView(std::string_view bytes)
{
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n && IsBlank(bytes[i])) {
        ++i;
    }
    size_t start = i;
    if (i < n && (bytes[i] == '+' || bytes[i] == '-')) {
        // from_chars takes no plus sign.
        start += bytes[i] == '+' ? 1 : 0;
        ++i;
    }
    size_t digits = 0;
    while (i < n && IsDigit(bytes[i])) {
        ++i;
        ++digits;
    }
    if (i < n && bytes[i] == '.') {
        ++i;
        while (i < n && IsDigit(bytes[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    if (i < n && (bytes[i] == 'e' || bytes[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (bytes[j] == '+' || bytes[j] == '-')) {
            ++j;
        }
        if (j < n && IsDigit(bytes[j])) {
            while (j < n && IsDigit(bytes[j])) {
                ++j;
            }
            i = j;
        }
    }
    // Only the validated decimal prefix is converted, so hex, inf and nan never are.
    const char* first = bytes.data() + start;
    const char* last = bytes.data() + i;
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last) {
        // Out of range either way: strtod's answer is the one to keep.
        const std::string number(first, last);
        value = strtod_l(number.c_str(), nullptr, ClassicLocale());
    }
    // Out of range saturates at the largest double.
    if (value > DBL_MAX) {
        return DBL_MAX;
    }
    if (value < -DBL_MAX) {
        return -DBL_MAX;
    }
    return value;
}

CString FormatDouble(double value, const char* format)
{
    if (format != nullptr && format[0] != '\0') {
        return FormatClassic(format, value);
    }
    const CString four = FormatClassic("%0.04f", value);
    const CString six = FormatClassic("%0.06f", value);
    const float a = ParseFloat(four);
    const float b = ParseFloat(six);
    if (a - b < 0.000125f && b - a < 0.000125f) {
        return four;
    }
    return six;
}

D3DXVECTOR2 ParseDigitPair(const CString& text)
{
    D3DXVECTOR2 result(0.0f, 0.0f);
    const std::string_view bytes = text.View();
    if (bytes.size() >= 1 && IsDigit(bytes[0])) {
        result.y = static_cast<float>(bytes[0] - '0');
    }
    if (bytes.size() >= 2 && IsDigit(bytes[1])) {
        result.x = static_cast<float>(bytes[1] - '0');
    }
    return result;
}

D3DXVECTOR3 ParseSizeVector(const CString& text)
{
    CStringArray fields;
    const int count = SplitFields(text, fields, "x", TRUE);
    if (count <= 0) {
        return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    }
    const float a = ParseFloat(fields[0]);
    if (count == 1) {
        return D3DXVECTOR3(a, 0.0f, a);
    }
    const float b = ParseFloat(fields[1]);
    if (count == 2) {
        return D3DXVECTOR3(a, b, a);
    }
    return D3DXVECTOR3(a, b, ParseFloat(fields[2]));
}

BOOL ContainsDigit(const char* text)
{
    if (text == nullptr) {
        return FALSE;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        if (IsDigit(*p)) {
            return TRUE;
        }
    }
    return FALSE;
}

int MonthFromName(const char* name)
{
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (name == nullptr) {
        return 0;
    }
    for (int i = 0; i < 12; ++i) {
        if (strcmp(name, months[i]) == 0) {
            return i + 1;
        }
    }
    return 0;
}

int CountLinesToTag(WORD start, const CStringArray& lines)
{
    const int size = lines.GetSize();
    int index = start;
    while (index < size && lines[index].GetAt(0) != '[') {
        ++index;
    }
    return index > start ? index - start : 0;
}

CString ReadNamedDataLines(const char* what, const char* name, const char* path, std::vector<NumberedLine>& lines)
{
    lines.clear();
    const char* failure = nullptr;
    if (path == nullptr || path[0] == '\0') {
        failure = "not found";
    } else {
        const DataFileRead read = ReadDataLines(path, lines);
        if (read == DataFileRead::NotReadable)
            failure = "not readable";
        else if (read == DataFileRead::Empty)
            failure = "is empty";
    }
    CString line;
    if (failure != nullptr)
        line.Format("%s %s : %s", what, failure, name);
    return line;
}

namespace {

constexpr char kEndOfFileMark = '\x1A';

bool IsShiftJisLead(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsShiftJisTrail(unsigned char byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// Control bytes other than tab and the line ends: no text file of ours holds them.
bool IsControlByte(unsigned char byte)
{
    return (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F;
}

// The offset of the first byte that breaks Shift-JIS, or npos.
size_t FindShiftJisBreak(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (IsShiftJisLead(byte)) {
            if (i + 1 >= bytes.size() || !IsShiftJisTrail(static_cast<unsigned char>(bytes[i + 1])))
                return i;
            ++i;
        } else if (IsControlByte(byte) || byte == 0x80 || byte == 0xA0 || byte >= 0xFD) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Whether every byte of `bytes` beyond ASCII is a letter Shift-JIS writes in one byte: the
// half-width kana and their marks, 0xA1 to 0xDF.
bool IsSingleByteShiftJisText(std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && (byte < 0xA1 || byte > 0xDF))
            return false;
    }
    return true;
}

// Whether `bytes` is UTF-8 text holding at least one character beyond ASCII.
bool IsUtf8Text(std::string_view bytes)
{
    bool wide = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            if (IsControlByte(byte))
                return false;
            ++i;
            continue;
        }
        size_t more = 0;
        if (byte >= 0xC2 && byte <= 0xDF)
            more = 1;
        else if (byte >= 0xE0 && byte <= 0xEF)
            more = 2;
        else if (byte >= 0xF0 && byte <= 0xF4)
            more = 3;
        else
            return false;
        if (i + more >= bytes.size())
            return false;
        for (size_t k = 1; k <= more; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        wide = true;
        i += more + 1;
    }
    return wide;
}

}  // namespace

TextEncodingCheck CheckTextEncoding(std::string_view bytes)
{
    TextEncodingCheck check;
    // The end-of-file mark old DOS and Windows editors put after the text (Ctrl+Z) is no
    // part of it; the text readers leave it too (CStdioFile).
    if (!bytes.empty() && bytes.back() == kEndOfFileMark)
        bytes.remove_suffix(1);
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        check.encoding = TextEncoding::Utf16LE;
        return check;
    }
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF) {
        check.encoding = TextEncoding::Utf16BE;
        return check;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        check.encoding = TextEncoding::Utf8;
        return check;
    }
    // Without a byte order mark, UTF-16 shows as a NUL beside every ASCII character (the
    // tags, digits and line ends a data file is mostly made of); random bytes have one NUL
    // in 256.
    size_t evenNuls = 0;
    size_t oddNuls = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0')
            ++(i % 2 == 0 ? evenNuls : oddNuls);
    }
    if ((evenNuls + oddNuls) * 4 >= bytes.size() && bytes.size() >= 2) {
        check.encoding = oddNuls >= evenNuls ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
        return check;
    }
    // UTF-8 first: its Japanese often pairs up into valid Shift-JIS, while Shift-JIS kana and
    // most kanji begin with a byte that UTF-8 never starts a character with.
    // Half-width kana alone pair up as UTF-8 now and then ("\xC3\xBD", two kana, reads as
    // one accented letter): a text of no other bytes beyond ASCII is Shift-JIS.
    if (IsUtf8Text(bytes) && !IsSingleByteShiftJisText(bytes)) {
        check.encoding = TextEncoding::Utf8;
        return check;
    }
    const size_t broken = FindShiftJisBreak(bytes);
    if (broken == std::string_view::npos)
        return check;
    check.encoding = TextEncoding::Other;
    const size_t breaks = static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + broken, '\n'));
    check.badLine = breaks >= static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(breaks) + 1;
    return check;
}

TextEncodingCheck CheckFileEncoding(const char* path)
{
    CFile file;
    if (path == nullptr || path[0] == '\0' || !file.Open(path, CFile::modeRead | CFile::typeBinary))
        return TextEncodingCheck();
    std::string bytes;
    char buffer[65536];
    for (UINT read = file.Read(buffer, sizeof(buffer)); read > 0; read = file.Read(buffer, sizeof(buffer)))
        bytes.append(buffer, read);
    return CheckTextEncoding(bytes);
}

int FindCutLastLine(const char* path)
{
    CFile file;
    if (path == nullptr || path[0] == '\0' || !file.Open(path, CFile::modeRead | CFile::typeBinary))
        return 0;
    std::string bytes;
    char buffer[65536];
    for (UINT read = file.Read(buffer, sizeof(buffer)); read > 0; read = file.Read(buffer, sizeof(buffer)))
        bytes.append(buffer, read);
    std::string_view text(bytes);
    if (!text.empty() && text.back() == '\x1A')
        text.remove_suffix(1);
    if (text.empty() || text.back() == '\n' || text.back() == '\r')
        return 0;
    const size_t end = text.find_last_of("\r\n");
    const std::string_view last = end == std::string_view::npos ? text : text.substr(end + 1);
    if (last.find_first_not_of(" \t") == std::string_view::npos)
        return 0;
    // A line ends at LF, at CR LF, or at a CR alone.
    int number = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++number;
    }
    return number;
}

const char* TextEncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return "UTF-16";
    default:
        return "";
    }
}
