/*
 * Keeps billboards in three layers, each a list of groups that share texture, piece, depth test
 * and blending, so that those are set once for a group and not for each billboard. The Add methods
 * create a billboard with default phases and return it for the caller to set up. Rendering may
 * mark billboards dead, but only FrameMove and RemoveAll take them out.
 */
#include "render/CBillboardManager.h"

#include "engine/CGeneral.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"

#include "platform/d3d/IDirect3DDevice9.h"

#include <cstring>

namespace {

constexpr const char* kDefaultPiece = "_a_panel:";

void RenderGroup(TBillboardDesc& group, CParts* parts)
{
    for (auto& billboard : group.billboards)
        billboard->Render(parts);
}

} // namespace

CBillboardManager::~CBillboardManager() = default;

CBillboardBase* CBillboardManager::AddEarly(const char* texture, int depthTest, int additive,
                                            float /*unused*/, const char* piece)
{
    return AddBillboard(m_early, texture, depthTest, additive, piece);
}

CBillboardBase* CBillboardManager::AddLate(const char* texture, int depthTest, int additive,
                                           float /*unused*/, const char* piece)
{
    return AddBillboard(m_late, texture, depthTest, additive, piece);
}

CBillboardBase* CBillboardManager::AddLast(const char* texture, int depthTest, int additive,
                                           float /*unused*/, const char* piece)
{
    return AddBillboard(m_last, texture, depthTest, additive, piece);
}

// The returned pointer is borrowed: the group owns the billboard. It stays valid while groups grow
// or move, as each billboard is a separate allocation, but ends when FrameMove erases the dead
// billboard or RemoveAll clears the layers.
CBillboardBase* CBillboardManager::AddBillboard(Layer& layer, const char* texture, int depthTest,
                                                int additive, const char* piece)
{
    const char* textureName = texture ? texture : "";
    const char* pieceName = piece ? piece : kDefaultPiece;
    auto billboard = std::make_unique<CBillboardBase>();
    CBillboardBase* added = billboard.get();
    for (TBillboardDesc& group : layer) {
        // The flags are compared as numbers, so depth tests 1 and 2 make separate groups although
        // RenderLayer only tells zero from non-zero.
        if (group.nDepthTest == depthTest && group.nAdditive == additive &&
            std::strcmp(group.strTexture, textureName) == 0 &&
            std::strcmp(group.strParts, pieceName) == 0) {
            group.billboards.push_back(std::move(billboard));
            return added;
        }
    }
    TBillboardDesc group;
    group.strTexture = textureName;
    group.strParts = pieceName;
    group.nDepthTest = depthTest;
    group.nAdditive = additive;
    group.billboards.push_back(std::move(billboard));
    layer.push_back(std::move(group));
    return added;
}

void CBillboardManager::RenderEarly()
{
    RenderLayer(m_early);
}

void CBillboardManager::RenderLate()
{
    RenderLayer(m_late);
}

void CBillboardManager::RenderLast()
{
    RenderLayer(m_last);
}

void CBillboardManager::RenderLayer(Layer& layer)
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    // Draw-once billboards stay alive on this path; PassUndrawnFrame is the call that ends them
    // when a frame goes undrawn.
    if (!device)
        return;
    CTextureManager* textures = CTextureManager::GetInstance();
    CPartsManager* pieces = CPartsManager::GetInstance();

    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    for (TBillboardDesc& group : layer) {
        if (!textures->SetTexture(group.strTexture)) {
            // Not drawn, but a draw-once billboard has had its frame all the same: otherwise
            // a glow added every frame with a missing texture would pile up for ever.
            for (auto& billboard : group.billboards) {
                if (billboard->bDrawOnce)
                    billboard->bAlive = FALSE;
            }
            continue;
        }
        // A null piece is accepted: Render then draws nothing but still ends draw-once billboards.
        CParts* parts = pieces->FindParts(group.strParts);
        // Switched back on after the group, so the next one starts with the depth test enabled.
        if (group.nDepthTest == 0)
            device->SetRenderState(D3DRS_ZENABLE, FALSE);
        if (group.nAdditive) {
            device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
            // With a destination factor of one the group adds to what is already on the screen.
            // The normal factor returns right after it, for the groups that follow.
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            RenderGroup(group, parts);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        } else {
            RenderGroup(group, parts);
        }
        if (group.nDepthTest == 0)
            device->SetRenderState(D3DRS_ZENABLE, TRUE);
    }
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

// Stands in for the three render calls when a frame is skipped. Draw-once billboards are marked
// dead for the next FrameMove to erase; timed ones are untouched. Without this, effects added
// every frame would pile up while nothing is drawn.
void CBillboardManager::PassUndrawnFrame()
{
    for (Layer* layer : {&m_early, &m_late, &m_last}) {
        for (TBillboardDesc& group : *layer) {
            for (auto& billboard : group.billboards) {
                if (billboard->bDrawOnce)
                    billboard->bAlive = FALSE;
            }
        }
    }
}

BOOL CBillboardManager::FrameMove(float dt)
{
    UpdateLayer(m_last, dt);
    UpdateLayer(m_late, dt);
    UpdateLayer(m_early, dt);
    return TRUE;
}

void CBillboardManager::UpdateLayer(Layer& layer, float dt)
{
    for (TBillboardDesc& group : layer) {
        // Erasing yields the next element, so the iterator advances by itself only past a living
        // billboard. A group left empty stays in the layer, keeping its place in the drawing order
        // for later billboards of the same kind.
        for (auto it = group.billboards.begin(); it != group.billboards.end();) {
            (*it)->Update(dt);
            if (!(*it)->bAlive)
                it = group.billboards.erase(it);
            else
                ++it;
        }
    }
}

// Destroys the billboards and their groups, whatever phase they are in; pointers from the Add
// methods are invalid afterwards.
void CBillboardManager::RemoveAll()
{
    m_last.clear();
    m_late.clear();
    m_early.clear();
}
