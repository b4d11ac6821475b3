#pragma once
// MP3 music decoded by mpg123.

#include <memory>
#include <string>

#include "platform/music/IMusicSource.h"

struct mpg123_handle_struct;

class CMpegMusicSource : public IMusicSource {
public:
    // nullptr when the file cannot be opened or holds no MPEG audio.
    static std::unique_ptr<CMpegMusicSource> Open(const std::string& hostPath);
    ~CMpegMusicSource() override;

    int Rate() const override { return m_rate; }
    int Channels() const override { return m_channels; }
    size_t Read(int16_t* out, size_t frames) override;
    bool Rewind() override;

private:
    CMpegMusicSource() = default;

    mpg123_handle_struct* m_handle = nullptr;
    int m_rate = 0;
    int m_channels = 0;
};
