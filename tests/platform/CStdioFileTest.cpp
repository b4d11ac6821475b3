/*
 * Checks how CStdioFile splits bytes into lines, keeps its position, expands line ends on writing
 * and replaces a file on Close. ReadLines turns a path into a vector of lines, so a test can
 * compare a whole file in one step, while WriteBytes and ReadBytes handle the raw bytes around
 * CStdioFile. Tests that touch the disk make a TempFolder of their own, so they share no files.
 * The one state that outlives a test body is the HostFileWriter commit switch, which has to be
 * turned off again by the test that sets it.
 */
#include "platform/fs/HostFileWriter.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/mfc/CString.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// A failed open comes back as one marker line, so it can't be mistaken for an empty file, which
// gives an empty vector.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    CStdioFile f;
    if (!f.Open(path.c_str(), CFile::modeRead | CFile::typeText))
        return {"<not opened>"};
    CString line;
    // The length is passed along with the pointer because a line may hold a NUL, at which a plain
    // C string would end.
    while (f.ReadString(line))
        lines.emplace_back(line.GetString(), line.GetLength());
    return lines;
}

}  // namespace

TEST(CStdioFileTest, ReadStringEndsLinesAtCrlfLfOrALoneCr)
{
    // 8191 letters and the CR make 8192 bytes, so a following LF is the first byte past that
    // boundary.
    const std::string longLine(8191, 'x');   // its CR ends one read-ahead chunk, the LF starts the next
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CRLF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"no final newline", "a\r\nlast", {"a", "last"}},
        {"empty file", "", {}},
        {"empty lines", "\r\n\n\r\nx", {"", "", "", "x"}},
        {"CR only", "a\rb\r\rc", {"a", "b", "", "c"}},
        {"lone CRs among CRLFs", "a\rb\r\nc\r", {"a", "b", "c"}},
        {"a CR then a CRLF are two line ends", "a\r\r\n", {"a", ""}},
        {"LF then CR are two line ends", "a\n\rb", {"a", "", "b"}},
        {"Shift-JIS bytes pass", "\x95\x5C\x8E\xA6\r\n", {"\x95\x5C\x8E\xA6"}},
        {"Shift-JIS between CRs", "\x95\x5C\r\x8E\xA6\r", {"\x95\x5C", "\x8E\xA6"}},
        {"NUL inside a line", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        {"CRLF across chunks", longLine + "\r\ny", {longLine, "y"}},
        {"a lone CR at the end of a chunk", longLine + "\ry", {longLine, "y"}},
        {"a lone CR at the end of the file", longLine + "\r", {longLine}},
        // An end-of-file mark (Ctrl+Z) as the file's last byte is not read; elsewhere it is.
        {"an end-of-file mark after the last line end", "a\r\nb\r\n\x1A", {"a", "b"}},
        {"an end-of-file mark ending the last line", "a\r\nb\x1A", {"a", "b"}},
        {"an end-of-file mark alone", "\x1A", {}},
        {"an end-of-file mark after a chunk", longLine + "\n\x1A", {longLine}},
        {"an end-of-file mark inside", "a\x1A\r\nb\r\n", {"a\x1A", "b"}},
        {"two end-of-file marks", "a\r\n\x1A\x1A", {"a", "\x1A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder t;
        WriteBytes(t.path + "/in.txt", c.bytes);
        EXPECT_EQ(ReadLines(t.path + "/in.txt"), c.lines);
        // The same bytes fed from memory split the same way.
        CStdioFile memory;
        memory.OpenBytes(c.bytes);
        EXPECT_TRUE(memory.IsOpen());
        std::vector<std::string> lines;
        CString line;
        while (memory.ReadString(line))
            lines.emplace_back(line.GetString(), line.GetLength());
        EXPECT_EQ(lines, c.lines);
        memory.Close();
        EXPECT_FALSE(memory.IsOpen());
        // A closed file must answer false here and not hand out lines left in memory.
        EXPECT_FALSE(memory.ReadString(line));
    }
}

TEST(CStdioFileTest, PositionAndReadFollowReadString)
{
    TempFolder t;
    WriteBytes(t.path + "/in.txt", "first\r\nsecond\r\nthird");
    CStdioFile f;
    // The file was written as in.txt, so this open also depends on backslashes and letter case
    // being resolved.
    ASSERT_TRUE(f.Open((t.path + "\\IN.TXT").c_str(), CFile::modeRead));
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    // "first" and its CRLF are 5 + 2 = 7 bytes: the position counts bytes handed out, not those
    // read ahead.
    EXPECT_EQ(f.GetPosition(), 7u);
    char buf[6] = {};
    EXPECT_EQ(f.Read(buf, 6), 6u);
    EXPECT_EQ(std::string(buf, 6), "second");
    // Read stopped at offset 13, just before the CRLF, so the next line is empty and moves the
    // position to 15.
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(line, "");   // the rest of the second line
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(line, "third");
    // 7 bytes for the first line, 8 for the second and 5 for "third" make 20.
    EXPECT_EQ(f.GetPosition(), 20u);
    // Going back 2 from 20 gives 18, which leaves "rd" to read.
    f.Seek(-2, CFile::current);
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(line, "rd");
    EXPECT_FALSE(f.ReadString(line));
    // The read before this one hit the end of the file; seeking must make reading possible again.
    f.SeekToBegin();
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(line, "first");
}

TEST(CStdioFileTest, WriteStringWritesCrlfInTextModeOnly)
{
    struct Case {
        UINT type;
        std::string bytes;
    };
    // In text mode an LF gains a CR even when one already stands before it, so "b\r\n" ends up as
    // "b\r\r\n". Binary mode leaves the bytes as given.
    const Case cases[] = {
        {CFile::typeText, "a\r\n\r\nb\r\r\nc"},
        {0, "a\r\n\r\nb\r\r\nc"},   // text is the default
        {CFile::typeBinary, "a\n\nb\r\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TempFolder t;
        CStdioFile f;
        ASSERT_TRUE(f.Open((t.path + "/out.txt").c_str(), CFile::modeCreate | CFile::modeWrite | c.type));
        f.WriteString("a\n\n");
        f.WriteString("b\r\n");
        f.WriteString("c");
        EXPECT_TRUE(f.Close());
        EXPECT_EQ(ReadBytes(t.path + "/out.txt"), c.bytes);
    }
}

TEST(CStdioFileTest, WrittenFileIsFoundAgainInAnyCase)
{
    TempFolder t;
    fs::create_directories(t.path + "/Data");
    // A lookup that misses caches the folder listing before the file exists.
    EXPECT_EQ(ReadLines(t.path + "\\data\\NOTES.TXT"), std::vector<std::string>{"<not opened>"});
    CStdioFile out;
    // The existing folder Data is to be matched through "DATA", while the new file keeps the
    // spelling given here, as the exists check below shows.
    ASSERT_TRUE(out.Open((t.path + "\\DATA\\Notes.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
    out.WriteString("one\ntwo\n");
    ASSERT_TRUE(out.Close());
    EXPECT_TRUE(fs::exists(t.path + "/Data/Notes.txt"));
    EXPECT_EQ(ReadLines(t.path + "\\data\\NOTES.TXT"), (std::vector<std::string>{"one", "two"}));
}

TEST(CStdioFileTest, FailedWriteKeepsTheOldFile)
{
    TempFolder t;
    const std::string path = t.path + "/keep.txt";
    WriteBytes(path, "old\r\n");
    CStdioFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    f.WriteString("new\n");
    // The switch is static and stays on until reset. The check on Close is an EXPECT, which
    // doesn't leave the test on failure, so the reset below still runs.
    HostFileWriter::FailCommitsForTests(true);
    EXPECT_FALSE(f.Close());
    HostFileWriter::FailCommitsForTests(false);
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    // One entry means that the failed commit left no second file beside keep.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(t.path), {}), 1);
}
