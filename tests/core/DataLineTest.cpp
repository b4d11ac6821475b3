#include "core/DataLine.h"

#include "platform/mfc/CStdioFile.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>


namespace {

std::vector<std::string> Split(const char* text, const char* separators)
{
    CStringArray fields;
    const int count = SplitFields(CString(text), fields, separators, TRUE);
    std::vector<std::string> out;
    for (int i = 0; i < fields.GetSize(); ++i) {
        out.emplace_back(fields[i].View());
    }
    EXPECT_EQ(count, static_cast<int>(out.size())) << "count for [" << text << "]";
    return out;
}

using Fields = std::vector<std::string>;

// Everything below that reads or writes text; run once in the C locale and once in a
// locale with a decimal comma, where it must answer exactly the same.
void CheckSplitting()
{
    struct Case {
        const char* text;
        const char* separators;
        Fields expected;
    };
    const Case cases[] = {
        {"", ",", {}},
        {"   \t ", ",", {}},
        {"a,b", ",", {"a", "b"}},
        {"  a , b  ", ",", {"a", "b"}},
        {"a;b,c", ";,", {"a", "b", "c"}},
        {"a,", ",", {"a"}},
        {"a, \t", ",", {"a"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,,", ",", {"a", ""}},
        {",", ",", {""}},
        // Quotes protect separators only when they open the field.
        {"\"a,b\",c", ",", {"a,b", "c"}},
        {"  \"a b\" , c", ",", {"a b", "c"}},
        {"\"\"", ",", {""}},
        {"a,\"\"", ",", {"a", ""}},
        {"\"x", ",", {"\"x"}},
        {"x\"a,b\"", ",", {"x\"a", "b\""}},
        {"\"1,2\"x,3", ",", {"1,2", "3"}},
        // Content written on Windows may keep a CR.
        {"a,b\r", ",", {"a", "b"}},
        {"a\r,\r", ",", {"a"}},
        // The build date and piece-name separators.
        {"Jan  5 2024", ": ", {"Jan", "5", "2024"}},
        {"12:34:56", ": ", {"12", "34", "56"}},
        {"wall_2x3_lr_12", "_", {"wall", "2x3", "lr", "12"}},
        // Shift-JIS: a trail byte that is not a separator passes untouched, also 0x5C and
        // 0xA0 (a blank in some 8-bit locales).
        {"ソ,表示", ",", {"\x83\x5C", "\x95\x5C\x8E\xA6"}},
        {" あ ", ",", {"\x82\xA0"}},
        // Every test is on single bytes: a separator byte inside a character separates.
        {"2xベ", "x", {"2", "\x83"}},
        {"ダ_1", "_", {"\x83", "", "1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Split(c.text, c.separators), c.expected) << "[" << c.text << "]";
    }

    CStringArray fields;
    fields.Add("stale");
    EXPECT_EQ(SplitFields(CString(""), fields, ",", TRUE), 0);
    EXPECT_EQ(fields.GetSize(), 0) << "the list is emptied first";

    // Without quote handling a quote opens nothing (the outer quotes still go).
    EXPECT_EQ(SplitFields(CString("\"a,b\""), fields, ",", FALSE), 2);
    EXPECT_EQ(fields[0], "\"a");
    EXPECT_EQ(fields[1], "b\"");
}

void CheckQuotes()
{
    const std::pair<const char*, const char*> strips[] = {
        {"\"\"", ""},         {"\"a\"", "a"},  {"x\"a b\"y", "a b"}, {"\"a", "\"a"},
        {"a\"", "a\""},       {"a", "a"},      {"", ""},             {"\"a\"b\"", "a\"b"},
        {"\"表示\"", "表示"},
    };
    for (const auto& [in, out] : strips) {
        EXPECT_EQ(StripQuotes(CString(in)), out) << "[" << in << "]";
    }
    EXPECT_EQ(QuoteString(CString("a b")), "\"a b\"");
    EXPECT_EQ(QuoteString(CString("")), "\"\"");
    EXPECT_EQ(StripQuotes(QuoteString(CString("ソ,x"))), "ソ,x");
}

void CheckBoolsAndInts()
{
    EXPECT_EQ(FormatBool(TRUE), "TRUE");
    EXPECT_EQ(FormatBool(-7), "TRUE");
    EXPECT_EQ(FormatBool(FALSE), "FALSE");

    const std::pair<const char*, BOOL> bools[] = {
        {"TRUE", TRUE}, {" true ", TRUE}, {"True\r", TRUE}, {"\tTrUe", TRUE},
        {"1", FALSE},   {"TRUE1", FALSE}, {"T RUE", FALSE}, {"", FALSE},
        {"FALSE", FALSE}, {"\"TRUE\"", FALSE},
    };
    for (const auto& [text, value] : bools) {
        EXPECT_EQ(ParseBool(CString(text)), value) << "[" << text << "]";
    }

    EXPECT_EQ(FormatInt(-5), "-5");
    EXPECT_EQ(FormatInt(1234567), "1234567");
    EXPECT_EQ(FormatInt(-2147483647 - 1), "-2147483648");

    const std::pair<const char*, LONG> ints[] = {
        {"42", 42},
        {" -17abc", -17},
        {"+8", 8},
        {"\t\n 12", 12},
        {"1,5", 1},
        {"1.9", 1},
        {"0x1F", 0},
        {"", 0},
        {"abc", 0},
        {"- 3", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"-99999999999999999999999", -2147483647 - 1},
        {"００１", 0},  // full-width digits are not digits
    };
    for (const auto& [text, value] : ints) {
        EXPECT_EQ(ParseInt(CString(text)), value) << "[" << text << "]";
    }
}

void CheckFloats()
{
    const std::pair<const char*, float> floats[] = {
        {"1.5", 1.5f},
        {"  -0.25", -0.25f},
        {"+2", 2.0f},
        {"-.5", -0.5f},
        {"5.", 5.0f},
        {"1,5", 1.0f},  // a comma is never a decimal point in data
        {"2.25xyz", 2.25f},
        {"1e3", 1000.0f},
        {"1E-2", 0.01f},
        {"1e", 1.0f},
        {"1e+", 1.0f},
        {"4mf", 4.0f},
        {".", 0.0f},
        {"", 0.0f},
        {"m", 0.0f},
        {"inf", 0.0f},
        {"-infinity", 0.0f},
        {"nan", 0.0f},
        {"0x10", 0.0f},
        {"1e999", FLT_MAX},
        {"-1e999", -FLT_MAX},
        {"1e-999", 0.0f},
    };
    for (const auto& [text, value] : floats) {
        EXPECT_EQ(ParseFloat(CString(text)), value) << "[" << text << "]";
    }

    EXPECT_EQ(FormatFloat(1.5f), "1.5000");
    EXPECT_EQ(FormatFloat(-0.00004f), "-0.0000");
    EXPECT_EQ(FormatFloat(1234.5f), "1234.5000");
    EXPECT_EQ(FormatFloat(0.33333334f), "0.3333");

    struct DoubleCase {
        double value;
        const char* format;
        const char* expected;
    };
    const DoubleCase doubles[] = {
        {0.5, "", "0.5000"},
        {-0.5, "", "-0.5000"},
        {0.00001, "", "0.0000"},
        {1.2345678, "", "1.2346"},  // the four-decimal text reads back close enough
        {2.0, nullptr, "2.0000"},
        // Past 2048 floats are 1/4096 apart: here the two texts read back to different
        // floats, so the six-decimal text is kept.
        {3000.000124, "", "3000.000124"},
        {3000.00005, "", "3000.0001"},
        {2.5, "%0.02f", "2.50"},
        {0.25, "%g", "0.25"},
        {1.5, "%.1f;%%", "1.5;%"},
    };
    for (const DoubleCase& c : doubles) {
        EXPECT_EQ(FormatDouble(c.value, c.format), c.expected) << c.value;
    }
}

void CheckVectors()
{
    struct SizeCase {
        const char* text;
        float x, y, z;
    };
    const SizeCase sizes[] = {
        {"", 0, 0, 0},           {"2", 2, 0, 2},         {"2x3", 2, 3, 2},
        {"2x3x4", 2, 3, 4},      {"2x3x4x5", 2, 3, 4},   {" 1.5 x 0.5 ", 1.5f, 0.5f, 1.5f},
        {"2,5x1", 2, 1, 2},      {"x3", 0, 3, 0},        {"ax3", 0, 3, 0},
    };
    for (const SizeCase& c : sizes) {
        const D3DXVECTOR3 v = ParseSizeVector(CString(c.text));
        EXPECT_EQ(v.x, c.x) << "[" << c.text << "]";
        EXPECT_EQ(v.y, c.y) << "[" << c.text << "]";
        EXPECT_EQ(v.z, c.z) << "[" << c.text << "]";
    }

    struct PairCase {
        const char* text;
        float first, second;
    };
    const PairCase pairs[] = {
        {"", 0, 0}, {"3", 0, 3}, {"34", 4, 3}, {"345", 4, 3},
        {"a4", 4, 0}, {"3a", 0, 3}, {"-1", 1, 0}, {"１", 0, 0},
    };
    for (const PairCase& c : pairs) {
        const D3DXVECTOR2 v = ParseDigitPair(CString(c.text));
        EXPECT_EQ(v.x, c.first) << "[" << c.text << "]";
        EXPECT_EQ(v.y, c.second) << "[" << c.text << "]";
    }
}

void CheckNamesAndTags()
{
    EXPECT_TRUE(ContainsDigit("__obj12"));
    EXPECT_TRUE(ContainsDigit("9"));
    EXPECT_FALSE(ContainsDigit("__obj"));
    EXPECT_FALSE(ContainsDigit(""));
    EXPECT_FALSE(ContainsDigit(nullptr));
    EXPECT_FALSE(ContainsDigit("１２"));  // full-width digits are two other bytes each

    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(MonthFromName(months[i]), i + 1) << months[i];
    }
    for (const char* other : {"jan", "JAN", "June", "Ja", "", " Jan"}) {
        EXPECT_EQ(MonthFromName(other), 0) << "[" << other << "]";
    }
    EXPECT_EQ(MonthFromName(nullptr), 0);

    CStringArray lines;
    for (const char* line : {"[CollisionSize]", "1", " [not a tag", "3", "[FunctionArea]", "5"}) {
        lines.Add(CString(line));
    }
    const std::pair<WORD, int> counts[] = {
        {0, 0}, {1, 3}, {2, 2}, {4, 0}, {5, 1}, {6, 0}, {65535, 0},
    };
    for (const auto& [start, count] : counts) {
        EXPECT_EQ(CountLinesToTag(start, lines), count) << "from " << start;
    }
}

void CheckEverything()
{
    CheckSplitting();
    CheckQuotes();
    CheckBoolsAndInts();
    CheckFloats();
    CheckVectors();
    CheckNamesAndTags();
}

// Switches the process to a locale whose decimal point is a comma; false when none can
// be had (one is compiled into `scratch` when none is installed).
bool UseCommaLocale(const std::string& scratch, std::string& name)
{
    const CommaLocale comma = FindCommaLocale(scratch);
    if (!comma.name.empty() && setlocale(LC_ALL, comma.name.c_str()) != nullptr &&
        localeconv()->decimal_point[0] == ',') {
        name = comma.name + (comma.locpath.empty() ? "" : " (compiled for this test)");
        return true;
    }
    setlocale(LC_ALL, "C");
    return false;
}

std::vector<std::string> ReadAll(BOOL skipEmpty)
{
    CStdioFile file;
    EXPECT_TRUE(file.Open(TARVIN_FIXTURES "/dataline/lines.txt", CFile::modeRead));
    std::vector<std::string> lines;
    CString line;
    while (ReadDataLine(file, line, skipEmpty)) {
        lines.emplace_back(line.View());
    }
    EXPECT_TRUE(line.IsEmpty()) << "nothing is handed back at the end";
    return lines;
}

}  // namespace

TEST(DataLineTest, ConvertsAndSplitsInTheCLocale)
{
    CheckEverything();
}

TEST(DataLineTest, ConvertsAndSplitsTheSameUnderADecimalCommaLocale)
{
    const TempFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    std::string name;
    ASSERT_TRUE(UseCommaLocale(scratch.path, name))
        << "no locale with a decimal comma is installed (de_DE.UTF-8 wanted) and none could be compiled "
           "(scripts/deps installs the locales package)";
    // The locale really is in force for the C library.
    char probe[16];
    snprintf(probe, sizeof(probe), "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5") << name;
    EXPECT_EQ(strtod("1,5", nullptr), 1.5) << name;

    CheckEverything();

    setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}

// lines.txt (CRLF, then LF, no final newline):
//   "  // note", "/x", "/", "first", "", "   ", "  value", "\t/ tab comment",
//   "\"quoted\",2", "unix line", "last"
TEST(DataLineTest, ReadDataLineSkipsCommentsAndHandsBackBlankLinesOnRequest)
{
    const std::vector<std::string> skipping = {"first", "  value", "\"quoted\",2", "unix line",
                                               "last"};
    EXPECT_EQ(ReadAll(TRUE), skipping);

    const std::vector<std::string> keeping = {"first",      "",          "   ",  "  value",
                                              "\"quoted\",2", "unix line", "last"};
    EXPECT_EQ(ReadAll(FALSE), keeping);
}

// The line loop's rules on the same file, and on a file with NUL bytes: which lines each rule
// hands on, with the number of each in the file.
TEST(DataLineTest, ForEachDataLineHandsOnTheLinesItsRuleTakesWithTheirNumbers)
{
    const TempFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string nulPath = scratch.path + "/nul.txt";
    {
        // "a<NUL>b", "/<NUL>c" (a comment), "<NUL>x" (blank up to the NUL), "z"
        static const char kBytes[] = "a\0b\n/\0c\n\0x\nz\n";
        FILE* file = std::fopen(nulPath.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(kBytes, 1, sizeof(kBytes) - 1, file);
        std::fclose(file);
    }
    using Lines = std::vector<std::pair<int, std::string>>;
    const char* const lines = TARVIN_FIXTURES "/dataline/lines.txt";
    struct Row {
        const char* path;
        DataLineRule rule;
        Lines expected;
    };
    const Row rows[] = {
        {lines, DataLineRule::SkipCommentsAndBlanks,
         {{4, "first"}, {7, "  value"}, {9, "\"quoted\",2"}, {10, "unix line"}, {11, "last"}}},
        {lines, DataLineRule::SkipComments,
         {{4, "first"}, {5, ""}, {6, "   "}, {7, "  value"}, {9, "\"quoted\",2"}, {10, "unix line"},
          {11, "last"}}},
        {lines, DataLineRule::EveryLine,
         {{1, "  // note"}, {2, "/x"}, {3, "/"}, {4, "first"}, {5, ""}, {6, "   "}, {7, "  value"},
          {8, "\t/ tab comment"}, {9, "\"quoted\",2"}, {10, "unix line"}, {11, "last"}}},
        {nulPath.c_str(), DataLineRule::SkipCommentsAndBlanks, {{1, "a"}, {4, "z"}}},
        {nulPath.c_str(), DataLineRule::SkipComments, {{1, "a"}, {3, ""}, {4, "z"}}},
        {nulPath.c_str(), DataLineRule::EveryLine,
         {{1, std::string("a\0b", 3)}, {2, std::string("/\0c", 3)}, {3, std::string("\0x", 2)}, {4, "z"}}},
    };
    for (const Row& row : rows) {
        Lines seen;
        EXPECT_TRUE(ForEachDataLine(row.path, row.rule, [&](int number, const CString& line) {
            seen.emplace_back(number, std::string(line.View()));
            return true;
        }));
        EXPECT_EQ(seen, row.expected) << row.path << " rule " << static_cast<int>(row.rule);
    }

    // A visitor that answers false stops the loop; the open file reads on after that line.
    CStdioFile file;
    ASSERT_TRUE(file.Open(lines, CFile::modeRead));
    Lines seen;
    ForEachDataLine(file, DataLineRule::SkipCommentsAndBlanks, [&](int number, const CString& line) {
        seen.emplace_back(number, std::string(line.View()));
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (Lines{{4, "first"}, {7, "  value"}}));
    CString next;
    EXPECT_TRUE(ReadDataLine(file, next, TRUE));
    EXPECT_EQ(std::string(next.View()), "\"quoted\",2");

    // No file: FALSE, and nothing is handed on.
    const std::string missing = scratch.path + "/missing.txt";
    for (const char* path : {static_cast<const char*>(nullptr), "", missing.c_str()}) {
        bool called = false;
        EXPECT_FALSE(ForEachDataLine(path, DataLineRule::EveryLine, [&](int, const CString&) {
            called = true;
            return true;
        })) << (path ? path : "(null)");
        EXPECT_FALSE(called);
    }
}

// A text the writers take reads back through the splitter as itself, quoted or, for a plain
// field, as it stands; the texts refused are those the splitter reads otherwise (a quote that
// ends the quotes early, a separator in a plain field) or that break the line.
TEST(DataLineTest, QuotableAndPlainTextsReadBackAsOneField)
{
    struct Row {
        const char* text;
        bool quotable;
        bool plain;  // at ";,"
    };
    const Row rows[] = {
        {"box", true, true},         {"", true, true},          {"a b", true, true},
        {"ソ表示", true, true},      {"[Move]", true, true},    {"a, b", true, false},
        {"a;b", true, false},        {"a\"b", false, false},    {"The \"big\", bad room", false, false},
        {"a\r\nb", false, false},    {"a\nb", false, false},    {"a\rb", false, false},
        {" a", true, false},         {"a ", true, false},       {"\ta", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const CString text(row.text);
        EXPECT_EQ(IsQuotableText(text) != FALSE, row.quotable);
        EXPECT_EQ(IsPlainFieldText(text, ";,") != FALSE, row.plain);
        CStringArray fields;
        if (row.quotable) {
            ASSERT_EQ(SplitFields(QuoteString(text) + ", next", fields, ";,", TRUE), 2);
            EXPECT_EQ(fields[0], text);
        }
        if (row.plain && *row.text != '\0' && row.text[0] != ' ') {
            ASSERT_EQ(SplitFields("first, " + text + ", next", fields, ";,", TRUE), 3);
            EXPECT_EQ(fields[1], text);
        }
    }
    // A name with quotes and a comma, put between quotes, splits into two fields.
    CStringArray fields;
    EXPECT_EQ(SplitFields(QuoteString("The \"big\", bad room") + ", next", fields, ",", TRUE), 3);
    EXPECT_TRUE(IsOneLineText(CString("no break")));
    EXPECT_FALSE(IsOneLineText(CString("cr\r")));
    // The text after a script line's tag: one line, no blank at its start (the reader drops
    // those), blanks at its end kept.
    for (const char* text : {"[Move], 1", "", "x ", "a, b;c"})
        EXPECT_TRUE(IsTaggedLineText(CString(text))) << text;
    for (const char* text : {" [Move], 1", "\t[Move]", "a\nb"})
        EXPECT_FALSE(IsTaggedLineText(CString(text))) << text;
}

// Which encoding a text file's bytes are in. Byte escapes, not literals: the test source is
// compiled to Shift-JIS, and the UTF-8 and UTF-16 rows must stay what they are.
TEST(DataLineTest, TextEncodingTellsShiftJisFromUtf8Utf16AndRandomBytes)
{
    // Bytes no reader would take for text, the same on every run.
    std::string noise;
    uint32_t x = 99;
    for (int i = 0; i < 4000; ++i) {
        x = x * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(x >> 24));
    }
    const std::string utf16le("\xFF\xFE\x22\x00\x61\x00\x22\x00\x2C\x00\x20\x00\x31\x00\x0D\x00\x0A\x00", 18);
    const std::string utf16be("\xFE\xFF\x00\x22\x00\x61\x00\x22\x00\x2C\x00\x20\x00\x31\x00\x0D\x00\x0A", 18);
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        int badLine;
    };
    const Case cases[] = {
        {"empty", "", TextEncoding::ShiftJis, 0},
        {"ASCII with tabs and CRLF", "\"opening\"\r\n\tCONDITION:\r\n", TextEncoding::ShiftJis, 0},
        // Kana, kanji (one whose second byte is a backslash) and half-width kana.
        {"Shift-JIS Japanese",
         "start, \"\x82\xCD\x82\xB6\x82\xDF\x82\xA9\x82\xE7\", \"\x8A\xBF\x8E\x9A\x95\x5C\x8E\xA6\"\r\n"
         "\xB1\xB2\xB3" ", end\r\n",
         TextEncoding::ShiftJis, 0},
        {"UTF-8 Japanese",
         "start, \"\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\x8B\xE3\x82\x89\", \"\xE9\x81\x8A\xE3\x81\xB6\"\r\n",
         TextEncoding::Utf8, 0},
        {"UTF-8 with its byte order mark, ASCII after it", "\xEF\xBB\xBF" "abc\r\n", TextEncoding::Utf8, 0},
        {"UTF-16 LE with its byte order mark", utf16le, TextEncoding::Utf16LE, 0},
        {"UTF-16 BE with its byte order mark", utf16be, TextEncoding::Utf16BE, 0},
        {"UTF-16 LE without one", utf16le.substr(2), TextEncoding::Utf16LE, 0},
        {"random bytes", noise, TextEncoding::Other, -1},
        // A Latin-1 "e" with an accent on the third line: a lead byte before a comma.
        {"one bad byte", "a\r\nb\r\ncaf\xE9, 1\r\n", TextEncoding::Other, 3},
        {"a lead byte at the very end", "ab\x82", TextEncoding::Other, 1},
        {"a control byte", "ab\r\n\x01", TextEncoding::Other, 2},
        // Half-width kana ("te su") alone: the two bytes also pair up as one UTF-8 letter.
        {"half-width kana alone", "name, \"\xC3\xBD\"\r\n", TextEncoding::ShiftJis, 0},
        // A kana, the long vowel mark, the voicing mark and the full stop: two UTF-8 letters.
        {"half-width kana and marks", "\xD3\xB0\xDE\xA1\r\n", TextEncoding::ShiftJis, 0},
        // A two-byte UTF-8 letter whose second byte is no kana ("A" with a grave accent).
        {"UTF-8 letters beyond the kana's bytes", "\xC3\xBD \xC3\x80\r\n", TextEncoding::Utf8, 0},
        // An end-of-file mark (Ctrl+Z) as the last byte is no part of the text.
        {"a trailing end-of-file mark", "a\r\nb\r\n\x1A", TextEncoding::ShiftJis, 0},
        {"half-width kana and a trailing end-of-file mark", "\xC3\xBD\r\n\x1A", TextEncoding::ShiftJis, 0},
        {"UTF-8 Japanese and a trailing end-of-file mark", "\xE3\x81\xAF\r\n\x1A", TextEncoding::Utf8, 0},
        {"UTF-16 and a trailing end-of-file mark", utf16le + "\x1A", TextEncoding::Utf16LE, 0},
        {"an end-of-file mark in the middle", "a\r\n\x1A\r\nb\r\n", TextEncoding::Other, 2},
        {"two end-of-file marks at the end", "a\r\n\x1A\x1A", TextEncoding::Other, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextEncodingCheck check = CheckTextEncoding(c.bytes);
        EXPECT_EQ(check.encoding, c.encoding);
        if (c.badLine >= 0)
            EXPECT_EQ(check.badLine, c.badLine);
        else
            EXPECT_GE(check.badLine, 1);
    }
    EXPECT_STREQ(TextEncodingName(TextEncoding::Utf16BE), "UTF-16");
    EXPECT_STREQ(TextEncodingName(TextEncoding::Utf8), "UTF-8");
    EXPECT_STREQ(TextEncodingName(TextEncoding::ShiftJis), "");
}

// Every text file the program ships is Shift-JIS to the check: none of them may raise a line.
TEST(DataLineTest, EveryShippedTextFileIsShiftJis)
{
    namespace fs = std::filesystem;
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(TARVIN_DATA)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".txt" && extension != ".map" && extension != ".mapmission"))
            continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        const TextEncodingCheck check = CheckFileEncoding(entry.path().c_str());
        EXPECT_EQ(check.encoding, TextEncoding::ShiftJis);
    }
    EXPECT_GT(files, 10);
}

// A file saved or copied only in part ends inside its last line; one its writer finished
// ends with a line end, an end-of-file mark after it or not.
TEST(DataLineTest, FindCutLastLineNamesTheLastLineOnlyWhenTheFileEndsInsideIt)
{
    const TempFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    struct Row {
        const char* bytes;
        int cut;
    };
    const Row rows[] = {
        {"a\r\nb\r\n", 0},
        {"a\nb\n", 0},
        {"a\r\nb\r\n\x1A", 0},
        {"a\r\nb\r\n  \t", 0},
        {"", 0},
        {"a\r\nb\r\nAddCustomTexture, walker:torso, sol", 3},
        {"a\r\n\r\nb", 3},
        {"a\nb\nc", 3},
        {"a\rb\rc", 3},
        {"one line only", 1},
        {"a\r\nhalf\x1A", 2},
    };
    const std::string path = scratch.path + "/file.txt";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(row.bytes, file);
        std::fclose(file);
        EXPECT_EQ(FindCutLastLine(path.c_str()), row.cut);
    }
    EXPECT_EQ(FindCutLastLine((scratch.path + "/none.txt").c_str()), 0);
    EXPECT_EQ(FindCutLastLine(nullptr), 0);
}
