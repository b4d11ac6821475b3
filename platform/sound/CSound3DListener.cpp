/*
 * Stores the listener's parameters and translates them to OpenAL's listener and global settings.
 * SetAllParameters does all of the work at once, so CommitDeferredSettings only leaves a recording
 * line. Roll-off takes a detour: the manager reads it back through Rolloff() and hands it to each
 * registered 3D sound.
 */
#include "platform/sound/CSound3DListener.h"

#include <AL/al.h>

#include "platform/sound/CSoundManager.h"
#include "platform/sound/CSoundRecording.h"
#include "platform/sound/SoundUnits.h"

CSound3DListener::CSound3DListener(CSoundManager* manager) : m_manager(manager), m_params{}
{
    m_params.dwSize = sizeof(DS3DLISTENER);
    m_params.vOrientFront = {0.0f, 0.0f, 1.0f};
    m_params.vOrientTop = {0.0f, 1.0f, 0.0f};
    m_params.flDistanceFactor = 1.0f;
    m_params.flRolloffFactor = 1.0f;
    m_params.flDopplerFactor = 1.0f;
}

HRESULT CSound3DListener::GetAllParameters(DS3DLISTENER* params) const
{
    if (params == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *params = m_params;
    return S_OK;
}

HRESULT CSound3DListener::SetAllParameters(const DS3DLISTENER* params, DWORD /*apply*/)
{
    if (params == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    // Compared before the copy is overwritten; afterwards the two values would always match.
    const bool rolloffChanged = params->flRolloffFactor != m_params.flRolloffFactor;
    m_params = *params;
    if (CSoundRecording::IsEnabled()) {
        char text[128];
        std::snprintf(text, sizeof(text), " distance=%g rolloff=%g doppler=%g", params->flDistanceFactor,
                      params->flRolloffFactor, params->flDopplerFactor);
        CSoundRecording::Add("Listener pos=" + VectorText(params->vPosition) + " vel=" + VectorText(params->vVelocity) +
                             " front=" + VectorText(params->vOrientFront) + " top=" +
                             VectorText(params->vOrientTop) + text);
    }
    // Without an open context the parameters are still stored and recorded, but no OpenAL call is
    // made.
    if (!m_manager->IsOpen()) {
        return S_OK;
    }
    // Left-handed to OpenAL's right-handed frame: z is negated.
    const D3DVECTOR& p = params->vPosition;
    const D3DVECTOR& v = params->vVelocity;
    const D3DVECTOR& f = params->vOrientFront;
    const D3DVECTOR& t = params->vOrientTop;
    alListener3f(AL_POSITION, p.x, p.y, -p.z);
    alListener3f(AL_VELOCITY, v.x, v.y, -v.z);
    // OpenAL expects the front vector first and the top vector second, in one array of six.
    const ALfloat orientation[6] = {f.x, f.y, -f.z, t.x, t.y, -t.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alDopplerFactor(std::max(params->flDopplerFactor, 0.0f));
    // The distance factor is metres per unit; OpenAL's units are metres by default.
    if (params->flDistanceFactor > 0.0f) {
        // A factor of 1 gives 343.3 units per second; at 0.5 metres per unit sound covers 686.6
        // units per second. The check above keeps a zero factor out of the division.
        alSpeedOfSound(343.3f / params->flDistanceFactor);
    }
    // port: DirectSound's roll-off is global; OpenAL's is per source, so every 3D sound takes it.
    if (rolloffChanged) {
        // Must follow the update of m_params, because the manager takes the new value from there.
        m_manager->ApplyRolloffToAll();
    }
    return S_OK;
}

HRESULT CSound3DListener::CommitDeferredSettings()
{
    if (CSoundRecording::IsEnabled()) {
        CSoundRecording::Add("Commit");
    }
    return S_OK;
}
