#include "platform/mfc/CFileFind.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Found {
    std::string name;
    std::string path;
    bool folder;
    bool operator==(const Found& o) const { return name == o.name && path == o.path && folder == o.folder; }
};

std::ostream& operator<<(std::ostream& out, const Found& f)
{
    return out << f.name << " " << f.path << (f.folder ? " folder" : " file");
}

// The walk every caller writes: FindFile, then FindNextFile until it answers FALSE, the
// entry it stepped to being taken each time.
std::vector<Found> Walk(const std::string& name)
{
    std::vector<Found> found;
    CFileFind finder;
    BOOL more = finder.FindFile(name.c_str());
    while (more) {
        more = finder.FindNextFile();
        EXPECT_FALSE(finder.IsDots());
        found.push_back({finder.GetFileName().GetString(), finder.GetFilePath().GetString(),
                         finder.IsDirectory() != FALSE});
    }
    return found;
}

}  // namespace

// Every entry once, sorted by name, folders told from files (a link by what it points to);
// the last step answers FALSE with its entry still current, and the paths keep the folder
// as the caller wrote it.
TEST(FileFindTest, WalksEveryEntrySortedAndTellsFoldersFromFiles)
{
    TempFolder t;
    const std::string root = t.path + "/Game/Scenario";
    for (const char* folder : {"b", "__common", "a", "_x"})
        fs::create_directories(root + "/" + folder);
    Touch(root + "/scenario.txt");
    fs::create_directory_symlink(root + "/a", root + "/link");

    const std::string given = t.path + "\\game\\SCENARIO\\";
    const std::vector<Found> expected = {
        {"__common", given + "__common", true}, {"_x", given + "_x", true},
        {"a", given + "a", true},               {"b", given + "b", true},
        {"link", given + "link", true},         {"scenario.txt", given + "scenario.txt", false},
    };
    EXPECT_EQ(Walk(given + "*"), expected);
    EXPECT_EQ(Walk(given + "*.*"), expected);

    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((given + "*").c_str()));
    EXPECT_EQ(std::string(finder.GetRoot().GetString()), given);
    // Nothing is current before the first step.
    EXPECT_EQ(std::string(finder.GetFileName().GetString()), "");
    EXPECT_FALSE(finder.IsDirectory());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(finder.FindNextFile());
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(std::string(finder.GetFileName().GetString()), "scenario.txt");
    EXPECT_FALSE(finder.FindNextFile());
    finder.Close();
    EXPECT_EQ(std::string(finder.GetFileName().GetString()), "");
}

// A folder named in Shift-JIS whose second byte is the backslash byte is one folder, not two.
TEST(FileFindTest, ShiftJisFolderNamesAreNotSplitAtTheirTrailByte)
{
    TempFolder t;
    fs::create_directories(t.path + "/ソ/stage1");
    const std::string so = "\x83\x5C";
    EXPECT_EQ(Walk(t.path + "\\" + so + "\\*"),
              (std::vector<Found>{{"stage1", t.path + "\\" + so + "\\stage1", true}}));
}

TEST(FileFindTest, AnswersFalseWhenThereIsNothingToWalk)
{
    TempFolder t;
    fs::create_directories(t.path + "/empty");
    Touch(t.path + "/full/file.txt");
    Touch(t.path + "/plain.txt");
    struct Case {
        const char* what;
        std::string name;
    } cases[] = {
        {"missing folder", t.path + "/missing/*"},
        {"empty folder", t.path + "/empty/*"},
        {"a file named as the folder", t.path + "/plain.txt/*"},
        {"a pattern that does not match everything", t.path + "/full/*.txt"},
        {"a plain name", t.path + "/full/file.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileFind finder;
        EXPECT_FALSE(finder.FindFile(c.name.c_str()));
        EXPECT_FALSE(finder.FindNextFile());
        EXPECT_EQ(std::string(finder.GetFileName().GetString()), "");
        EXPECT_FALSE(finder.IsDirectory());
    }
}
