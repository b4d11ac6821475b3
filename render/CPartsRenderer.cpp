/*
 * Collects instances by drawing pass and draws them through CPartsManager. The Add methods fill
 * the lists, the Render methods only read them, and a list is drawn again until a Remove method
 * clears it. Group passes gather instances of equal texture, room light and colour, so that the
 * texture is set once for a group; the sorted and translucent passes keep single instances and
 * order them by distance. A pass that changes render states or the light direction sets them again
 * at its end, so that the change does not reach the next pass.
 */
#include "render/CPartsRenderer.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "core/MathUtil.h"
#include "render/CLightManager.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"

#include <algorithm>
#include <cmath>

namespace {

// One shared default stands in for a null light, so the returned reference outlives the call.
const CRoomLight& LightOrDefault(const CRoomLight* light)
{
    static const CRoomLight s_default;
    return light ? *light : s_default;
}

D3DXCOLOR Scaled(const D3DXCOLOR& c, float k, float alpha)
{
    return D3DXCOLOR(c.r * k, c.g * k, c.b * k, alpha);
}

// The instances' distances are squared, so the fog switches are squared to match: 10 becomes 100.
float SquaredSwitchValue(int id)
{
    const double value = CCheat::GetInstance()->GetValue(id);
    return static_cast<float>(value * value);
}

// 1 before the near distance, 0 from the far one on, linear between (squared distances).
float DistanceFade(float distance, float nearSq, float farSq)
{
    if (distance < nearSq + kNearlyEqualEpsilon)
        return 1.0f;
    if (distance >= farSq + kNearlyEqualEpsilon)
        return 0.0f;
    // With near 10 and far 20 the limits are 100 and 400, and a squared distance of 250 gives 1 -
    // 150 / 300 = 0.5. If far is not above near, an ordinary distance has already returned above.
    return static_cast<float>(1.0 - SafeDivide(static_cast<double>(distance) - nearSq,
                                               static_cast<double>(farSq) - nearSq));
}

// A sort key that orders every distance, NaN included (drawn last).
float SortKey(float distance)
{
    // Comparisons with NaN are false both ways, which would break the strict ordering that
    // std::stable_sort needs.
    return std::isnan(distance) ? -INFINITY : distance;
}

void SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice())
        device->SetRenderState(state, value);
}

} // namespace

// The first colour becomes the material's diffuse part, the second its ambient part. With an own
// light the weight shares them out: 0.25 takes a quarter of colLight and three quarters of the
// room colour, or of the stage's diffuse colour under stage lighting. Without an own light the
// weight has no effect. The alpha goes into both unscaled.
void CalcRoomLightColors(D3DXCOLOR* first, D3DXCOLOR* second, float alpha, const CRoomLight& light)
{
    const float w = light.GetWeight();
    if (light.nStageLighting == 0) {
        if (light.nOwnLight == 0) {
            *first = D3DXCOLOR(0.0f, 0.0f, 0.0f, alpha);
            *second = Scaled(light.colColour, 1.0f, alpha);
        } else {
            *first = Scaled(light.colLight, w, alpha);
            *second = Scaled(light.colColour, 1.0f - w, alpha);
        }
    } else if (light.nOwnLight != 0) {
        *first = Scaled(light.colLight, w, alpha);
        *second = Scaled(GetStageDiffuseColor(), 1.0f - w, alpha);
    } else {
        *first = Scaled(GetStageLightColor(), 1.0f, alpha);
        *second = Scaled(GetStageAmbientColor(), 1.0f, alpha);
    }
}

// Fills the whole material, then applies two switches, both read as percentages. Their order
// counts: the least emissive goes in first and is scaled with the rest, so a least value of 50 and
// a gamma of 200 give 0.5 * 2 = 1.
void SetDeviceMaterial(const D3DXCOLOR& first, const D3DXCOLOR& second, const D3DXCOLOR& emissive)
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device)
        return;
    CCheat* cheat = CCheat::GetInstance();

    D3DMATERIAL9 material{};
    material.Diffuse = first;
    material.Ambient = second;
    material.Specular = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f};
    material.Power = 0.0f;
    material.Emissive = emissive;
    if (cheat->IsEnabled(CheatId::VISIBLEMAXEMISSIVE)) {
        const float least = cheat->GetValue(CheatId::VISIBLEMAXEMISSIVE) * 0.01f;
        material.Emissive.r = std::max(material.Emissive.r, least);
        material.Emissive.g = std::max(material.Emissive.g, least);
        material.Emissive.b = std::max(material.Emissive.b, least);
    }
    material.Emissive.a = 1.0f;

    if (cheat->IsEnabled(CheatId::VISIBLEGAMMA)) {
        const float gamma = cheat->GetValue(CheatId::VISIBLEGAMMA) * 0.01f;
        // Alpha is left out, so the gamma switch does not change opacity.
        for (D3DCOLORVALUE* c : {&material.Diffuse, &material.Ambient, &material.Emissive}) {
            c->r *= gamma;
            c->g *= gamma;
            c->b *= gamma;
        }
    }
    device->SetMaterial(&material);
}

BOOL CPartsRenderer::IsSameGroup(const TPartsDesc& group, const TPartsNode& node, const CRoomLight& light,
                                 const D3DXCOLOR& colour)
{
    if (group.strTexture != node.strTextureName || !group.roomLight.IsEqual(light))
        return FALSE;
    const float* a = group.colour;
    const float* b = colour;
    for (int i = 0; i < 4; ++i) {
        // Written as a negated "less than" so that a NaN in a colour counts as different.
        if (!(std::fabs(a[i] - b[i]) < kNearlyEqualEpsilon))
            return FALSE;
    }
    return TRUE;
}

// Puts the node into the first group that matches or opens a new one at the end, so groups are
// drawn in the order their first nodes came. Each call searches from the front, so its cost grows
// with the number of groups.
void CPartsRenderer::AddToGroups(GroupArray& groups, const TPartsNode& node, float alpha, const CRoomLight* light,
                                 const D3DXCOLOR& colour)
{
    if (node.nDraw == 0)
        return;
    const CRoomLight& roomLight = LightOrDefault(light);
    for (TPartsDesc& group : groups) {
        if (IsSameGroup(group, node, roomLight, colour)) {
            group.instances.push_back(node);
            return;
        }
    }
    TPartsDesc& group = groups.emplace_back();
    group.strTexture = node.strTextureName;
    group.fAlpha = alpha;
    group.roomLight.Copy(roomLight);
    group.colour = colour;
    group.instances.push_back(node);
}

// Makes one entry for each instance without grouping, because neighbours in depth order may differ
// in texture and light.
void CPartsRenderer::AddToList(ProfileList& list, const TPartsNode& node, float alpha, const CRoomLight* light,
                               const D3DXCOLOR& colour)
{
    if (node.nDraw == 0)
        return;
    TPartsProfile& profile = list.emplace_back();
    profile.strTexture = node.strTextureName;
    profile.fAlpha = alpha;
    profile.roomLight.Copy(LightOrDefault(light));
    profile.colour = colour;
    profile.node = node;
}

void CPartsRenderer::AddOpaque(const TPartsNode& node, float alpha, const CRoomLight* light, const D3DXCOLOR& colour)
{
    AddToGroups(m_opaque, node, alpha, light, colour);
}

void CPartsRenderer::AddFieldOpaque(const TPartsNode& node, float alpha, const CRoomLight* light,
                                    const D3DXCOLOR& colour)
{
    AddToGroups(m_fieldOpaque, node, alpha, light, colour);
}

void CPartsRenderer::AddAdditive(const TPartsNode& node, float alpha, const CRoomLight* light,
                                 const D3DXCOLOR& colour)
{
    AddToGroups(m_additive, node, alpha, light, colour);
}

void CPartsRenderer::AddDirectionalLit(const TPartsNode& node, float alpha, const CRoomLight* light,
                                       const D3DXCOLOR& colour)
{
    AddToGroups(m_directional, node, alpha, light, colour);
}

// Mode 0 goes to the pass with lighting on, other modes to the one that shows vertex colours. A
// missing piece joins the lit list, where RenderProfiles can still report it.
void CPartsRenderer::AddByLightingMode(const TPartsNode& node, float alpha, const CRoomLight* light,
                                       const D3DXCOLOR& colour)
{
    const CParts* parts = CPartsManager::GetInstance()->GetPointerAt(node.wPartsId);
    if (!parts || parts->GetMode() == 0)
        AddToGroups(m_litField, node, alpha, light, colour);
    else
        AddToGroups(m_coloredField, node, alpha, light, colour);
}

void CPartsRenderer::AddSorted(const TPartsNode& node, float alpha, const CRoomLight* light, const D3DXCOLOR& colour)
{
    AddToList(m_sorted, node, alpha, light, colour);
}

void CPartsRenderer::AddTranslucent(const TPartsNode& node, float alpha, const CRoomLight* light,
                                    const D3DXCOLOR& colour)
{
    AddToList(m_translucent, node, alpha, light, colour);
}

void CPartsRenderer::RemoveAll()
{
    m_opaque.clear();
    m_fieldOpaque.clear();
    m_directional.clear();
    RemoveSortedAndStatic();
    RemoveAdditive();
}

// Leaves the opaque, field opaque, directional and additive lists filled, so they can be drawn
// again without being added anew.
void CPartsRenderer::RemoveSortedAndStatic()
{
    m_sorted.clear();
    m_translucent.clear();
    m_litField.clear();
    m_coloredField.clear();
}

void CPartsRenderer::RemoveAdditive()
{
    m_additive.clear();
}

void CPartsRenderer::RenderGroup(const TPartsDesc& group)
{
    D3DXCOLOR first;
    D3DXCOLOR second;
    CalcRoomLightColors(&first, &second, group.fAlpha, group.roomLight);
    SetDeviceMaterial(first, second, group.colour);
    CPartsManager::GetInstance()->RenderProfiles(group.instances);
}

void CPartsRenderer::RenderGroups(const GroupArray& groups)
{
    CTextureManager* textures = CTextureManager::GetInstance();
    for (const TPartsDesc& group : groups) {
        // A group whose texture cannot be set is left out, and its missing models are not reported
        // either.
        if (!textures->SetTexture(group.strTexture))
            continue;
        RenderGroup(group);
    }
}

int CPartsRenderer::RenderByLightingMode()
{
    RenderGroups(m_litField);
    // Vertex colours are the final colours unless every piece must glow.
    if (!CCheat::GetInstance()->IsEnabled(CheatId::VISIBLEMAXEMISSIVE))
        SetRenderState(D3DRS_LIGHTING, FALSE);
    RenderGroups(m_coloredField);
    // Set even when lighting was never switched off, since passes that draw with materials need it
    // on.
    SetRenderState(D3DRS_LIGHTING, TRUE);
    return 1;
}

int CPartsRenderer::RenderFieldOpaque()
{
    RenderGroups(m_fieldOpaque);
    return 1;
}

int CPartsRenderer::RenderOpaque()
{
    RenderGroups(m_opaque);
    return 1;
}

int CPartsRenderer::RenderDirectionalLit()
{
    CTextureManager* textures = CTextureManager::GetInstance();
    CLightManager* lights = CLightManager::GetInstance();
    for (const TPartsDesc& group : m_directional) {
        if (!textures->SetTexture(group.strTexture))
            continue;
        const D3DXVECTOR3& direction = group.roomLight.vecDirection;
        // Has to come before the draw, as each group carries its own direction.
        lights->ApplyWithDirection(direction.x, direction.y, direction.z);
        RenderGroup(group);
    }
    lights->Apply();
    return 1;
}

// Adds colour onto what is already drawn and writes no depth, so these pieces do not hide each
// other. One material with white ambient serves the whole pass; the light, alpha and colour stored
// in the groups are not read.
int CPartsRenderer::RenderAdditive()
{
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    SetDeviceMaterial(D3DXCOLOR(0.0f, 0.0f, 0.0f, 1.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f),
                      D3DXCOLOR(0.0f, 0.0f, 0.0f, 0.0f));
    CTextureManager* textures = CTextureManager::GetInstance();
    for (const TPartsDesc& group : m_additive) {
        if (textures->SetTexture(group.strTexture))
            CPartsManager::GetInstance()->RenderProfiles(group.instances);
    }
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    return 1;
}

int CPartsRenderer::RenderSorted()
{
    RenderOrdered(m_sorted, false);
    return 1;
}

int CPartsRenderer::RenderTranslucent()
{
    RenderOrdered(m_translucent, true);
    return 1;
}

// Draws from far to near, so that nearer pieces blend over farther ones. It sorts pointers into
// the list, which therefore keeps its own order and must not change during the call.
void CPartsRenderer::RenderOrdered(const ProfileList& list, bool translucent)
{
    if (list.empty())
        return;

    // Farthest first; equal distances keep their order of registration.
    std::vector<const TPartsProfile*> order;
    order.reserve(list.size());
    for (const TPartsProfile& profile : list)
        order.push_back(&profile);
    std::stable_sort(order.begin(), order.end(), [](const TPartsProfile* a, const TPartsProfile* b) {
        return SortKey(a->node.fDistance) > SortKey(b->node.fDistance);
    });

    CCheat* cheat = CCheat::GetInstance();
    const float nearSq = SquaredSwitchValue(CheatId::VISIBLEFOGMIN);
    const float farSq = SquaredSwitchValue(CheatId::VISIBLEFOGMAX);
    const bool fading = !cheat->IsEnabled(CheatId::VISIBLEENTITY) && !cheat->IsEnabled(CheatId::TRANSPARENTFOG);

    // Without depth writes a translucent piece cannot hide one drawn after it.
    if (translucent)
        SetRenderState(D3DRS_ZWRITEENABLE, FALSE);

    CTextureManager* textures = CTextureManager::GetInstance();
    CPartsManager* parts = CPartsManager::GetInstance();
    for (const TPartsProfile* profile : order) {
        if (!textures->SetTexture(profile->strTexture))
            continue;
        D3DXCOLOR first;
        D3DXCOLOR second;
        CalcRoomLightColors(&first, &second, profile->fAlpha, profile->roomLight);
        // Only the first colour fades: it becomes the diffuse part of the material, which carries
        // the opacity of a lit piece.
        if (fading)
            first.a *= DistanceFade(profile->node.fDistance, nearSq, farSq);
        // A missing piece is passed over here without the message RenderProfiles would add.
        if (parts->GetPartsType(profile->node.wPartsId) != CParts::kDrawableType)
            continue;
        SetDeviceMaterial(first, second, profile->colour);
        CGeneral::GetInstance()->SetWorldTransform(profile->node.matWorld);
        parts->RenderParts(profile->node.wPartsId);
    }

    if (translucent)
        SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}
