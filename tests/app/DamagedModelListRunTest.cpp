// The real program on a copy of the sample whose modelz.txt was overwritten with random bytes,
// playing stage 1: the model list is named in one message line, on screen (the exit report
// lists the lines) and on standard error, instead of a line for every object and living whose
// model is missing; no line carries the list's raw bytes.

#include "tests/support/ProgramRunTest.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

bool HoldsControlBytes(const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

class DamagedModelListRunTest : public ProgramRunTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1")); }
};

TEST_F(DamagedModelListRunTest, RandomModelListIsNamedInOneLineWithoutItsBytes)
{
    WriteBytes(m_folder.path + "/sample/modelz.txt", NoiseBytes(6000, 1999));

    ASSERT_EQ(RunProgram(90, ""), 0) << Output();
    EXPECT_EQ(m_report[0], "frames=90 width=640 height=480") << Report();

    std::vector<std::string> messages;
    for (const std::string& line : LinesStarting("message "))
        messages.push_back(line.substr(8));
    EXPECT_LE(messages.size(), 3u) << Report();
    int naming = 0;
    for (const std::string& message : messages) {
        EXPECT_FALSE(HoldsControlBytes(message)) << message;
        if (message.find("modelz.txt") != std::string::npos) {
            ++naming;
            EXPECT_EQ(message.rfind("Model list not usable : modelz.txt : ", 0), 0u) << message;
            // On standard error too, once.
            EXPECT_NE(Output().find(message + "\n"), std::string::npos) << Output();
        }
    }
    EXPECT_EQ(naming, 1) << Report();
}

}  // namespace
