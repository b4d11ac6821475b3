/*
 * Plays sound files by name through DirectSound. Play2D and Play3D act at once: LoadSound brings
 * the sound into its cache, Find fetches the entry, and a sound still playing is restarted. Loops
 * go by frame instead: QueuePlay3D gathers positions, then FrameMove picks the one nearest to the
 * listener, starts, moves or stops the loops and commits the deferred 3D settings. SetListener
 * belongs before FrameMove, which measures distances from the position it stored. Until Create
 * succeeds, nothing is loaded or played.
 */
#include "engine/CSoundEffect.h"

#include <cmath>
#include <cstring>

#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"

namespace {

// DirectSound's creation flags: 3D sounds add 3D control and muting at the maximum distance.
constexpr DWORD Flags3D = DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS |
                          DSBCAPS_MUTE3DATMAXDISTANCE | DSBCAPS_LOCDEFER;   // 0x680B0
constexpr DWORD Flags2D = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS | DSBCAPS_LOCDEFER;  // 0x480A0
// The build stops here if a flag is added or dropped by mistake.
static_assert(Flags3D == 0x680B0 && Flags2D == 0x480A0);

// The two play modes differ only in bit 0, which makes the sound repeat.
constexpr DWORD PlayOnce = 0x30;
constexpr DWORD PlayLoop = 0x31;

// Two volume scales this close ask for the same loop.
constexpr float ScaleTolerance = 0.000125f;

// Names a sound file the game asked for and could not use, once per stage.
void ReportSound(const char* format, const char* name)
{
    CString line;
    line.Format(format, name);
    CGeneral::GetInstance()->AddMessageOnce(line);
}

}  // namespace

// Members are destroyed in reverse order of declaration, so without this call the manager,
// declared last, would go before the sounds it made.
CSoundEffect::~CSoundEffect() { Release(); }

// Calling it again is harmless: an existing manager is kept and the window ignored. After a
// failure the member stays null, so a later call tries the device again.
BOOL CSoundEffect::Create(HWND window)
{
    if (m_pSoundManager) {
        return TRUE;
    }
    auto manager = std::make_unique<CSoundManager>();
    if (FAILED(manager->Initialize(window, DSSCL_PRIORITY))) {
        // The game runs silently; the player is told once.
        static bool told = false;
        if (!told) {
            told = true;
            CGeneral::GetInstance()->AddMessage("Sound : no audio device");
        }
        return FALSE;
    }
    // Stereo, 22050 Hz, 16 bits. DirectSound lets a program set the primary format only at
    // DSSCL_PRIORITY or above, hence the level asked for above.
    manager->SetPrimaryBufferFormat(2, 22050, 16);
    m_pSoundManager = std::move(manager);
    return TRUE;
}

// Matches the exact name, case included, and leaves the order of use alone; only LoadSound changes
// that. The pointer holds until the entry is erased, since list nodes do not move.
CSoundEffect::Entry* CSoundEffect::Find(Cache& cache, const char* name)
{
    for (Entry& entry : cache) {
        if (std::strcmp(entry.m_strName, name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// The caller owns the sound returned; LoadSound hands it straight to a unique_ptr. The kind goes
// to the manager as the buffer count, so a 3D sound gets two buffers.
CSound* CSoundEffect::CreateSound(const char* name, int kind, bool is3D)
{
    if (!m_pSoundManager) {
        return nullptr;
    }
    if (name == nullptr || name[0] == '\0') {
        return nullptr;
    }
    const CString path = ResolveSoundPath(name);
    if (path.IsEmpty()) {
        ReportSound("Sound not found : %s", name);
        return nullptr;
    }
    CSound* sound = nullptr;
    const HRESULT created = m_pSoundManager->Create(&sound, path, is3D ? Flags3D : Flags2D, DS3DALG_DEFAULT,
                                                    static_cast<DWORD>(kind));
    if (FAILED(created)) {
        // The manager answers a bad format for a file that is not a wave it can read.
        if (created == DSERR_BADFORMAT) {
            ReportSound("Sound not readable : %s", name);
        }
        return nullptr;
    }
    return sound;
}

void CSoundEffect::LoadSound(Cache& cache, const char* name, int kind)
{
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (std::strcmp(it->m_strName, name) != 0) {
            continue;
        }
        if (it->m_nKind >= kind) {
            // Most recently used goes last; splice moves the node without allocating.
            cache.splice(cache.end(), cache, it);
            return;
        }
        cache.erase(it);   // a 2D sound asked for in 3D is made again
        // The erase made the iterator invalid, so the loop must not step on. A cache holds a name
        // once, so nothing is left to look for.
        break;
    }
    // The cache, not the kind, decides on 3D control: everything outside the 2D cache is made with
    // it.
    CSound* sound = CreateSound(name, kind, &cache != &m_2DSounds);
    if (sound == nullptr) {
        return;
    }
    cache.push_back(Entry{CString(name), std::unique_ptr<CSound>(sound), kind});
    // The new entry is counted before the test, so with a limit of 4 the fourth sound pushes out
    // the oldest and three stay. Dropping an entry deletes its sound even while it plays. With a
    // limit of 1 the new sound itself goes, one reason why callers check the result of Find.
    const int limit = CCheat::GetInstance()->GetValue(CheatId::MAXSOUNDCOUNT);
    if (static_cast<int>(cache.size()) >= limit) {
        cache.pop_front();
    }
}

void CSoundEffect::Play2D(const char* name, DWORD priority, int volumePercent)
{
    if (!m_pSoundManager || name == nullptr) {
        return;
    }
    LoadSound(m_2DSounds, name, 1);
    Entry* entry = Find(m_2DSounds, name);
    if (entry == nullptr) {
        return;
    }
    // The percent is turned into attenuation below: 50 gives (250 - 500) * 4 = -1000, which is -10
    // dB.
    const int percent = volumePercent < 0 ? CCheat::GetInstance()->GetValue(CheatId::SOUNDVOLUME) : volumePercent;
    CSound* sound = entry->m_pSound.get();
    if (sound->IsSoundPlaying()) {
        sound->Stop();
        sound->Reset();
    }
    // Hundredths of a decibel: 100% is full level, 0% is -20 dB.
    sound->Play(priority, PlayOnce, (5 * percent - 500) * 4, 0, 0);
}

// Shared by one-shots and loops, which differ in the cache passed and the play mode. The 3D
// settings are written as deferred, so they wait for the commit at the end of FrameMove.
void CSoundEffect::Start3D(Cache& cache, const char* name, const D3DXVECTOR3& position, float volumeScale,
                           DWORD priority, const D3DXVECTOR3* velocity, const D3DXVECTOR3* coneOrientation, bool loop)
{
    if (!m_pSoundManager || name == nullptr || name[0] == '\0') {
        return;
    }
    LoadSound(cache, name, 2);
    Entry* entry = Find(cache, name);
    if (entry == nullptr) {
        return;
    }
    CSound* sound = entry->m_pSound.get();
    if (sound->IsSoundPlaying()) {
        sound->Stop();
        sound->Reset();
    }
    CSound3DBuffer* buffer = nullptr;
    if (SUCCEEDED(sound->Get3DBufferInterface(0, &buffer))) {
        DS3DBUFFER params{};
        params.dwSize = sizeof(DS3DBUFFER);
        params.vPosition = position;
        params.vVelocity = velocity != nullptr ? *velocity : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        // Both cone angles at 360 make the sound equally loud in all directions, so the
        // orientation and outside volume have no audible effect.
        params.dwInsideConeAngle = 360;
        params.dwOutsideConeAngle = 360;
        params.vConeOrientation = coneOrientation != nullptr ? *coneOrientation : D3DXVECTOR3(0.0f, 0.0f, -1.0f);
        params.lConeOutsideVolume = DSBVOLUME_MIN;
        // The loudness of a 3D sound is its minimum distance.
        params.flMinDistance = CCheat::GetInstance()->GetValue(CheatId::SOUNDVOLUME) * 0.01f * volumeScale;
        // DirectSound starts to fade a sound beyond its minimum distance, so a larger one carries
        // further: SOUNDVOLUME 50 and scale 2 give 1.0. The huge maximum keeps the muting in
        // Flags3D out of practical reach.
        params.flMaxDistance = 1.0e9f;
        params.dwMode = DS3DMODE_NORMAL;
        buffer->SetAllParameters(&params, DS3D_DEFERRED);
    }
    sound->Play(priority, loop ? PlayLoop : PlayOnce);
}

// Makes no distance test, unlike the queued loops, which FrameMove drops beyond MAXSOUNDDISTANCE.
void CSoundEffect::Play3D(const char* name, const D3DXVECTOR3& position, float volumeScale, DWORD priority,
                          const D3DXVECTOR3* velocity, const D3DXVECTOR3* coneOrientation)
{
    Start3D(m_3DSounds, name, position, volumeScale, priority, velocity, coneOrientation, false);
}

// Many sources of one sound share a single request, each adding a candidate position, so ten equal
// fires cost one loop. A loop must be queued again each frame, because FrameMove empties the list.
void CSoundEffect::QueuePlay3D(const char* name, const D3DXVECTOR3& position, float volumeScale)
{
    if (name == nullptr) {
        return;
    }
    for (C3DSoundRequest& request : m_requests) {
        if (std::strcmp(request.m_strName, name) == 0 &&
            std::fabs(request.m_fVolumeScale - volumeScale) <= ScaleTolerance) {
            request.m_candidates.push_back(position);
            return;
        }
    }
    m_requests.emplace_back(name, volumeScale);
    m_requests.back().m_candidates.push_back(position);
}

void CSoundEffect::FrameMove(float /*step*/)
{
    if (!m_pSoundManager) {
        // Requests are dropped even without a device; otherwise the list would grow with every
        // frame.
        m_requests.clear();
        return;
    }
    const float range = static_cast<float>(CCheat::GetInstance()->GetValue(CheatId::MAXSOUNDDISTANCE));
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        const D3DXVECTOR3* nearest = nullptr;
        float nearestDistance = 0.0f;
        for (const D3DXVECTOR3& candidate : it->m_candidates) {
            const D3DXVECTOR3 offset = candidate - m_vecListenerPosition;
            const float distance = D3DXVec3Length(&offset);
            if (nearest == nullptr || distance < nearestDistance) {
                nearest = &candidate;
                nearestDistance = distance;
            }
        }
        // The limit itself is out of range: with a range of 30, a nearest source at exactly 30 is
        // dropped. Its loop then has no request left and is stopped further down.
        if (nearest == nullptr || range <= nearestDistance) {
            it = m_requests.erase(it);
            continue;
        }
        Entry* playing = Find(m_3DLoops, it->m_strName);
        CSound3DBuffer* buffer = nullptr;
        // A loop already playing is only moved, since starting it again would jump back to the
        // beginning of the wave.
        if (playing != nullptr && playing->m_pSound->IsSoundPlaying() &&
            SUCCEEDED(playing->m_pSound->Get3DBufferInterface(0, &buffer))) {
            buffer->SetPosition(nearest->x, nearest->y, nearest->z, DS3D_DEFERRED);
        } else {
            Start3D(m_3DLoops, it->m_strName, *nearest, it->m_fVolumeScale, 0, nullptr, nullptr, true);
        }
        ++it;
    }
    // Has to run after the range test and before the requests are cleared, as a loop lives on only
    // through a request still in the list. A stopped loop stays cached and can restart without
    // reading its file.
    for (Entry& entry : m_3DLoops) {
        bool requested = false;
        for (const C3DSoundRequest& request : m_requests) {
            if (std::strcmp(request.m_strName, entry.m_strName) == 0) {
                requested = true;
                break;
            }
        }
        if (!requested && entry.m_pSound->IsSoundPlaying()) {
            entry.m_pSound->Stop();
        }
    }
    m_requests.clear();
    CSound3DListener* listener = nullptr;
    // One commit applies the positions set in this frame together.
    if (SUCCEEDED(m_pSoundManager->Get3DListenerInterface(&listener))) {
        listener->CommitDeferredSettings();
    }
}

void CSoundEffect::SetListener(const D3DXVECTOR3* position, const D3DXVECTOR3* velocity, const D3DXVECTOR3* front)
{
    CSound3DListener* listener = nullptr;
    if (!m_pSoundManager || FAILED(m_pSoundManager->Get3DListenerInterface(&listener))) {
        return;
    }
    DS3DLISTENER params{};
    params.dwSize = sizeof(DS3DLISTENER);
    listener->GetAllParameters(&params);
    const D3DXVECTOR3 where = position != nullptr ? *position : m_vecListenerPosition;
    params.vPosition = where;
    params.vVelocity = velocity != nullptr ? *velocity : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    params.vOrientFront = front != nullptr ? *front : D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    params.vOrientTop = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    params.flDistanceFactor = 1.0f;
    // A value of 100 gives 10, the largest rolloff factor DirectSound takes; 10 gives 1, its
    // default.
    params.flRolloffFactor = CCheat::GetInstance()->GetValue(CheatId::SOUNDROLLOFFFACTOR) * 0.01f * 10.0f;
    params.flDopplerFactor = 1.0f;
    listener->SetAllParameters(&params, DS3D_IMMEDIATE);
    // Stored only once the listener could be reached; FrameMove measures from it, and a later call
    // with a null position reuses it.
    m_vecListenerPosition = where;
}

void CSoundEffect::ReleaseAll()
{
    for (Entry& entry : m_3DLoops) {
        entry.m_pSound->Stop();
    }
    m_2DSounds.clear();
    m_3DSounds.clear();
    m_3DLoops.clear();
}

// The sounds must go before the manager that created them. Create can be called again afterwards.
void CSoundEffect::Release()
{
    ReleaseAll();
    m_pSoundManager.reset();
}
