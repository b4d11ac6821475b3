/*
 * Keeps a copy of one source's 3D parameters and mirrors each change to OpenAL. The setters store
 * the new values and write them to the source, while GetAllParameters answers from the copy and
 * never asks OpenAL. The audible gain depends on both the play's gain and the parameters, so
 * ApplyGain combines them whenever either side is set. The source is borrowed from the CSound,
 * which deletes it.
 */
#include "platform/sound/CSound3DBuffer.h"

#include <AL/al.h>

#include "platform/sound/CSoundManager.h"
#include "platform/sound/CSoundRecording.h"
#include "platform/sound/SoundUnits.h"

// Fills only the copy; the source itself sees these defaults when CSound passes them to
// SetAllParameters right after construction.
CSound3DBuffer::CSound3DBuffer(CSoundManager* manager, unsigned int source, const std::string* name)
    : m_manager(manager), m_source(source), m_name(name), m_params{}
{
    m_params.dwSize = sizeof(DS3DBUFFER);
    // Both cones span the full circle, so by default the orientation does not affect the level.
    m_params.dwInsideConeAngle = 360;
    m_params.dwOutsideConeAngle = 360;
    m_params.vConeOrientation = {0.0f, 0.0f, 1.0f};
    m_params.flMinDistance = 1.0f;
    m_params.flMaxDistance = 1.0e9f;
    m_params.dwMode = DS3DMODE_NORMAL;
}

// port: OpenAL applies 3D parameters at once; deferred and immediate settings both take
// effect here, and the listener's commit has nothing left to do.
HRESULT CSound3DBuffer::SetAllParameters(const DS3DBUFFER* params, DWORD /*apply*/)
{
    if (params == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    m_params = *params;
    if (CSoundRecording::IsEnabled()) {
        char text[160];
        std::snprintf(text, sizeof(text), " min=%g max=%g cone=%u/%u mode=%u", params->flMinDistance,
                      params->flMaxDistance, params->dwInsideConeAngle, params->dwOutsideConeAngle, params->dwMode);
        CSoundRecording::Add("Set3D " + *m_name + " pos=" + VectorText(params->vPosition) +
                             " vel=" + VectorText(params->vVelocity) + text);
    }
    // Left-handed to OpenAL's right-handed frame: z is negated.
    const D3DVECTOR& p = params->vPosition;
    const D3DVECTOR& v = params->vVelocity;
    const D3DVECTOR& d = params->vConeOrientation;
    alSource3f(m_source, AL_POSITION, p.x, p.y, -p.z);
    alSource3f(m_source, AL_VELOCITY, v.x, v.y, -v.z);
    alSource3f(m_source, AL_DIRECTION, d.x, d.y, -d.z);
    alSourcef(m_source, AL_CONE_INNER_ANGLE, static_cast<float>(params->dwInsideConeAngle));
    alSourcef(m_source, AL_CONE_OUTER_ANGLE, static_cast<float>(params->dwOutsideConeAngle));
    alSourcef(m_source, AL_CONE_OUTER_GAIN, GainFromMillibels(params->lConeOutsideVolume));
    // OpenAL rejects a negative distance with an error and keeps the old value, so negatives are
    // held at 0.
    alSourcef(m_source, AL_REFERENCE_DISTANCE, std::max(params->flMinDistance, 0.0f));
    alSourcef(m_source, AL_MAX_DISTANCE, std::max(params->flMaxDistance, 0.0f));
    alSourcei(m_source, AL_SOURCE_RELATIVE, params->dwMode == DS3DMODE_HEADRELATIVE ? AL_TRUE : AL_FALSE);
    // The minimum distance and the mode both feed the gain, so new parameters can mute or unmute a
    // sound that is already playing.
    ApplyGain();
    return S_OK;
}

HRESULT CSound3DBuffer::GetAllParameters(DS3DBUFFER* params) const
{
    if (params == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *params = m_params;
    return S_OK;
}

HRESULT CSound3DBuffer::SetPosition(float x, float y, float z, DWORD /*apply*/)
{
    // The copy has to follow the move, or GetAllParameters would return the old position and a
    // caller writing it back would undo the move.
    m_params.vPosition = {x, y, z};
    if (CSoundRecording::IsEnabled()) {
        CSoundRecording::Add("SetPosition " + *m_name + " " + VectorText(m_params.vPosition));
    }
    alSource3f(m_source, AL_POSITION, x, y, -z);
    return S_OK;
}

void CSound3DBuffer::SetPlayGain(float gain)
{
    m_playGain = gain;
    ApplyGain();
}

void CSound3DBuffer::ApplyRolloff(float rolloff) { alSourcef(m_source, AL_ROLLOFF_FACTOR, std::max(rolloff, 0.0f)); }

// In normal mode with a play gain of 0.5, a minimum distance of 100 gives 0.5 and a distance of 0
// gives 0. m_playGain is left untouched, so raising the distance later brings the level back.
void CSound3DBuffer::ApplyGain()
{
    // A minimum distance of 0 leaves nothing audible (and no 0/0 at the listener).
    const bool silent = !(m_params.flMinDistance > 0.0f) || m_params.dwMode == DS3DMODE_DISABLE;
    alSourcef(m_source, AL_GAIN, silent ? 0.0f : m_playGain);
}
