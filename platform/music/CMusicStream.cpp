/*
 * Plays one music source through OpenAL on a thread of its own. Callers change the wanted state
 * under m_mutex, then Request wakes the thread and waits until a pass of Run has applied it. Run
 * seeks, pauses, refills a few buffers from the source, and posts the success notification once
 * the last of them has been heard. The decoder and the OpenAL objects are used by that thread
 * alone while it runs.
 */
#include "platform/music/CMusicStream.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/window/CSdlWindow.h"

namespace {

constexpr int kBufferCount = 4;
// Four buffers of 4096 frames hold about 0.37 seconds at 44100 Hz, which is roughly how late the
// thread can be before the sound breaks off.
constexpr size_t kBufferFrames = 4096;

PFNALCSETTHREADCONTEXTPROC SetThreadContext()
{
    static const auto proc = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    return proc;
}

}  // namespace

CMusicStream::CMusicStream(std::unique_ptr<IMusicSource> source, ALCcontext* context, UINT device)
    : m_source(std::move(source)), m_context(context), m_device(device)
{
    m_thread = std::thread([this] { Run(); });
}

CMusicStream::~CMusicStream()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        EndNotification(MCI_NOTIFY_ABORTED);
        m_quit = true;
    }
    m_wake.notify_all();
    // m_mutex must be free again by now: the thread needs it to wake, see m_quit and return.
    m_thread.join();
}

// Needs m_mutex held. Clearing the window makes each Play notify at most once, whether it ends, is
// stopped or is replaced.
void CMusicStream::EndNotification(UINT flags)
{
    if (m_notifyWindow != nullptr) {
        CSdlWindow::PostMciNotify(m_notifyWindow, flags, m_device);
        m_notifyWindow = nullptr;
    }
}

void CMusicStream::Request(std::unique_lock<std::mutex>& lock)
{
    // The ticket tells this request from earlier ones: with m_applied at 4, ticket 5 waits for the
    // next pass. One pass may answer several tickets.
    const uint64_t ticket = ++m_requests;
    m_wake.notify_all();
    m_done.wait(lock, [&] { return m_applied >= ticket; });
}

void CMusicStream::Play(HWND notifyWindow)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    EndNotification(MCI_NOTIFY_SUPERSEDED);
    m_notifyWindow = notifyWindow;
    m_playing = true;
    Request(lock);
}

void CMusicStream::Stop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    EndNotification(MCI_NOTIFY_ABORTED);
    m_playing = false;
    Request(lock);
}

void CMusicStream::SeekToStart()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    EndNotification(MCI_NOTIFY_ABORTED);
    m_playing = false;
    m_seek = true;
    Request(lock);
}

void CMusicStream::SetVolume(int volume)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // 500 gives a gain of 0.5; 1500 is clamped to 1.0.
    m_gain = static_cast<float>(std::clamp(volume, 0, 1000)) / 1000.0f;
    Request(lock);
}

void CMusicStream::WaitUntilStopped()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return !m_playing || m_quit; });
}

void CMusicStream::Run()
{
    PFNALCSETTHREADCONTEXTPROC setContext = SetThreadContext();
    if (setContext != nullptr)
        setContext(m_context);

    ALuint source = 0;
    ALuint buffers[kBufferCount] = {};
    alGenSources(1, &source);
    alGenBuffers(kBufferCount, buffers);
    // Music is heard as it is, wherever the listener stands.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    std::vector<ALuint> freeBuffers(buffers, buffers + kBufferCount);
    const int channels = m_source->Channels();
    const ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    std::vector<int16_t> pcm(kBufferFrames * channels);
    bool endOfData = false;

    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // While playing, the thread wakes at least every 10 ms to look for finished buffers;
        // otherwise it sleeps until there is a request or it must quit.
        if (m_playing)
            m_wake.wait_for(lock, std::chrono::milliseconds(10));
        else
            m_wake.wait(lock, [&] { return m_quit || m_requests != m_applied; });
        if (m_quit)
            break;

        alSourcef(source, AL_GAIN, m_gain);
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (m_seek) {
            m_seek = false;
            // Stopping marks the queued buffers as processed; OpenAL does not unqueue buffers that
            // are still pending.
            alSourceStop(source);
            ALint queued = 0;
            alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
            while (queued-- > 0) {
                ALuint done = 0;
                alSourceUnqueueBuffers(source, 1, &done);
                freeBuffers.push_back(done);
            }
            alSourceRewind(source);
            m_source->Rewind();
            endOfData = false;
            state = AL_INITIAL;
        }
        // Pausing keeps the queue, so a later Play resumes where the music stopped.
        if (!m_playing && state == AL_PLAYING)
            alSourcePause(source);

        if (m_playing) {
            ALint processed = 0;
            alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
            while (processed-- > 0) {
                ALuint done = 0;
                alSourceUnqueueBuffers(source, 1, &done);
                freeBuffers.push_back(done);
            }
            while (!endOfData && !freeBuffers.empty()) {
                const size_t frames = m_source->Read(pcm.data(), kBufferFrames);
                // A short read is still queued; only 0 frames mean the end. endOfData then stays
                // set until a seek, so a Play without one finishes as soon as the queue is empty.
                if (frames == 0) {
                    endOfData = true;
                    break;
                }
                const ALuint buffer = freeBuffers.back();
                freeBuffers.pop_back();
                alBufferData(buffer, format, pcm.data(), static_cast<ALsizei>(frames * channels * sizeof(int16_t)),
                             m_source->Rate());
                alSourceQueueBuffers(source, 1, &buffer);
            }
            ALint queued = 0;
            alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (queued > 0 && state != AL_PLAYING) {
                // Started, resumed, or starved while the thread was late.
                alSourcePlay(source);
            } else if (queued == 0 && endOfData) {
                // End of data alone is not enough to get here: buffers still queued have yet to be
                // heard.
                m_playing = false;
                EndNotification(MCI_NOTIFY_SUCCESSFUL);
            }
        }
        m_applied = m_requests;
        m_done.notify_all();
    }

    alSourceStop(source);
    // Detaches the buffers, as OpenAL refuses to delete ones that a source still uses.
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alDeleteBuffers(kBufferCount, buffers);
    if (setContext != nullptr)
        setContext(nullptr);
}
