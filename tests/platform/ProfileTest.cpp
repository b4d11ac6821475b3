#include "platform/win32/Profile.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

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
        std::memset(buf, 0x7F, sizeof buf);
        DWORD n = GetPrivateProfileStringA(c.section, c.key, c.def, buf, sizeof buf, path.c_str());
        EXPECT_EQ(std::string(buf), c.value);
        EXPECT_EQ(n, c.value.size());
    }

    char buf[16];
    EXPECT_EQ(GetPrivateProfileStringA("Screen", "Width", "dflt", buf, sizeof buf,
                                       (t.path + "/none.ini").c_str()), 4u);
    EXPECT_STREQ(buf, "dflt");
    // The path is a Windows path like any other.
    EXPECT_EQ(GetPrivateProfileStringA("Screen", "Height", "", buf, sizeof buf,
                                       (t.path + "\\TARVIN.INI").c_str()), 3u);
    EXPECT_STREQ(buf, "600");
}

TEST(ProfileTest, CutsTheResultToTheBuffer)
{
    TempFolder t;
    const std::string path = t.path + "/long.ini";
    WriteBytes(path, "[S]\r\nLong=" + std::string(600, 'v') + "\r\nShort=800\r\n");
    char buf[520];
    std::memset(buf, 0x7F, sizeof buf);
    EXPECT_EQ(GetPrivateProfileStringA("S", "Long", "", buf, 512, path.c_str()), 511u);
    EXPECT_EQ(std::string(buf), std::string(511, 'v'));
    EXPECT_EQ(buf[512], 0x7F);   // nothing written past the buffer

    EXPECT_EQ(GetPrivateProfileStringA("S", "Short", "", buf, 4, path.c_str()), 3u);
    EXPECT_STREQ(buf, "800");
    EXPECT_EQ(GetPrivateProfileStringA("S", "Short", "", buf, 3, path.c_str()), 2u);
    EXPECT_STREQ(buf, "80");
    EXPECT_EQ(GetPrivateProfileStringA("S", "Short", "", buf, 1, path.c_str()), 0u);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(GetPrivateProfileStringA("S", "Missing", "default", buf, 4, path.c_str()), 3u);
    EXPECT_STREQ(buf, "def");
}

TEST(ProfileTest, ListsSectionsAndKeys)
{
    TempFolder t;
    const std::string path = t.path + "/tarvin.ini";
    WriteBytes(path, "[Screen]\r\nW=1\r\n[Mod]\nName=x\n;c=1\nTail=end");
    char buf[64];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, path.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("Screen\0Mod\0\0", 12));
    n = GetPrivateProfileStringA("mod", nullptr, "", buf, sizeof buf, path.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("Name\0Tail\0\0", 11));
    n = GetPrivateProfileStringA("Mod", nullptr, "", buf, 8, path.c_str());   // cut, still two NULs
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::string(buf, 8), std::string("Name\0T\0\0", 8));
}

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
        EXPECT_EQ(std::distance(fs::directory_iterator(t.path), {}), 1);   // no temporary left
    }
}

TEST(ProfileTest, WriteCreatesTheFileAndReadsBack)
{
    TempFolder t;
    const std::string path = t.path + "\\Tarvin.ini";
    EXPECT_TRUE(WritePrivateProfileStringA("Cheat", "SOUNDVOLUME", "70", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("cheat", "soundvolume", "X50", (t.path + "/TARVIN.INI").c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("Screen", "Full", "1", path.c_str()));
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
