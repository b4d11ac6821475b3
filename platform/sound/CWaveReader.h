#pragma once
// Reads a RIFF WAVE file of PCM samples (8 or 16 bits, mono or stereo, any rate) into memory.
// Anything else, and any file whose chunks do not hold together, is refused as a whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CWaveReader {
public:
    // Reads and parses the file at a host path; false (and nothing kept) when it cannot.
    bool ReadFile(const std::string& hostPath);
    // Parses the bytes of a whole file; false (and nothing kept) when they are not a PCM WAVE.
    bool Parse(const uint8_t* data, size_t size);

    int Channels() const { return m_channels; }
    int SampleRate() const { return m_sampleRate; }
    int BitsPerSample() const { return m_bitsPerSample; }
    // The sample frames as stored: 8-bit unsigned or 16-bit little-endian signed, interleaved.
    const std::vector<uint8_t>& Samples() const { return m_samples; }

private:
    void Clear();

    int m_channels = 0;
    int m_sampleRate = 0;
    int m_bitsPerSample = 0;
    std::vector<uint8_t> m_samples;
};
