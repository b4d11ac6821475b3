// The real program on the bundled sample with a tarvin.ini it cannot use: random bytes, UTF-16
// text with its byte-order mark (as some Windows editors save it), an empty file and no file.
// Each run ends at the error box that no scenario table gives; the file is left byte for byte
// as it was (a missing one stays missing), and one that is not settings is named on standard
// error, in a message line and in the box's text.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bytes of every value, line ends and NULs among them, from the C library's generator.
std::string RandomBytes(size_t size)
{
    std::string bytes;
    uint32_t x = 4242;
    for (size_t i = 0; i < size; ++i) {
        x = x * 214013 + 2531011;
        bytes += static_cast<char>((x >> 16) & 0xFF);
    }
    return bytes;
}

// The sample's own settings as UTF-16 (little-endian, with its mark).
std::string Utf16Settings()
{
    const std::string text = "[Screen]\r\nWidth=640\r\nHeight=480\r\n[Scenario]\r\nDefault=sample\r\n";
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

class SettingsKeptRunTest : public ProgramRunTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(CopySampleProgram()); }

    std::string Ini() const { return m_folder.path + "/tarvin.ini"; }
};

TEST_F(SettingsKeptRunTest, ASettingsFileARunThatEndsAtAnErrorBoxCannotUseIsLeftAsItWas)
{
    const std::string shown = "tarvin.ini";
    const std::string noTable = "Scenario table not found : " + m_folder.path + "/scenario.txt\n";
    struct Case {
        const char* name;
        bool exists;
        std::string bytes;
        std::string reason;  // empty: the file reads as settings
    } cases[] = {
        {"random bytes", true, RandomBytes(700), "it holds bytes that are not text"},
        {"UTF-16 with its mark", true, Utf16Settings(), "it is UTF-16 text"},
        {"empty", true, "", ""},
        {"missing", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Ini());
        if (c.exists)
            WriteBytes(Ini(), c.bytes);

        const int status = RunProgram(30, "TARVIN_DIALOG_INPUT='return'");
        ASSERT_TRUE(WIFEXITED(status)) << Output();
        EXPECT_EQ(WEXITSTATUS(status), 1) << Output();
        EXPECT_EQ(LinesStarting("dialog "),
                  std::vector<std::string>{"dialog CMessageBoxDialog \"dx9tarvin\" game_frames=0 presented=1"})
            << Report();

        EXPECT_EQ(fs::exists(Ini()), c.exists);
        EXPECT_EQ(ReadBytes(Ini()), c.bytes);
        EXPECT_TRUE(fs::exists(m_folder.path + "/sample/scenario.txt")) << "the scenario the file names is there";

        if (c.reason.empty()) {
            EXPECT_EQ(Output().find("Settings :"), std::string::npos) << Output();
            continue;
        }
        const std::string line = "Settings : " + shown + " is not read, " + c.reason +
                                 ": the defaults are used and the file is left as it is";
        EXPECT_EQ(LinesStarting("message Settings"), std::vector<std::string>{"message " + line}) << Report();
        EXPECT_NE(Output().find(line + "\n"), std::string::npos) << Output();
        const std::string box = noTable + "[Scenario] Default is not read: " + shown + " is not a settings file (" +
                                c.reason + "), so the scenario folder is the program folder. The file is left as " +
                                "it is.\n";
        EXPECT_NE(Output().find(box), std::string::npos) << Output();
    }
}

}  // namespace
