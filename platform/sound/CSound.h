#pragma once
// A loaded sound with its play buffers (the sample framework's CSound on DirectSound): one
// OpenAL buffer of samples and one source per play buffer. Created by CSoundManager::Create;
// the owner deletes it before the manager.

#include <memory>
#include <string>
#include <vector>

#include "platform/sound/CSound3DBuffer.h"
#include "platform/sound/DSound.h"

class CSoundManager;

class CSound {
public:
    CSound(CSoundManager* manager, std::string name, unsigned int buffer, std::vector<unsigned int> sources,
           bool is3D);
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Plays on the first play buffer that is not playing (the first one when all are), with a
    // volume in hundredths of a decibel (0 is full level). Frequency and pan must be 0.
    HRESULT Play(DWORD priority = 0, DWORD flags = 0, LONG volume = 0, LONG frequency = -1, LONG pan = 0);
    HRESULT Stop();
    HRESULT Reset();
    BOOL IsSoundPlaying() const;
    // The 3D parameters of play buffer `index`; E_FAIL for a 2D sound or a bad index.
    HRESULT Get3DBufferInterface(DWORD index, CSound3DBuffer** out);

    const std::string& Name() const { return m_name; }
    bool Is3D() const { return m_is3D; }
    void ApplyRolloff(float rolloff);

private:
    CSoundManager* m_manager;
    std::string m_name;
    unsigned int m_buffer;
    std::vector<unsigned int> m_sources;
    std::vector<std::unique_ptr<CSound3DBuffer>> m_3dBuffers;
    bool m_is3D;
};
