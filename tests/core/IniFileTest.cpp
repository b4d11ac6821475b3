/*
 * Exercises the settings reader on real files: the tests write raw bytes to a settings.ini in a
 * temporary folder, then read values back or ask CheckIniFile what kind of file it is. The fixture
 * keeps one path for writing and reading, so a later Write in the same test replaces the earlier
 * file. Only the test of the settings path itself looks at the program folder.
 */
#include "core/IniFile.h"

#include "core/DataPath.h"
#include "platform/fs/HostPath.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Registered during static initialisation so that it is in place before the tests run. GoogleTest
// owns the object and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);
const std::string& g_exe = ProgramFolderEnvironment::Folder();

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body; with an empty folder the path would become
        // "/settings.ini".
        ASSERT_FALSE(m_folder.path.empty());
        m_path = m_folder.path + "/settings.ini";
    }
    void Write(const std::string& bytes)
    {
        WriteBytes(m_path, bytes);
        // The file was just created or replaced, so cached lookups must go before the next read.
        HostPath::InvalidateCache();
    }
    std::string Read(const char* section, const char* key, const char* def)
    {
        return std::string(ReadIniString(m_path.c_str(), section, key, def).View());
    }

    TempFolder m_folder;
    std::string m_path;
};

}  // namespace

TEST_F(IniFileTest, SettingsFileIsInTheProgramFolder)
{
    EXPECT_EQ(std::string(GetIniPath().View()), g_exe + "\\tarvin.ini");
}

TEST_F(IniFileTest, MissingOrEmptySettingsGiveTheDefault)
{
    // Has to come before the first Write: each test gets a new fixture, so no file exists yet.
    EXPECT_EQ(Read("Screen", "Width", "640"), "640") << "no file";
    EXPECT_EQ(Read("Screen", "Width", nullptr), "") << "a null default is empty";

    Write("[Screen]\r\nWidth=\r\nHeight=   \r\n[Mod]\r\nFolder=abc\r\n");
    EXPECT_EQ(Read("Screen", "Width", "640"), "640") << "empty value";
    EXPECT_EQ(Read("Screen", "Height", "480"), "480") << "blank value";
    EXPECT_EQ(Read("Screen", "Depth", "32"), "32") << "missing key";
    EXPECT_EQ(Read("Font", "Name", "ANSI"), "ANSI") << "missing section";
    EXPECT_EQ(Read("Screen", "Folder", ""), "") << "a key of another section";
    EXPECT_EQ(Read("Mod", "Folder", nullptr), "abc");
}

TEST_F(IniFileTest, ValuesAreTrimmedUnquotedAndFoundWithoutRegardToCase)
{
    // Line ends are mixed on purpose. In Shift-JIS, ソ ends in 0x5C, the code of the backslash, so
    // the last value also shows that neither is lost.
    Write("; comment\r\n"
          "[screen]\r\n"
          "WIDTH= 800 \r\n"
          "Height=600\n"
          "[Font]\r\n"
          "Name=\"ＭＳ ゴシック\"\r\n"
          "Bold=TRUE\r\n"
          "[Scenario]\r\n"
          "Default=サンプル\\ソ\r\n");
    EXPECT_EQ(Read("Screen", "Width", "640"), "800");
    EXPECT_EQ(Read("SCREEN", "height", "480"), "600");
    EXPECT_EQ(Read("Font", "Name", "ANSI"), "ＭＳ ゴシック");
    EXPECT_EQ(Read("font", "bold", "FALSE"), "TRUE");
    EXPECT_EQ(Read("Scenario", "Default", ""), "サンプル\\ソ");
}

TEST_F(IniFileTest, LongValuesAreCutAt511Bytes)
{
    Write("[Mod]\r\nFolder=" + std::string(600, 'm') + "\r\n");
    EXPECT_EQ(Read("Mod", "Folder", ""), std::string(511, 'm'));
}

TEST_F(IniFileTest, AFileThatIsNotEightBitTextIsNotSettings)
{
    // Widens each byte with a zero byte, which is right for ASCII only: "[" becomes 5B 00, or 00
    // 5B when big-endian.
    auto utf16 = [](const std::string& text, bool bigEndian, bool mark) {
        std::string bytes = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (const char c : text) {
            if (bigEndian)
                bytes += '\0';
            bytes += c;
            if (!bigEndian)
                bytes += '\0';
        }
        return bytes;
    };
    const std::string settings = "[Scenario]\r\nDefault=sample\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        IniFileState state;
        const char* reason;
        const char* read;   // [Scenario] Default: a UTF-16 file has no key a reader finds
    } cases[] = {
        {"8-bit text", settings, IniFileState::Settings, "", "sample"},
        {"Shift-JIS, tabs, a closing Ctrl+Z", "[Scenario]\r\n\tDefault=サンプル\r\n\x1A", IniFileState::Settings, "",
         "サンプル"},
        {"empty", "", IniFileState::Settings, "", "dflt"},
        {"UTF-16, little-endian with its mark", utf16(settings, false, true), IniFileState::NotSettings,
         "it is UTF-16 text", "dflt"},
        {"UTF-16, big-endian with its mark", utf16(settings, true, true), IniFileState::NotSettings,
         "it is UTF-16 text", "dflt"},
        {"UTF-16 without a mark", utf16(settings, false, false), IniFileState::NotSettings, "it is UTF-16 text",
         "dflt"},
        {"a NUL among text", settings + std::string(1, '\0'), IniFileState::NotSettings,
         "it holds bytes that are not text", "sample"},
        {"an escape byte", "[Scenario]\r\nDefault=sample\x1B\r\n", IniFileState::NotSettings,
         "it holds bytes that are not text", "sample\x1B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.bytes);
        // Starts non-empty so that the accepted files prove the reason is cleared, not just left
        // alone.
        CString reason = "stale";
        EXPECT_EQ(CheckIniFile(m_path.c_str(), &reason), c.state);
        EXPECT_EQ(std::string(reason.View()), c.reason);
        // Reading does not depend on the check: the files with a NUL or an escape byte are refused
        // above, yet still give their value here.
        EXPECT_EQ(Read("Scenario", "Default", "dflt"), c.read);
    }
    // The last case left its file behind, so it is removed and the cache dropped before asking for
    // Missing.
    std::remove(m_path.c_str());
    HostPath::InvalidateCache();
    EXPECT_EQ(CheckIniFile(m_path.c_str()), IniFileState::Missing);
}
