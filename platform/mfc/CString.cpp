/*
 * Implements CString on top of one std::string, m_text. Indexes and lengths are byte counts, but
 * case changes, reversal and trimming walk the text with ForEachChar so that the two bytes of a
 * Shift-JIS pair are treated as one unit. Null text arguments are mostly taken as empty, and
 * out-of-range indexes are clamped or refused rather than passed on to std::string. The Format
 * family goes through FormatC, and the comparison operators go through Compare. GetBuffer lends
 * out the storage of m_text, and ReleaseBuffer sets the length again afterwards.
 */
#include "platform/mfc/CString.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <utility>

namespace {

// Lead bytes of a Shift-JIS pair; the byte after one is never a character of its own.
bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The C locale's isspace, whatever the process locale is.
bool IsSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Only ASCII letters fold; bytes from 0x80 up come back unchanged.
unsigned char FoldLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// strcmp promises only the sign of its answer; this brings it to exactly -1, 0 or 1.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

int ClampLength(size_t n)
{
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
}

// Calls `fn` with the byte range [begin, end) of each character: one byte, or two for a
// Shift-JIS pair (a lead byte at the very end stands alone).
template <typename Fn>
void ForEachChar(const std::string& s, Fn fn)
{
    size_t i = 0;
    while (i < s.size()) {
        // The second byte is taken along whatever its value is; it is not checked against the
        // trail byte range.
        size_t n = (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
        // A false answer from fn ends the walk early, which TrimLeftIf uses to stop at the first
        // character it keeps.
        if (!fn(i, i + n))
            return;
        i += n;
    }
}

// The test for zero is needed because strchr also finds the terminator, which would make '\0' a
// member of each set.
bool InSet(const char* set, unsigned char c)
{
    return set && c != 0 && std::strchr(set, c) != nullptr;
}

// vsnprintf in the C locale: "%f" always writes a point, never a comma.
std::string FormatC(const char* format, va_list args)
{
    if (!format)
        return std::string();
    // Created on the first call and kept for the life of the process, so it is never freed.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    locale_t previous = static_cast<locale_t>(0);
    // uselocale switches the calling thread only. The previous locale must be put back before
    // returning, or the caller's own formatting would change.
    if (cLocale)
        previous = uselocale(cLocale);

    std::string out;
    char small[256];
    va_list copy;
    // vsnprintf uses up the list it is given. Working on a copy leaves args fresh for a second
    // pass.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // n does not count the terminator, so up to 255 characters fit here. A negative n means a
    // formatting error, and the result stays empty.
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        // For n = 300 the string is sized to 301 so that vsnprintf has room for its terminator,
        // then cut back to 300.
        out.resize(static_cast<size_t>(n) + 1);
        va_copy(copy, args);
        std::vsnprintf(out.data(), out.size(), format, copy);
        va_end(copy);
        out.resize(static_cast<size_t>(n));
    }

    if (cLocale)
        uselocale(previous);
    return out;
}

} // namespace

CString::CString() = default;

CString::CString(const char* text)
{
    if (text)
        m_text = text;
}

// Takes exactly length bytes without looking for a terminator, so the text may hold '\0' bytes and
// the caller must have that many readable. A length of zero or less gives an empty string.
CString::CString(const char* text, int length)
{
    if (text && length > 0)
        m_text.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_text.assign(static_cast<size_t>(repeat), ch);
}

CString::CString(const std::string& text) : m_text(text) {}
CString::CString(const CString& other) = default;
CString::CString(CString&& other) noexcept : m_text(std::move(other.m_text)) {}
CString::~CString() = default;

CString& CString::operator=(const CString& other) = default;

CString& CString::operator=(CString&& other) noexcept
{
    m_text = std::move(other.m_text);
    return *this;
}

CString& CString::operator=(const char* text)
{
    if (text)
        m_text = std::string(text);  // a copy first: text may point into this string
    else
        m_text.clear();
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& other)
{
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    // Copied first, as text may point into this string, whose storage can move while it grows.
    // Null appends nothing.
    if (text)
        m_text += std::string(text);
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

int CString::GetLength() const { return ClampLength(m_text.size()); }
bool CString::IsEmpty() const { return m_text.empty(); }
void CString::Empty() { m_text.clear(); }

// An index outside the text answers '\0', and that includes the index equal to the length.
char CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        return '\0';
    return m_text[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_text[static_cast<size_t>(index)] = ch;
}

char CString::operator[](int index) const { return GetAt(index); }

// The pointer refers to this string's own storage, so it must not be kept across a change to the
// string or past its lifetime.
CString::operator const char*() const { return m_text.c_str(); }
const char* CString::GetString() const { return m_text.c_str(); }
std::string_view CString::View() const { return m_text; }

int CString::Compare(const char* text) const
{
    // strcmp stops at the first '\0', so bytes after an embedded one do not count.
    return Sign(std::strcmp(m_text.c_str(), text ? text : ""));
}

// Compares byte by byte with ASCII letters folded, except for the second byte of a Shift-JIS pair,
// which is compared as it is. So "AB" equals "ab", but the pairs 0x83 0x41 and 0x83 0x61 stay
// different although their second bytes look like 'A' and 'a'.
int CString::CompareNoCase(const char* text) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_text.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    bool trail = false;  // the bytes so far agree, so both strings are in the same state
    for (;; ++a, ++b) {
        unsigned char ca = trail ? *a : FoldLower(*a);
        unsigned char cb = trail ? *b : FoldLower(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
        // A byte that was itself a trail cannot open a new pair, even when its value lies in the
        // lead byte range.
        trail = !trail && IsLeadByte(*a);
    }
}

CString CString::Mid(int first) const
{
    // A first beyond the end makes this count negative, which the two-argument form turns into an
    // empty result.
    return Mid(first, GetLength() - (first < 0 ? 0 : first));
}

CString CString::Mid(int first, int count) const
{
    // The wider type keeps from + n from overflowing when a caller passes a very large count. For
    // a length of 5, first 3 and count 10, n is cut to 2.
    long long length = GetLength();
    long long from = first < 0 ? 0 : first;
    long long n = count < 0 ? 0 : count;
    if (from >= length)
        return CString();
    if (from + n > length)
        n = length - from;
    return CString(m_text.substr(static_cast<size_t>(from), static_cast<size_t>(n)));
}

CString CString::Left(int count) const
{
    if (count <= 0)
        return CString();
    // substr itself stops at the end of the text, so a large count needs no clamping.
    return CString(m_text.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    // Without this test the subtraction below would wrap for a count larger than the text.
    if (count >= GetLength())
        return *this;
    return CString(m_text.substr(m_text.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* charSet) const
{
    // Membership is tested on single bytes. A null set contains nothing, so the result is then
    // empty.
    size_t n = 0;
    while (n < m_text.size() && InSet(charSet, static_cast<unsigned char>(m_text[n])))
        ++n;
    return CString(m_text.substr(0, n));
}

CString CString::SpanExcluding(const char* charSet) const
{
    size_t n = 0;
    // An embedded '\0' ends the span explicitly, because InSet answers false for it and the loop
    // would otherwise run on. With a null set the span reaches up to that byte or the end.
    while (n < m_text.size() && m_text[n] != '\0'
           && !InSet(charSet, static_cast<unsigned char>(m_text[n])))
        ++n;
    return CString(m_text.substr(0, n));
}

CString& CString::MakeUpper()
{
    ForEachChar(m_text, [this](size_t b, size_t e) {
        char& c = m_text[b];
        // Only one-byte characters change: the second byte of a pair can have the value of an
        // ASCII letter, and altering it would give a different character.
        if (e - b == 1 && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        return true;
    });
    return *this;
}

CString& CString::MakeLower()
{
    ForEachChar(m_text, [this](size_t b, size_t e) {
        char& c = m_text[b];
        if (e - b == 1 && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        return true;
    });
    return *this;
}

CString& CString::MakeReverse()
{
    // Characters are reversed, not bytes: a Shift-JIS pair keeps its byte order.
    std::string out(m_text.size(), '\0');
    // end moves down from the full size as characters are read from the front. For 'a', 0x83 0x5C,
    // 'b' they land at 3, 1 and 0, giving 'b', 0x83 0x5C, 'a'.
    size_t end = out.size();
    ForEachChar(m_text, [&](size_t b, size_t e) {
        end -= e - b;
        out.replace(end, e - b, m_text, b, e - b);
        return true;
    });
    m_text = std::move(out);
    return *this;
}

int CString::Replace(char oldCh, char newCh)
{
    if (oldCh == newCh)
        return 0;
    int count = 0;
    for (char& c : m_text) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

// Builds the result apart while searching the unchanged original, so inserted text is never
// searched again. Replacing "a" with "aa" in "aba" gives "aabaa" and answers 2. A null newText
// deletes the matches; an empty oldText is refused, as it would match without moving forward.
int CString::Replace(const char* oldText, const char* newText)
{
    if (!oldText || !*oldText)
        return 0;
    const std::string from(oldText);
    const std::string to(newText ? newText : "");
    std::string out;
    int count = 0;
    size_t pos = 0;
    for (;;) {
        size_t hit = m_text.find(from, pos);
        if (hit == std::string::npos)
            break;
        out.append(m_text, pos, hit - pos);
        out += to;
        pos = hit + from.size();
        ++count;
    }
    if (count > 0) {
        // Adds what follows the last match. With no match, m_text is left untouched.
        out.append(m_text, pos, std::string::npos);
        m_text = std::move(out);
    }
    return count;
}

int CString::Remove(char ch)
{
    size_t before = m_text.size();
    std::erase(m_text, ch);
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch)
{
    // A negative index inserts at the front and one past the end appends.
    int at = index < 0 ? 0 : (index > GetLength() ? GetLength() : index);
    m_text.insert(static_cast<size_t>(at), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    if (text && *text) {
        int at = index < 0 ? 0 : (index > GetLength() ? GetLength() : index);
        // The copy allows text to point into this string.
        m_text.insert(static_cast<size_t>(at), std::string(text));
    }
    return GetLength();
}

int CString::Delete(int index, int count)
{
    int length = GetLength();
    int at = index < 0 ? 0 : index;
    if (count > 0 && at < length) {
        // Widened so that at + n cannot overflow. Index 3 and count 10 on a length of 5 remove 2
        // bytes.
        long long n = count;
        if (at + n > length)
            n = length - at;
        m_text.erase(static_cast<size_t>(at), static_cast<size_t>(n));
    }
    return GetLength();
}

namespace {

// Trimming works on characters: a Shift-JIS pair is never trimmed, so its second byte
// (which may look like '\\' or a letter) is never cut from its lead byte.
template <typename Pred>
void TrimLeftIf(std::string& s, Pred trims)
{
    // Starts at the full size, so text made up only of trimmed characters is erased whole.
    size_t keepFrom = s.size();
    ForEachChar(s, [&](size_t b, size_t e) {
        if (e - b == 1 && trims(static_cast<unsigned char>(s[b])))
            return true;
        keepFrom = b;
        return false;
    });
    s.erase(0, keepFrom);
}

// Walks forward from the start even though it trims the end, because a byte met from the right
// cannot be recognised as the second half of a pair. keepTo follows the end of the last character
// to keep: for "a b  " it finishes at 3, and the inner space survives.
template <typename Pred>
void TrimRightIf(std::string& s, Pred trims)
{
    size_t keepTo = 0;
    ForEachChar(s, [&](size_t b, size_t e) {
        if (!(e - b == 1 && trims(static_cast<unsigned char>(s[b]))))
            keepTo = e;
        return true;
    });
    s.resize(keepTo);
}

} // namespace

CString& CString::TrimLeft()
{
    TrimLeftIf(m_text, IsSpace);
    return *this;
}

CString& CString::TrimLeft(char ch)
{
    TrimLeftIf(m_text, [ch](unsigned char c) { return c == static_cast<unsigned char>(ch); });
    return *this;
}

CString& CString::TrimLeft(const char* charSet)
{
    const std::string set(charSet ? charSet : "");
    TrimLeftIf(m_text, [&set](unsigned char c) { return InSet(set.c_str(), c); });
    return *this;
}

CString& CString::TrimRight()
{
    TrimRightIf(m_text, IsSpace);
    return *this;
}

CString& CString::TrimRight(char ch)
{
    TrimRightIf(m_text, [ch](unsigned char c) { return c == static_cast<unsigned char>(ch); });
    return *this;
}

CString& CString::TrimRight(const char* charSet)
{
    const std::string set(charSet ? charSet : "");
    TrimRightIf(m_text, [&set](unsigned char c) { return InSet(set.c_str(), c); });
    return *this;
}

// The right end goes first, so fewer bytes have to move when the left end is erased.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }

CString& CString::Trim(const char* charSet)
{
    // The set is copied because charSet may point into this string, which TrimRight changes before
    // TrimLeft reads the set.
    const std::string set(charSet ? charSet : "");
    return TrimRight(set.c_str()).TrimLeft(set.c_str());
}

int CString::Find(char ch) const { return Find(ch, 0); }

int CString::Find(char ch, int start) const
{
    // port: a negative start searches from the beginning.
    if (start < 0)
        start = 0;
    // A start equal to the length has no byte left to match.
    if (start >= GetLength())
        return -1;
    size_t hit = m_text.find(ch, static_cast<size_t>(start));
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::Find(const char* text) const { return Find(text, 0); }

int CString::Find(const char* text, int start) const
{
    if (!text)
        return -1;
    // port: a negative start searches from the beginning.
    if (start < 0)
        start = 0;
    // Unlike the search for a single char, a start equal to the length is let through: an empty
    // text is found there, so Find("", 3) on "abc" answers 3.
    if (start > GetLength())
        return -1;
    size_t hit = m_text.find(text, static_cast<size_t>(start));
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::ReverseFind(char ch) const
{
    size_t hit = m_text.rfind(ch);
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::FindOneOf(const char* charSet) const
{
    // A null or empty set matches nothing and answers -1.
    if (!charSet || !*charSet)
        return -1;
    size_t hit = m_text.find_first_of(charSet);
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    m_text = FormatC(format, args);  // built apart: an argument may be this string
}

void CString::AppendFormatV(const char* format, va_list args)
{
    // The formatted text is complete before the append starts, so an argument may point into this
    // string.
    m_text += FormatC(format, args);
}

// Opens the text for direct writing. Until ReleaseBuffer is called the string counts the padding
// as text: "abc" with minLength 10 becomes 11 bytes long, and GetLength answers 11.
// ReleaseBuffer(-1) then cuts it at the first '\0', back to 3 if nothing was written.
char* CString::GetBuffer(int minLength)
{
    size_t want = minLength > 0 ? static_cast<size_t>(minLength) : 0;
    if (want < m_text.size())
        want = m_text.size();
    // One byte more than asked, so the caller may write minLength bytes and a '\0'.
    m_text.resize(want + 1, '\0');
    return m_text.data();
}

char* CString::GetBufferSetLength(int length)
{
    // Sets the length exactly, cutting longer text or padding with '\0'. The caller may write that
    // many bytes.
    m_text.resize(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    size_t n;
    // The search is bounded by the size, so a buffer filled without a '\0' keeps its full length.
    if (newLength < 0)
        n = ::strnlen(m_text.c_str(), m_text.size());
    else
        n = static_cast<size_t>(newLength) < m_text.size() ? static_cast<size_t>(newLength)
                                                            : m_text.size();
    m_text.resize(n);
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const char* b)
{
    CString r(a);
    r += b;
    return r;
}

// A null a counts as empty here, since the constructor ignores null.
CString operator+(const char* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

// The comparisons here rest on Compare, so they are case-sensitive, go by unsigned byte value and
// treat a null pointer as an empty string.
bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
// With the plain pointer on the left the operands are swapped, so the test is mirrored: a < b
// holds when b compares greater than a.
bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }
