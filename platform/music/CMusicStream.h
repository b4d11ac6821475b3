#pragma once
// One opened piece of music: a listener-relative OpenAL source fed by a thread of its own,
// so the music keeps playing while the main thread is busy (a stage load). Every command
// returns once the thread has carried it out. Posts the MM_MCINOTIFY of a "play ... notify".

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/music/IMusicSource.h"
#include "platform/music/Mmsystem.h"

typedef struct ALCcontext_struct ALCcontext;

class CMusicStream {
public:
    // `context` stays valid until the stream is destroyed; `device` is the MCI device id
    // the notifications carry.
    CMusicStream(std::unique_ptr<IMusicSource> source, ALCcontext* context, UINT device);
    // Stops the music (a pending notification is aborted) and ends the thread.
    ~CMusicStream();
    CMusicStream(const CMusicStream&) = delete;
    CMusicStream& operator=(const CMusicStream&) = delete;

    // Plays from the current position to the end; with a window, the end is notified there.
    void Play(HWND notifyWindow);
    // Halts at the current position.
    void Stop();
    // Halts and goes back to the start.
    void SeekToStart();
    // 0 (silent) .. 1000 (the file's own level); higher values are held at 1000.
    void SetVolume(int volume);
    // Blocks until the music is not playing any more (the end, or a command of another thread).
    void WaitUntilStopped();

private:
    void Run();
    // Under the lock: posts `flags` to the window of the pending notification, if any.
    void EndNotification(UINT flags);
    void Request(std::unique_lock<std::mutex>& lock);

    std::unique_ptr<IMusicSource> m_source;
    ALCcontext* m_context;
    UINT m_device;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    uint64_t m_requests = 0;
    uint64_t m_applied = 0;
    bool m_quit = false;
    bool m_playing = false;     // wanted by the commands; cleared by the thread at the end
    bool m_seek = false;
    float m_gain = 1.0f;
    HWND m_notifyWindow = nullptr;

    std::thread m_thread;
};
