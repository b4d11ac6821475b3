#include "app/CSceneGame_Play.h"

#include "core/CDoubleVector.h"
#include "core/CFloatRect.h"
#include "core/CTimeCounter.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMissionManager.h"
#include "platform/d3d/CD3DDeviceState.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CString.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "render/CDynamicModelManager.h"
#include "render/CFog.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CShadow.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "render/TTextFont.h"
#include "ui/CResultLineView.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Below this size a world step moves nothing.
constexpr float kMinWorldStep = 0.000125f;

// The render spans of the time counter; the frame loop keeps its own in the slots before.
constexpr int kSpanBeforeWorld = 3;
constexpr int kSpanObjectTree = 4;
constexpr int kSpanLightingGroups = 5;
constexpr int kSpanOpaqueGroups = 6;
constexpr int kSpanLatePasses = 7;
constexpr int kSpanOverlay = 8;

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

// The texture addressing of sampler 0: wrap/wrap for the world, mirror/mirror for billboards
// and the HUD, wrap/clamp for the backdrop.
void SetTextureAddress(IDirect3DDevice9* device, D3DTEXTUREADDRESS u, D3DTEXTUREADDRESS v)
{
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, u);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, v);
}

// The stage fog colour as the device takes it.
D3DCOLOR StageFogColour()
{
    const D3DXCOLOR fog = GetStageFogColor();
    return D3DCOLOR_ARGB(0xFF, ClampChannelByte(fog.r * 255.0f), ClampChannelByte(fog.g * 255.0f),
                         ClampChannelByte(fog.b * 255.0f));
}

void EnableStageFog()
{
    const CCheat* cheat = CCheat::GetInstance();
    CFog::GetInstance()->Enable(StageFogColour(), static_cast<float>(cheat->GetValue(CheatId::VISIBLEFOGMIN)),
                                static_cast<float>(cheat->GetValue(CheatId::VISIBLEFOGMAX)), D3DFOG_LINEAR, 1.0f);
}

// A text box over the whole screen (or the rectangle given), left aligned, with the
// HUD's line spacing and reading-font ratio.
void DrawHudText(const char* text, DWORD colour, float size, float left = 0.0f, float right = 1.0f,
                 float top = 0.0f, float bottom = 1.0f)
{
    const TTextFont box(left, right, top, bottom, text, TTextFont::ALIGN_LEFT, colour, size);
    const float lineSpacing = 0.1f;
    const float annotationRatio = 0.3f;
    CTextFont::GetInstance()->DrawTextBox(box, &lineSpacing, &annotationRatio);
}

// "Action TRUE\n  Jump FALSE\n..." for the 17 action slots.
CString BuildInputText()
{
    const char* held[ActionSlot::COUNT];
    for (int slot = 0; slot < ActionSlot::COUNT; ++slot)
        held[slot] = IsActionDown(static_cast<BYTE>(slot)) ? "TRUE" : "FALSE";
    CString text;
    text.Format("Action %s\n  Jump %s\n Shift %s\n VIew %s\n    Up %s\n  Down %s\n  Left %s\n Right %s\n"
                "  Menu %s\n Apply %s\nCancel %s\n  Disp %s\n Input %s\n SFull %s\n SSize %s\n QSave %s\n"
                " QLoad %s\n",
                held[0], held[1], held[2], held[3], held[4], held[5], held[6], held[7], held[8], held[9],
                held[10], held[11], held[12], held[13], held[14], held[15], held[16]);
    return text;
}

// The device states a screen quad depends on (every render state, texture stage 0 and
// sampler 0), so that the backdrop drawn late is drawn exactly as it would have been first.
class QuadStates {
public:
    void Read(IDirect3DDevice9* device)
    {
        for (DWORD i = 0; i < m_render.size(); ++i) {
            if (CD3DDeviceState::IsKnownRenderState(static_cast<D3DRENDERSTATETYPE>(i)))
                device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(i), &m_render[i]);
        }
        for (DWORD i = 0; i < m_stage.size(); ++i) {
            if (CD3DDeviceState::IsKnownStageState(static_cast<D3DTEXTURESTAGESTATETYPE>(i)))
                device->GetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(i), &m_stage[i]);
        }
        for (DWORD i = 0; i < m_sampler.size(); ++i) {
            if (CD3DDeviceState::IsKnownSamplerState(static_cast<D3DSAMPLERSTATETYPE>(i)))
                device->GetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(i), &m_sampler[i]);
        }
    }

    // Sets on the device every state in which these differ from `current` (what it holds).
    void ApplyOver(IDirect3DDevice9* device, const QuadStates& current) const
    {
        for (DWORD i = 0; i < m_render.size(); ++i) {
            if (m_render[i] != current.m_render[i])
                device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(i), m_render[i]);
        }
        for (DWORD i = 0; i < m_stage.size(); ++i) {
            if (m_stage[i] != current.m_stage[i])
                device->SetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(i), m_stage[i]);
        }
        for (DWORD i = 0; i < m_sampler.size(); ++i) {
            if (m_sampler[i] != current.m_sampler[i])
                device->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(i), m_sampler[i]);
        }
    }

private:
    std::array<DWORD, 256> m_render{};
    std::array<DWORD, 33> m_stage{};
    std::array<DWORD, 14> m_sampler{};
};

// Draws the backdrop with the states it had at the start of the world passes, then puts the
// device's states back as they were.
template <typename Draw>
void DrawWithStates(IDirect3DDevice9* device, const QuadStates& states, Draw draw)
{
    QuadStates current;
    current.Read(device);
    states.ApplyOver(device, current);
    draw();
    QuadStates after;
    after.Read(device);
    current.ApplyOver(device, after);
}

// True when a glow of the early billboard layer is waiting to be drawn.
bool HasEarlyBillboards(CBillboardManager* billboards)
{
    for (const TBillboardDesc& group : billboards->GetEarlyLayer()) {
        if (!group.billboards.empty())
            return true;
    }
    return false;
}

// True when a group of the opaque passes may leave an alpha below full on a pixel (its
// material's alpha, a texel of its texture, a vertex colour of a coloured piece): blended, such
// a pixel keeps part of what lay under it, which must be the backdrop. `checked` holds the
// coloured pieces already found opaque.
bool MayShowThrough(const CPartsRenderer::GroupArray& groups, std::vector<WORD>& checked)
{
    CTextureManager* textures = CTextureManager::GetInstance();
    const CPartsManager* pieces = CPartsManager::GetInstance();
    for (const TPartsDesc& group : groups) {
        if (!(group.fAlpha >= 1.0f) || textures->HasTranslucentTexels(group.strTexture))
            return true;
        for (const TPartsNode& node : group.instances) {
            const CParts* parts = node.nDraw != 0 ? pieces->GetPointerAt(node.wPartsId) : nullptr;
            // A lit piece takes its alpha from the material.
            if (parts == nullptr || parts->GetMode() == 0 ||
                std::find(checked.begin(), checked.end(), node.wPartsId) != checked.end())
                continue;
            const std::vector<GRADIENTVERTEX>& vertices = parts->GetVertices();
            // An emptied piece is built again as it is drawn: its colours are not known yet.
            if (vertices.empty())
                return true;
            for (const GRADIENTVERTEX& vertex : vertices) {
                if ((vertex.color >> 24) != 0xFF)
                    return true;
            }
            checked.push_back(node.wPartsId);
        }
    }
    return false;
}

// True when the passes drawn before the backdrop may show through anywhere.
bool OpaquePassesMayShowThrough(const CPartsRenderer* groups)
{
    std::vector<WORD> checked;
    for (const CPartsRenderer::GroupArray* list :
         {&groups->GetLitFieldGroups(), &groups->GetColoredFieldGroups(), &groups->GetFieldOpaqueGroups(),
          &groups->GetOpaqueGroups(), &groups->GetDirectionalGroups()}) {
        if (MayShowThrough(*list, checked))
            return true;
    }
    return false;
}

}  // namespace

CSceneGame_Play* CSceneGame_Play::GetInstance()
{
    static CSceneGame_Play instance;
    return &instance;
}

BOOL CSceneGame_Play::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nReserved;
        return TRUE;
    }
    int32_t reserved = 0;
    ar >> reserved;
    if (ar.IsFailed())
        return FALSE;
    m_nReserved = reserved;
    return TRUE;
}

void CSceneGame_Play::Render()
{
    if (CCheat::GetInstance()->IsEnabled(CheatId::MESSAGERECORD)) {
        CFramedMessage::GetInstance()->RenderMessageRecord();
        return;
    }
    RenderWorld();
    RenderHud();
    MarkFillPass(FillPass::End);
}

void CSceneGame_Play::RegisterVisible()
{
    CCompositeField::GetInstance()->Render();
}

void CSceneGame_Play::PassHiddenFrame()
{
    if (CCheat::GetInstance()->IsEnabled(CheatId::MESSAGERECORD))
        return;
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device)
        return;
    CBillboardManager::GetInstance()->PassUndrawnFrame();
    SetTextureAddress(device, D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR);
}

void CSceneGame_Play::RenderWorld()
{
    CTimeCounter* timing = CTimeCounter::GetInstance();
    timing->Lap(kSpanBeforeWorld);

    CGeneral* general = CGeneral::GetInstance();
    IDirect3DDevice9* device = general->GetDevice();
    if (device) {
        CCheat* cheat = CCheat::GetInstance();
        CPartsRenderer* groups = CPartsRenderer::GetInstance();
        CBillboardManager* billboards = CBillboardManager::GetInstance();
        CCompositeField* field = CCompositeField::GetInstance();
        CFog* fog = CFog::GetInstance();

        MarkFillPass(FillPass::Rest);
        general->SetDefaultRenderStates();

        // The backdrop is drawn with the states of this point wherever it is drawn.
        QuadStates backdropStates;
        SetTextureAddress(device, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP);
        if (m_bBackdropFirst) {
            MarkFillPass(FillPass::Backdrop);
            RenderBackdrop();
            MarkFillPass(FillPass::Rest);
        } else {
            backdropStates.Read(device);
        }
        SetTextureAddress(device, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);

        EnableStageFog();

        groups->RemoveAll();
        RegisterVisible();
        timing->Lap(kSpanObjectTree);

        // Most of the backdrop is covered by the opaque passes, so it is drawn after them,
        // where they left the depth buffer clear (it writes no depth, so the passes after it
        // see the same depth buffer).
        bool backdropPending = !m_bBackdropFirst;
        m_bBackdropBehind = backdropPending;
        auto drawBackdropBehind = [&] {
            MarkFillPass(FillPass::Backdrop);
            DrawWithStates(device, backdropStates, [this] { RenderBackdropBehind(); });
            MarkFillPass(FillPass::Rest);
            backdropPending = false;
        };
        // Unless a piece of those passes may be blended with what lies under it: then the
        // backdrop goes first over the whole screen, as nothing was drawn yet.
        const bool mayShowThrough =
            (backdropPending || !m_bOpaqueBlendAlways) && OpaquePassesMayShowThrough(groups);
        if (backdropPending && mayShowThrough) {
            MarkFillPass(FillPass::Backdrop);
            DrawWithStates(device, backdropStates, [this] { RenderBackdrop(); });
            MarkFillPass(FillPass::Rest);
            backdropPending = false;
            m_bBackdropBehind = FALSE;
        }

        // Every fragment of those passes then has full alpha: blending it keeps it as it is and
        // the alpha test lets it through, so both are left out while they draw (the early glows
        // between them blend as before).
        m_bOpaqueUnblended = !m_bOpaqueBlendAlways && !mayShowThrough;
        DWORD blendKept = TRUE;
        DWORD alphaTestKept = FALSE;
        device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blendKept);
        device->GetRenderState(D3DRS_ALPHATESTENABLE, &alphaTestKept);
        auto setUnblended = [&](bool unblended) {
            if (!m_bOpaqueUnblended)
                return;
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, unblended ? FALSE : blendKept);
            device->SetRenderState(D3DRS_ALPHATESTENABLE, unblended ? FALSE : alphaTestKept);
        };

        MarkFillPass(FillPass::Opaque);
        setUnblended(true);
        general->ApplyStageMaterial();
        groups->RenderByLightingMode();
        timing->Lap(kSpanLightingGroups);

        // The early glows go over the backdrop and are then covered by the later opaque
        // passes, which write no depth under them: with any glow to draw, the backdrop goes
        // in before them, behind the lighting groups only.
        const bool earlyGlows = HasEarlyBillboards(billboards);
        if (earlyGlows)
            setUnblended(false);
        if (backdropPending && earlyGlows) {
            drawBackdropBehind();
            MarkFillPass(FillPass::Opaque);
        }

        SetTextureAddress(device, D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR);
        billboards->RenderEarly();
        SetTextureAddress(device, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);

        if (earlyGlows)
            setUnblended(true);
        groups->RenderFieldOpaque();
        groups->RenderOpaque();
        groups->RenderDirectionalLit();
        setUnblended(false);
        MarkFillPass(FillPass::Rest);
        timing->Lap(kSpanOpaqueGroups);

        fog->Disable();
        if (backdropPending)
            drawBackdropBehind();

        if (cheat->IsEnabled(CheatId::VISIBLESHADOW) && cheat->GetValue(CheatId::VISIBLESHADOWLENGTH) > 0 &&
            cheat->GetValue(CheatId::VISIBLESHADOWALPHA) > 0) {
            CEntityManager::GetInstance()->BuildShadows();
            CShadow* shadow = CShadow::GetInstance();
            shadow->RenderVolumes();
            MarkFillPass(FillPass::Shade);
            shadow->RenderShade();
            MarkFillPass(FillPass::Rest);
        }

        const BOOL transparentFog = cheat->IsEnabled(CheatId::TRANSPARENTFOG);
        if (transparentFog)
            EnableStageFog();
        groups->RenderSorted();
        groups->RenderTranslucent();
        groups->RenderAdditive();
        if (transparentFog)
            fog->Disable();

        if (cheat->IsEnabled(CheatId::VISIBLECOLLISION))
            field->RenderCollisions();
        if (cheat->IsEnabled(CheatId::VISIBLEFUNCTIONAREA))
            field->RenderFunctionAreas();

        SetTextureAddress(device, D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR);
        billboards->RenderLate();
        SetTextureAddress(device, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
        CDynamicModelManager::GetInstance()->Render();
        SetTextureAddress(device, D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR);
        billboards->RenderLast();
        SetTextureAddress(device, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);

        if (cheat->IsEnabled(CheatId::CAMERAVISIBLEPATH)) {
            const CCamera* camera = CCamera::GetInstance();
            camera->RenderPaths();
            camera->RenderLookAtBox();
        }

        timing->Lap(kSpanLatePasses);

        // Under water: the eye inside the function area of an object of a water kind tints
        // the whole picture.
        const CDoubleVector eye = CCamera::GetInstance()->GetEye();
        std::vector<CObjParts*> hits;
        field->CollectAreaHits(eye, eye, &hits);
        for (const CObjParts* object : hits) {
            if (object && object->GetAreaType() != 0) {
                CTextureManager* textures = CTextureManager::GetInstance();
                if (textures->SetTexture("water.dds"))
                    textures->DrawScreenRectUV(0, 0, 0, 0, CFloatRect(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0xFFFFFF);
                break;
            }
        }
    }

    timing->Lap(kSpanOverlay);
}

CSceneGame_Play::BackdropView CSceneGame_Play::CalcBackdropView(const CDoubleVector& eye,
                                                                const CDoubleVector& lookAt, int viewAngle,
                                                                int screenWidth, int screenHeight)
{
    const double k = SafeDivide(100.0, static_cast<double>(viewAngle));
    const CDoubleVector d = lookAt - eye;

    double heading = GetAngle2D(d.x, d.z) * kDegreesPerRadian + 180.0;
    if (heading < 0.0)
        heading += 360.0;
    const double pitch = -GetAngle2D(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kDegreesPerRadian;

    BackdropView view;
    const double turns = heading / 360.0;
    view.uCentre = static_cast<float>(turns - std::floor(turns));
    const double vCentre = SafeDivide(pitch, 360.0 * k) + 0.5;
    view.vCentre = static_cast<float>(vCentre > 1.0 ? 1.0 : vCentre);
    view.halfU = static_cast<float>(SafeDivide(static_cast<double>(screenHeight), static_cast<double>(screenWidth)) *
                                    k * 0.5);
    view.halfV = static_cast<float>(k * 0.5);
    return view;
}

BOOL CSceneGame_Play::BindBackdrop(CFloatRect& uv) const
{
    if (!CTextureManager::GetInstance()->SetTexture(CSceneManager::GetInstance()->GetWallpaper()))
        return FALSE;
    const CGeneral* general = CGeneral::GetInstance();
    const CCamera* camera = CCamera::GetInstance();
    const BackdropView view =
        CalcBackdropView(camera->GetEye(), camera->GetLookAt(), CCheat::GetInstance()->GetValue(CheatId::WALLPAPERVIEWANGLE),
                         general->GetScreenWidth(), general->GetScreenHeight());
    uv = CFloatRect(view.uCentre - view.halfU, view.uCentre + view.halfU, view.vCentre - view.halfV,
                    view.vCentre + view.halfV);
    return TRUE;
}

void CSceneGame_Play::RenderBackdrop()
{
    CFloatRect uv;
    if (BindBackdrop(uv))
        CTextureManager::GetInstance()->DrawScreenRectUV(0, 0, 0, 0, uv, 1.0f, 0xFFFFFF);
}

void CSceneGame_Play::RenderBackdropBehind()
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    CFloatRect uv;
    if (!device || !BindBackdrop(uv))
        return;
    // The quad of RenderBackdrop (white, full opacity, over the whole back buffer), at depth
    // 1: it passes only where the depth buffer still holds its cleared value.
    const D3DSURFACE_DESC* backBuffer = CGeneral::GetInstance()->GetBackBufferDesc();
    const float width = backBuffer ? static_cast<float>(backBuffer->Width) : 0.0f;
    const float height = backBuffer ? static_cast<float>(backBuffer->Height) : 0.0f;
    const DWORD grey = CTextureManager::ScreenGammaChannel(0xFF);
    const D3DCOLOR colour = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
    struct ScreenVertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
    };
    const ScreenVertex vertices[4] = {
        {0.0f, 0.0f, 1.0f, 1.0f, colour, uv.left, uv.top},
        {width, 0.0f, 1.0f, 1.0f, colour, uv.right, uv.top},
        {width, height, 1.0f, 1.0f, colour, uv.right, uv.bottom},
        {0.0f, height, 1.0f, 1.0f, colour, uv.left, uv.bottom},
    };
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // A wallpaper of full alpha comes out the same unblended and untested, and the software
    // rasteriser then drops the covered pixels before shading them.
    const bool unblended =
        !m_bOpaqueBlendAlways &&
        !CTextureManager::GetInstance()->HasTranslucentTexels(CSceneManager::GetInstance()->GetWallpaper());
    DWORD blendKept = TRUE;
    DWORD alphaTestKept = FALSE;
    if (unblended) {
        device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blendKept);
        device->GetRenderState(D3DRS_ALPHATESTENABLE, &alphaTestKept);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    }
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(ScreenVertex));
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    if (unblended) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, blendKept);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, alphaTestKept);
    }
}

void CSceneGame_Play::RenderHud()
{
    CGeneral* general = CGeneral::GetInstance();
    CCheat* cheat = CCheat::GetInstance();
    CEntityManager* entities = CEntityManager::GetInstance();

    if (IDirect3DDevice9* device = general->GetDevice())
        SetTextureAddress(device, D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR);

    if (const CScene* scene = CSceneManager::GetInstance()->GetScene())
        CResultLineView::Draw(*scene);
    CFramedMessage::GetInstance()->Render();

    if (cheat->IsEnabled(CheatId::VISIBLEPLAYERSTATUS)) {
        if (CEntity* player = entities->FindEntity(entities->GetPlayerName()))
            player->DrawPlayerHpGauge();
    }
    if (cheat->IsEnabled(CheatId::COCKPITVIEW))
        entities->DrawHpGauges();
    if (cheat->IsEnabled(CheatId::VISIBLEINDICATOR))
        entities->DrawIndicators();

    // The report lines stay until their time of play is up (FrameMove).
    if (DrawsMessageLines())
        general->DrawMessages();

    if (cheat->IsEnabled(CheatId::VISIBLEPROFILE)) {
        if (const CEntity* target = entities->FindEntity(cheat->GetProfileTarget()))
            DrawHudText(target->GetDebugText(), 0xFF8080, 0.04f);
    }
    if (cheat->IsEnabled(CheatId::VISIBLEINPUT))
        DrawHudText(BuildInputText(), 0xFFFF, 0.04f);
    if (cheat->IsEnabled(CheatId::VISIBLEVERSION)) {
        CString version;
        version.Format("ver:%s", CGeneral::GetBuildDate().GetString());
        DrawHudText(version, 0xFFFFFF, 0.03f, 0.0f, 0.25f, 0.97f, 1.0f);
    }
}

int CSceneGame_Play::FrameMove(float step)
{
    // Only play counts against the report lines: behind a menu, a loader or the console
    // they wait, so a line is never gone before it could be read.
    CGeneral::GetInstance()->AgeMessages(step);

    CCheat* cheat = CCheat::GetInstance();
    if (cheat->IsEnabled(CheatId::MESSAGERECORD)) {
        CFramedMessage::GetInstance()->FrameMoveMessageRecord(step);
        return 0;
    }

    // The world may stand still while the camera, the missions and the messages go on.
    const float world = cheat->IsEnabled(CheatId::WORLDSTOP) ? 0.0f : step;

    // A still world keeps what its static groups registered earlier.
    CPartsRenderer* groups = CPartsRenderer::GetInstance();
    if (world > 0.0f) {
        groups->RemoveAll();
    } else if (world == 0.0f) {
        groups->RemoveSortedAndStatic();
        groups->RemoveAdditive();
    }

    CCamera* camera = CCamera::GetInstance();
    if (std::fabs(world) >= kMinWorldStep) {
        const float distance = static_cast<float>(cheat->GetValue(CheatId::VISIBLEDISTANCE));
        CCompositeField::GetInstance()->FrameMoveObjects(camera->GetEye(), distance, world);
        CEntityManager::GetInstance()->FrameMove(cheat->IsEnabled(CheatId::STATISTIC) ? world : 0.0f);
        CBillboardManager::GetInstance()->FrameMove(world);
    }

    if (!cheat->IsEnabled(CheatId::MANUALCAMERA))
        camera->UpdateTarget(step);
    camera->FrameMove(step);

    CTextureManager::GetInstance()->FrameMove(world);
    CPartsManager::GetInstance()->FrameMove(world);
    CDynamicModelManager::GetInstance()->RemoveUnused();

    CMissionManager* stage = CMissionManager::GetStageInstance();
    stage->CheckAllConditions(step);
    stage->RunAllEvents(step);
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    scenario->CheckAllConditions(step);
    scenario->RunAllEvents(step);

    CFramedMessage::GetInstance()->FrameMove(step);
    return 0;
}
