#pragma once
// The 3D parameters of one play buffer of a sound (DirectSound's IDirectSound3DBuffer).
// Owned by its CSound; the game never releases it.

#include <string>

#include "platform/sound/DSound.h"

class CSoundManager;

class CSound3DBuffer {
public:
    CSound3DBuffer(CSoundManager* manager, unsigned int source, const std::string* name);

    HRESULT SetAllParameters(const DS3DBUFFER* params, DWORD apply);
    HRESULT GetAllParameters(DS3DBUFFER* params) const;
    HRESULT SetPosition(float x, float y, float z, DWORD apply);

    // The gain a play asked for (from its volume); silenced while the minimum distance is 0.
    void SetPlayGain(float gain);
    // The listener's roll-off, applied to this source (OpenAL's roll-off is per source).
    void ApplyRolloff(float rolloff);

private:
    void ApplyGain();

    CSoundManager* m_manager;
    unsigned int m_source;
    const std::string* m_name;
    DS3DBUFFER m_params;
    float m_playGain = 1.0f;
};
