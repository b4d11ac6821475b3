#pragma once
// WAV file bytes for sound tests: a RIFF WAVE of PCM frames, each sample a sine of the given
// frequency (or silence for 0 Hz) at the given level.

#include <cmath>
#include <cstdint>
#include <string>

inline void AppendLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

inline std::string MakeWaveBytes(int channels, int bits, int rate, int frames, double hz = 440.0, double level = 0.5)
{
    std::string data;
    for (int i = 0; i < frames; ++i) {
        const double s = hz > 0.0 ? level * std::sin(2.0 * 3.14159265358979 * hz * i / rate) : 0.0;
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) {
                data.push_back(static_cast<char>(static_cast<uint8_t>(128 + std::lround(s * 127))));
            } else {
                AppendLE(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))), 2);
            }
        }
    }
    std::string out = "RIFF";
    AppendLE(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    AppendLE(out, 16, 4);
    AppendLE(out, 1, 2);
    AppendLE(out, static_cast<uint32_t>(channels), 2);
    AppendLE(out, static_cast<uint32_t>(rate), 4);
    AppendLE(out, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    AppendLE(out, static_cast<uint32_t>(channels * bits / 8), 2);
    AppendLE(out, static_cast<uint32_t>(bits), 2);
    out += "data";
    AppendLE(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}
