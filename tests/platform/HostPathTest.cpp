#include "platform/fs/HostPath.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Shift-JIS bytes: "ソ" and "表" end in 0x5C, the backslash byte.
const std::string kSo = "\x83\x5C";
const std::string kHyoji = "\x95\x5C\x8E\xA6";

}  // namespace

TEST(HostPathTest, FindsWrongCaseAtEveryLevelWithEitherSeparator)
{
    TempFolder t;
    Touch(t.path + "/Data/Texture/Wall.BMP");
    const std::string expected = t.path + "/Data/Texture/Wall.BMP";
    for (const char* rel : {"\\data\\texture\\wall.bmp", "/DATA/TEXTURE/WALL.BMP", "\\Data/texture\\Wall.bmp",
                            "\\\\data\\\\Texture\\wall.BMP", "/Data/Texture/Wall.BMP"}) {
        SCOPED_TRACE(rel);
        EXPECT_EQ(HostPath::Find(t.path + rel), expected);
    }
    EXPECT_EQ(HostPath::Find(t.path + "\\data\\TEXTURE"), t.path + "/Data/Texture");
    EXPECT_EQ(HostPath::Find(t.path + "\\data\\textures\\wall.bmp"), "");
    EXPECT_EQ(HostPath::Find(t.path + "\\data\\texture\\wall.bm"), "");
}

TEST(HostPathTest, ExactNameWinsOverCaseVariants)
{
    TempFolder t;
    Touch(t.path + "/a.txt", "lower");
    Touch(t.path + "/A.txt", "upper");
    EXPECT_EQ(HostPath::Find(t.path + "\\a.txt"), t.path + "/a.txt");
    EXPECT_EQ(HostPath::Find(t.path + "\\A.txt"), t.path + "/A.txt");
    // Neither is exact: the same one is chosen every time.
    std::string chosen = HostPath::Find(t.path + "\\a.TXT");
    EXPECT_TRUE(chosen == t.path + "/a.txt" || chosen == t.path + "/A.txt") << chosen;
    EXPECT_EQ(HostPath::Find(t.path + "\\A.TXT"), chosen);
}

TEST(HostPathTest, ShiftJisNamesFindUtf8OrShiftJisEntries)
{
    TempFolder t;
    // On disk in UTF-8; looked up by the Shift-JIS bytes the game holds, whose 0x5C trail
    // bytes must not split the names.
    Touch(t.path + "/ソ/表示.bmp");
    EXPECT_EQ(HostPath::Find(t.path + "\\" + kSo + "\\" + kHyoji + ".bmp"), t.path + "/ソ/表示.bmp");
    EXPECT_EQ(HostPath::Find(t.path + "/" + kSo + "/" + kHyoji + ".BMP"), t.path + "/ソ/表示.bmp");

    // On disk in Shift-JIS (the 0x5C byte is part of the file name there).
    Touch(t.path + "/sjis/" + kHyoji + ".txt");
    EXPECT_EQ(HostPath::Find(t.path + "\\SJIS\\" + kHyoji + ".TXT"), t.path + "/sjis/" + kHyoji + ".txt");

    // Only single-byte letters fold: "ア" (83 41) is not "モ" (83 61).
    Touch(t.path + "/kana/\x83\x61.txt");
    EXPECT_EQ(HostPath::Find(t.path + "\\KANA\\\x83\x61.TXT"), t.path + "/kana/\x83\x61.txt");
    EXPECT_EQ(HostPath::Find(t.path + "\\kana\\\x83\x41.txt"), "");

    // The trail byte is part of the name: "ソ" alone is not the folder plus a separator.
    Touch(t.path + "/" + "\x83" + "/x.txt");
    EXPECT_EQ(HostPath::Find(t.path + "\\" + kSo + "x.txt"), "");
}

TEST(HostPathTest, FileCreatedAfterACachedMissIsFound)
{
    TempFolder t;
    Touch(t.path + "/Sub/old.txt");
    EXPECT_EQ(HostPath::Find(t.path + "\\sub\\NEW.TXT"), "");
    EXPECT_NE(HostPath::Find(t.path + "\\sub\\OLD.TXT"), "");   // the listing is cached now
    Touch(t.path + "/Sub/new.txt");
    EXPECT_EQ(HostPath::Find(t.path + "\\sub\\NEW.TXT"), t.path + "/Sub/new.txt");

    // And a cached hit that has since gone is not answered.
    fs::remove(t.path + "/Sub/old.txt");
    EXPECT_EQ(HostPath::Find(t.path + "\\sub\\OLD.TXT"), "");
}

TEST(HostPathTest, NamesAreLiteralNotPatterns)
{
    TempFolder t;
    Touch(t.path + "/a.bmp");
    Touch(t.path + "/b.BMP");
    for (const char* name : {"*.bmp", "?.bmp", "*", "a.*", "[ab].bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(HostPath::Find(t.path + "\\" + name), "");
    }
}

TEST(HostPathTest, ForWriteResolvesFoldersAndKeepsTheNewName)
{
    TempFolder t;
    Touch(t.path + "/Save/Slot1.dat");
    // A new file: folders resolved, the name as given.
    EXPECT_EQ(HostPath::ForWrite(t.path + "\\save\\Slot2.DAT"), t.path + "/Save/Slot2.DAT");
    EXPECT_EQ(HostPath::ForWrite(t.path + "\\save\\" + kHyoji), t.path + "/Save/" + kHyoji);
    // An existing file in another case is replaced, not doubled.
    EXPECT_EQ(HostPath::ForWrite(t.path + "\\SAVE\\slot1.dat"), t.path + "/Save/Slot1.dat");
    // A missing folder is not created.
    EXPECT_EQ(HostPath::ForWrite(t.path + "\\nowhere\\x.dat"), "");
    EXPECT_EQ(HostPath::ForWrite(t.path + "\\save\\.."), "");
}

TEST(HostPathTest, SplitHonoursShiftJisTrailBytes)
{
    struct Case {
        std::string path;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"a\\b/c", {"a", "b", "c"}},
        {"\\a", {"", "a"}},
        {"a\\\\b\\", {"a", "b"}},
        {kSo + "\\" + kHyoji, {kSo, kHyoji}},
        {kSo + kSo, {kSo + kSo}},
        // 0x2F is no trail byte: a lead byte before "/" cannot hide the separator.
        {"\x83/..", {"\x83", ".."}},
        // Half-width katakana are single bytes: the 0x5C after one separates.
        {"\xB1\\x", {"\xB1", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HostPath::SplitComponents(c.path), c.parts);
    }
}

TEST(HostPathTest, ContentNameSafety)
{
    struct Case {
        std::string name;
        bool safe;
    };
    const Case cases[] = {
        {"sub\\ok.bmp", true},
        {"sub/ok.bmp", true},
        {"...", true},
        {"a..b\\c..", true},
        {kSo + "..", true},            // one component "ソ..", not ".."
        {"..\\x", false},
        {"../x", false},
        {"a\\..\\b", false},
        {"a/../b", false},
        {"a\\..", false},
        {"..", false},
        {"/etc/passwd", false},
        {"\\x", false},
        {"\\\\server\\share", false},
        {"C:\\x", false},
        {"c:x", false},
        {"\x83/..\\x", false},         // the lead byte does not swallow the "/"
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HostPath::IsContentNameSafe(c.name), c.safe);
    }
}

TEST(HostPathTest, ExeFolderIsTheFolderOfThisProgram)
{
    std::string folder = HostPath::ExeFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_EQ(fs::path(folder), fs::read_symlink("/proc/self/exe").parent_path());
}

TEST(HostPathTest, ProgramFolderPrefixIsTakenLiterally)
{
    TempFolder t;
    // "あ" in UTF-8 is E3 81 82: read as Shift-JIS, its last byte would take the
    // separator that the game appends to the program folder.
    const std::string exe = t.path + "/あ";
    Touch(exe + "/tarvin.ini");
    Touch(exe + "/Data/x.txt");
    const std::string original = HostPath::ExeFolder();
    HostPath::SetExeFolderForTests(exe + "/");
    EXPECT_EQ(HostPath::ExeFolder(), exe);
    EXPECT_EQ(HostPath::Find(exe + "\\tarvin.ini"), exe + "/tarvin.ini");
    EXPECT_EQ(HostPath::Find(exe + "\\data\\X.TXT"), exe + "/Data/x.txt");
    EXPECT_EQ(HostPath::ForWrite(exe + "\\data\\new.txt"), exe + "/Data/new.txt");
    HostPath::SetExeFolderForTests(original);
}
