/*
 * Checks how INI files are read and written through GetPrivateProfileStringA,
 * WritePrivateProfileStringA and WritePrivateProfileStringsA. A test lays a file down byte for
 * byte with WriteBytes in a temporary folder, makes its calls, then compares the returned text and
 * length, or the whole file as ReadBytes gives it. Comparing whole files shows that comments,
 * blank lines, line ends and spelling around a written key survive. Several write tests also look
 * through the folder afterwards, because new text goes into a second file that is renamed over the
 * old one and must leave nothing behind.
 */
#include "platform/win32/Profile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Comments, blank lines, a duplicate key and section, LF lines and no final newline.
const std::string kIni =
    "; display settings\r\n"
    "[Screen]\r\n"
    "Width = 800 \r\n"
    "Height=600\r\n"
    "Empty=\r\n"
    "Title=\"  Hello  \"\r\n"
    "Single='x'\r\n"
    "Half=\"x\r\n"
    "Width=1024\r\n"
    "\r\n"
    "[screen]\r\n"
    "Extra=1\r\n"
    "[Mod]\n"
    "  Name\t=  sample\n"
    ";Key=commented\n"
    "Tail=end";

}  // namespace

// The duplicates in kIni give the "first wins" rows their force: Width=1024 and the Extra=1 of the
// second section would surface if a lookup went on past its first match.
TEST(ProfileTest, ReadsValuesWithWindowsRules)
{
    TempFolder t;
    const std::string path = t.path + "/tarvin.ini";
    WriteBytes(path, kIni);
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        std::string value;
    };
    const Case cases[] = {
        {"Screen", "Width", "d", "800"},       // trimmed; the first of two wins
        {"SCREEN", "height", "d", "600"},      // no regard to case
        {"Screen", "Empty", "d", ""},          // an empty value is not the default
        {"Screen", "Title", "d", "  Hello  "}, // one pair of quotes removed, inner blanks kept
        {"Screen", "Single", "d", "x"},
        {"Screen", "Half", "d", "\"x"},        // unpaired quote kept
        {"Screen", "Extra", "d", "d"},         // only the first [Screen] section counts
        {"Screen", "Missing", "def", "def"},
        {"Nothing", "Width", "def", "def"},
        {"Screen", "Missing", "def  ", "def"}, // the default loses its trailing blanks
        {"Screen", "Missing", nullptr, ""},
        {"mod", "NAME", "d", "sample"},        // LF lines, tab and blanks around "="
        {"Mod", ";Key", "d", "d"},             // a comment is no key
        {"Mod", "Tail", "d", "end"},           // last line without newline
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        char buf[64];
        // The fill is not zero, so a result written without its terminator cannot pass by luck on
        // a zero already in the buffer.
        std::memset(buf, 0x7F, sizeof buf);
        DWORD n = GetPrivateProfileStringA(c.section, c.key, c.def, buf, sizeof buf, path.c_str());
        EXPECT_EQ(std::string(buf), c.value);
        // The return value counts the characters copied, without the terminator: 3 for "800", 0
        // for the empty value, 9 for "  Hello  " with its blanks.
        EXPECT_EQ(n, c.value.size());
    }

    char buf[16];
    // A file that does not exist reads like a missing key: the default is copied and its length,
    // 4, returned. The caller cannot tell the two cases apart.
    EXPECT_EQ(GetPrivateProfileStringA("Screen", "Width", "dflt", buf, sizeof buf,
                                       (t.path + "/none.ini").c_str()), 4u);
    EXPECT_STREQ(buf, "dflt");
    // The path is a Windows path like any other.
    EXPECT_EQ(GetPrivateProfileStringA("Screen", "Height", "", buf, sizeof buf,
                                       (t.path + "\\TARVIN.INI").c_str()), 3u);
    // Backslash and capitals led to the same tarvin.ini. Had the path not been matched, the empty
    // default and a length of 0 would have come back.
    EXPECT_STREQ(buf, "600");
}

TEST(ProfileTest, CutsTheResultToTheBuffer)
{
    TempFolder t;
    const std::string path = t.path + "/long.ini";
    WriteBytes(path, "[S]\r\nLong=" + std::string(600, 'v') + "\r\nShort=800\r\n");
    // Eight bytes more than the size of 512 passed below, so an overrun lands inside the array and
    // shows as a changed 0x7F.
    char buf[520];
    std::memset(buf, 0x7F, sizeof buf);
    // The size passed includes the terminator: 512 bytes hold 511 characters, so a cut value
    // returns the size minus 1.
    EXPECT_EQ(GetPrivateProfileStringA("S", "Long", "", buf, 512, path.c_str()), 511u);
    EXPECT_EQ(std::string(buf), std::string(511, 'v'));
    EXPECT_EQ(buf[512], 0x7F);   // nothing written past the buffer

    // "800" takes 4 bytes with its NUL, so 4 is the exact fit. A size of 3 keeps "80", and a size
    // of 1 has room for the NUL alone.
    EXPECT_EQ(GetPrivateProfileStringA("S", "Short", "", buf, 4, path.c_str()), 3u);
    EXPECT_STREQ(buf, "800");
    EXPECT_EQ(GetPrivateProfileStringA("S", "Short", "", buf, 3, path.c_str()), 2u);
    EXPECT_STREQ(buf, "80");
    EXPECT_EQ(GetPrivateProfileStringA("S", "Short", "", buf, 1, path.c_str()), 0u);
    EXPECT_STREQ(buf, "");
    // The default is cut by the same rule as a value from the file: of its 7 letters, 3 fit in
    // front of the NUL.
    EXPECT_EQ(GetPrivateProfileStringA("S", "Missing", "default", buf, 4, path.c_str()), 3u);
    EXPECT_STREQ(buf, "def");
}

TEST(ProfileTest, ListsSectionsAndKeys)
{
    TempFolder t;
    const std::string path = t.path + "/tarvin.ini";
    WriteBytes(path, "[Screen]\r\nW=1\r\n[Mod]\nName=x\n;c=1\nTail=end");
    char buf[64];
    // A null section asks for the section names, a null key for the keys of one section. Each name
    // is followed by a NUL and one more NUL closes the list. The return value leaves out only that
    // last one: 6 + 1 + 3 + 1 = 11, so n + 1 compares all 12 bytes.
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, path.c_str());
    // The explicit length is needed because a std::string built from the literal alone would stop
    // at the first NUL.
    EXPECT_EQ(std::string(buf, n + 1), std::string("Screen\0Mod\0\0", 12));
    n = GetPrivateProfileStringA("mod", nullptr, "", buf, sizeof buf, path.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("Name\0Tail\0\0", 11));
    // Of the 8 bytes, 2 go to the closing NULs, which leaves 6 for "Name", its NUL and "T". A cut
    // list thus returns the size minus 2, where a cut value returns the size minus 1, and its last
    // name can be a fragment.
    n = GetPrivateProfileStringA("Mod", nullptr, "", buf, 8, path.c_str());   // cut, still two NULs
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::string(buf, 8), std::string("Name\0T\0\0", 8));
}

// The starting file mixes CRLF in [Screen] with LF in [Mod] and has no newline at its end. Lines
// that are not touched keep the ending they had, while added lines end in CRLF.
TEST(ProfileTest, WriteChangesOnlyWhatItMust)
{
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    const std::string head = "; display settings\r\n[Screen]\r\n";
    // Where something must follow Tail=end, that line first gets a CRLF; otherwise "Author=me"
    // would run on from the value "end". Depth goes above the blank line that closes [Screen], so
    // the gap between the sections stays. Removing [Screen] takes that blank line along but leaves
    // the comment above the header.
    const Case cases[] = {
        {"replace the first match, keep its key's spelling", "SCREEN", "width", "1280",
         head + "Width=1280\r\nHeight=600\r\n\r\n[Mod]\nName=x\n;c\nTail=end"},
        {"new key after the section's last line", "Screen", "Depth", "32",
         head + "Width = 800 \r\nHeight=600\r\nDepth=32\r\n\r\n[Mod]\nName=x\n;c\nTail=end"},
        {"new key in the last section", "mod", "Author", "me",
         head + "Width = 800 \r\nHeight=600\r\n\r\n[Mod]\nName=x\n;c\nTail=end\r\nAuthor=me\r\n"},
        {"new section at the end", "Cheat", "MUSICVOLUME", "X80",
         head + "Width = 800 \r\nHeight=600\r\n\r\n[Mod]\nName=x\n;c\nTail=end\r\n[Cheat]\r\nMUSICVOLUME=X80\r\n"},
        {"null value removes the key", "Screen", "HEIGHT", nullptr,
         head + "Width = 800 \r\n\r\n[Mod]\nName=x\n;c\nTail=end"},
        {"null key removes the section", "screen", nullptr, nullptr,
         "; display settings\r\n[Mod]\nName=x\n;c\nTail=end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder t;
        const std::string path = t.path + "/tarvin.ini";
        WriteBytes(path, head + "Width = 800 \r\nHeight=600\r\n\r\n[Mod]\nName=x\n;c\nTail=end");
        EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, path.c_str()));
        EXPECT_EQ(ReadBytes(path), c.after);
        // A default-built directory_iterator is the end iterator, so the distance is the number of
        // entries in the folder: 1 is the INI file itself.
        EXPECT_EQ(std::distance(fs::directory_iterator(t.path), {}), 1);   // no temporary left
    }
}

// Several keys of one section set in a single write, each as a write of its own would set it;
// a file that cannot be written keeps every old value.
TEST(ProfileTest, SeveralKeysGoInOneWriteOrNotAtAll)
{
    const std::string head = "; display settings\r\n[Screen]\r\n";
    const std::string before = head + "Width = 800 \r\nHeight=600\r\n\r\n[Mod]\nName=x\n";
    struct Case {
        const char* what;
        const char* section;
        std::vector<std::pair<std::string, std::string>> values;
        std::string after;
    };
    // The pairs act in list order, each on the result of those before it. In the last row Width=1
    // takes the place of 800 and Width=2 the place of 1, which leaves one line; added keys stand
    // in the order of the list.
    const Case cases[] = {
        {"two keys replaced, their spelling kept", "SCREEN", {{"width", "1280"}, {"HEIGHT", "720"}},
         head + "Width=1280\r\nHeight=720\r\n\r\n[Mod]\nName=x\n"},
        {"one replaced, one added after the section's last line", "Screen", {{"Height", "720"}, {"Depth", "32"}},
         head + "Width = 800 \r\nHeight=720\r\nDepth=32\r\n\r\n[Mod]\nName=x\n"},
        {"a new section with both keys", "Cheat", {{"MUSICVOLUME", "X80"}, {"SOUNDVOLUME", "40"}},
         before + "[Cheat]\r\nMUSICVOLUME=X80\r\nSOUNDVOLUME=40\r\n"},
        {"the same key twice: the last value", "Screen", {{"Width", "1"}, {"Width", "2"}},
         head + "Width=2\r\nHeight=600\r\n\r\n[Mod]\nName=x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder t;
        const std::string path = t.path + "/tarvin.ini";
        WriteBytes(path, before);
        EXPECT_TRUE(WritePrivateProfileStringsA(c.section, c.values, path.c_str()));
        EXPECT_EQ(ReadBytes(path), c.after);
        EXPECT_EQ(std::distance(fs::directory_iterator(t.path), {}), 1);   // no temporary left

        // The same read-only: nothing of it changes.
        WriteBytes(path, before);
        // Only the file loses its write permission. The folder stays writable, and there POSIX
        // would still allow a rename over the file, so the refusal has to come from a look at the
        // file itself.
        fs::permissions(path, fs::perms(0444));
        EXPECT_FALSE(WritePrivateProfileStringsA(c.section, c.values, path.c_str()));
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(t.path), {}), 1);
    }

    // A missing file is made; a folder that does not exist makes nothing.
    TempFolder t;
    EXPECT_TRUE(WritePrivateProfileStringsA("Screen", {{"Width", "640"}, {"Height", "480"}},
                                            (t.path + "/tarvin.ini").c_str()));
    EXPECT_EQ(ReadBytes(t.path + "/tarvin.ini"), "[Screen]\r\nWidth=640\r\nHeight=480\r\n");
    EXPECT_FALSE(WritePrivateProfileStringsA("Screen", {{"Width", "640"}}, (t.path + "/missing/x.ini").c_str()));
}

// A file that begins with a UTF-8 byte order mark, as some editors save it: its first
// section is found, and a write changes only the value, the mark kept.
TEST(ProfileTest, AUtf8MarkIsNoPartOfTheFirstLineAndStaysOnWrite)
{
    const std::string mark = "\xEF\xBB\xBF";
    // [Screen] stands right behind the mark. If those three bytes counted as part of the line, it
    // would not begin with "[" and the section would be missed.
    const std::string before = mark + "[Screen]\r\nWidth=800\r\nHeight=600\r\n[Scenario]\r\nDefault=sample\r\n";
    TempFolder t;
    const std::string path = t.path + "/tarvin.ini";
    WriteBytes(path, before);
    char buf[16];
    // The default "640" is as long as the stored "800", so the length alone would not show that
    // the section was found; the text has to be compared too.
    EXPECT_EQ(GetPrivateProfileStringA("Screen", "Width", "640", buf, sizeof buf, path.c_str()), 3u);
    EXPECT_STREQ(buf, "800");
    char list[64];
    // Both names with their NULs make 6 + 1 + 8 + 1 = 16. The bytes of the mark must not turn up
    // in front of "Screen".
    const DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, path.c_str());
    EXPECT_EQ(std::string(list, n), std::string("Screen\0Scenario\0", 16)) << "the sections' names";

    EXPECT_TRUE(WritePrivateProfileStringA("Screen", "Width", "1024", path.c_str()));
    EXPECT_EQ(ReadBytes(path), mark + "[Screen]\r\nWidth=1024\r\nHeight=600\r\n[Scenario]\r\nDefault=sample\r\n");
    // Putting the first values back must give the first bytes back. Height is set to the value it
    // already has, which counts as a success like any other write.
    EXPECT_TRUE(WritePrivateProfileStringsA("Screen", {{"Width", "800"}, {"Height", "600"}}, path.c_str()));
    EXPECT_EQ(ReadBytes(path), before);
    // A section removed takes its lines, not the mark.
    EXPECT_TRUE(WritePrivateProfileStringA("Screen", nullptr, nullptr, path.c_str()));
    EXPECT_EQ(ReadBytes(path), mark + "[Scenario]\r\nDefault=sample\r\n");
}

TEST(ProfileTest, WriteCreatesTheFileAndReadsBack)
{
    TempFolder t;
    // This spelling, given with a backslash, names the new file. The second write comes as
    // /TARVIN.INI and has to find that file instead of making another beside it.
    const std::string path = t.path + "\\Tarvin.ini";
    EXPECT_TRUE(WritePrivateProfileStringA("Cheat", "SOUNDVOLUME", "70", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("cheat", "soundvolume", "X50", (t.path + "/TARVIN.INI").c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("Screen", "Full", "1", path.c_str()));
    // One line is left for the key, with the spelling of the first write and the value of the
    // second: names match without regard to case, and the spelling already in the file wins.
    EXPECT_EQ(ReadBytes(t.path + "/Tarvin.ini"), "[Cheat]\r\nSOUNDVOLUME=X50\r\n[Screen]\r\nFull=1\r\n");
    char buf[16];
    EXPECT_EQ(GetPrivateProfileStringA("CHEAT", "SoundVolume", "", buf, sizeof buf, path.c_str()), 3u);
    EXPECT_STREQ(buf, "X50");

    // Removing what is not there changes nothing and succeeds.
    EXPECT_TRUE(WritePrivateProfileStringA("Nothing", nullptr, nullptr, path.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("Screen", "Nothing", nullptr, path.c_str()));
    EXPECT_EQ(ReadBytes(t.path + "/Tarvin.ini"), "[Cheat]\r\nSOUNDVOLUME=X50\r\n[Screen]\r\nFull=1\r\n");

    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "V", (t.path + "/missing/x.ini").c_str()));
}

TEST(ProfileTest, WriteGoesThroughLinksAndStopsAtReadOnlyFiles)
{
    // Each case writes [Screen] Width=1024 into "tarvin.ini" as the case has laid it out.
    const std::string before = "; mine\r\n[Screen]\r\nWidth=640\r\nHeight=480\r\n";
    const std::string after = "; mine\r\n[Screen]\r\nWidth=1024\r\nHeight=480\r\n";
    enum class Layout { Ordinary, Missing, ReadOnly, Link, LinkToLink, DanglingLink, LinkLoop, LinkToReadOnly };
    struct Case {
        const char* what;
        Layout layout;
        BOOL result;
        const char* changed;   // the file that holds the new text afterwards, relative to the folder
    };
    const Case cases[] = {
        {"an ordinary file is replaced by a new one", Layout::Ordinary, TRUE, "tarvin.ini"},
        {"a missing file is created", Layout::Missing, TRUE, "tarvin.ini"},
        {"a read-only file stays as it is", Layout::ReadOnly, FALSE, nullptr},
        {"a link's target changes", Layout::Link, TRUE, "shared/settings.ini"},
        {"a chain of links ends at its last target", Layout::LinkToLink, TRUE, "shared/settings.ini"},
        {"a dangling link's target is created", Layout::DanglingLink, TRUE, "shared/settings.ini"},
        {"links in a loop write nothing", Layout::LinkLoop, FALSE, nullptr},
        {"a link to a read-only file writes nothing", Layout::LinkToReadOnly, FALSE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder t;
        const std::string ini = t.path + "/tarvin.ini";
        const std::string shared = t.path + "/shared/settings.ini";
        // Made for every layout, even where it stays empty: the dangling link's target can only be
        // created in a folder that exists, and the search for temporaries lists this one too.
        fs::create_directories(t.path + "/shared");
        switch (c.layout) {
        case Layout::Ordinary:
            WriteBytes(ini, before);
            break;
        case Layout::Missing:
            break;
        case Layout::ReadOnly:
            WriteBytes(ini, before);
            fs::permissions(ini, fs::perms(0444));
            break;
        case Layout::Link:
            WriteBytes(shared, before);
            fs::create_symlink("shared/settings.ini", ini);
            break;
        case Layout::LinkToLink:
            WriteBytes(shared, before);
            // This target is spelled with t.path, while the link made next has a relative target,
            // which counts from the folder that link stands in. The chain needs both kinds
            // resolved.
            fs::create_symlink(shared, t.path + "/shared/current.ini");
            fs::create_symlink("shared/current.ini", ini);
            break;
        case Layout::DanglingLink:
            fs::create_symlink("shared/settings.ini", ini);
            break;
        case Layout::LinkLoop:
            // Two links that name each other have no last target. stat fails on them, so existed
            // is false below.
            fs::create_symlink("other.ini", ini);
            fs::create_symlink("tarvin.ini", t.path + "/other.ini");
            break;
        case Layout::LinkToReadOnly:
            WriteBytes(shared, before);
            fs::permissions(shared, fs::perms(0444));
            fs::create_symlink("shared/settings.ini", ini);
            break;
        }
        // Both facts must be taken before the write. is_symlink looks at the link itself, while
        // stat follows it, so old describes the target, and existed is false for a missing file, a
        // dangling link and a loop.
        const bool wasLink = fs::is_symlink(ini);
        struct stat old {};
        const bool existed = ::stat(ini.c_str(), &old) == 0;

        EXPECT_EQ(WritePrivateProfileStringA("Screen", "Width", "1024", ini.c_str()), c.result);

        EXPECT_EQ(fs::is_symlink(ini), wasLink) << "a link stays a link";
        if (c.changed) {
            const std::string changed = t.path + "/" + c.changed;
            // Where no file existed there is no comment or Height to keep, so the result is the
            // section header and the one key.
            EXPECT_EQ(ReadBytes(changed), existed ? after : "[Screen]\r\nWidth=1024\r\n");
            EXPECT_EQ(ReadBytes(ini), ReadBytes(changed));
            struct stat now {};
            ASSERT_EQ(::stat(changed.c_str(), &now), 0);
            if (existed) {
                // Old and new file exist side by side until the rename, so their inode numbers
                // differ; rewriting the old file in place would have kept the number.
                EXPECT_NE(now.st_ino, old.st_ino) << "written to a new file, renamed over the old";
            }
        } else if (existed) {
            // Only the two read-only layouts get here. The same inode shows that the file was not
            // replaced by an equal copy, and the mode that its permissions were not loosened. A
            // loop of links enters neither branch: its checks are the result, the link that stays
            // and the folder search.
            EXPECT_EQ(ReadBytes(ini), before);
            struct stat now {};
            ASSERT_EQ(::stat(ini.c_str(), &now), 0);
            EXPECT_EQ(now.st_ino, old.st_ino);
            EXPECT_EQ(now.st_mode & 07777, 0444u);
        }
        // No temporary left in either folder.
        for (const std::string& folder : {t.path, t.path + "/shared"}) {
            // A temporary is known here by the leading dot of its name, so this check depends on
            // the writer keeping that form.
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
        }
    }
}

TEST(ProfileTest, CrOnlyLinesReadAsLinesAndKeepTheirEndsOnWrite)
{
    TempFolder t;
    const std::string path = t.path + "/tarvin.ini";
    // There is no LF in this file, so a reader that splits only at LF would take it for a single
    // line and find none of the keys.
    WriteBytes(path, "[Screen]\rWidth=800\rHeight=600\r[Mod]\rName=sample\r");
    char buf[64];
    // Only the first tuple spells out its type. The braced lists after it take no part in
    // deduction, so the list's element type comes from that one entry, and it must stay typed if
    // the rows change.
    for (const auto& [section, key, value] : {std::tuple<const char*, const char*, const char*>{"Screen", "Width", "800"},
                                              {"Screen", "Height", "600"},
                                              {"Mod", "Name", "sample"}}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(GetPrivateProfileStringA(section, key, "d", buf, sizeof buf, path.c_str()), std::strlen(value));
        EXPECT_STREQ(buf, value);
    }
    // The replaced line keeps its lone CR; the CRLF of added lines does not spread to a line that
    // was already there.
    EXPECT_TRUE(WritePrivateProfileStringA("Screen", "Height", "768", path.c_str()));
    EXPECT_EQ(ReadBytes(path), "[Screen]\rWidth=800\rHeight=768\r[Mod]\rName=sample\r");
}
