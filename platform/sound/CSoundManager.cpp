/*
 * Opens the OpenAL device and context and turns WAV files into CSound objects. Create works only
 * after Initialize has succeeded: it resolves the path, reads the file, uploads the samples to one
 * buffer, generates the sources and hands them all to a new CSound that the caller must delete. 3D
 * sounds enter themselves in a list of plain pointers, which ApplyRolloffToAll walks when the
 * listener's roll-off changes. Sounds call back into the manager and use its context while being
 * destroyed, so they have to go first.
 */
#include "platform/sound/CSoundManager.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdio>

#include "platform/fs/HostPath.h"
#include "platform/sound/CSoundRecording.h"
#include "platform/sound/CWaveReader.h"

namespace {

std::string LastComponent(const char* path)
{
    const std::vector<std::string> parts = HostPath::SplitComponents(path);
    return parts.empty() ? std::string() : parts.back();
}

}  // namespace

// The listener receives a pointer to a manager still under construction, which works because its
// constructor only stores it.
CSoundManager::CSoundManager() : m_listener(this) {}

CSoundManager::~CSoundManager() { Close(); }

void CSoundManager::Close()
{
    // The order matters: the context is released as current, then destroyed, and only then is its
    // device closed. Nulling both pointers lets Close run again without effect.
    if (m_context != nullptr) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(m_context));
        m_context = nullptr;
    }
    if (m_device != nullptr) {
        alcCloseDevice(static_cast<ALCdevice*>(m_device));
        m_device = nullptr;
    }
}

HRESULT CSoundManager::Initialize(HWND /*window*/, DWORD cooperativeLevel)
{
    if (CSoundRecording::IsEnabled()) {
        CSoundRecording::Add("Initialize level=" + std::to_string(cooperativeLevel));
    }
    // A repeated Initialize drops the previous device and context before opening new ones.
    Close();
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device != nullptr ? alcCreateContext(device, nullptr) : nullptr;
    // The members are set only after every step has succeeded, so a failure here undoes the local
    // handles and leaves IsOpen() false.
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        if (device != nullptr) {
            alcCloseDevice(device);
        }
        static bool told = false;
        if (!told) {
            told = true;
            std::fprintf(stderr, "sound: no audio device, running without sound\n");
        }
        return DSERR_NODRIVER;
    }
    m_device = device;
    m_context = context;
    // DirectSound's falloff: full level inside the minimum distance, then inverse distance.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return S_OK;
}

// port: OpenAL mixes at the device's own rate; the primary format is only recorded.
HRESULT CSoundManager::SetPrimaryBufferFormat(DWORD channels, DWORD frequency, DWORD bits)
{
    if (CSoundRecording::IsEnabled()) {
        char text[96];
        std::snprintf(text, sizeof(text), "PrimaryFormat %u %u %u", channels, frequency, bits);
        CSoundRecording::Add(text);
    }
    return m_context != nullptr ? S_OK : DSERR_NODRIVER;
}

HRESULT CSoundManager::Create(CSound** sound, const char* path, DWORD flags, DWORD /*algorithm*/, DWORD buffers)
{
    if (sound == nullptr || path == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *sound = nullptr;
    if (m_context == nullptr) {
        return DSERR_NODRIVER;
    }
    const std::string name = LastComponent(path);
    const bool is3D = (flags & DSBCAPS_CTRL3D) != 0;
    CWaveReader wave;
    const std::string hostPath = HostPath::Find(path);
    if (hostPath.empty() || !wave.ReadFile(hostPath)) {
        // Add checks the recording flag itself; the guards elsewhere only save the cost of
        // building the text.
        CSoundRecording::Add("CreateFailed " + name);
        return DSERR_BADFORMAT;
    }
    // DirectSound refuses a stereo buffer with 3D control.
    if (is3D && wave.Channels() != 1) {
        CSoundRecording::Add("CreateFailed " + name);
        return DSERR_INVALIDPARAM;
    }
    // Clears any error left by earlier calls, so that the check after alGenSources covers this
    // creation alone.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = wave.Channels() == 1 ? (wave.BitsPerSample() == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                               : (wave.BitsPerSample() == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
    alBufferData(buffer, format, wave.Samples().data(), static_cast<ALsizei>(wave.Samples().size()),
                 wave.SampleRate());
    // A request for 0 play buffers still gets one source, since CSound::Play always needs an index
    // 0.
    std::vector<ALuint> sources(std::max<DWORD>(buffers, 1));
    alGenSources(static_cast<ALsizei>(sources.size()), sources.data());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
        alDeleteBuffers(1, &buffer);
        // Discards any error the clean-up raised, for instance from source names that were never
        // generated.
        alGetError();
        CSoundRecording::Add("CreateFailed " + name);
        return E_FAIL;
    }
    if (CSoundRecording::IsEnabled()) {
        CSoundRecording::Add("Create " + name + (is3D ? " 3D" : " 2D") + " buffers=" + std::to_string(sources.size()));
    }
    *sound = new CSound(this, name, buffer, std::move(sources), is3D);
    return S_OK;
}

HRESULT CSoundManager::Get3DListenerInterface(CSound3DListener** listener)
{
    if (listener == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *listener = &m_listener;
    return S_OK;
}

// The CSound constructor adds the pointer and its destructor removes it, so the list never owns a
// sound.
void CSoundManager::Register3D(CSound* sound) { m_3dSounds.push_back(sound); }

void CSoundManager::Unregister3D(CSound* sound)
{
    m_3dSounds.erase(std::remove(m_3dSounds.begin(), m_3dSounds.end(), sound), m_3dSounds.end());
}

void CSoundManager::ApplyRolloffToAll()
{
    for (CSound* sound : m_3dSounds) {
        sound->ApplyRolloff(m_listener.Rolloff());
    }
}
