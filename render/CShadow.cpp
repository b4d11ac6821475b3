/*
 * Extrudes silhouette edges into shadow volumes, counts those volumes in the stencil buffer and
 * then darkens the counted pixels with one full-screen quad. RenderVolumes has to run before
 * RenderShade in a frame, because it leaves both the stencil counts and the m_bVolumesDrawn flag
 * that RenderShade reads. Neither method clears the stencil buffer, so counting starts from
 * whatever it holds.
 */
#include "render/CShadow.h"

#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "render/CRenderWorld.h"
#include "render/CTextureManager.h"

#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR2.h"

#include <cmath>

// BuildVolume's vectors can be used as vertex data for kVolumeFvf only while no padding or extra
// member sits between the positions.
static_assert(sizeof(D3DXVECTOR3) == CShadow::kVolumeStride, "a volume vertex is its position only");

void CShadow::BuildVolume(const std::list<TLine>& edges, const D3DXVECTOR3& light,
                          std::vector<D3DXVECTOR3>& vertices, WORD& count) const
{
    const float length = static_cast<float>(CCheat::GetInstance()->GetValue(CheatId::VISIBLESHADOWLENGTH));
    const D3DXVECTOR3 offset = light * length;
    // At the cap the list has 10922 x 6 = 65532 vertices, which still fits the WORD count; one
    // more edge would make 65538 and wrap to 2.
    const size_t used = edges.size() < kMaxEdges ? edges.size() : kMaxEdges;

    vertices.clear();
    vertices.reserve(used * 6);
    size_t edge = 0;
    // The end point is tested through the edge number, so the iterator stops at the cap even when
    // the list goes on.
    for (auto it = edges.begin(); edge < used; ++it, ++edge) {
        const D3DXVECTOR3& a = it->start;
        const D3DXVECTOR3& b = it->end;
        const D3DXVECTOR3 farA = a + offset;
        const D3DXVECTOR3 farB = b + offset;
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(farA);
        vertices.push_back(farA);
        vertices.push_back(b);
        vertices.push_back(farB);
    }
    count = static_cast<WORD>(vertices.size());
}

int CShadow::RenderVolumes()
{
    CGeneral* general = CGeneral::GetInstance();
    IDirect3DDevice9* device = general->GetDevice();
    // Cleared before the device check, so a call without a device also reports that no volume was
    // drawn.
    m_bVolumesDrawn = FALSE;
    if (!device)
        return 0;
    CRenderWorld& entities = CRenderWorld::Get();

    CTextureManager::GetInstance()->SetTexture("solid_white.bmp");
    // The volumes are in world units, like the pieces before the world scale.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    general->SetWorldTransform(identity);

    // Depth writes are off so that one volume cannot hide the faces of another. Depth testing
    // itself is not set here, and the method relies on it being on.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    // Faces behind the scene leave the count alone. A surface inside one volume has only the front
    // face before it and ends at 1; a surface beyond the volume has both faces before it and ends
    // at 1 - 1 = 0.
    device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    device->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    // Wrapping counts: a count taken below 0 and back still ends where it began.
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    // Nothing reaches the colour buffer.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);

    const D3DCAPS9* caps = general->GetCaps();
    if (caps && (caps->StencilCaps & D3DSTENCILCAPS_TWOSIDED)) {
        device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
        device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
        device->SetRenderState(D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP);
        device->SetRenderState(D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP);
        device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
        // Both windings must be rasterised in the single pass: the plain stencil states count
        // clockwise faces up, the CCW ones count the others down.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetFVF(kVolumeFvf);
        m_bVolumesDrawn = entities.RenderShadowVolumes() > 0;
        // Left on, the CCW states would keep applying to counter-clockwise faces in later stencil
        // drawing, and RenderShade sets only the plain ones.
        device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
    } else {
        // Front faces count up with the usual culling, then back faces count down.
        device->SetFVF(kVolumeFvf);
        // The flag is taken from this pass alone; the second call below only counts down.
        m_bVolumesDrawn = entities.RenderShadowVolumes() > 0;
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
        entities.RenderShadowVolumes();
    }

    // The blend factors stay at ZERO and ONE after this, so later blended drawing has to set its
    // own, as RenderShade does.
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    return 0;
}

void CShadow::RenderShade()
{
    CGeneral* general = CGeneral::GetInstance();
    IDirect3DDevice9* device = general->GetDevice();
    if (!device)
        return;

    // The quad covers the screen whatever the depth buffer holds, so only the stencil test decides
    // which pixels it darkens.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    // Drawn where 1 <= the count; a count wrapped below 0 (255) counts as shadowed too.
    device->SetRenderState(D3DRS_STENCILREF, 1);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);

    CTextureManager* textures = CTextureManager::GetInstance();
    const D3DSURFACE_DESC* backBuffer = general->GetBackBufferDesc();
    // Nothing counted, nothing to darken: the quad would pass the stencil test nowhere.
    const BOOL counted = m_bVolumesDrawn || m_bShadeAlways;
    // SetTexture stands first in the condition, so the texture is selected even when the quad is
    // then skipped.
    if (textures->SetTexture("solid_white.bmp") && backBuffer && counted) {
        const CCheat* cheat = CCheat::GetInstance();
        // Both settings are percentages: an alpha of 40 becomes 0.4 and then 102 of 255.
        const double alpha = cheat->GetValue(CheatId::VISIBLESHADOWALPHA) * 0.01;
        const double factor = cheat->GetValue(CheatId::VISIBLESHADOWFACTOR) * 0.01;
        const D3DXCOLOR ambient = GetStageAmbientColor();
        const DWORD red = ClampChannelByte(ambient.r * factor * 255.0);
        const DWORD green = ClampChannelByte(ambient.g * factor * 255.0);
        const DWORD blue = ClampChannelByte(ambient.b * factor * 255.0);
        const DWORD colour = (ClampChannelByte(alpha * 255.0) << 24) | (blue << 16) | (green << 8) | red;

        const float width = static_cast<float>(backBuffer->Width);
        const float height = static_cast<float>(backBuffer->Height);
        textures->DrawScreenQuad(D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(width, 0.0f), D3DXVECTOR2(0.0f, height),
                                 D3DXVECTOR2(width, height), D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(1.0f, 0.0f),
                                 D3DXVECTOR2(0.0f, 1.0f), D3DXVECTOR2(1.0f, 1.0f), colour, 2);
    }

    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
}
