// The message lines one damaged data file gives: one line for a file mostly of unusable lines
// or in UTF-16, bad lines one by one while they are few and gathered when there are many, and
// the encoding after them.

#include "core/CDataFileReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const CDataFileReport& report)
{
    std::vector<std::string> lines;
    for (const CString& line : report.GetLines())
        lines.emplace_back(line.View());
    return lines;
}

TEST(CDataFileReportTest, FewBadLinesAreNamedManyGatheredMostlyBadFilesNamedAlone)
{
    struct Case {
        const char* what;
        int usable;
        std::vector<int> unusable;  // their line numbers
        TextEncodingCheck encoding;
        std::vector<std::string> lines;
    };
    const TextEncodingCheck shiftJis;
    const Case cases[] = {
        {"a good file", 40, {}, shiftJis, {}},
        {"no data line at all", 0, {}, shiftJis, {}},
        {"three bad lines among many",
         40,
         {4, 9, 12},
         shiftJis,
         {"Map line not usable : stage.map line 4 : no [Profile]", "Map line not usable : stage.map line 9 : no [Profile]",
          "Map line not usable : stage.map line 12 : no [Profile]"}},
        {"four bad lines among many", 40, {4, 9, 12, 30}, shiftJis,
         {"Map lines not usable : stage.map : 4 of 44 lines, first line 4"}},
        // Half is not most: the lines are still named as lines.
        {"half bad", 2, {1, 2}, shiftJis,
         {"Map line not usable : stage.map line 1 : no [Profile]", "Map line not usable : stage.map line 2 : no [Profile]"}},
        {"more than half bad", 2, {1, 2, 3}, shiftJis, {"Map not usable : stage.map : 3 of 5 lines"}},
        {"nothing usable", 0, {1, 2, 3, 4, 5, 6}, shiftJis, {"Map not usable : stage.map : 6 of 6 lines"}},
        {"one line, unusable", 0, {1}, shiftJis, {"Map not usable : stage.map : 1 of 1 lines"}},
        // UTF-16 says why better than its line count.
        {"UTF-16", 0, {1, 2, 3}, {TextEncoding::Utf16LE, 0}, {"Map not Shift-JIS : stage.map : UTF-16"}},
        {"UTF-8 with a bad line", 20, {7}, {TextEncoding::Utf8, 0},
         {"Map line not usable : stage.map line 7 : no [Profile]", "Map not Shift-JIS : stage.map : UTF-8"}},
        {"a bad byte", 20, {}, {TextEncoding::Other, 13}, {"Map not Shift-JIS : stage.map line 13"}},
        // A file of random bytes is one line, not that and its bytes too.
        {"random bytes", 0, {1, 2}, {TextEncoding::Other, 1}, {"Map not usable : stage.map : 2 of 2 lines"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDataFileReport report("Map", "Map line", "stage.map");
        report.SetEncoding(c.encoding);
        for (int i = 0; i < c.usable; ++i)
            report.AddUsable();
        for (int number : c.unusable)
            report.AddUnusable(number, "no [Profile]");
        EXPECT_EQ(Lines(report), c.lines);
        EXPECT_EQ(report.GetLineCount(), c.usable + static_cast<int>(c.unusable.size()));
    }
}

// A file whose lines are only counted (mission files) is named only as a whole.
TEST(CDataFileReportTest, AFileWhoseLinesAreNotNamedIsNamedOnlyWhenMostlyUnusable)
{
    CDataFileReport few("Mission file", nullptr, "stage.mapmission");
    for (int i = 0; i < 30; ++i)
        few.AddUsable();
    for (int i = 0; i < 10; ++i)
        few.AddUnusable(0, "");
    EXPECT_EQ(Lines(few), std::vector<std::string>{});

    CDataFileReport most("Mission file", nullptr, "stage.mapmission");
    most.AddUsable();
    for (int i = 0; i < 57; ++i)
        most.AddUnusable(0, "");
    EXPECT_TRUE(most.IsMostlyUnusable());
    EXPECT_EQ(Lines(most), std::vector<std::string>{"Mission file not usable : stage.mapmission : 57 of 58 lines"});
}

}  // namespace
