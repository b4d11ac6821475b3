// The real program on the two-room fixture scenario with no game pad: force feedback stays off,
// said in one line on standard error at start-up (a rumble pad is optional hardware, so no
// message line), and the frames run and the program closes as usual.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ForceFeedbackRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopyTwoRoomsInto(m_folder.path);
    }
};

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(ForceFeedbackRunTest, WithoutAHapticDeviceRunsSilentlyAfterOneLine)
{
    ASSERT_EQ(RunProgram(30, ""), 0) << Output();
    const std::string output = Output();
    EXPECT_EQ(Count(output, "no haptic device"), 1u) << output;
    EXPECT_EQ(Count(output, "CEffectForce::"), 0u) << output;
    EXPECT_EQ(Field(LineStarting("frames="), "frames"), "30") << Report();
    // Told once, on standard error only: the message lines stay empty.
    EXPECT_EQ(Count(output, "Force feedback : no device\n"), 1u) << output;
    EXPECT_EQ(LineStarting("message "), "") << Report();
}

TEST_F(ForceFeedbackRunTest, WithoutAnAudioDeviceRunsSilentlyAndSaysSoOnce)
{
    // A back end that does not exist leaves OpenAL without a device.
    ASSERT_EQ(RunProgram(30, "ALSOFT_DRIVERS=no_such_back_end"), 0) << Output();
    // The sound layer's own line, and the game's message line on standard error.
    EXPECT_EQ(Count(Output(), "sound: no audio device"), 1u) << Output();
    EXPECT_EQ(Count(Output(), "Sound : no audio device\n"), 1u) << Output();
    EXPECT_EQ(Count(Report(), "message Sound : no audio device\n"), 1u) << Report();
    EXPECT_EQ(Field(LineStarting("frames="), "frames"), "30") << Report();
}

}  // namespace
