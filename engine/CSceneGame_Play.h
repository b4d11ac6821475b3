#pragma once
// The play part of the game scene: the fixed order in which one frame of a running stage
// updates the world, the camera, the missions and the messages, and the fixed order of the
// passes that draw it, followed by the HUD. It has no world data of its own.

#include "platform/win32/WinTypes.h"

#include <cstdint>

class CArchive;
class CDoubleVector;

class CSceneGame_Play {
public:
    static CSceneGame_Play* GetInstance();

    virtual ~CSceneGame_Play() = default;
    CSceneGame_Play(const CSceneGame_Play&) = delete;
    CSceneGame_Play& operator=(const CSceneGame_Play&) = delete;

    // The reserved value; a load that runs short answers FALSE and keeps it.
    virtual BOOL Serialize(CArchive& ar);
    // Draws the world and the HUD; under MESSAGERECORD only the message-record view.
    virtual void Render();
    // One frame of play with the frame's step; answers 0 (non-zero would complete the stage).
    virtual int FrameMove(float step);

    // The world's passes in their fixed order, timed into the render spans of the debug
    // report. Without a device only the spans are taken.
    void RenderWorld();
    // The scene manager's wallpaper as a panorama that scrolls with the camera's heading and
    // pitch; nothing when the wallpaper does not bind.
    void RenderBackdrop();
    // The overlays over the world: result lines, framed messages, gauges, report lines and
    // the developer texts.
    void RenderHud();

    // The part of the wallpaper the backdrop shows: the centre of the texture rectangle and
    // its half extents, in texture coordinates.
    struct BackdropView {
        float uCentre = 0.0f;
        float vCentre = 0.0f;
        float halfU = 0.0f;
        float halfV = 0.0f;
    };
    // The view for the camera's eye and look-at point, the WALLPAPERVIEWANGLE value (100:
    // the whole texture height covers the screen height) and the screen size in pixels.
    static BackdropView CalcBackdropView(const CDoubleVector& eye, const CDoubleVector& lookAt, int viewAngle,
                                         int screenWidth, int screenHeight);

protected:
    CSceneGame_Play() = default;

    // Hands what is visible of the object tree (placed objects and entities) to the render
    // groups, which are empty at the call.
    virtual void RegisterVisible();

private:
    int32_t m_nReserved = 0;
};
