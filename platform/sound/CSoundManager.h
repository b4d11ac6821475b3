#pragma once
// The sound device (the sample framework's CSoundManager on DirectSound): an OpenAL Soft
// device and context, the listener, and the sounds made from WAV files.

#include <memory>
#include <vector>

#include "platform/sound/CSound.h"
#include "platform/sound/CSound3DListener.h"
#include "platform/sound/DSound.h"
#include "platform/window/WinWindow.h"

class CSoundManager {
public:
    CSoundManager();
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Opens the default audio device. DSERR_NODRIVER without one (a message line says so
    // once per process; the program then runs silently).
    HRESULT Initialize(HWND window, DWORD cooperativeLevel);
    HRESULT SetPrimaryBufferFormat(DWORD channels, DWORD frequency, DWORD bits);
    // Makes a sound from the WAV file at a Windows-style path with `buffers` play buffers.
    // Fails for a missing or malformed file and for a stereo file with DSBCAPS_CTRL3D.
    HRESULT Create(CSound** sound, const char* path, DWORD flags, DWORD algorithm, DWORD buffers);
    HRESULT Get3DListenerInterface(CSound3DListener** listener);

    // Used by the sounds: 3D sounds follow the listener's roll-off.
    void Register3D(CSound* sound);
    void Unregister3D(CSound* sound);
    float Rolloff() const { return m_listener.Rolloff(); }
    void ApplyRolloffToAll();
    bool IsOpen() const { return m_context != nullptr; }

private:
    void Close();

    void* m_device = nullptr;    // ALCdevice
    void* m_context = nullptr;   // ALCcontext
    CSound3DListener m_listener;
    std::vector<CSound*> m_3dSounds;
};
