#pragma once
// The play part of the game scene: the fixed order in which one frame of a running stage
// updates the world, the camera, the missions and the messages, and the fixed order of the
// passes that draw it, followed by the HUD. It has no world data of its own.

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <functional>
#include <utility>

class CArchive;
class CDoubleVector;
class CFloatRect;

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
    // The same panorama at the far depth with the depth test as the device has it, so that it
    // fills only pixels nothing was drawn on yet.
    void RenderBackdropBehind();
    // The overlays over the world: result lines, framed messages, gauges, report lines (when
    // DrawsMessageLines) and the developer texts.
    void RenderHud();
    // Instead of Render when nothing it draws would be seen: what Render changes beside the
    // picture, without drawing. The draw-once billboards have had their frame, and the
    // device is left with the texture addressing the HUD draws with.
    void PassHiddenFrame();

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

    // The world draws its backdrop after the opaque passes, only where they left the depth
    // buffer clear; with a glow of the early billboard layer to draw, after the lighting
    // groups, before the glows. TRUE: the backdrop is drawn first over the whole screen, the
    // frame's cost as it was (for comparisons and measurements). The picture is the same
    // either way.
    void SetBackdropFirst(BOOL first) { m_bBackdropFirst = first; }
    BOOL IsBackdropFirst() const { return m_bBackdropFirst; }
    // Whether the last world drawn had its backdrop drawn behind the opaque passes. Not when a
    // piece of those passes may be blended (a texel, material or vertex alpha below full): the
    // backdrop then goes first, so that the piece is blended with it.
    BOOL IsBackdropBehind() const { return m_bBackdropBehind; }

    // The lighting groups and the opaque passes are drawn without blending and without the
    // alpha test when none of their pieces can leave an alpha below full (the condition under
    // which the backdrop goes behind them), and so is the backdrop behind them when its
    // wallpaper has no texel below full alpha: a fragment of full alpha blended over what lies
    // under it, or tested against the alpha reference, comes out as it is, so only the cost
    // changes (the software rasteriser then tests the depth before shading a fragment instead
    // of after, and reads no colour under it). TRUE: always with both, the frame's cost as it
    // was (for comparisons and measurements). The picture is the same either way.
    void SetOpaqueBlendAlways(BOOL always) { m_bOpaqueBlendAlways = always; }
    BOOL IsOpaqueBlendAlways() const { return m_bOpaqueBlendAlways; }
    // Whether the last world drew its opaque passes without blending and alpha test.
    BOOL IsOpaqueUnblended() const { return m_bOpaqueUnblended; }

    // The passes a fill measurement tells apart; the hook hears each one start, and End once
    // the frame's drawing (the HUD included) is over. Opaque: the lighting groups and the
    // opaque passes (with the early glows between them).
    enum class FillPass { Rest, Backdrop, Shade, Opaque, End };
    void SetFillPassHook(std::function<void(FillPass)> hook) { m_fillPassHook = std::move(hook); }

protected:
    CSceneGame_Play() = default;

    // Hands what is visible of the object tree (placed objects and entities) to the render
    // groups, which are empty at the call.
    virtual void RegisterVisible();
    // Whether the HUD draws the report lines over the whole screen. The map editor's scene
    // leaves them to the editor's menu, which puts them where its panel leaves room.
    virtual bool DrawsMessageLines() const { return true; }

private:
    // Binds the wallpaper and gives the part of it the screen shows; FALSE when it does not bind.
    BOOL BindBackdrop(CFloatRect& uv) const;
    void MarkFillPass(FillPass pass) const
    {
        if (m_fillPassHook)
            m_fillPassHook(pass);
    }

    int32_t m_nReserved = 0;
    BOOL m_bBackdropFirst = FALSE;
    BOOL m_bBackdropBehind = FALSE;
    BOOL m_bOpaqueBlendAlways = FALSE;
    BOOL m_bOpaqueUnblended = FALSE;
    std::function<void(FillPass)> m_fillPassHook;
};
