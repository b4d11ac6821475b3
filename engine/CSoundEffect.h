#pragma once
// The sound effects. Completed by the sound subsystem; until then nothing plays.

#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/win32/WinTypes.h"
#include "platform/window/WinWindow.h"

class CSoundEffect {
public:
    static CSoundEffect* GetInstance()
    {
        static CSoundEffect instance;
        return &instance;
    }

    virtual ~CSoundEffect() = default;
    CSoundEffect(const CSoundEffect&) = delete;
    CSoundEffect& operator=(const CSoundEffect&) = delete;

    // Plays a 2D sound once; a negative volume percent means SOUNDVOLUME's value.
    void Play2D(const char* /*name*/, DWORD /*priority*/, int /*volumePercent*/) {}
    // Creates the sound manager on the window; FALSE while there is none.
    BOOL Create(HWND /*window*/) { return FALSE; }
    // The per-frame update: loop requests and the listener (the step is not used).
    void FrameMove(float /*step*/) {}
    // Releases every loaded sound.
    void ReleaseAll() {}
    // Sets the listener at once from the given position, velocity and front (each may be
    // null: the camera eye, 0, (0, 0, 1)); nothing plays yet.
    void SetListener(const D3DXVECTOR3* /*position*/, const D3DXVECTOR3* /*velocity*/,
                     const D3DXVECTOR3* /*front*/) {}

private:
    CSoundEffect() = default;
};
