/*
 * Converts a whole PCM WAV file to 16-bit samples once, then serves them from memory. Open does
 * the conversion, and Read and Rewind only move a position through the result.
 */
#include "platform/music/CWaveMusicSource.h"

#include <algorithm>

#include "platform/sound/CWaveReader.h"

std::unique_ptr<CWaveMusicSource> CWaveMusicSource::Open(const std::string& hostPath)
{
    // Music files are read as sound effects are: a file whose chunks do not hold together
    // is refused whole.
    CWaveReader wave;
    if (!wave.ReadFile(hostPath))
        return nullptr;
    std::unique_ptr<CWaveMusicSource> source(new CWaveMusicSource);
    source->m_rate = wave.SampleRate();
    source->m_channels = wave.Channels();
    const std::vector<uint8_t>& data = wave.Samples();
    if (wave.BitsPerSample() == 8) {
        source->m_samples.resize(data.size());
        // Unsigned 8-bit samples are centred on 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        for (size_t i = 0; i < data.size(); ++i)
            source->m_samples[i] = static_cast<int16_t>((data[i] - 128) << 8);
    } else {
        source->m_samples.resize(data.size() / 2);
        for (size_t i = 0; i < source->m_samples.size(); ++i)
            source->m_samples[i] = static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    return source;
}

size_t CWaveMusicSource::Read(int16_t* out, size_t frames)
{
    // The position counts samples while callers count frames, so a stereo request for 100 frames
    // takes up to 200 samples; at the end this is 0.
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
