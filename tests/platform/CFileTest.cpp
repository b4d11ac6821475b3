/*
 * Exercises CFile on real files in temporary folders. Bytes written to a CFile stay in a temporary
 * until Close or the destructor renames it over the target, so the tests read the target before
 * and after that moment and count folder entries to catch leftovers. The HostFileWriter switches
 * make writes or commits fail on demand; they are shared by the CFile objects in the process, so
 * each test turns them off again.
 */
#include "platform/fs/HostFileWriter.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Opens, writes once and closes, and returns true only if all three succeed. A failed open returns
// before anything is written.
bool WriteFile(const std::string& path, UINT flags, const std::string& bytes, bool seekToEnd = false)
{
    CFile f;
    if (!f.Open(path.c_str(), flags))
        return false;
    if (seekToEnd)
        f.SeekToEnd();
    bool wrote = f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Close stands on the left so that it runs even after a failed write; the other way round, &&
    // would skip it.
    return f.Close() && wrote;
}

}  // namespace

TEST(CFileTest, OpenModesCreateTruncateAndKeep)
{
    struct Case {
        const char* what;
        bool exists;
        UINT flags;
        bool seekToEnd;
        bool opens;
        std::string after;
    };
    // An existing file starts as "abcd". Writing "XY" without truncation at position 0 replaces
    // two bytes and gives "XYcd"; after SeekToEnd it gives "abcdXY".
    const Case cases[] = {
        {"create truncates", true, CFile::modeCreate | CFile::modeWrite, false, true, "XY"},
        {"create makes a new file", false, CFile::modeCreate | CFile::modeWrite, false, true, "XY"},
        {"no-truncate appends after SeekToEnd", true, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, true, true, "abcdXY"},
        {"no-truncate overwrites from the start", true, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, false, true, "XYcd"},
        {"no-truncate makes a new file", false, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, false, true, "XY"},
        {"write without create keeps the bytes", true, CFile::modeWrite, false, true, "XYcd"},
        {"write without create needs the file", false, CFile::modeWrite, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder t;
        const std::string path = t.path + "/f.bin";
        if (c.exists)
            WriteBytes(path, "abcd");
        EXPECT_EQ(WriteFile(path, c.flags, "XY", c.seekToEnd), c.opens);
        // Only a successful open may bring a file into being.
        EXPECT_EQ(fs::exists(path), c.exists || c.opens);
        if (fs::exists(path)) {
            EXPECT_EQ(ReadBytes(path), c.opens ? c.after : "abcd");
        }
        EXPECT_EQ(t.Count(), fs::exists(path) ? 1u : 0u);   // no temporary left behind
    }
}

TEST(CFileTest, ReadsThroughWindowsPathsAndSeeks)
{
    TempFolder t;
    fs::create_directories(t.path + "/Data");
    WriteBytes(t.path + "/Data/Map.bin", std::string("\x01\x02\x03\x04\x05", 5));
    CFile f;
    // The folder is Data and the file Map.bin, so the open has to translate the backslashes and
    // match both names without regard to case.
    ASSERT_TRUE(f.Open((t.path + "\\data\\MAP.BIN").c_str(), CFile::modeRead | CFile::typeBinary));
    EXPECT_EQ(f.GetLength(), 5u);
    // The path comes back as the caller spelled it, not as found on disk.
    EXPECT_STREQ(f.GetFilePath(), (t.path + "\\data\\MAP.BIN").c_str());
    unsigned char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 2), 2u);
    EXPECT_EQ(buf[1], 2);
    EXPECT_EQ(f.Seek(-1, CFile::end), 4u);
    EXPECT_EQ(f.Read(buf, 8), 1u);   // short read at the end
    EXPECT_EQ(buf[0], 5);
    EXPECT_EQ(f.Read(buf, 8), 0u);
    // 5 - 10 lies before the start: the seek is refused and the position stays at 5.
    EXPECT_EQ(f.Seek(-10, CFile::current), static_cast<uint64_t>(-1));
    EXPECT_EQ(f.GetPosition(), 5u);
    EXPECT_EQ(f.Write(buf, 1), FALSE);   // opened for reading
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(ReadBytes(t.path + "/Data/Map.bin"), std::string("\x01\x02\x03\x04\x05", 5));

    EXPECT_FALSE(f.Open((t.path + "\\data\\none.bin").c_str(), CFile::modeRead));
    EXPECT_FALSE(f.Open((t.path + "\\data").c_str(), CFile::modeRead));   // a folder
}

TEST(CFileTest, NothingShowsUntilCloseAndAFailedCommitKeepsTheOldFile)
{
    TempFolder t;
    const std::string path = t.path + "/save.dat";
    WriteBytes(path, "old");
    ::chmod(path.c_str(), 0640);
    {
        CFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        ASSERT_TRUE(f.Write("new", 3));
        EXPECT_EQ(ReadBytes(path), "old");
        // Switched on only around Close, so the write above has already succeeded and the commit
        // alone fails.
        HostFileWriter::FailCommitsForTests(true);
        EXPECT_FALSE(f.Close());
        HostFileWriter::FailCommitsForTests(false);
    }
    EXPECT_EQ(ReadBytes(path), "old");
    // A single entry means the temporary was removed although the commit failed.
    EXPECT_EQ(t.Count(), 1u);

    // The destructor commits; the file keeps its permissions.
    {
        CFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        f.Write("new", 3);
    }
    EXPECT_EQ(ReadBytes(path), "new");
    // 0640 is read and write for the owner and read for the group. The rename puts a new file in
    // place, so the old mode has to be carried over to it.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(t.Count(), 1u);
}

TEST(CFileTest, AbortDropsTheTemporaryAndPerFileSwitchesFailOnlyTheirFile)
{
    TempFolder t;
    const std::string kept = t.path + "/slot.sav";
    const std::string other = t.path + "/slot.savbin";
    WriteBytes(kept, "old");
    WriteBytes(other, "old bin");
    {
        // An abandoned half of a pair is never committed, not even by the destructor.
        CFile f;
        ASSERT_TRUE(f.Open(kept.c_str(), CFile::modeCreate | CFile::modeWrite));
        ASSERT_TRUE(f.Write("new", 3));
        f.Abort();
        // Abort leaves the file closed, so the destructor has nothing to commit when the scope
        // ends.
        EXPECT_FALSE(f.IsOpen());
    }
    EXPECT_EQ(ReadBytes(kept), "old");
    EXPECT_EQ(t.Count(), 2u);

    // The write switch fails the writes of the file it names, and only those.
    HostFileWriter::FailWritesOfForTests("/slot.savbin");
    {
        CFile bin, text;
        ASSERT_TRUE(bin.Open(other.c_str(), CFile::modeCreate | CFile::modeWrite));
        ASSERT_TRUE(text.Open(kept.c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_FALSE(bin.Write("new bin", 7));
        EXPECT_TRUE(text.Write("new", 3));
        // A failed write makes Close report failure as well, and the old content stays. Both files
        // are open together to show that the switch does not spill over to the other one.
        EXPECT_FALSE(bin.Close());
        EXPECT_TRUE(text.Close());
    }
    HostFileWriter::FailWritesOfForTests("");
    EXPECT_EQ(ReadBytes(other), "old bin");
    EXPECT_EQ(ReadBytes(kept), "new");

    // The commit switch lets every write through and fails the rename.
    HostFileWriter::FailCommitOfForTests("/slot.sav");
    {
        CFile text;
        ASSERT_TRUE(text.Open(kept.c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_TRUE(text.Write("newer", 5));
        // Write's result alone does not prove a save; the rename happens in Close, so its result
        // must be checked too.
        EXPECT_FALSE(text.Close());
    }
    HostFileWriter::FailCommitOfForTests("");
    EXPECT_EQ(ReadBytes(kept), "new");
    EXPECT_EQ(t.Count(), 2u);
}

TEST(CFileTest, RenameThatFailsIsReported)
{
    // The target turns into a non-empty folder while the file is being written: the
    // rename fails even for root, Close says so and no temporary stays behind.
    TempFolder t;
    const std::string path = t.path + "/out.txt";
    CFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    ASSERT_TRUE(f.Write("data", 4));
    // This can create a folder at the target's own path because, until Close, the data exists only
    // in the temporary.
    fs::create_directories(path + "/inner");
    EXPECT_FALSE(f.Close());
    EXPECT_TRUE(fs::is_directory(path + "/inner"));
    // The one entry is the folder out.txt itself.
    EXPECT_EQ(t.Count(), 1u);

    // Opening a folder for writing fails at once.
    EXPECT_FALSE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    // A missing parent folder makes the open fail; it is not created.
    EXPECT_FALSE(f.Open((t.path + "/missing/x.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(t.Count(), 1u);
}

TEST(CFileTest, ReadWriteModeReadsWhatItWrote)
{
    TempFolder t;
    const std::string path = t.path + "/rw.bin";
    WriteBytes(path, "hello");
    CFile f;
    // Without modeCreate the existing bytes are kept and can be read before anything is written.
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeReadWrite));
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 5), 5u);
    EXPECT_EQ(std::string(buf, 5), "hello");
    // Reading moved the position to 5; without the rewind, "J" would land after "hello".
    f.SeekToBegin();
    ASSERT_TRUE(f.Write("J", 1));
    f.SeekToBegin();
    // The read comes before Close, so an open file sees its own uncommitted write.
    EXPECT_EQ(f.Read(buf, 5), 5u);
    EXPECT_EQ(std::string(buf, 5), "Jello");
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(ReadBytes(path), "Jello");
}

TEST(CFileTest, SavesGoThroughLinksAndLeaveReadOnlyFilesAlone)
{
    TempFolder t;
    fs::create_directories(t.path + "/elsewhere");
    const std::string target = t.path + "/elsewhere/slot1.dat";
    const std::string link = t.path + "/slot1.dat";
    WriteBytes(target, "old");
    // The link's target is relative to the folder that holds the link, not to the working
    // directory.
    fs::create_symlink("elsewhere/slot1.dat", link);
    EXPECT_TRUE(WriteFile(link, CFile::modeCreate | CFile::modeWrite, "new"));
    // Renaming a temporary over the link would replace it with a regular file and leave the real
    // save old, so the commit has to go to the file the link points to.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "new");
    // The link and the folder elsewhere; Count does not look inside subfolders, so the next check
    // does that.
    EXPECT_EQ(t.Count(), 2u);
    // The empty braces build the end iterator. One entry means no temporary was left beside the
    // target.
    EXPECT_EQ(std::distance(fs::directory_iterator(t.path + "/elsewhere"), {}), 1);

    // Opening a read-only file for writing fails, as on Windows, whatever our user.
    const std::string locked = t.path + "/locked.dat";
    WriteBytes(locked, "keep");
    ::chmod(locked.c_str(), 0444);
    // Truncating, plain and no-truncate opens are all tried. The host lets root write despite mode
    // 0444, so relying on the host's own refusal would not be enough.
    const UINT writeModes[] = {CFile::modeCreate | CFile::modeWrite, CFile::modeWrite,
                               CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite};
    for (UINT flags : writeModes) {
        CFile f;
        EXPECT_FALSE(f.Open(locked.c_str(), flags)) << flags;
    }
    EXPECT_EQ(ReadBytes(locked), "keep");
    // The link, the folder elsewhere and locked.dat, with no temporary from the refused opens.
    EXPECT_EQ(t.Count(), 3u);
}
