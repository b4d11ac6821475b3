// The real program on the bundled sample: a volume bar of the title's sound menu opened and
// moved but never confirmed when the window closes leaves the volume, and the settings file,
// as they were before the bar opened; a confirmed bar keeps its level.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The title's menu opens by itself 180 frames in. Right three times turns its "Start" ring to
// the sound settings; Return opens them on the sound-effect volume.
const std::string kToSoundMenu = "200:Right 220:Right 240:Right 260:Return";

std::string IniWith(const std::string& music, const std::string& sound)
{
    return "[Screen]\r\nWidth=640\r\nHeight=480\r\n[Scenario]\r\nDefault=sample\r\n[Cheat]\r\nMUSICVOLUME=" + music +
           "\r\nSOUNDVOLUME=" + sound + "\r\nSCREENMOVE=X-1\r\nPLAYERLISTENER=X-1\r\nFORCEFEEDBACK=-1\r\n";
}

class VolumeBarCloseRunTest : public ProgramRunTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(CopySampleProgram()); }
};

TEST_F(VolumeBarCloseRunTest, ABarLeftOpenWhenTheWindowClosesIsNotKept)
{
    const struct {
        const char* what;
        const char* keys;
        const char* music;
        const char* sound;
    } cases[] = {
        // Return opens the bar at 5 of 10, Right raises it to 6 (60, heard at once).
        {"sound bar raised, left open", "280:Return 290:Right", "50", "50"},
        {"sound bar raised twice, lowered once, left open", "280:Return 290:Right 300:Right 310:Left", "50", "50"},
        {"music bar raised, left open", "280:Right 300:Return 310:Right", "50", "50"},
        {"sound bar raised and kept", "280:Return 290:Right 300:Return", "50", "60"},
        {"sound bar kept, then raised again and left open", "280:Return 290:Right 300:Return 310:Return 320:Right",
         "50", "60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = kToSoundMenu + " " + c.keys;
        ASSERT_EQ(RunProgram(340, "TARVIN_GAME_INPUT='" + input + "'"), 0) << Output();
        // The bar was still up when the window closed: the menu is open over the title.
        EXPECT_EQ(StageKey(), "title") << Report();
        EXPECT_EQ(LineStarting("switch SOUNDVOLUME "), std::string("switch SOUNDVOLUME 1 ") + c.sound) << Report();
        EXPECT_EQ(LineStarting("switch MUSICVOLUME "), std::string("switch MUSICVOLUME 1 ") + c.music) << Report();
        EXPECT_EQ(ReadBytes(m_folder.path + "/tarvin.ini"), IniWith(c.music, c.sound));
        WriteBytes(m_folder.path + "/tarvin.ini", ReadBytes(std::string(TARVIN_DATA) + "/tarvin.ini"));
    }
}

}  // namespace
