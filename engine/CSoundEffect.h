#pragma once
// The sound effects. Completed by the sound subsystem; until then nothing plays.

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

private:
    CSoundEffect() = default;
};
