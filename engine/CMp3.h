#pragma once
// The background music. Completed by the music subsystem; until then it plays nothing.

#include "platform/win32/WinTypes.h"

class CMp3 {
public:
    static CMp3* GetInstance()
    {
        static CMp3 instance;
        return &instance;
    }

    virtual ~CMp3() = default;
    CMp3(const CMp3&) = delete;
    CMp3& operator=(const CMp3&) = delete;

    void SetVolume(int /*percent*/) {}
    // Stops and closes the music.
    void Stop() {}
    // Advances a fade by the time step (seconds).
    void FrameMove(float /*step*/) {}

private:
    CMp3() = default;
};
