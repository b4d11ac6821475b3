/*
 * Ages a billboard through its appear, keep and vanish phases and turns the result into a world
 * matrix and a material for the device. Update writes the alpha, scale and position that Render
 * later reads through GetWorldMatrix and GetMaterial, so it runs first for a frame to show the new
 * age. Dying only clears bAlive; the object stays until its owner removes it.
 */
#include "render/CBillboardBase.h"

#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "render/CCamera.h"
#include "render/CParts.h"

#include "platform/d3d/IDirect3DDevice9.h"

#include <algorithm>

namespace {

// A keep duration below this lasts for ever.
constexpr float kEndless = -0.000125f;
constexpr float kByteToUnit = 0.003921569f;

float Divide(float a, float b)
{
    return static_cast<float>(SafeDivide(a, b));
}

// Linear from fFrom to fTo: from 1 to 3 over 2 seconds, t = 0.5 gives 1 + 2 * 0.25 = 1.5.
float Interpolate(const TFadeDefine& phase, float t)
{
    return phase.fFrom + (phase.fTo - phase.fFrom) * Divide(t, phase.fDuration);
}

void SetPhase(TFadeDefine& phase, float duration, const D3DXVECTOR3* velocity, float from, float to)
{
    phase.fDuration = duration;
    // Without a velocity the phase keeps the one it had, so a second call can change the timing
    // alone.
    if (velocity)
        phase.vecVelocity = *velocity;
    phase.fFrom = from;
    phase.fTo = to;
}

} // namespace

CBillboardBase::CBillboardBase()
{
    D3DXMatrixIdentity(&matOrientation);
}

CBillboardBase::~CBillboardBase() = default;

void CBillboardBase::SetAppear(float duration, const D3DXVECTOR3* velocity, float from, float to)
{
    SetPhase(appear, duration, velocity, from, to);
}

void CBillboardBase::SetKeep(float duration, const D3DXVECTOR3* velocity, float from, float to)
{
    SetPhase(keep, duration, velocity, from, to);
}

void CBillboardBase::SetVanish(float duration, const D3DXVECTOR3* velocity, float from, float to)
{
    SetPhase(vanish, duration, velocity, from, to);
}

BOOL CBillboardBase::Update(float dt)
{
    if (!bAlive)
        return TRUE;
    const float e = fElapsed + dt;
    fElapsed = e;
    // The phase is chosen by the new age, and the whole dt moves along that phase's velocity, even
    // when the step crossed a boundary. With phases of 0.5, 1 and 0.25 seconds, an age of 1.6
    // gives k = 1.1 and v = 0.1, so alpha is 0.6; at 1.75 the billboard dies.
    if (e < appear.fDuration) {
        fAlpha = Divide(e, appear.fDuration);
        fScale = Interpolate(appear, e);
        vecPosition += appear.vecVelocity * dt;
    } else if (keep.fDuration < kEndless) {
        // An endless keep leaves scale and position as they are and never reaches the vanish
        // phase. The default keep duration of -1 lands here.
        fAlpha = 1.0f;
    } else {
        const float k = e - appear.fDuration;
        if (k < keep.fDuration) {
            fAlpha = 1.0f;
            fScale = Interpolate(keep, k);
            vecPosition += keep.vecVelocity * dt;
        } else {
            const float v = k - keep.fDuration;
            if (v < vanish.fDuration) {
                fAlpha = 1.0f - Divide(v, vanish.fDuration);
                fScale = Interpolate(vanish, v);
                vecPosition += vanish.vecVelocity * dt;
            } else {
                bAlive = FALSE;
                return TRUE;
            }
        }
    }
    // Each branch that gets here has just set fAlpha afresh, so the factor is applied once a call
    // and does not build up over frames.
    fAlpha *= fAlphaFactor;
    return TRUE;
}

D3DXMATRIX CBillboardBase::GetWorldMatrix() const
{
    D3DXMATRIX roll;
    D3DXMatrixRotationZ(&roll, fRoll * kDegreeToRadian);
    D3DXMATRIX world;
    if (bFixedOrientation) {
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, fScale, fScale, fScale);
        world = roll * matOrientation * scaling;
        // The position is added after the scaling, so fScale does not move the billboard.
        world._41 += vecPosition.x;
        world._42 += vecPosition.y;
        world._43 += vecPosition.z;
        return world;
    }
    // The inverse of the view's rotation turns the quad's own axes onto the screen's.
    const D3DXMATRIX& view = CCamera::GetInstance()->GetViewMatrix();
    D3DXMATRIX facing;
    // Swapping row and column transposes the view's rotation, which for a pure rotation is its
    // inverse. The view's translation is left out; the billboard's own position takes its place
    // below.
    for (UINT row = 0; row < 3; ++row)
        for (UINT col = 0; col < 3; ++col)
            facing(row, col) = fScale * view(col, row);
    facing._41 = vecPosition.x;
    facing._42 = vecPosition.y;
    facing._43 = vecPosition.z;
    facing._44 = 1.0f;
    return roll * facing;
}

D3DMATERIAL9 CBillboardBase::GetMaterial() const
{
    const CDoubleVector eye = CCamera::GetInstance()->GetEye();
    const D3DXVECTOR3 offset(vecPosition.x - static_cast<float>(eye.x),
                             vecPosition.y - static_cast<float>(eye.y),
                             vecPosition.z - static_cast<float>(eye.z));
    const float distance = D3DXVec3Length(&offset);
    CCheat* cheat = CCheat::GetInstance();
    const float visible = static_cast<float>(cheat->GetValue(CheatId::VISIBLEDISTANCE));
    // With a visible distance of 200, a billboard 50 away gets 0.75 of its alpha, and one 250 away
    // gets -0.25, raised to 0 below.
    const float fade = std::min(1.0f - Divide(distance, visible), 1.0f);
    // Beyond the visible distance the fade turns negative: no alpha at all rather than
    // whatever the device makes of a negative one.
    const float a = std::max(fade * fAlpha, 0.0f);

    float red = static_cast<float>(dwColour & 0xFF) * kByteToUnit;
    float green = static_cast<float>((dwColour >> 8) & 0xFF) * kByteToUnit;
    float blue = static_cast<float>((dwColour >> 16) & 0xFF) * kByteToUnit;

    D3DMATERIAL9 material{};
    material.Diffuse = {0.0f, 0.0f, 0.0f, a};
    material.Ambient = {red, green, blue, a};
    material.Specular = {0.0f, 0.0f, 0.0f, 0.0f};
    material.Emissive = {red, green, blue, a};
    material.Power = 0.0f;
    if (cheat->IsEnabled(CheatId::VISIBLEGAMMA)) {
        // The value is a percentage: 150 multiplies the colours by 1.5. Alpha is left alone, so
        // the distance fade stays as computed.
        const float gamma = static_cast<float>(cheat->GetValue(CheatId::VISIBLEGAMMA)) * 0.01f;
        for (D3DCOLORVALUE* c : {&material.Diffuse, &material.Ambient, &material.Emissive}) {
            c->r *= gamma;
            c->g *= gamma;
            c->b *= gamma;
        }
    }
    return material;
}

void CBillboardBase::Render(CParts* parts)
{
    CGeneral* general = CGeneral::GetInstance();
    general->SetWorldTransform(GetWorldMatrix());
    if (IDirect3DDevice9* device = general->GetDevice()) {
        const D3DMATERIAL9 material = GetMaterial();
        device->SetMaterial(&material);
    }
    if (parts)
        parts->Render();
    // This happens even when there was no piece or no device, so a draw-once billboard does not
    // outlive its frame.
    if (bDrawOnce)
        bAlive = FALSE;
}
