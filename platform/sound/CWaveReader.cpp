/*
 * Parses a RIFF WAVE file held in memory and extracts its format and raw sample bytes. ReadFile
 * loads the file and passes it to Parse, which walks the chunks until it meets the sample data.
 * The members are cleared first and filled only on success, so a failed read leaves no samples
 * from an earlier file.
 */
#include "platform/sound/CWaveReader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

void CWaveReader::Clear()
{
    m_channels = 0;
    m_sampleRate = 0;
    m_bitsPerSample = 0;
    m_samples.clear();
}

bool CWaveReader::ReadFile(const std::string& hostPath)
{
    Clear();
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(bytes.data(), bytes.size());
}

bool CWaveReader::Parse(const uint8_t* data, size_t size)
{
    Clear();
    // The size check comes before the comparisons, which read the first 12 bytes.
    if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        return false;
    }
    // The RIFF size may overstate a file cut short; the chunks themselves are checked below.
    bool haveFormat = false;
    int channels = 0, rate = 0, bits = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        const uint32_t chunkSize = ReadU32(chunk + 4);
        const size_t body = pos + 8;
        // The loop condition guarantees body <= size, so this subtraction cannot wrap around.
        if (chunkSize > size - body) {
            return false;   // a chunk that runs past the end of the file
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16) {
                return false;
            }
            const uint8_t* f = data + body;
            const uint16_t tag = ReadU16(f);
            channels = ReadU16(f + 2);
            rate = static_cast<int>(ReadU32(f + 4));
            const uint16_t blockAlign = ReadU16(f + 12);
            bits = ReadU16(f + 14);
            // Only plain PCM (tag 1) passes, and the block size must agree with the other fields:
            // 16-bit stereo needs 2 * 16 / 8 = 4.
            if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate <= 0 ||
                blockAlign != channels * bits / 8) {
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The frame size comes from the format, so a data chunk ahead of it cannot be
            // interpreted.
            if (!haveFormat) {
                return false;
            }
            const size_t frameBytes = static_cast<size_t>(channels * bits / 8);
            // With 4-byte frames, a chunk of 10 bytes yields 8.
            const size_t usable = chunkSize - chunkSize % frameBytes;   // whole frames only
            m_samples.assign(data + body, data + body + usable);
            m_channels = channels;
            m_sampleRate = rate;
            m_bitsPerSample = bits;
            return true;
        }
        // Chunks are padded to an even length that their size field leaves out: a 5-byte body
        // advances by 6. Unknown chunks are skipped this way.
        pos = body + chunkSize + (chunkSize & 1);
    }
    return false;
}
