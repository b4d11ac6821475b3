#pragma once
// Decoded music: 16-bit signed PCM frames, read from the start and rewound for loops.

#include <cstddef>
#include <cstdint>

class IMusicSource {
public:
    virtual ~IMusicSource() = default;
    virtual int Rate() const = 0;
    virtual int Channels() const = 0;   // 1 or 2
    // Up to `frames` frames into `out`; 0 at the end (or on a decoding error).
    virtual size_t Read(int16_t* out, size_t frames) = 0;
    virtual bool Rewind() = 0;
};
