#include "platform/music/CWaveMusicSource.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

uint32_t Read32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Read16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

std::unique_ptr<CWaveMusicSource> CWaveMusicSource::Open(const std::string& hostPath)
{
    std::ifstream file(hostPath, std::ios::binary);
    if (!file)
        return nullptr;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return nullptr;

    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint32_t size = Read32(&bytes[pos + 4]);
        const size_t body = pos + 8;
        // A chunk that claims more than the file holds is cut at the end of the file.
        const size_t avail = std::min<size_t>(size, bytes.size() - body);
        if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && avail >= 16) {
            format = Read16(&bytes[body]);
            channels = Read16(&bytes[body + 2]);
            rate = static_cast<int>(Read32(&bytes[body + 4]));
            bits = Read16(&bytes[body + 14]);
        } else if (std::memcmp(&bytes[pos], "data", 4) == 0) {
            data = &bytes[body];
            dataSize = avail;
        }
        pos = body + avail + (avail & 1);
    }
    if (format != 1 || (channels != 1 && channels != 2) || rate <= 0 || (bits != 8 && bits != 16) || data == nullptr)
        return nullptr;

    std::unique_ptr<CWaveMusicSource> source(new CWaveMusicSource);
    source->m_rate = rate;
    source->m_channels = channels;
    const size_t frames = dataSize / (static_cast<size_t>(channels) * (bits / 8));
    source->m_samples.resize(frames * channels);
    for (size_t i = 0; i < source->m_samples.size(); ++i) {
        source->m_samples[i] = bits == 8 ? static_cast<int16_t>((data[i] - 128) << 8)
                                         : static_cast<int16_t>(Read16(data + 2 * i));
    }
    return source;
}

size_t CWaveMusicSource::Read(int16_t* out, size_t frames)
{
    const size_t samples = std::min(frames * m_channels, m_samples.size() - m_position);
    std::copy_n(m_samples.begin() + static_cast<std::ptrdiff_t>(m_position), samples, out);
    m_position += samples;
    return samples / m_channels;
}

bool CWaveMusicSource::Rewind()
{
    m_position = 0;
    return true;
}
