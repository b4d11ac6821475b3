/*
 * Feeds wave files built in memory to CWaveReader and checks what it reports. MakeWaveBytes
 * supplies a well-formed file, and the tests damage or extend it at known offsets before Parse
 * sees it. Accepted files must give the right format and whole frames; refused ones must leave the
 * reader empty.
 */
#include "platform/sound/CWaveReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/SoundTestWave.h"

namespace {

// Byte offsets in MakeWaveBytes' output.
constexpr size_t FormatTag = 20, ChannelCount = 22, BlockAlign = 32, Bits = 34, DataSize = 40;

// Both helpers overwrite in place, low byte first as RIFF stores numbers, so the bytes must
// already be there.
void Poke16(std::string& b, size_t at, uint16_t v) { b[at] = char(v & 0xFF); b[at + 1] = char(v >> 8); }
void Poke32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

bool Parse(CWaveReader& reader, const std::string& bytes)
{
    return reader.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(SoundWaveReader, ReadsPcmOfEveryWidthLayoutAndRate)
{
    struct Case { int channels, bits, rate, frames; };
    // The last row has no frames: an empty samples chunk is still a valid wave. For the first
    // 16-bit row the size is 333 * 1 * 16 / 8 = 666 bytes.
    const Case cases[] = {{1, 8, 8000, 100}, {1, 16, 22050, 333}, {2, 8, 11025, 7}, {2, 16, 44100, 1000}, {1, 16, 12345, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.bits << "bit " << c.rate << "Hz");
        CWaveReader reader;
        ASSERT_TRUE(Parse(reader, MakeWaveBytes(c.channels, c.bits, c.rate, c.frames)));
        EXPECT_EQ(reader.Channels(), c.channels);
        EXPECT_EQ(reader.BitsPerSample(), c.bits);
        EXPECT_EQ(reader.SampleRate(), c.rate);
        EXPECT_EQ(reader.Samples().size(), size_t(c.frames * c.channels * c.bits / 8));
    }
}

TEST(SoundWaveReader, SkipsOtherChunksWithTheirPadAndDropsAPartialFrame)
{
    // Ten frames of 4 bytes are 40 bytes. The insert moves what follows by 12, hence the + 12 on
    // later offsets. A size of 43 is ten frames and 3 bytes over. Without skipping the pad, the
    // next chunk would be looked for one byte early.
    std::string bytes = MakeWaveBytes(2, 16, 22050, 10);
    // A chunk of odd size (padded to even) between the format and the samples.
    bytes.insert(36, std::string("LIST\x03\0\0\0abc\0", 12));
    // Three more sample bytes than whole frames.
    Poke32(bytes, DataSize + 12, 43);
    bytes += "xyz";
    CWaveReader reader;
    ASSERT_TRUE(Parse(reader, bytes));
    EXPECT_EQ(reader.Samples().size(), 40u);
    EXPECT_EQ(reader.Samples()[0], uint8_t(bytes[44 + 12]));
}

TEST(SoundWaveReader, RefusesWhatIsNotAWholePcmWave)
{
    const std::string good = MakeWaveBytes(1, 16, 22050, 50);
    struct Case { const char* what; std::function<void(std::string&)> spoil; };
    // Rows that change channels or bits also set the matching block size, 3 * 2 = 6 or 1 * 3 = 3,
    // so that only the intended value is wrong. In the last row, 44 + 0xFFFFFFF0 would wrap to 28
    // in 32 bits and seem to fit the file.
    const Case cases[] = {
        {"not RIFF", [](std::string& b) { b[0] = 'X'; }},
        {"not WAVE", [](std::string& b) { b[8] = 'X'; }},
        {"float samples", [](std::string& b) { Poke16(b, FormatTag, 3); }},
        {"three channels", [](std::string& b) { Poke16(b, ChannelCount, 3); Poke16(b, BlockAlign, 6); }},
        {"24-bit samples", [](std::string& b) { Poke16(b, Bits, 24); Poke16(b, BlockAlign, 3); }},
        {"block size that disagrees", [](std::string& b) { Poke16(b, BlockAlign, 4); }},
        {"samples cut short", [](std::string& b) { b.resize(b.size() - 10); }},
        {"no samples chunk", [](std::string& b) { b.resize(36); }},
        {"header only", [](std::string& b) { b.resize(11); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"samples before the format", [](std::string& b) { b = b.substr(0, 12) + b.substr(36) + b.substr(12, 24); }},
        {"format chunk too small", [](std::string& b) { Poke32(b, 16, 8); }},
        {"chunk size beyond the file", [](std::string& b) { Poke32(b, DataSize, 0xFFFFFFF0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.spoil(bytes);
        CWaveReader reader;
        EXPECT_FALSE(Parse(reader, bytes));
        // This holds even when a good format chunk came before the failure, as with the cut
        // samples.
        EXPECT_TRUE(reader.Samples().empty());
        EXPECT_EQ(reader.Channels(), 0);
    }
}

TEST(SoundWaveReader, AMissingFileIsRefused)
{
    CWaveReader reader;
    EXPECT_FALSE(reader.ReadFile("/nonexistent/tarvin/none.wav"));
}
