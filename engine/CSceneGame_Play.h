#pragma once
// The play part of the game scene: the fixed order in which one frame of a running stage
// updates the world, the camera, the missions and the messages. It has no world data of
// its own.

#include "platform/win32/WinTypes.h"

#include <cstdint>

class CArchive;

class CSceneGame_Play {
public:
    static CSceneGame_Play* GetInstance();

    virtual ~CSceneGame_Play() = default;
    CSceneGame_Play(const CSceneGame_Play&) = delete;
    CSceneGame_Play& operator=(const CSceneGame_Play&) = delete;

    // The reserved value; a load that runs short answers FALSE and keeps it.
    virtual BOOL Serialize(CArchive& ar);
    // Draws the world and the HUD.
    virtual void Render();
    // One frame of play with the frame's step; answers 0 (non-zero would complete the stage).
    virtual int FrameMove(float step);

protected:
    CSceneGame_Play() = default;

private:
    int32_t m_nReserved = 0;
};
