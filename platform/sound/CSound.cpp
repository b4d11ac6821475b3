/*
 * Plays one loaded sample buffer through a fixed pool of OpenAL sources, so a sound can overlap
 * itself up to the pool's size. The constructor attaches the buffer to every source; a 3D sound
 * also gets one CSound3DBuffer per source, at the same index, and registers with the manager so
 * that roll-off changes reach it. Play picks one source, while Stop and Reset act on the whole
 * pool. The sources and the buffer belong to this object, and deleting them needs the manager's
 * context to be still current.
 */
#include "platform/sound/CSound.h"

#include <AL/al.h>

#include <cstdio>

#include "platform/sound/CSoundManager.h"
#include "platform/sound/CSoundRecording.h"
#include "platform/sound/SoundUnits.h"

CSound::CSound(CSoundManager* manager, std::string name, unsigned int buffer, std::vector<unsigned int> sources,
               bool is3D)
    : m_manager(manager), m_name(std::move(name)), m_buffer(buffer), m_sources(std::move(sources)), m_is3D(is3D)
{
    for (unsigned int source : m_sources) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(m_buffer));
        if (m_is3D) {
            // The 3D buffer keeps the address of m_name, which holds because a CSound can be
            // neither copied nor moved.
            m_3dBuffers.push_back(std::make_unique<CSound3DBuffer>(m_manager, source, &m_name));
            DS3DBUFFER params{};
            m_3dBuffers.back()->GetAllParameters(&params);
            const bool recording = CSoundRecording::IsEnabled();
            CSoundRecording::Enable(false);   // the defaults are no call of the game's
            m_3dBuffers.back()->SetAllParameters(&params, DS3D_IMMEDIATE);
            CSoundRecording::Enable(recording);
        } else {
            // A 2D sound sits on the listener, unattenuated.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }
    if (m_is3D) {
        m_manager->Register3D(this);
        // The manager passes on later roll-off changes only, so the value already in force has to
        // be fetched here.
        ApplyRolloff(m_manager->Rolloff());
    }
}

CSound::~CSound()
{
    if (CSoundRecording::IsEnabled()) {
        CSoundRecording::Add("Release " + m_name);
    }
    if (m_is3D) {
        m_manager->Unregister3D(this);
    }
    // Sources go before the buffer, as OpenAL refuses to delete a buffer that is still attached to
    // a source.
    alSourceStopv(static_cast<ALsizei>(m_sources.size()), m_sources.data());
    alDeleteSources(static_cast<ALsizei>(m_sources.size()), m_sources.data());
    alDeleteBuffers(1, &m_buffer);
}

HRESULT CSound::Play(DWORD /*priority*/, DWORD flags, LONG volume, LONG /*frequency*/, LONG /*pan*/)
{
    if (CSoundRecording::IsEnabled()) {
        char text[96];
        std::snprintf(text, sizeof(text), " flags=0x%X volume=%d gain=%g", flags, volume, GainFromMillibels(volume));
        CSoundRecording::Add("Play " + m_name + text);
    }
    // Index 0 stands when every source is busy; playing that source again restarts it from the
    // beginning.
    size_t index = 0;
    for (size_t i = 0; i < m_sources.size(); ++i) {
        ALint state = 0;
        alGetSourcei(m_sources[i], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            index = i;
            break;
        }
    }
    const ALuint source = m_sources[index];
    const float gain = GainFromMillibels(volume);
    if (m_is3D) {
        // The 3D parameters may require silence, so the gain goes through the 3D buffer instead of
        // straight to AL_GAIN.
        m_3dBuffers[index]->SetPlayGain(gain);
    } else {
        alSourcef(source, AL_GAIN, gain);
    }
    alSourcei(source, AL_LOOPING, (flags & DSBPLAY_LOOPING) != 0 ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    return alGetError() == AL_NO_ERROR ? S_OK : E_FAIL;
}

HRESULT CSound::Stop()
{
    if (CSoundRecording::IsEnabled()) {
        CSoundRecording::Add("Stop " + m_name);
    }
    alSourceStopv(static_cast<ALsizei>(m_sources.size()), m_sources.data());
    return S_OK;
}

HRESULT CSound::Reset()
{
    if (CSoundRecording::IsEnabled()) {
        CSoundRecording::Add("Reset " + m_name);
    }
    // Rewinding also halts a playing source and puts it in the initial state, so IsSoundPlaying
    // then answers FALSE.
    alSourceRewindv(static_cast<ALsizei>(m_sources.size()), m_sources.data());
    return S_OK;
}

BOOL CSound::IsSoundPlaying() const
{
    for (ALuint source : m_sources) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            return TRUE;
        }
    }
    return FALSE;
}

HRESULT CSound::Get3DBufferInterface(DWORD index, CSound3DBuffer** out)
{
    if (out == nullptr || !m_is3D || index >= m_3dBuffers.size()) {
        return E_FAIL;
    }
    *out = m_3dBuffers[index].get();
    return S_OK;
}

void CSound::ApplyRolloff(float rolloff)
{
    for (auto& buffer : m_3dBuffers) {
        buffer->ApplyRolloff(rolloff);
    }
}
