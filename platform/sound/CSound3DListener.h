/*
 * Holds the listener's parameter block, which callers copy out, change and set again as a whole.
 */
#pragma once
// The listener (DirectSound's IDirectSound3DListener) of a sound manager.

#include "platform/sound/DSound.h"

class CSoundManager;

class CSound3DListener {
public:
    explicit CSound3DListener(CSoundManager* manager);

    HRESULT GetAllParameters(DS3DLISTENER* params) const;
    HRESULT SetAllParameters(const DS3DLISTENER* params, DWORD apply);
    HRESULT CommitDeferredSettings();

    float Rolloff() const { return m_params.flRolloffFactor; }

private:
    // Not owned: the manager contains this listener as a member.
    CSoundManager* m_manager;
    DS3DLISTENER m_params;
};
