#pragma once
// One short-lived quad (or any other piece) of the billboard layers. It appears, stays and
// vanishes through three timed phases, moving, scaling and fading as it goes, and faces the
// camera unless it is given an orientation of its own.

#include "render/TFadeDefine.h"

#include "platform/d3d/D3D9Structs.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/win32/WinTypes.h"

class CParts;

class CBillboardBase {
public:
    CBillboardBase();
    virtual ~CBillboardBase();
    CBillboardBase(const CBillboardBase&) = default;
    CBillboardBase& operator=(const CBillboardBase&) = default;

    // Ages the billboard by `dt` seconds through its phases; past the vanish phase it is no
    // longer alive. Answers 1.
    virtual BOOL Update(float dt);
    // Sets the world transform and the material, then draws the piece when one is given;
    // a draw-once billboard dies with it.
    virtual void Render(CParts* parts);

    // One phase; the velocity is copied only when one is given.
    void SetAppear(float duration, const D3DXVECTOR3* velocity, float from, float to);
    void SetKeep(float duration, const D3DXVECTOR3* velocity, float from, float to);
    void SetVanish(float duration, const D3DXVECTOR3* velocity, float from, float to);

    // What Render hands the device: the world matrix before the world scale (facing the
    // camera's current view unless the orientation is fixed), and the material faded by the
    // distance from the camera's eye.
    D3DXMATRIX GetWorldMatrix() const;
    D3DMATERIAL9 GetMaterial() const;

    D3DXVECTOR3 vecPosition{0.0f, 0.0f, 0.0f};   // world position of the quad's centre
    BOOL bAlive = TRUE;                          // FALSE once the vanish phase has ended
    BOOL bDrawOnce = FALSE;                      // dies after its first drawing
    float fElapsed = 0.0f;                       // seconds since creation
    TFadeDefine appear;
    TFadeDefine keep{-1.0f, 1.0f, 1.0f};
    TFadeDefine vanish;
    D3DXMATRIX matOrientation;                   // used while the next flag is set
    BOOL bFixedOrientation = FALSE;
    float fAlpha = 1.0f;                         // recomputed by Update
    float fAlphaFactor = 1.0f;                   // multiplies the alpha of every phase
    float fScale = 1.0f;                         // recomputed by Update
    float fRoll = 0.0f;                          // about the quad's normal, degrees
    DWORD dwColour = 0xFFFFFF;                   // red in the lowest byte, then green, blue
};
