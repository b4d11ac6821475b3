// The real program on a copy of the two-room fixture scenario whose wall picture and lift hum
// are damaged: the stage still plays, each damaged file is named in one message line that
// stays on screen for five seconds of play (still there two seconds later, gone after), and
// each line is written to standard error once.

#include "tests/support/ProgramRunTest.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Frames of 1/60 s (the frame time is fixed): the first picture, two seconds later, and
// long after every line added before the first picture has had its five seconds.
constexpr int kFirstShot = 60;
constexpr int kTwoSecondsLater = kFirstShot + 120;
constexpr int kLate = kFirstShot + 420;

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The message lines drawn at the top of a picture, as the number of pixels of the message
// colour (orange) in each line: rows holding such pixels, separated by rows without.
std::vector<int> MessageLinePixels(const PpmImage& picture)
{
    std::vector<int> lines;
    bool inLine = false;
    for (int y = 0; y < picture.height / 4; ++y) {
        int row = 0;
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.At(x, y);
            if (p[0] > 200 && p[1] > 90 && p[1] < 180 && p[2] < 90)
                ++row;
        }
        if (row > 0 && !inLine)
            lines.push_back(0);
        if (row > 0)
            lines.back() += row;
        inLine = row > 0;
    }
    return lines;
}

class ContentReportRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopyTwoRoomsInto(m_folder.path);
        FixSampleFrameTime(m_folder.path);
        // The back wall's picture and the sound the lift hums while it runs.
        WriteBytes(m_folder.path + "/__common/texture/wall.bmp", NoiseBytes(3000, 777));
        WriteBytes(m_folder.path + "/__common/sound/hum.wav", NoiseBytes(2000, 777));
    }

    std::string Shot(int frame) const { return m_folder.path + "/shot" + std::to_string(frame) + ".ppm"; }
};

TEST_F(ContentReportRunTest, DamagedPictureAndSoundAreNamedOnScreenForFiveSecondsAndOnStandardErrorOnce)
{
    std::string shots;
    for (int frame : {kFirstShot, kTwoSecondsLater, kLate})
        shots += (shots.empty() ? "" : ",") + std::to_string(frame) + ":" + Shot(frame);
    ASSERT_EQ(RunProgram(kLate + 5, "TARVIN_SCREENSHOT='" + shots + "'"), 0) << Output();
    EXPECT_EQ(Field(LineStarting("frames="), "frames"), std::to_string(kLate + 5)) << Report();

    // Each damaged file named once, though the wall is drawn and the hum asked for every
    // frame; on standard error once as well.
    const std::string report = Report();
    const std::string output = Output();
    for (const char* line : {"Texture not readable : wall.bmp", "Sound not readable : hum.wav"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Count(report, std::string("message ") + line + "\n"), 1u) << report;
        EXPECT_EQ(Count(output, std::string(line) + "\n"), 1u) << output;
    }

    // On screen: the two lines above, and no other (the missing rumble pad is told on
    // standard error only).
    PpmImage first;
    PpmImage later;
    PpmImage late;
    ASSERT_TRUE(ReadPpm(Shot(kFirstShot), first)) << Output();
    ASSERT_TRUE(ReadPpm(Shot(kTwoSecondsLater), later)) << Output();
    ASSERT_TRUE(ReadPpm(Shot(kLate), late)) << Output();
    const std::vector<int> shown = MessageLinePixels(first);
    ASSERT_EQ(shown.size(), 2u) << "lines of message colour at frame " << kFirstShot;
    for (int pixels : shown)
        EXPECT_GT(pixels, 100);
    // Two seconds later the same two lines, drawn the same.
    EXPECT_EQ(MessageLinePixels(later), shown);
    // Five seconds of play after they came, they are gone.
    EXPECT_EQ(MessageLinePixels(late), std::vector<int>{});
}

}  // namespace
