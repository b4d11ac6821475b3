/*
 * Fixes the exact results CString must give for construction, slicing, searching, editing,
 * comparing, formatting and direct buffer access, with the stress on edge arguments. Many tests
 * are tables whose results are computed while the table is built and compared in a loop
 * afterwards, with helpers that edit a temporary string and return it. Two views of text run
 * through the cases: searching works on single bytes, whereas trimming, case folding and reversing
 * must treat a Shift-JIS pair as one unit. Several cases pass a string's own buffer back to it, so
 * an operation may not overwrite its input before it has finished reading it.
 */
#include "platform/mfc/CString.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// Copies the full length, NULs included, so a comparison also catches a wrong length that a C
// string comparison would miss.
std::string Bytes(const CString& s)
{
    return std::string(s.View());
}

// The result is already computed when the row is built, so the label is what tells a reader which
// call failed.
struct TextCase {
    const char* what;
    CString got;
    const char* want;
};

struct IntCase {
    const char* what;
    int got;
    int want;
};

// Delete changes the string in place and answers a length; this returns the changed text and hands
// out the length only when a pointer is given.
CString Deleted(const char* text, int index, int count, int* newLength = nullptr)
{
    CString s(text);
    int n = s.Delete(index, count);
    if (newLength)
        *newLength = n;
    return s;
}

// Drops the length Insert answers; a null text may be passed and must leave the string as it was.
CString Inserted(const char* text, int index, const char* insert)
{
    CString s(text);
    s.Insert(index, insert);
    return s;
}

CString InsertedChar(const char* text, int index, char ch)
{
    CString s(text);
    s.Insert(index, ch);
    return s;
}

} // namespace

TEST(CStringTest, ConstructionNeverReadsPastWhatItIsGiven)
{
    // The cast picks the pointer constructor, since a bare nullptr doesn't say which overload is
    // meant.
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr), 5).IsEmpty());
    EXPECT_TRUE(CString("abc", -1).IsEmpty());
    EXPECT_EQ(Bytes(CString("abcdef", 3)), "abc");
    EXPECT_EQ(Bytes(CString("a\0b", 3)), std::string("a\0b", 3));  // a length given keeps NULs
    EXPECT_EQ(Bytes(CString('x', 3)), "xxx");
    EXPECT_TRUE(CString('x', 0).IsEmpty());
    EXPECT_TRUE(CString('x', -2).IsEmpty());
    EXPECT_EQ(Bytes(CString(std::string("\x83\x41z"))), "\x83\x41z");
}

// MFC's answers for edge arguments of the index-taking operations on "abcdef".
TEST(CStringTest, SubstringsClampTheirArgumentsLikeMfc)
{
    const CString s("abcdef");
    // A negative start becomes 0 but the count is not reduced to match: Mid(-2, 3) gives "abc",
    // not "a", and Delete(-1, 2) removes "ab". A start at or past the end gives an empty result,
    // or for Delete no change. With INT_MAX as count, start plus count would overflow, so the
    // count has to be limited by what remains after the start.
    const TextCase cases[] = {
        {"Mid(-1)", s.Mid(-1), "abcdef"},
        {"Mid(2)", s.Mid(2), "cdef"},
        {"Mid(6)", s.Mid(6), ""},
        {"Mid(7)", s.Mid(7), ""},
        {"Mid(INT_MAX)", s.Mid(INT_MAX), ""},
        {"Mid(-2, 3)", s.Mid(-2, 3), "abc"},
        {"Mid(1, -1)", s.Mid(1, -1), ""},
        {"Mid(1, 0)", s.Mid(1, 0), ""},
        {"Mid(4, 10)", s.Mid(4, 10), "ef"},
        {"Mid(2, INT_MAX)", s.Mid(2, INT_MAX), "cdef"},
        {"Mid(6, 1)", s.Mid(6, 1), ""},
        {"Mid(9, 2)", s.Mid(9, 2), ""},
        {"Mid(INT_MAX, INT_MAX)", s.Mid(INT_MAX, INT_MAX), ""},
        {"Mid(INT_MIN, 2)", s.Mid(INT_MIN, 2), "ab"},
        {"Left(-1)", s.Left(-1), ""},
        {"Left(0)", s.Left(0), ""},
        {"Left(3)", s.Left(3), "abc"},
        {"Left(6)", s.Left(6), "abcdef"},
        {"Left(99)", s.Left(99), "abcdef"},
        {"Right(-1)", s.Right(-1), ""},
        {"Right(0)", s.Right(0), ""},
        {"Right(2)", s.Right(2), "ef"},
        {"Right(99)", s.Right(99), "abcdef"},
        {"Right(INT_MAX)", s.Right(INT_MAX), "abcdef"},
        {"Delete(-1, 2)", Deleted("abcdef", -1, 2), "cdef"},
        {"Delete(2)", Deleted("abcdef", 2, 1), "abdef"},
        {"Delete(4, 10)", Deleted("abcdef", 4, 10), "abcd"},
        {"Delete(1, INT_MAX)", Deleted("abcdef", 1, INT_MAX), "a"},
        {"Delete(6, 1)", Deleted("abcdef", 6, 1), "abcdef"},
        {"Delete(INT_MAX, 1)", Deleted("abcdef", INT_MAX, 1), "abcdef"},
        {"Delete(2, 0)", Deleted("abcdef", 2, 0), "abcdef"},
        {"Delete(2, -3)", Deleted("abcdef", 2, -3), "abcdef"},
        {"Insert(-5, 'x')", InsertedChar("abcdef", -5, 'x'), "xabcdef"},
        {"Insert(3, 'x')", InsertedChar("abcdef", 3, 'x'), "abcxdef"},
        {"Insert(99, 'x')", InsertedChar("abcdef", 99, 'x'), "abcdefx"},
        {"Insert(6, \"yz\")", Inserted("abcdef", 6, "yz"), "abcdefyz"},
        {"Insert(99, \"yz\")", Inserted("abcdef", 99, "yz"), "abcdefyz"},
        {"Insert(-1, \"yz\")", Inserted("abcdef", -1, "yz"), "yzabcdef"},
        {"Insert(3, nullptr)", Inserted("abcdef", 3, nullptr), "abcdef"},
        {"Mid of empty", CString().Mid(0, 1), ""},
        {"Right of empty", CString().Right(1), ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Bytes(c.got), c.want) << c.what;
}

TEST(CStringTest, DeleteAndInsertAnswerTheNewLength)
{
    int n = 0;
    // Only four bytes stand before index 4, and the count of 10 is cut to the two that follow.
    Deleted("abcdef", 4, 10, &n);
    EXPECT_EQ(n, 4);
    Deleted("abcdef", 9, 1, &n);
    EXPECT_EQ(n, 6);
    CString s("abc");
    // "abc" becomes "axybc" (5), the empty text adds nothing (5), and index 9 is pulled back to
    // the end, giving "axybcz" (6).
    EXPECT_EQ(s.Insert(1, "xy"), 5);
    EXPECT_EQ(s.Insert(0, ""), 5);
    EXPECT_EQ(s.Insert(9, 'z'), 6);
    EXPECT_EQ(Bytes(s), "axybcz");
}

TEST(CStringTest, FindAnswersLikeMfc)
{
    const CString s("abcabc");
    // Answers count from the front of the string, not from the start argument: Find('c', 3) gives
    // 5. A start equal to the length fails for a character but succeeds for empty text, so the two
    // overloads need different range checks.
    const IntCase cases[] = {
        {"Find('c')", s.Find('c'), 2},
        {"Find('c', 3)", s.Find('c', 3), 5},
        {"Find('c', 5)", s.Find('c', 5), 5},
        {"Find('c', 6)", s.Find('c', 6), -1},   // start at the length
        {"Find('c', 99)", s.Find('c', 99), -1},
        {"Find('a', -4)", s.Find('a', -4), 0},  // negative start searches from 0
        {"Find('z')", s.Find('z'), -1},
        {"Find(\"bc\")", s.Find("bc"), 1},
        {"Find(\"bc\", 2)", s.Find("bc", 2), 4},
        {"Find(\"bc\", 5)", s.Find("bc", 5), -1},
        {"Find(\"bc\", -1)", s.Find("bc", -1), 1},
        {"Find(\"\", 6)", s.Find("", 6), 6},    // empty text at the length is found
        {"Find(\"\", 7)", s.Find("", 7), -1},   // start past the length
        {"Find(\"c\", INT_MAX)", s.Find("c", INT_MAX), -1},
        {"Find(\"abcabcd\")", s.Find("abcabcd"), -1},
        {"Find(nullptr)", s.Find(static_cast<const char*>(nullptr)), -1},
        {"ReverseFind('a')", s.ReverseFind('a'), 3},
        {"ReverseFind('z')", s.ReverseFind('z'), -1},
        {"FindOneOf(\"xc\")", s.FindOneOf("xc"), 2},
        {"FindOneOf(\"xyz\")", s.FindOneOf("xyz"), -1},
        {"FindOneOf(\"\")", s.FindOneOf(""), -1},
        {"FindOneOf(nullptr)", s.FindOneOf(nullptr), -1},
        {"empty Find('a', 0)", CString().Find('a', 0), -1},
        {"empty Find(\"\")", CString().Find(""), 0},
        // Bytes are searched, not characters: the 0x5C of a Shift-JIS pair is found.
        {"Find('\\\\') in a pair", CString("\x95\x5C").Find('\\'), 1},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(CStringTest, ReplaceAndRemoveCountWhatTheyChanged)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        int count;
        const char* result;
    };
    // A null or empty search text changes nothing, which also keeps the search from matching
    // forever at one spot. A null replacement acts as an empty one and so deletes the matches.
    const Case cases[] = {
        {"aaaa", "aa", "b", 2, "bb"},        // matches do not overlap
        {"aaa", "aa", "b", 1, "ba"},
        {"aXa", "a", "aa", 2, "aaXaa"},      // the replacement is not searched again
        {"abc", "", "x", 0, "abc"},
        {"abc", nullptr, "x", 0, "abc"},
        {"a-b-c", "-", nullptr, 2, "abc"},
        {"a-b-c", "-", "", 2, "abc"},
        {"abc", "abcd", "x", 0, "abc"},
        {"", "a", "b", 0, ""},
        {"path\\to\\file", "\\", "/", 2, "path/to/file"},
    };
    for (const Case& c : cases) {
        CString s(c.text);
        // The null check keeps a null pointer out of the message stream, which doesn't accept one
        // as text.
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text << " " << (c.from ? c.from : "null");
        EXPECT_EQ(Bytes(s), c.result) << c.text;
    }

    CString chars("banana");
    EXPECT_EQ(chars.Replace('a', 'o'), 3);
    EXPECT_EQ(Bytes(chars), "bonono");
    // Three letters match, but replacing a character with itself changes nothing, so the count is
    // 0.
    EXPECT_EQ(chars.Replace('o', 'o'), 0);
    EXPECT_EQ(chars.Remove('o'), 3);
    EXPECT_EQ(Bytes(chars), "bnn");
    EXPECT_EQ(chars.Remove('z'), 0);

    // Arguments that point into the string itself.
    CString self("abab");
    // The search text is the string's own buffer, "abab", which matches once as a whole. It must
    // stay readable until the search is over.
    EXPECT_EQ(self.Replace(self.GetString(), "x"), 1);
    EXPECT_EQ(Bytes(self), "x");
    CString twice("ab");
    // "ab" doubles to "abab" here, and the next line doubles it again through a raw pointer into
    // the same buffer, which growing the string could move.
    twice += twice;
    twice += twice.GetString();
    EXPECT_EQ(Bytes(twice), "abababab");
    twice.Insert(2, twice.GetString());  // "ab" + the whole old text + "ababab"
    EXPECT_EQ(Bytes(twice), "ab" "abababab" "ababab");
}

TEST(CStringTest, SpansStopAtTheFirstByteOutsideOrInsideTheSet)
{
    // A null set behaves like an empty one, with opposite results: no byte belongs to it, so
    // SpanIncluding stops at once with "", while SpanExcluding finds nothing to stop at and
    // returns the whole text.
    const TextCase cases[] = {
        {"including digits", CString("123abc").SpanIncluding("0123456789"), "123"},
        {"including none", CString("abc").SpanIncluding("0123456789"), ""},
        {"including all", CString("3141").SpanIncluding("0123456789"), "3141"},
        {"including empty set", CString("abc").SpanIncluding(""), ""},
        {"including null set", CString("abc").SpanIncluding(nullptr), ""},
        {"excluding separators", CString("ab;cd,ef").SpanExcluding(";,"), "ab"},
        {"excluding none present", CString("abcd").SpanExcluding(";,"), "abcd"},
        {"excluding first byte", CString(";ab").SpanExcluding(";"), ""},
        {"excluding null set", CString("abc").SpanExcluding(nullptr), "abc"},
        {"high bytes", CString("\x82\xA0x").SpanIncluding("\x82\xA0"), "\x82\xA0"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Bytes(c.got), c.want) << c.what;
}

TEST(CStringTest, TrimRemovesCLocaleWhitespaceAndGivenCharacters)
{
    // The sign of the second argument picks the side: negative trims the left, positive the right,
    // zero both.
    auto trimmed = [](const char* text, int which) {
        CString s(text);
        if (which < 0)
            s.TrimLeft();
        else if (which > 0)
            s.TrimRight();
        else
            s.Trim();
        return Bytes(s);
    };
    EXPECT_EQ(trimmed(" \t\n\v\f\rx y \r\n", 0), "x y");
    EXPECT_EQ(trimmed("  x y  ", -1), "x y  ");
    EXPECT_EQ(trimmed("  x y  ", 1), "  x y");
    EXPECT_EQ(trimmed(" \t ", 0), "");
    EXPECT_EQ(trimmed("", 0), "");
    // 0xA0 and 0x85 are blanks in some 8-bit locales but bytes of text here.
    EXPECT_EQ(trimmed("\xA0x\x85", 0), "\xA0x\x85");
    // A Shift-JIS pair whose second byte is 0x40 (the full-width space) is kept whole.
    EXPECT_EQ(trimmed(" \x81\x40 ", 0), "\x81\x40");

    CString ch("xxaxx");
    // The trim calls give back the trimmed string, so the result can be compared in the same
    // expression.
    EXPECT_EQ(Bytes(ch.Trim('x')), "a");
    CString left("--a--");
    EXPECT_EQ(Bytes(left.TrimLeft('-')), "a--");
    CString right("--a--");
    EXPECT_EQ(Bytes(right.TrimRight('-')), "--a");
    CString set("-=a=-");
    EXPECT_EQ(Bytes(set.Trim("=-")), "a");
    CString nullSet(" a ");
    // A null set trims nothing; it does not fall back to trimming whitespace, so the blanks
    // remain.
    EXPECT_EQ(Bytes(nullSet.Trim(static_cast<const char*>(nullptr))), " a ");
    CString all("====");
    EXPECT_EQ(Bytes(all.TrimRight('=')), "");
}

TEST(CStringTest, TrimmingNeverCutsTheSecondByteOfAShiftJisPair)
{
    // 0x95 0x5C is one character whose second byte is a backslash.
    CString folder("C:\\\x95\x5C\\");
    // The text ends in 0x95 0x5C 0x5C. The first call takes the last backslash; the 0x5C then at
    // the end belongs to 0x95, so the second call must change nothing. Looking at the last byte
    // alone can't tell the two apart: the bytes before it decide.
    folder.TrimRight('\\');
    EXPECT_EQ(Bytes(folder), "C:\\\x95\x5C");
    folder.TrimRight('\\');
    EXPECT_EQ(Bytes(folder), "C:\\\x95\x5C");
    CString set("\x95\x5C/\\");
    // The backslash and then the slash go, in that order of position and not of the set, and
    // trimming stops at the pair.
    set.TrimRight("\\/");
    EXPECT_EQ(Bytes(set), "\x95\x5C");
    // A lead byte alone at the end is a byte of its own.
    CString lone("a\x95");
    lone.TrimRight('\x95');
    EXPECT_EQ(Bytes(lone), "a");
    // A set holding a lead byte does not take the lead of a pair from the front.
    CString front("\x95\x5Cx");
    // At the front the pair is weighed as a whole, so a set with just its first byte doesn't match
    // it.
    front.TrimLeft("\x95");
    EXPECT_EQ(Bytes(front), "\x95\x5Cx");
}

TEST(CStringTest, CaseFoldingTouchesAsciiLettersOnly)
{
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
    };
    // The marks @, [, ` and { are the direct neighbours of A-Z and a-z, so they catch a range
    // check that is off by one. Some literals are split, as in "\xB1" "a", because a hex escape
    // takes in every hex digit that follows and would swallow the letter.
    const Case cases[] = {
        {"abcXYZ019_@[`{", "ABCXYZ019_@[`{", "abcxyz019_@[`{"},
        // Full-width letters: 0x82 0x60 is "Ａ", 0x82 0x81 is "ａ".
        {"\x82\x60\x82\x81", "\x82\x60\x82\x81", "\x82\x60\x82\x81"},
        // Second bytes that look like ASCII letters: 0x82 0x61 and 0x83 0x41.
        {"\x82\x61", "\x82\x61", "\x82\x61"},
        {"\x83\x41", "\x83\x41", "\x83\x41"},
        {"a\x83\x41z\x82\x61Q", "A\x83\x41Z\x82\x61Q", "a\x83\x41z\x82\x61q"},
        // A lead byte of the upper range (0xE0-0xFC).
        {"\xE0\x61\xFC\x41", "\xE0\x61\xFC\x41", "\xE0\x61\xFC\x41"},
        // Half-width katakana (0xA1-0xDF) are single bytes: the next letter folds.
        {"\xB1" "a\xDF" "B", "\xB1" "A\xDF" "B", "\xB1" "a\xDF" "b"},
        // A lead byte at the very end stands alone.
        {"ab\x83", "AB\x83", "ab\x83"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Both conversions work in place, so each starts from a fresh copy of the text.
        CString up(c.text);
        up.MakeUpper();
        EXPECT_EQ(Bytes(up), c.upper) << c.text;
        CString low(c.text);
        low.MakeLower();
        EXPECT_EQ(Bytes(low), c.lower) << c.text;
    }
}

TEST(CStringTest, ComparisonIsBytewiseUnsigned)
{
    // The answers are exactly -1, 0 or 1, not just a sign. Bytes compare as unsigned: 0x81 is 129
    // and sorts after 'z' (122), while as a signed char it would be -127 and sort first. Case is
    // ignored for single-byte letters but not for the second byte of a pair.
    const IntCase cases[] = {
        {"equal", CString("abc").Compare("abc"), 0},
        {"shorter first", CString("ab").Compare("abc"), -1},
        {"longer first", CString("abc").Compare("ab"), 1},
        {"case matters", CString("a").Compare("B"), 1},
        {"high byte above ASCII", CString("\x81").Compare("z"), 1},
        {"null is empty", CString().Compare(nullptr), 0},
        {"nocase equal", CString("AbC").CompareNoCase("aBc"), 0},
        {"nocase order", CString("abc").CompareNoCase("ABD"), -1},
        // Folding is to lower case: '_' (0x5F) sorts before both 'a' and 'A'.
        {"nocase underscore", CString("_").CompareNoCase("A"), -1},
        {"nocase high byte", CString("\xE9").CompareNoCase("a"), 1},
        // 0x83 0x41 and 0x83 0x61 are different characters.
        {"nocase pair trail", CString("\x83\x41").CompareNoCase("\x83\x61"), -1},
        {"nocase pair equal", CString("x\x83\x41Y").CompareNoCase("X\x83\x41y"), 0},
        {"nocase after pair", CString("\x83\x41" "A").CompareNoCase("\x83\x41" "a"), 0},
        {"nocase null", CString("a").CompareNoCase(nullptr), 1},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;

    // The operators are tried with a plain literal on either side, and the byte 0xE0 shows that
    // they order unsigned as Compare does.
    const CString a("a"), hi("\xE0");
    EXPECT_TRUE(a < hi);
    EXPECT_TRUE(hi > "z");
    EXPECT_TRUE("z" < hi);
    EXPECT_TRUE(a <= "a" && a >= "a" && "a" <= a && "a" >= a);
    EXPECT_TRUE(a == "a" && "a" == a && a == CString("a"));
    EXPECT_TRUE(a != "b" && "b" != a && a != hi);

    // std::sort relies on operator<, which gives plain byte order: 'B' (0x42), 'a' (0x61), 'b'
    // (0x62), then the pair starting with 0x82.
    std::vector<CString> sorted = {"b", "\x82\xA0", "a", "B"};
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Bytes(sorted[0]), "B");
    EXPECT_EQ(Bytes(sorted[1]), "a");
    EXPECT_EQ(Bytes(sorted[2]), "b");
    EXPECT_EQ(Bytes(sorted[3]), "\x82\xA0");
}

TEST(CStringTest, ReverseKeepsShiftJisPairsInOrder)
{
    CString plain("abc");
    EXPECT_EQ(Bytes(plain.MakeReverse()), "cba");
    // The units are a, 83 41, b and 95 5C. Their order is turned round, but the two bytes inside a
    // pair stay as they are; a bytewise reversal would put 5C before 95 and break the character.
    CString mixed("a\x83\x41" "b\x95\x5C");
    EXPECT_EQ(Bytes(mixed.MakeReverse()), "\x95\x5C" "b\x83\x41" "a");
    CString empty;
    EXPECT_EQ(Bytes(empty.MakeReverse()), "");
}

TEST(CStringTest, ElementAccessOutOfRangeIsHarmless)
{
    CString s("ab");
    EXPECT_EQ(s.GetAt(1), 'b');
    EXPECT_EQ(s[0], 'a');
    EXPECT_EQ(s.GetAt(-1), '\0');
    EXPECT_EQ(s.GetAt(2), '\0');
    EXPECT_EQ(s[5], '\0');
    s.SetAt(-1, 'x');
    // Index 2 is the length, where the terminator stands. Writing there must be ignored, or the C
    // string view checked below would run on past the text.
    s.SetAt(2, 'x');
    s.SetAt(1, 'z');
    EXPECT_EQ(Bytes(s), "az");
    EXPECT_STREQ(static_cast<const char*>(s), "az");
}

TEST(CStringTest, ConcatenationCoversEveryOperandKind)
{
    const CString a("a");
    EXPECT_EQ(Bytes(a + CString("b")), "ab");
    EXPECT_EQ(Bytes(a + "b"), "ab");
    EXPECT_EQ(Bytes("b" + a), "ba");
    EXPECT_EQ(Bytes(a + 'c'), "ac");
    EXPECT_EQ(Bytes('c' + a), "ca");
    // A null operand counts as empty text, both here and in the += and assignment cases that
    // follow.
    EXPECT_EQ(Bytes(a + static_cast<const char*>(nullptr)), "a");
    CString s;
    s += "x";
    s += 'y';
    s += CString("z");
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(Bytes(s), "xyz");
    s = 'q';
    EXPECT_EQ(Bytes(s), "q");
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    CString self("abcd");
    // The source lies inside the buffer being assigned to, so the bytes overlap with their
    // destination and have to be moved or copied with care for that.
    self = self.GetString() + 1;  // assigning a tail of itself
    EXPECT_EQ(Bytes(self), "bcd");
}

TEST(CStringTest, FormatIsPrintfInTheCLocale)
{
    CString s;
    // %5.2f rounds to 3.14 and pads it to five places with one blank; %05d pads 42 with zeros; the
    // two high bytes given to %s pass through unchanged.
    s.Format("%d|%5.2f|%s|%c|%x|%05d", -12, 3.14159, "\x82\xA0", 'z', 255, 42);
    EXPECT_EQ(Bytes(s), "-12| 3.14|\x82\xA0|z|ff|00042");

    // Longer than any small internal buffer.
    s.Format("%s%s", std::string(300, 'a').c_str(), std::string(300, 'b').c_str());
    // The result is 600 bytes, so the size must come from the formatted text and not from a fixed
    // limit.
    EXPECT_EQ(Bytes(s), std::string(300, 'a') + std::string(300, 'b'));

    // The string itself as an argument.
    s = "ab";
    // Both arguments point into s, so the new text must be complete before the old buffer is
    // replaced.
    s.Format("[%s|%s]", s.GetString(), s.GetString());
    EXPECT_EQ(Bytes(s), "[ab|ab]");
    // The argument is read as it was before the append: "[ab|ab]", then 7, then the old text once
    // more.
    s.AppendFormat("%d%s", 7, s.GetString());
    EXPECT_EQ(Bytes(s), "[ab|ab]7[ab|ab]");

    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringTest, FormatWritesAPointUnderACommaDecimalLocale)
{
    // Declared before commaLocale and so destroyed after it; the folder is handed to
    // FindCommaLocale and stays in place through the whole test.
    const TempFolder scratch;
    const CommaLocale commaLocale = FindCommaLocale(scratch.path);
    // The fatal checks come before the thread's locale is switched, so leaving the test here can't
    // leave the comma locale active for later tests.
    ASSERT_FALSE(commaLocale.name.empty()) << "no comma-decimal locale, and localedef could not make one "
                                              "(scripts/deps installs the locales package)";
    const char* found = commaLocale.name.c_str();
    locale_t comma = newlocale(LC_ALL_MASK, found, static_cast<locale_t>(0));
    ASSERT_TRUE(comma) << found;

    // The thread's locale is what printf reads, so switch this thread only.
    locale_t saved = uselocale(comma);
    char raw[32];
    // A control: plain snprintf must write a comma, or the check on Format would pass without
    // having tested anything.
    std::snprintf(raw, sizeof raw, "%.2f", 1.5);
    CString s;
    s.Format("%.2f", 1.5);
    s.AppendFormat(" %g", 0.25);
    char after[32];
    std::snprintf(after, sizeof after, "%.1f", 2.5);  // Format put the locale back
    // The saved locale goes back first, because a locale object may not be freed while a thread
    // still uses it.
    uselocale(saved);
    freelocale(comma);

    // By now the thread is in its own locale again, so a failure here leaves nothing to restore.
    EXPECT_STREQ(raw, "1,50") << "the locale " << found << " should write a comma";
    EXPECT_EQ(Bytes(s), "1.50 0.25");
    EXPECT_STREQ(after, "2,5");
}

TEST(CStringTest, GetBufferAndReleaseBufferSetTheLength)
{
    CString s;
    // The argument counts text bytes without the terminator: a request for 10 has to leave room
    // for the 11 that strcpy writes.
    char* p = s.GetBuffer(10);
    std::strcpy(p, "0123456789");  // ten bytes and the terminator
    // Without an argument the length is found by looking for the terminator, so text written
    // through the pointer must end in a NUL before this call.
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "0123456789");

    // The pointer is fetched anew, since asking for more room may move the buffer and leave the
    // earlier pointer dangling.
    p = s.GetBuffer(20);
    std::strcpy(p, "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "abc");

    // Asking for less than the length keeps the text.
    CString keep("hello");
    p = keep.GetBuffer(2);
    EXPECT_STREQ(p, "hello");
    keep.ReleaseBuffer();
    EXPECT_EQ(Bytes(keep), "hello");

    CString cut("hello");
    // Asking for 0 keeps the five bytes, and the explicit 3 then sets the length without looking
    // for a terminator.
    cut.GetBuffer(0);
    cut.ReleaseBuffer(3);
    EXPECT_EQ(Bytes(cut), "hel");

    CString set;
    // This sets the length at once, so it is 4 before any release. The memcpy writes no NUL, and
    // the later ReleaseBuffer still finds 4, so a terminator must already stand behind the four
    // bytes.
    p = set.GetBufferSetLength(4);
    std::memcpy(p, "wxyz", 4);
    EXPECT_EQ(set.GetLength(), 4);
    set.ReleaseBuffer();
    EXPECT_EQ(Bytes(set), "wxyz");
    // A negative length is taken as 0, which leaves the string empty.
    set.GetBufferSetLength(-3);
    set.ReleaseBuffer();
    EXPECT_TRUE(set.IsEmpty());

    // A length beyond the buffer is cut to it.
    CString over("ab");
    over.GetBuffer(0);
    over.ReleaseBuffer(1000);
    // The exact length is left open: the old text must still be at the front, and at most one byte
    // may follow it, far from the 1000 asked for.
    EXPECT_EQ(Bytes(over).substr(0, 2), "ab");
    EXPECT_LE(over.GetLength(), 3);
}
