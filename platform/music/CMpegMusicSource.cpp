/*
 * Decodes an MPEG file into interleaved 16-bit samples through one mpg123 handle. Open settles the
 * rate and channel count, and Read uses the latter to turn bytes into frames. A source that fails
 * part way through Open is destroyed on return, and its destructor releases the handle.
 */
#include "platform/music/CMpegMusicSource.h"

#include <mpg123.h>

#include <mutex>

std::unique_ptr<CMpegMusicSource> CMpegMusicSource::Open(const std::string& hostPath)
{
    static std::once_flag once;
    // The library is set up once per process, even when two files are opened at the same time.
    std::call_once(once, [] { mpg123_init(); });

    std::unique_ptr<CMpegMusicSource> source(new CMpegMusicSource);
    int error = MPG123_OK;
    source->m_handle = mpg123_new(nullptr, &error);
    if (source->m_handle == nullptr)
        return nullptr;
    mpg123_param(source->m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Every rate, 16-bit signed only: the streamer hands these bytes to OpenAL as they are.
    mpg123_format_none(source->m_handle);
    static const long rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (long rate : rates)
        mpg123_format(source->m_handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(source->m_handle, hostPath.c_str()) != MPG123_OK)
        return nullptr;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(source->m_handle, &rate, &channels, &encoding) != MPG123_OK ||
        encoding != MPG123_ENC_SIGNED_16 || (channels != 1 && channels != 2) || rate <= 0)
        return nullptr;
    // The format is fixed from here on.
    mpg123_format_none(source->m_handle);
    mpg123_format(source->m_handle, rate, channels, encoding);
    source->m_rate = static_cast<int>(rate);
    source->m_channels = channels;
    return source;
}

CMpegMusicSource::~CMpegMusicSource()
{
    if (m_handle != nullptr) {
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
    }
}

size_t CMpegMusicSource::Read(int16_t* out, size_t frames)
{
    const size_t frameBytes = static_cast<size_t>(m_channels) * sizeof(int16_t);
    size_t total = 0;
    while (total < frames) {
        size_t done = 0;
        const int result = mpg123_read(m_handle, reinterpret_cast<unsigned char*>(out) + total * frameBytes,
                                       (frames - total) * frameBytes, &done);
        // With two channels a frame is 4 bytes: if a call for 4096 frames yields 10000 bytes,
        // total becomes 2500 and the next call asks for the remaining 6384 bytes.
        total += done / frameBytes;
        // A format notice is not the end of the data, so reading goes on.
        if (result == MPG123_NEW_FORMAT)
            continue;
        if (result != MPG123_OK || done == 0)
            break;
    }
    // Fewer frames than asked for means the end or an error; what was decoded before it still
    // counts.
    return total;
}

bool CMpegMusicSource::Rewind()
{
    return mpg123_seek(m_handle, 0, SEEK_SET) >= 0;
}
