#pragma once
// WAV music: RIFF WAVE, PCM 8 or 16 bit, mono or stereo, read into memory.

#include <memory>
#include <string>
#include <vector>

#include "platform/music/IMusicSource.h"

class CWaveMusicSource : public IMusicSource {
public:
    // nullptr when the file is missing or not such a WAV file.
    static std::unique_ptr<CWaveMusicSource> Open(const std::string& hostPath);

    int Rate() const override { return m_rate; }
    int Channels() const override { return m_channels; }
    size_t Read(int16_t* out, size_t frames) override;
    bool Rewind() override;

private:
    CWaveMusicSource() = default;

    std::vector<int16_t> m_samples;
    size_t m_position = 0;  // in samples
    int m_rate = 0;
    int m_channels = 0;
};
