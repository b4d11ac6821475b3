// The play part's drawing on the recording device: the world passes compared call by call
// with hand-written goldens for a few switch combinations, the backdrop panorama, the time
// spans, the HUD's switches and the report lines shown for one frame.

#include "app/CSceneGame_Play.h"

#include "app/CSceneGame.h"
#include "core/CDoubleVector.h"
#include "core/CTimeCounter.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "entity/CEntity.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "platform/mfc/CStringArray.h"
#include "platform/window/ClockForTests.h"
#include "render/CCamera.h"
#include "render/CFieldLoader.h"
#include "render/CLightManager.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CRoomLight.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "render/ITextGlyphBackend.h"
#include "render/TPartsNode.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "ui/CResultLineView.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CFurniture.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

GRADIENTVERTEX Vertex(float x, float y, float z, DWORD colour = 0xFFFFFFFF)
{
    GRADIENTVERTEX v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.ny = 1.0f;
    v.color = colour;
    return v;
}

const D3DXCOLOR kNoColour(0.0f, 0.0f, 0.0f, 0.0f);

// An instance of a piece at (x, 0, 0) with a texture and a squared eye distance.
TPartsNode Node(WORD id, float x, const char* texture, float distance = 0.0f)
{
    TPartsNode n;
    n.wPartsId = id;
    D3DXMatrixTranslation(&n.matWorld, x, 0.0f, 0.0f);
    n.strTextureName = texture;
    n.fDistance = distance;
    return n;
}

// The play part with the object tree's registration replaced by the test's own instances.
class TestPlay : public CSceneGame_Play {
public:
    std::function<void()> registerScene;

protected:
    void RegisterVisible() override
    {
        CSceneGame_Play::RegisterVisible();
        if (registerScene)
            registerScene();
    }
};

// Records what the text font draws.
class RecordingGlyphs : public ITextGlyphBackend {
public:
    BOOL Begin() override { return TRUE; }
    void End() override {}
    void SelectFont(CLogFont&) override {}
    void SetTextColor(COLORREF color) override { colours.push_back(color); }
    SIZE Measure(const char*, int length) override { return SIZE{4 * length, 8}; }
    void Draw(int, int, const char* bytes, int length) override { drawn.append(bytes, length); }
    void DrawInRect(const RECT&, const char* text, int length) override { drawn.append(text, length); }

    void Forget()
    {
        drawn.clear();
        colours.clear();
    }

    std::string drawn;
    std::vector<COLORREF> colours;
};

std::string WithoutBlanks(const std::string& text)
{
    std::string out;
    for (char ch : text)
        if (ch != ' ' && ch != '\n')
            out += ch;
    return out;
}

// An entity drawn like a living: its model through a part list, so that the collision-box
// view joins it. `hp` sets the maximum and the current hit points.
class BoxEntity : public CEntity {
public:
    BoxEntity(const char* name, const CDoubleVector& world, const char* model, float hp = 50.0f)
    {
        SetName(name);
        SetFixedPosition(world * 4096.0);
        m_strModelName = model;
        m_strTextureName = "a.bmp";
        CStringArray tokens;
        tokens.Add("[HPType]");
        CString value;
        value.Format("%g", hp);
        tokens.Add(value);
        LoadText(0, tokens);
    }
    void Render() override
    {
        TPartsNode node;
        node.strPartsName = m_strModelName;
        node.wPartsId = CPartsManager::GetInstance()->GetPartsId(m_strModelName);
        node.strTextureName = m_strTextureName;
        GetWorldMatrix(&node.matWorld);
        RenderParts(TPartsNodeList{node}, 1.0f, &m_roomLight, D3DXCOLOR(0.0f, 0.0f, 0.0f, 0.0f));
    }
};

class PlayRenderPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string root = ProgramFolderEnvironment::Folder();
        for (const char* name : {"a.bmp", "b.bmp", "sky.bmp", "solid_white.bmp"})
            Touch(root + "/__common/texture/" + name, SolidBitmap(2, 2, 0x808080));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("play");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        general->SetScreenWidth(640);
        general->SetScreenHeight(480);
        CSceneManager::GetInstance()->SetWallpaper("sky.bmp");
        // The scene manager starts the model loader when it is made: it empties the parts and
        // names the missing model list whenever it runs, so it has run before the scene is built.
        CSceneManager::GetInstance()->WaitForLoaders();

        CCheat* cheat = CCheat::GetInstance();
        for (int id : {CheatId::VISIBLEGAMMA, CheatId::VISIBLEMAXEMISSIVE, CheatId::VISIBLEENTITY,
                       CheatId::TRANSPARENTFOG, CheatId::VISIBLESHADOW, CheatId::VISIBLECOLLISION,
                       CheatId::VISIBLEFUNCTIONAREA, CheatId::CAMERAVISIBLEPATH, CheatId::MESSAGERECORD,
                       CheatId::VISIBLEPLAYERSTATUS, CheatId::COCKPITVIEW, CheatId::VISIBLEINDICATOR,
                       CheatId::VISIBLEPROFILE, CheatId::VISIBLEINPUT, CheatId::VISIBLEVERSION})
            cheat->SetEnabled(id, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEFOG, TRUE);
        cheat->SetEnabled(CheatId::CULLING, TRUE);
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        cheat->SetValue(CheatId::WORLDSCALE, 2);
        cheat->SetValue(CheatId::VISIBLEFOGMIN, 10);
        cheat->SetValue(CheatId::VISIBLEFOGMAX, 20);
        cheat->SetValue(CheatId::VISIBLEAMBIENT, 100);
        cheat->SetValue(CheatId::WALLPAPERVIEWANGLE, 300);
        for (int id : {CheatId::STAGEDIRLIGHTR, CheatId::STAGEDIRLIGHTG, CheatId::STAGEDIRLIGHTB})
            cheat->SetValue(id, 100);
        for (int id : {CheatId::STAGEDIFFUSER, CheatId::STAGEDIFFUSEG, CheatId::STAGEDIFFUSEB})
            cheat->SetValue(id, 50);
        for (int id : {CheatId::STAGEAMBIENTR, CheatId::STAGEAMBIENTG, CheatId::STAGEAMBIENTB})
            cheat->SetValue(id, 25);
        // A blue fog.
        cheat->SetValue(CheatId::STAGEFOGR, 0);
        cheat->SetValue(CheatId::STAGEFOGG, 0);
        cheat->SetValue(CheatId::STAGEFOGB, 100);

        CCamera* camera = CCamera::GetInstance();
        camera->Reset();
        camera->SetLookAt(CDoubleVector(1.0, 2.0, 3.0));
        camera->SetEye(CDoubleVector(1.0, 2.0, 0.0));

        BuildScene();
        // Whatever the first use of the managers reported.
        general->RemoveAllMessages();
    }

    void TearDown() override
    {
        ResetGameSingletons();
        DropScene();
        CGeneral::GetInstance()->RemoveAllMessages();
        CCheat* cheat = CCheat::GetInstance();
        for (int id : {CheatId::TRANSPARENTFOG, CheatId::VISIBLESHADOW, CheatId::VISIBLECOLLISION,
                       CheatId::VISIBLEFUNCTIONAREA, CheatId::CAMERAVISIBLEPATH, CheatId::MESSAGERECORD,
                       CheatId::VISIBLEPROFILE, CheatId::VISIBLEINPUT, CheatId::VISIBLEVERSION})
            cheat->SetEnabled(id, FALSE);
    }

    // A fresh device with the textures loaded (tex#1 a.bmp, tex#2 b.bmp, tex#3 sky.bmp,
    // tex#4 solid_white.bmp) and three pieces: a lit triangle (id 0), a vertex-coloured quad
    // of two triangles (id 1) and the look-at box marker (id 2, one triangle).
    void BuildScene()
    {
        m_device = new AnnotatingDevice;
        m_device->SetRangeFog(false);
        m_device->SetAlphaCompareGreaterEqual(false);
        CGeneral::GetInstance()->SetDevice(m_device);
        CGeneral::GetInstance()->SetCaps(nullptr);
        m_backBuffer.Width = 640;
        m_backBuffer.Height = 480;
        CGeneral::GetInstance()->SetBackBufferDesc(&m_backBuffer);
        Textures()->RemoveAll();
        for (const char* name : {"a.bmp", "b.bmp", "sky.bmp", "solid_white.bmp"})
            ASSERT_NE(Textures()->GetTexture(Textures()->GetTextureId(name)), nullptr);
        Textures()->SetTextureById(-1);

        Parts()->RemoveAll();
        const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
        const D3DXVECTOR3 one(1.0f, 1.0f, 1.0f);
        m_tri = Parts()->AddMeshParts("test:tri", {Vertex(0, 0, 0), Vertex(0, 0, 1), Vertex(1, 0, 0)}, zero, one);
        m_quad = Parts()->AddMeshParts("test:quad",
                                       {Vertex(0, 0, 0, 0xFFFF0000), Vertex(0, 0, 1), Vertex(1, 0, 0),
                                        Vertex(1, 0, 0), Vertex(0, 0, 1), Vertex(1, 0, 1, 0xFF0000FF)},
                                       zero, one);
        Parts()->GetPointerAt(m_quad)->SetMode(1);
        Parts()->GetPointerAt(m_quad)->CreateBuffer();
        Parts()->AddMeshParts("_a_box:", {Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(1, 0, 0)}, zero, one);

        Renderer()->RemoveAll();
        CLightManager::GetInstance()->Reset();
        m_device->Forget();
    }

    void DropScene()
    {
        Renderer()->RemoveAll();
        Parts()->RemoveAll();
        Textures()->RemoveAll();
        CLightManager::GetInstance()->Reset();
        CGeneral::GetInstance()->SetDevice(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        m_device->Release();
        m_device = nullptr;
    }

    static CPartsRenderer* Renderer() { return CPartsRenderer::GetInstance(); }
    static CPartsManager* Parts() { return CPartsManager::GetInstance(); }
    static CTextureManager* Textures() { return CTextureManager::GetInstance(); }

    // Two field groups (a.bmp with two instances, b.bmp), a vertex-coloured field piece and
    // a sorted pair registered near first.
    void RegisterScene() const
    {
        CPartsRenderer* r = Renderer();
        r->AddFieldOpaque(Node(m_tri, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
        r->AddFieldOpaque(Node(m_tri, 2.0f, "b.bmp"), 1.0f, nullptr, kNoColour);
        r->AddFieldOpaque(Node(m_tri, 3.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
        r->AddByLightingMode(Node(m_quad, 8.0f, "b.bmp"), 1.0f, nullptr, kNoColour);
        r->AddSorted(Node(m_tri, 10.0f, "a.bmp", 99.0f), 1.0f, nullptr, kNoColour);
        r->AddSorted(Node(m_tri, 20.0f, "b.bmp", 250.0f), 1.0f, nullptr, kNoColour);
    }

    AnnotatingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_backBuffer{};
    WORD m_tri = 0;
    WORD m_quad = 0;
};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

void ExpectTrace(const std::vector<std::string>& trace, const std::vector<std::string>& golden)
{
    EXPECT_EQ(trace, golden);
    if (trace != golden) {
        for (size_t i = 0; i < trace.size() || i < golden.size(); ++i) {
            const std::string got = i < trace.size() ? trace[i] : "(none)";
            const std::string want = i < golden.size() ? golden[i] : "(none)";
            if (got != want)
                ADD_FAILURE() << "line " << i << ": got \"" << got << "\", want \"" << want << "\"";
        }
    }
}

// --- The world passes.

TEST_F(PlayRenderPassTest, WorldPassesMatchCallByCall)
{
    const std::vector<std::string> defaults = {
        "SetTextureStageState 0 COLOROP MODULATE",
        "SetTextureStageState 0 COLORARG1 TEXTURE",
        "SetTextureStageState 0 COLORARG2 DIFFUSE",
        "SetRenderState ALPHABLENDENABLE 1",
        "SetRenderState SRCBLEND SRCALPHA",
        "SetRenderState DESTBLEND INVSRCALPHA",
        "SetTextureStageState 0 ALPHAOP MODULATE",
        "SetTextureStageState 0 ALPHAARG1 DIFFUSE",
        "SetTextureStageState 0 ALPHAARG2 TEXTURE",
        "SetSamplerState 0 MINFILTER LINEAR",
        "SetSamplerState 0 MAGFILTER LINEAR",
        "SetRenderState FILLMODE SOLID",
        "SetRenderState CULLMODE CCW",
        "SetRenderState DITHERENABLE 0",
        "SetRenderState SPECULARENABLE 0",
        "SetRenderState ZENABLE 1",
        "SetRenderState AMBIENT 0x00404040",
        "SetSamplerState 0 MAGFILTER LINEAR",
        "SetSamplerState 0 MINFILTER LINEAR",
        "SetSamplerState 0 MIPFILTER LINEAR",
        "SetRenderState LIGHTING 1",
        "LightEnable 0 0",
        "LightEnable 1 0",
        "LightEnable 2 0",
        "LightEnable 3 0",
        "SetRenderState NORMALIZENORMALS 1",
        "SetTransform VIEW",
        "SetTransform PROJECTION",
        "SetRenderState FOGENABLE 0",
    };
    const std::vector<std::string> wrap = {"SetSamplerState 0 ADDRESSU WRAP", "SetSamplerState 0 ADDRESSV WRAP"};
    const std::vector<std::string> mirror = {"SetSamplerState 0 ADDRESSU MIRROR",
                                             "SetSamplerState 0 ADDRESSV MIRROR"};
    // A billboard layer without groups still sets its blend and depth states.
    const std::vector<std::string> emptyLayer = {"SetRenderState DESTBLEND INVSRCALPHA", "SetRenderState ZWRITEENABLE 0",
                                                 "SetRenderState ZENABLE 1", "SetRenderState ZWRITEENABLE 1"};
    const std::vector<std::string> screenQuad = {"SetRenderState ZENABLE 0", "SetFVF XYZRHW|DIFFUSE|TEX1",
                                                 "DrawPrimitiveUP TRIANGLEFAN 2 28", "SetRenderState ZENABLE 1"};
    // Where the panorama used to be drawn first only its sampler settings are made (the
    // states of that point are kept for it).
    const std::vector<std::string> backdropPlace = Join({{"SetSamplerState 0 ADDRESSU WRAP",
                                                          "SetSamplerState 0 ADDRESSV CLAMP"},
                                                         wrap});
    // After the opaque passes the panorama is drawn with the states of that point (the fog's
    // values of the frame's start, the texture clamped vertically) at depth 1 behind them,
    // and the states are put back.
    auto backdropBehind = [](bool fogged) {
        std::vector<std::string> lines;
        if (fogged)
            lines = {"SetRenderState FOGCOLOR 0x00000000", "SetRenderState FOGSTART 0", "SetRenderState FOGEND 1",
                     "SetRenderState FOGVERTEXMODE NONE"};
        // The wallpaper has full alpha everywhere: drawn unblended and untested.
        lines.insert(lines.end(), {"SetSamplerState 0 ADDRESSV CLAMP", "SetTexture 0 tex#3", "SetRenderState ZENABLE 1",
                                   "SetRenderState ZFUNC LESSEQUAL", "SetRenderState ZWRITEENABLE 0",
                                   "SetRenderState ALPHABLENDENABLE 0", "SetRenderState ALPHATESTENABLE 0",
                                   "SetFVF XYZRHW|DIFFUSE|TEX1", "DrawPrimitiveUP TRIANGLEFAN 2 28",
                                   "SetRenderState ZWRITEENABLE 1", "SetRenderState ALPHABLENDENABLE 1",
                                   "SetRenderState ALPHATESTENABLE 0"});
        if (fogged)
            lines.insert(lines.end(), {"SetRenderState FOGCOLOR 0xFF0000FF", "SetRenderState FOGSTART 20",
                                       "SetRenderState FOGEND 40", "SetRenderState FOGVERTEXMODE LINEAR"});
        lines.push_back("SetSamplerState 0 ADDRESSV WRAP");
        return lines;
    };
    // The sorted pass binds b.bmp again after the panorama's texture.
    const std::vector<std::string> rebind = {"SetTexture 0 tex#2"};
    // Blue stage fog from 10 to 20 world units at world scale 2.
    const std::vector<std::string> fogOn = {
        "SetRenderState FOGENABLE 1", "SetRenderState FOGCOLOR 0xFF0000FF", "SetRenderState FOGVERTEXMODE LINEAR",
        "SetRenderState FOGSTART 20", "SetRenderState FOGEND 40"};
    const std::vector<std::string> fogOff = {"SetRenderState FOGENABLE 0"};

    const std::string lit = "SetStreamSource 0 vb#5 0 32";
    const std::string litFvf = "SetFVF XYZ|NORMAL|TEX1";
    const std::string coloured = "SetStreamSource 0 vb#7 0 36";
    const std::string colouredFvf = "SetFVF XYZ|NORMAL|DIFFUSE|TEX1";
    const std::string oneTriangle = "DrawPrimitive TRIANGLELIST 0 1";
    const std::string twoTriangles = "DrawPrimitive TRIANGLELIST 0 2";
    const std::string stageLit = "SetMaterial d(1,1,1,1) a(0.25,0.25,0.25,1) e(0,0,0,1)";

    const std::vector<std::string> opaque = {
        // every alpha of these passes is full: no blending, no alpha test while they draw
        "SetRenderState ALPHABLENDENABLE 0", "SetRenderState ALPHATESTENABLE 0",
        // the stage material, then the vertex-coloured field piece unlit
        "SetMaterial d(0.5,0.5,0.5,1) a(0.25,0.25,0.25,1) e(0,0,0,0)",
        "SetRenderState LIGHTING 0",
        "SetTexture 0 tex#2", stageLit, "SetTransform WORLD @(16,0,0)", coloured, colouredFvf, twoTriangles,
        "SetRenderState LIGHTING 1",
        // the early billboard layer (no groups) under mirrored addressing
        mirror[0], mirror[1], emptyLayer[0], emptyLayer[1], emptyLayer[2], emptyLayer[3], wrap[0], wrap[1],
        // field groups: a.bmp with both instances, then b.bmp
        "SetTexture 0 tex#1", stageLit,
        "SetTransform WORLD @(2,0,0)", lit, litFvf, oneTriangle,
        "SetTransform WORLD @(6,0,0)", lit, litFvf, oneTriangle,
        "SetTexture 0 tex#2", stageLit, "SetTransform WORLD @(4,0,0)", lit, litFvf, oneTriangle,
        // no directional groups: the stage lights are applied again
        "SetRenderState LIGHTING 1", "LightEnable 0 0", "LightEnable 1 0", "LightEnable 2 0", "LightEnable 3 0",
        "SetRenderState ALPHABLENDENABLE 1", "SetRenderState ALPHATESTENABLE 0",
    };
    // The sorted pair farthest first (b.bmp is still bound), the far one half faded unless
    // the fog covers the ordered passes; then no translucent and no additive instances.
    auto ordered = [&](const char* farDiffuse) {
        return std::vector<std::string>{
            std::string("SetMaterial ") + farDiffuse + " a(0.25,0.25,0.25,1) e(0,0,0,1)",
            "SetTransform WORLD @(40,0,0)", lit, litFvf, oneTriangle,
            "SetTexture 0 tex#1", stageLit, "SetTransform WORLD @(20,0,0)", lit, litFvf, oneTriangle,
            "SetRenderState ZWRITEENABLE 0", "SetRenderState DESTBLEND ONE",
            "SetMaterial d(0,0,0,1) a(1,1,1,1) e(0,0,0,1)",
            "SetRenderState DESTBLEND INVSRCALPHA", "SetRenderState ZWRITEENABLE 1",
        };
    };
    // The late and last billboard layers (empty: only their states) and the dynamic-model pass
    // between them: no models, only its states.
    const std::vector<std::string> dynamicModels = {
        "SetRenderState ZWRITEENABLE 0", "SetRenderState ZENABLE 1", "SetRenderState DESTBLEND ONE",
        "SetMaterial d(1,1,1,1) a(1,1,1,1) e(1,1,1,1)", litFvf, "SetRenderState ZWRITEENABLE 1",
        "SetRenderState ZENABLE 1", "SetRenderState DESTBLEND INVSRCALPHA",
    };
    const std::vector<std::string> late = Join({mirror, emptyLayer, wrap, dynamicModels, mirror, emptyLayer, wrap});
    // The stencil pass on a device without two-sided stencil (no entity casts a volume
    // here), then the shade's states without its quad: nothing was counted.
    const std::vector<std::string> shadowPass = {
        "SetTexture 0 tex#4", "SetTransform WORLD @(0,0,0)",
        "SetRenderState ZWRITEENABLE 0", "SetRenderState STENCILENABLE 1", "SetRenderState SHADEMODE FLAT",
        "SetRenderState STENCILFUNC ALWAYS", "SetRenderState STENCILZFAIL KEEP", "SetRenderState STENCILFAIL KEEP",
        "SetRenderState STENCILREF 1", "SetRenderState STENCILMASK 0xFFFFFFFF",
        "SetRenderState STENCILWRITEMASK 0xFFFFFFFF", "SetRenderState STENCILPASS INCR",
        "SetRenderState ALPHABLENDENABLE 1", "SetRenderState SRCBLEND ZERO", "SetRenderState DESTBLEND ONE",
        "SetFVF XYZ", "SetRenderState CULLMODE CW", "SetRenderState STENCILPASS DECR",
        "SetRenderState SHADEMODE GOURAUD", "SetRenderState CULLMODE CCW", "SetRenderState ZWRITEENABLE 1",
        "SetRenderState STENCILENABLE 0", "SetRenderState ALPHABLENDENABLE 1",
        "SetRenderState ZENABLE 0", "SetRenderState ZWRITEENABLE 0", "SetRenderState STENCILENABLE 1",
        "SetRenderState ALPHABLENDENABLE 1", "SetRenderState SRCBLEND SRCALPHA",
        "SetRenderState DESTBLEND INVSRCALPHA", "SetRenderState BLENDOP ADD", "SetRenderState STENCILREF 1",
        "SetRenderState STENCILFUNC LESSEQUAL", "SetRenderState STENCILPASS KEEP",
        "SetRenderState BLENDOP ADD", "SetRenderState ZENABLE 1", "SetRenderState ZWRITEENABLE 1",
        "SetRenderState STENCILENABLE 0", "SetRenderState ALPHABLENDENABLE 1",
        // the sorted pass binds b.bmp again
        "SetTexture 0 tex#2",
    };
    // The look-at box at (1, 2, 3) scaled to a quarter (the paths have no keys).
    const std::vector<std::string> lookAtBox = {
        "SetTexture 0 tex#4", "SetMaterial d(0.5,0.5,0.5,0.5) a(0.5,0.5,0.5,0) e(1,0.5,0,0)",
        "SetTransform WORLD @(2,4,6)", "SetStreamSource 0 vb#8 0 32", litFvf, oneTriangle,
    };

    struct Case {
        const char* name;
        std::function<void(CCheat*)> switches;
        std::vector<std::string> golden;
    };
    const std::vector<Case> cases = {
        {"plain", [](CCheat*) {},
         Join({defaults, backdropPlace, fogOn, opaque, fogOff, backdropBehind(true), rebind, ordered("d(1,1,1,0.5)"),
               late})},
        // The shadow pass sits between the fogged opaque passes and the ordered ones.
        {"shadows",
         [](CCheat* cheat) {
             cheat->SetEnabled(CheatId::VISIBLESHADOW, TRUE);
             cheat->SetValue(CheatId::VISIBLESHADOWLENGTH, 10);
             cheat->SetValue(CheatId::VISIBLESHADOWALPHA, 50);
         },
         Join({defaults, backdropPlace, fogOn, opaque, fogOff, backdropBehind(true), shadowPass,
               ordered("d(1,1,1,0.5)"), late})},
        {"transparent fog: the ordered passes fogged and unfaded",
         [](CCheat* cheat) { cheat->SetEnabled(CheatId::TRANSPARENTFOG, TRUE); },
         Join({defaults, backdropPlace, fogOn, opaque, fogOff, backdropBehind(true), fogOn, rebind,
               ordered("d(1,1,1,1)"), fogOff, late})},
        {"fog switched off: the fog is only ever turned off",
         [](CCheat* cheat) {
             cheat->SetEnabled(CheatId::VISIBLEFOG, FALSE);
             cheat->SetEnabled(CheatId::TRANSPARENTFOG, TRUE);
         },
         Join({defaults, backdropPlace, opaque, fogOff, backdropBehind(false), rebind, ordered("d(1,1,1,1)"), fogOff,
               late})},
        // The object tree draws no volumes or areas yet.
        {"collision and function areas",
         [](CCheat* cheat) {
             cheat->SetEnabled(CheatId::VISIBLECOLLISION, TRUE);
             cheat->SetEnabled(CheatId::VISIBLEFUNCTIONAREA, TRUE);
         },
         Join({defaults, backdropPlace, fogOn, opaque, fogOff, backdropBehind(true), rebind, ordered("d(1,1,1,0.5)"),
               late})},
        {"camera paths: the look-at box after every world pass",
         [](CCheat* cheat) { cheat->SetEnabled(CheatId::CAMERAVISIBLEPATH, TRUE); },
         Join({defaults, backdropPlace, fogOn, opaque, fogOff, backdropBehind(true), rebind, ordered("d(1,1,1,0.5)"),
               late, lookAtBox})},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropScene();
        c.switches(CCheat::GetInstance());
        BuildScene();
        TestPlay play;
        play.registerScene = [this] { RegisterScene(); };
        // Left-overs of an earlier frame are emptied before the tree registers.
        Renderer()->AddAdditive(Node(m_tri, 5.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
        Renderer()->AddOpaque(Node(m_tri, 6.0f, "b.bmp"), 1.0f, nullptr, kNoColour);

        play.RenderWorld();

        ExpectTrace(m_device->Annotated(), c.golden);
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::VISIBLEFOG, TRUE);
        for (int id : {CheatId::TRANSPARENTFOG, CheatId::VISIBLESHADOW, CheatId::VISIBLECOLLISION,
                       CheatId::VISIBLEFUNCTIONAREA, CheatId::CAMERAVISIBLEPATH})
            cheat->SetEnabled(id, FALSE);
    }
}

TEST_F(PlayRenderPassTest, ShadowsNeedALengthAndAnAlphaAboveZero)
{
    // With either value at 0 or below the frame is the plain one: no stencil pass, no shade.
    CCheat* cheat = CCheat::GetInstance();
    TestPlay play;
    play.registerScene = [this] { RegisterScene(); };
    play.RenderWorld();
    const std::vector<std::string> plain = m_device->Annotated();

    for (auto [length, alpha] : {std::pair{0, 50}, std::pair{10, 0}, std::pair{-5, 50}, std::pair{10, 50}}) {
        SCOPED_TRACE(std::to_string(length) + " " + std::to_string(alpha));
        DropScene();
        BuildScene();
        cheat->SetEnabled(CheatId::VISIBLESHADOW, TRUE);
        cheat->SetValue(CheatId::VISIBLESHADOWLENGTH, length);
        cheat->SetValue(CheatId::VISIBLESHADOWALPHA, alpha);
        play.RenderWorld();
        if (length > 0 && alpha > 0)
            EXPECT_NE(m_device->Annotated(), plain);
        else
            EXPECT_EQ(m_device->Annotated(), plain);
    }
}

TEST_F(PlayRenderPassTest, RenderDrawsWorldThenHudOrOnlyTheMessageRecord)
{
    RecordingGlyphs glyphs;
    CTextFont::GetInstance()->SetGlyphBackend(&glyphs);
    TestPlay play;
    play.registerScene = [this] { RegisterScene(); };
    play.RenderWorld();
    const std::vector<std::string> world = m_device->Trace();
    DropScene();
    BuildScene();
    CGeneral::GetInstance()->AddMessage("Texture not found : x.bmp");

    CCheat::GetInstance()->SetEnabled(CheatId::MESSAGERECORD, TRUE);
    play.Render();
    // Only the record view's backdrop (its missing picture reported once): the world was not
    // drawn and the report lines wait for the next frame.
    ASSERT_EQ(m_device->Draws().size(), 1u);
    EXPECT_EQ(m_device->Draws()[0].type, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(CGeneral::GetInstance()->GetMessages().GetSize(), 2);

    CCheat::GetInstance()->SetEnabled(CheatId::MESSAGERECORD, FALSE);
    m_device->Forget();
    play.Render();
    // The world, then the HUD with mirrored addressing.
    std::vector<std::string> expected = world;
    expected.push_back("SetSamplerState 0 ADDRESSU MIRROR");
    expected.push_back("SetSamplerState 0 ADDRESSV MIRROR");
    const std::vector<std::string>& trace = m_device->Trace();
    ASSERT_GE(trace.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + expected.size()), expected);
    // The empty record's own line, then the report lines over the world.
    EXPECT_EQ(WithoutBlanks(glyphs.drawn), "まだ会話の記録はありませんTexturenotfound:x.bmpTexturenotfound:message_record.bmp");
    // Drawing leaves them: only play takes their time.
    EXPECT_EQ(CGeneral::GetInstance()->GetMessages().GetSize(), 2);
    CTextFont::GetInstance()->SetGlyphBackend(nullptr);
}

TEST_F(PlayRenderPassTest, TimeSpansAreTakenWithAndWithoutADevice)
{
    CTimeCounter* timing = CTimeCounter::GetInstance();
    SetClockForTests([] { return DWORD{5000}; });
    TestPlay play;
    for (bool device : {true, false}) {
        SCOPED_TRACE(device ? "device" : "no device");
        if (!device)
            CGeneral::GetInstance()->SetDevice(nullptr);
        for (int slot = 0; slot < CTimeCounter::SlotCount; ++slot)
            timing->SetInterval(slot, 777);
        timing->SetMark(1000);

        play.RenderWorld();

        // Before the world: from the mark left by the frame's update; then each span from
        // the one before it; the frame loop's own slots stay. Without a device only the
        // first and the last span are taken.
        const std::vector<DWORD> expected = device ? std::vector<DWORD>{777, 777, 777, 4000, 0, 0, 0, 0, 0}
                                                   : std::vector<DWORD>{777, 777, 777, 4000, 777, 777, 777, 777, 0};
        std::vector<DWORD> got;
        for (int slot = 0; slot < CTimeCounter::SlotCount; ++slot)
            got.push_back(timing->GetInterval(slot));
        EXPECT_EQ(got, expected);
        EXPECT_EQ(timing->GetMark(), 5000u);
    }
    CGeneral::GetInstance()->SetDevice(m_device);
    SetClockForTests({});
}

TEST_F(PlayRenderPassTest, EyeInsideAWaterAreaTintsThePictureAfterTheWorldPasses)
{
    Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/water.dds", SolidBitmap(2, 2, 0x808080));
    CCompositeField* field = CCompositeField::GetInstance();
    CObjPartsManager* defines = CObjPartsManager::GetInstance();
    // The eye at (1, 2, 0).
    const std::vector<std::string> tint = {"SetTexture 0 tex#9", "SetRenderState ZENABLE 0",
                                           "SetFVF XYZRHW|DIFFUSE|TEX1", "DrawPrimitiveUP TRIANGLEFAN 2 28",
                                           "SetRenderState ZENABLE 1"};
    const std::vector<std::string> lastWrap = {"SetSamplerState 0 ADDRESSU MIRROR",
                                               "SetSamplerState 0 ADDRESSV MIRROR",
                                               "SetRenderState DESTBLEND INVSRCALPHA",
                                               "SetRenderState ZWRITEENABLE 0",
                                               "SetRenderState ZENABLE 1",
                                               "SetRenderState ZWRITEENABLE 1",
                                               "SetSamplerState 0 ADDRESSU WRAP", "SetSamplerState 0 ADDRESSV WRAP"};

    struct Case {
        const char* name;
        int areaType;
        CDoubleVector position;
        bool tinted;
    };
    const Case cases[] = {
        {"water around the eye", 1, CDoubleVector(0.0, 0.0, 0.0), true},
        {"an area of type 0 around the eye", 0, CDoubleVector(0.0, 0.0, 0.0), false},
        {"water away from the eye", 1, CDoubleVector(20.0, 0.0, 0.0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropScene();
        BuildScene();
        field->ResetBounds(CDoubleVector(-64.0, -64.0, -64.0), CDoubleVector(128.0, 128.0, 128.0));
        defines->RemoveStageDefines();
        auto define = std::make_unique<CObjPartsDefine>();
        define->SetName("pool");
        define->SetAreaType(c.areaType);
        define->GetCollision()->SetFunctionAreaOffset(CDoubleVector(-4.0, -4.0, -4.0));
        define->GetCollision()->SetFunctionAreaSizeVector(CDoubleVector(8.0, 8.0, 8.0));
        ASSERT_TRUE(defines->AddStageDefine(std::move(define)));
        auto* pool = new CFurniture;
        pool->SetName("pool1");
        pool->SetDefineName("pool");
        pool->SetPosition(c.position);
        field->AddObject(pool);
        // The textures of the scene, the wallpaper and the water, in that order.
        ASSERT_NE(Textures()->GetTexture(Textures()->GetTextureId("water.dds")), nullptr);
        Textures()->SetTextureById(-1);
        m_device->Forget();
        TestPlay play;

        play.RenderWorld();

        const std::vector<std::string>& trace = m_device->Trace();
        const std::vector<std::string>& tail = c.tinted ? tint : lastWrap;
        ASSERT_GE(trace.size(), tail.size());
        EXPECT_EQ(std::vector<std::string>(trace.end() - static_cast<long>(tail.size()), trace.end()), tail);
        if (c.tinted) {
            const std::vector<ScreenVertex> v = ScreenVertices(m_device->Draws().back());
            ASSERT_EQ(v.size(), 4u);
            EXPECT_EQ(v[0].color, 0xFFFFFFFFu);
            EXPECT_EQ(v[2].x, 640.0f);
            EXPECT_EQ(v[2].y, 480.0f);
            EXPECT_EQ(v[2].u, 1.0f);
            EXPECT_EQ(v[2].v, 1.0f);
        }
    }
    field->RemoveAll();
    defines->RemoveStageDefines();
}

// --- The result lines and the game scene's loading picture.

TEST_F(PlayRenderPassTest, ResultLinesStackUpwardsWithValueGlyphsAndTheirLabel)
{
    for (const char* name : {"font_numeric.dds", "font_result.dds"})
        Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/" + name, SolidBitmap(2, 2, 0x808080));
    CScene scene;
    scene.SetLeftTime(75.25f);                 // "01:15;25"
    scene.AddResultLine({1, 0.1f, 0});
    scene.AddResultLine({3, 0.2f, 0});         // "100?100", above the first
    m_device->Forget();

    CResultLineView::Draw(scene);

    const std::vector<CRecordingDevice::Draw>& draws = m_device->Draws();
    ASSERT_EQ(draws.size(), 8u + 1u + 7u + 1u);
    struct Quad {
        const char* name;
        size_t draw;
        float x0, y0, x1, y1;   // pixels of the 640 x 480 screen
        float u0, v0, u1, v1;
    };
    // Line 1 (kind 1, h 0.1): top at 0.99 - 0.1 = 0.89; glyphs 0.035 wide and 0.05 tall from
    // x = 1 - 8 x 0.035 - 0.015 = 0.705. Label from x 0.55, 0.03 lower, 0.07 tall.
    // Line 2 (kind 3, h 0.2): top at 0.69; glyphs 0.07 x 0.1 from x = 1 - 0.49 - 0.03 = 0.48.
    const Quad quads[] = {
        {"'0' first", 0, 451.2f, 427.2f, 473.6f, 451.2f, 0.0f, 0.0f, 0.25f, 0.25f},
        {"':'", 2, 496.0f, 427.2f, 518.4f, 451.2f, 0.5f, 0.5f, 0.75f, 0.75f},
        {"';'", 5, 563.2f, 427.2f, 585.6f, 451.2f, 0.75f, 0.5f, 1.0f, 0.75f},
        {"'5' last", 7, 608.0f, 427.2f, 630.4f, 451.2f, 0.25f, 0.25f, 0.5f, 0.5f},
        {"label of kind 1", 8, 352.0f, 441.6f, 416.0f, 475.2f, 0.0f, 0.25f, 0.5f, 0.5f},
        {"'?'", 12, 441.6f, 331.2f, 486.4f, 379.2f, 0.75f, 0.75f, 1.0f, 1.0f},
        {"label of kind 3", 16, 288.0f, 360.0f, 416.0f, 427.2f, 0.0f, 0.75f, 0.5f, 1.0f},
    };
    for (const Quad& q : quads) {
        SCOPED_TRACE(q.name);
        const std::vector<ScreenVertex> v = ScreenVertices(draws[q.draw]);
        ASSERT_EQ(v.size(), 4u);
        // The fan: top-left, top-right, bottom-right, bottom-left.
        EXPECT_NEAR(v[0].x, q.x0, 1e-3f);
        EXPECT_NEAR(v[0].y, q.y0, 1e-3f);
        EXPECT_NEAR(v[2].x, q.x1, 1e-3f);
        EXPECT_NEAR(v[2].y, q.y1, 1e-3f);
        EXPECT_NEAR(v[0].u, q.u0, 1e-6f);
        EXPECT_NEAR(v[0].v, q.v0, 1e-6f);
        EXPECT_NEAR(v[2].u, q.u1, 1e-6f);
        EXPECT_NEAR(v[2].v, q.v1, 1e-6f);
        EXPECT_EQ(v[0].color, 0x80FFFFFFu);
    }
}

TEST_F(PlayRenderPassTest, GameSceneWithoutSceneRenderDrawsOnlyTheLoadingPicture)
{
    Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/loading.bmp", SolidBitmap(2, 2, 0x808080));
    CFieldLoader::GetInstance()->Start("loading.bmp");
    Textures()->SetTextureById(-1);
    CSceneGame scene;
    scene.OpenMenu(CSceneGame::kMenuGame);
    CCheat::GetInstance()->SetEnabled(CheatId::SCENERENDER, FALSE);
    m_device->Forget();

    scene.Render();

    // No lights, no world, no depth clear and no menu: the picture over the whole screen.
    const std::vector<std::string>& trace = m_device->Trace();
    ASSERT_EQ(trace.size(), 5u);
    EXPECT_EQ(trace[0].rfind("SetTexture 0 tex#", 0), 0u) << trace[0];
    EXPECT_EQ(std::vector<std::string>(trace.begin() + 1, trace.end()),
              (std::vector<std::string>{"SetRenderState ZENABLE 0", "SetFVF XYZRHW|DIFFUSE|TEX1",
                                        "DrawPrimitiveUP TRIANGLEFAN 2 28", "SetRenderState ZENABLE 1"}));
    const std::vector<ScreenVertex> v = ScreenVertices(m_device->Draws()[0]);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_EQ(v[0].y, 0.0f);
    EXPECT_EQ(v[2].x, 640.0f);
    EXPECT_EQ(v[2].y, 480.0f);
    EXPECT_EQ(v[2].u, 1.0f);
    EXPECT_EQ(v[2].v, 1.0f);
    EXPECT_EQ(v[0].color, 0xFFFFFFFFu);
    CCheat::GetInstance()->SetEnabled(CheatId::SCENERENDER, TRUE);
}

// --- The backdrop.

TEST(PlayBackdropView, CentreFollowsHeadingAndPitchAndTheExtentTheViewAngle)
{
    struct Case {
        const char* name;
        CDoubleVector direction;
        int viewAngle;
        int width, height;
        float u, v, hu, hv;
    };
    const float third = 1.0f / 3.0f;
    const Case cases[] = {
        {"along +z, level", {0, 0, 1}, 300, 640, 480, 0.5f, 0.5f, 0.75f * third * 0.5f, third * 0.5f},
        {"along +x", {2, 0, 0}, 300, 640, 480, 0.75f, 0.5f, 0.125f, third * 0.5f},
        {"along -x", {-2, 0, 0}, 300, 640, 480, 0.25f, 0.5f, 0.125f, third * 0.5f},
        {"along -z wraps to 0", {0, 0, -1}, 300, 640, 480, 0.0f, 0.5f, 0.125f, third * 0.5f},
        {"up 45 degrees", {0, 1, 1}, 300, 640, 480, 0.5f, 0.125f, 0.125f, third * 0.5f},
        {"down 45 degrees", {0, -1, 1}, 300, 640, 480, 0.5f, 0.875f, 0.125f, third * 0.5f},
        // Straight down or up the heading is that of (0, 0): 180 + 180, a whole turn.
        {"straight down: 1.25 limited to 1", {0, -1, 0}, 300, 640, 480, 0.0f, 1.0f, 0.125f, third * 0.5f},
        {"straight up: no lower limit", {0, 1, 0}, 300, 640, 480, 0.0f, -0.25f, 0.125f, third * 0.5f},
        {"view angle 100: the whole height", {0, -1, 1}, 100, 800, 400, 0.5f, 0.625f, 0.25f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CDoubleVector eye(5.0, -1.0, 2.0);
        const CSceneGame_Play::BackdropView view =
            CSceneGame_Play::CalcBackdropView(eye, eye + c.direction, c.viewAngle, c.width, c.height);
        EXPECT_NEAR(view.uCentre, c.u, 1e-5f);
        EXPECT_NEAR(view.vCentre, c.v, 1e-5f);
        EXPECT_NEAR(view.halfU, c.hu, c.hu * 1e-5f + 1e-6f);
        EXPECT_NEAR(view.halfV, c.hv, 1e-6f);
    }
}

TEST_F(PlayRenderPassTest, BackdropCoversTheScreenWithTheViewRectangleOrDrawsNothing)
{
    // Looking straight down with k = 1/3: the V centre 1.25 is drawn as 1.0. The quad drawn
    // first lies at depth 0 without the depth test; the one drawn behind the world lies at
    // depth 1 and keeps the depth test, without writing depth. Both are dimmed alike by the
    // gamma switch (50: 255 x 0.5 = 127).
    CCamera::GetInstance()->SetEye(CDoubleVector(0.0, 5.0, 0.0));
    CCamera::GetInstance()->SetLookAt(CDoubleVector(0.0, 0.0, 0.0));
    TestPlay play;
    struct Case {
        const char* name;
        bool behind;
        int gamma;  // 0: the switch off
        float z;
        DWORD colour;
        std::vector<std::string> depthStates;
    };
    const std::vector<Case> cases = {
        {"first", false, 0, 0.0f, 0xFFFFFFFFu, {"SetRenderState ZENABLE 0"}},
        {"behind", true, 0, 1.0f, 0xFFFFFFFFu,
         {"SetRenderState ZENABLE 1", "SetRenderState ZFUNC LESSEQUAL", "SetRenderState ZWRITEENABLE 0"}},
        {"first, gamma 50", false, 50, 0.0f, 0xFF7F7F7Fu, {"SetRenderState ZENABLE 0"}},
        {"behind, gamma 50", true, 50, 1.0f, 0xFF7F7F7Fu,
         {"SetRenderState ZENABLE 1", "SetRenderState ZFUNC LESSEQUAL", "SetRenderState ZWRITEENABLE 0"}},
    };
    CCheat* cheat = CCheat::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device->Forget();
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, c.gamma != 0 ? TRUE : FALSE);
        cheat->SetValue(CheatId::VISIBLEGAMMA, c.gamma);
        if (c.behind)
            play.RenderBackdropBehind();
        else
            play.RenderBackdrop();

        ASSERT_EQ(m_device->Draws().size(), 1u);
        const std::vector<ScreenVertex> v = ScreenVertices(m_device->Draws()[0]);
        ASSERT_EQ(v.size(), 4u);
        // The fan: top-left, top-right, bottom-right, bottom-left.
        const float x[4] = {0, 640, 640, 0};
        const float y[4] = {0, 0, 480, 480};
        const float u[4] = {-0.125f, 0.125f, 0.125f, -0.125f};
        const float tv[4] = {1.0f - 1.0f / 6.0f, 1.0f - 1.0f / 6.0f, 1.0f + 1.0f / 6.0f, 1.0f + 1.0f / 6.0f};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(v[i].x, x[i]);
            EXPECT_EQ(v[i].y, y[i]);
            EXPECT_EQ(v[i].z, c.z);
            EXPECT_EQ(v[i].rhw, 1.0f);
            EXPECT_NEAR(v[i].u, u[i], 1e-5f);
            EXPECT_NEAR(v[i].v, tv[i], 1e-5f);
            EXPECT_EQ(v[i].color, c.colour);
        }
        // The depth states set before the draw.
        const std::vector<std::string> trace = m_device->Annotated();
        const auto draw = std::find(trace.begin(), trace.end(), "DrawPrimitiveUP TRIANGLEFAN 2 28");
        ASSERT_NE(draw, trace.end());
        for (const std::string& state : c.depthStates)
            EXPECT_NE(std::find(trace.begin(), draw, state), draw) << state;
    }
    cheat->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);

    // A wallpaper that does not load draws nothing.
    CSceneManager::GetInstance()->SetWallpaper("missing.bmp");
    for (bool behind : {false, true}) {
        m_device->Forget();
        if (behind)
            play.RenderBackdropBehind();
        else
            play.RenderBackdrop();
        EXPECT_TRUE(m_device->Draws().empty());
    }
    CSceneManager::GetInstance()->SetWallpaper("sky.bmp");
    CGeneral::GetInstance()->RemoveAllMessages();
}

// --- Entities in the world passes.

TEST_F(PlayRenderPassTest, TheStencilPassDrawsEachEntitysVolumeOnceAPass)
{
    // The box piece of this test is one upright triangle: lit from above it casts a volume
    // of its three edges, 18 vertices, 6 triangles of 12-byte vertices, drawn in the front
    // pass and again in the back pass.
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetEnabled(CheatId::VISIBLESHADOW, TRUE);
    cheat->SetValue(CheatId::VISIBLESHADOWLENGTH, 10);
    cheat->SetValue(CheatId::VISIBLESHADOWALPHA, 50);
    for (int id : {CheatId::STAGEDIRLIGHTX, CheatId::STAGEDIRLIGHTZ})
        cheat->SetValue(id, 0);
    cheat->SetValue(CheatId::STAGEDIRLIGHTY, -100);
    TestPlay play;
    play.registerScene = [this] { RegisterScene(); };
    play.RenderWorld();
    const std::vector<std::string> without = m_device->Annotated();

    DropScene();
    BuildScene();
    // Not seen by this frame's update, so its model is not registered; its shadow is.
    BoxEntity* caster = new BoxEntity("caster", CDoubleVector(1.0, 0.5, 4.0), "_a_box:");
    caster->SetShadow(TRUE, FALSE);
    CEntityManager::GetInstance()->Add(caster);
    // A second entity without a shadow draws no volume.
    CEntityManager::GetInstance()->Add(new BoxEntity("plain", CDoubleVector(1.0, 0.5, 5.0), "_a_box:"));
    play.RenderWorld();
    EXPECT_EQ(caster->GetShadowVertexCount(), 18);

    std::vector<std::string> expected = without;
    const std::string draw = "DrawPrimitiveUP TRIANGLELIST 6 12";
    auto after = [&](const std::string& line) {
        const auto at = std::find(expected.begin(), expected.end(), line);
        ASSERT_NE(at, expected.end()) << line;
        expected.insert(at + 1, draw);
    };
    after("SetFVF XYZ");
    after("SetRenderState STENCILPASS DECR");
    // A volume was drawn, so the shade is drawn too (without one it is left out).
    const auto shadeStates = std::find(expected.begin(), expected.end(), "SetRenderState STENCILPASS KEEP");
    ASSERT_NE(shadeStates, expected.end());
    expected.insert(shadeStates + 1, {"SetRenderState ZENABLE 0", "SetFVF XYZRHW|DIFFUSE|TEX1",
                                      "DrawPrimitiveUP TRIANGLEFAN 2 28", "SetRenderState ZENABLE 1"});
    ExpectTrace(m_device->Annotated(), expected);
    cheat->SetEnabled(CheatId::VISIBLESHADOW, FALSE);
}

TEST_F(PlayRenderPassTest, TheCollisionViewDrawsAnEntitysBoxInTheTranslucentPass)
{
    Parts()->AddMeshParts("collision_box:", {Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(1, 0, 0)},
                          D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    BoxEntity* box = new BoxEntity("box", CDoubleVector(1.0, 0.5, 4.0), "test:tri");
    CEntityManager::GetInstance()->Add(box);
    box->UpdateVisibility(0.0f);
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEFUNCTIONAREA, TRUE);
    TestPlay play;
    play.registerScene = [box] { box->Render(); };
    play.RenderWorld();
    const std::vector<std::string> trace = m_device->Annotated();
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEFUNCTIONAREA, FALSE);

    // The box (1 x 1 x 1 from its corner (0.5, 0, 3.5), at world scale 2) in green at half
    // alpha with the white texture, after the opaque passes.
    const std::vector<std::string> boxDraw = {
        "SetTexture 0 tex#4",
        "SetMaterial d(1,1,1,0.5) a(0.25,0.25,0.25,0.5) e(0,1,0,1)",
        "SetTransform WORLD @(1,0,7)",
    };
    auto at = std::search(trace.begin(), trace.end(), boxDraw.begin(), boxDraw.end());
    if (at == trace.end()) {
        for (const std::string& line : trace)
            ADD_FAILURE() << line;
    }
    ASSERT_NE(at, trace.end());
    const auto opaque = std::find(trace.begin(), trace.end(), "SetTransform WORLD @(2,1,8)");
    if (opaque == trace.end()) {
        for (const std::string& line : trace)
            ADD_FAILURE() << line;
    }
    ASSERT_NE(opaque, trace.end()) << "the box's model in the opaque groups";
    EXPECT_LT(opaque, at);
}

// --- The HUD.

TEST_F(PlayRenderPassTest, HudSwitchesChooseWhatIsDrawn)
{
    RecordingGlyphs glyphs;
    CTextFont::GetInstance()->SetGlyphBackend(&glyphs);
    CCheat* cheat = CCheat::GetInstance();
    // Action and Right held.
    SetActionDown(ActionSlot::ACTION, 1);
    SetActionDown(ActionSlot::RIGHT, 1);
    const std::string input =
        "ActionTRUEJumpFALSEShiftFALSEVIewFALSEUpFALSEDownFALSELeftFALSERightTRUEMenuFALSEApplyFALSE"
        "CancelFALSEDispFALSEInputFALSESFullFALSESSizeFALSEQSaveFALSEQLoadFALSE";
    const std::string version = "ver:" + std::string(CGeneral::GetBuildDate().GetString());

    struct Case {
        const char* name;
        std::vector<int> enabled;
        std::string drawn;
        std::vector<COLORREF> colours;
    };
    const Case cases[] = {
        {"nothing", {}, "", {}},
        {"input slots in yellow", {CheatId::VISIBLEINPUT}, input, {0xFFFF}},
        {"version in white", {CheatId::VISIBLEVERSION}, version, {0xFFFFFF}},
        {"input, then version", {CheatId::VISIBLEVERSION, CheatId::VISIBLEINPUT}, input + version,
         {0xFFFF, 0xFFFFFF}},
        // No such entity: nothing.
        {"profile of a missing entity", {CheatId::VISIBLEPROFILE}, "", {}},
        // No player entity and no other entities: nothing.
        {"gauges and indicators without entities",
         {CheatId::VISIBLEPLAYERSTATUS, CheatId::COCKPITVIEW, CheatId::VISIBLEINDICATOR}, "", {}},
    };
    cheat->SetProfileTarget("nobody");
    TestPlay play;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : {CheatId::VISIBLEINPUT, CheatId::VISIBLEVERSION, CheatId::VISIBLEPROFILE,
                       CheatId::VISIBLEPLAYERSTATUS, CheatId::COCKPITVIEW, CheatId::VISIBLEINDICATOR})
            cheat->SetEnabled(id, FALSE);
        for (int id : c.enabled)
            cheat->SetEnabled(id, TRUE);
        glyphs.Forget();
        m_device->Forget();

        play.RenderHud();

        EXPECT_EQ(WithoutBlanks(glyphs.drawn), c.drawn);
        std::vector<COLORREF> colours = glyphs.colours;
        EXPECT_EQ(colours, c.colours);
        // Mirrored addressing for everything the HUD draws.
        ASSERT_GE(m_device->Trace().size(), 2u);
        EXPECT_EQ(m_device->Trace()[0], "SetSamplerState 0 ADDRESSU MIRROR");
        EXPECT_EQ(m_device->Trace()[1], "SetSamplerState 0 ADDRESSV MIRROR");
    }
    for (int id : {CheatId::VISIBLEPLAYERSTATUS, CheatId::COCKPITVIEW, CheatId::VISIBLEINDICATOR,
                   CheatId::VISIBLEVERSION, CheatId::VISIBLEPROFILE})
        cheat->SetEnabled(id, FALSE);
    // The slot list byte for byte (its lines go to the text font one by one).
    cheat->SetEnabled(CheatId::VISIBLEINPUT, TRUE);
    glyphs.Forget();
    play.RenderHud();
    EXPECT_EQ(glyphs.drawn,
              "Action TRUE  Jump FALSE Shift FALSE VIew FALSE    Up FALSE  Down FALSE  Left FALSE Right TRUE"
              "  Menu FALSE Apply FALSECancel FALSE  Disp FALSE Input FALSE SFull FALSE SSize FALSE QSave FALSE"
              " QLoad FALSE");
    cheat->SetEnabled(CheatId::VISIBLEINPUT, FALSE);
    SetActionDown(ActionSlot::ACTION, 0);
    SetActionDown(ActionSlot::RIGHT, 0);
    cheat->SetProfileTarget("");
    CTextFont::GetInstance()->SetGlyphBackend(nullptr);
}

TEST_F(PlayRenderPassTest, HudDrawsThePlayersGaugeTheOthersFloatingGaugesAndTheProfile)
{
    RecordingGlyphs glyphs;
    CTextFont::GetInstance()->SetGlyphBackend(&glyphs);
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetValue(CheatId::VISIBLEDISTANCE, 40);
    CCamera::GetInstance()->UpdateView();
    // The player and another entity, both in front of the eye (1, 2, 0); a third one has no
    // HP left and gets no gauge.
    CEntityManager* entities = CEntityManager::GetInstance();
    entities->Add(new BoxEntity("hero", CDoubleVector(1.0, 1.5, 5.0), "_a_box:"));
    entities->Add(new BoxEntity("foe", CDoubleVector(2.0, 1.5, 6.0), "_a_box:"));
    entities->Add(new BoxEntity("fallen", CDoubleVector(0.0, 1.5, 6.0), "_a_box:", 0.0f));
    entities->SetPlayerName("hero");
    cheat->SetProfileTarget("foe");

    // Screen quads (x range) of the draws since the last look.
    auto quads = [this] {
        std::vector<std::pair<float, float>> out;
        for (const CRecordingDevice::Draw& draw : m_device->Draws()) {
            const std::vector<ScreenVertex> v = ScreenVertices(draw);
            if (v.size() == 4)
                out.emplace_back(std::min(v[0].x, v[2].x), std::max(v[1].x, v[3].x));
        }
        return out;
    };
    TestPlay play;
    for (int id : {CheatId::VISIBLEPLAYERSTATUS, CheatId::COCKPITVIEW, CheatId::VISIBLEPROFILE})
        cheat->SetEnabled(id, FALSE);

    // The player's gauge at the lower left: background, loss and bar, 6 to 215 pixels.
    cheat->SetEnabled(CheatId::VISIBLEPLAYERSTATUS, TRUE);
    m_device->ClearTrace();
    play.RenderHud();
    const std::vector<std::pair<float, float>> player = {{6, 215}, {7, 214}, {7, 214}};
    EXPECT_EQ(quads(), player);
    cheat->SetEnabled(CheatId::VISIBLEPLAYERSTATUS, FALSE);

    // Floating gauges: the other entity's only, 640 x 50 x 0.0005 = 16 pixels wide.
    cheat->SetEnabled(CheatId::COCKPITVIEW, TRUE);
    m_device->ClearTrace();
    play.RenderHud();
    const std::vector<std::pair<float, float>> floating = quads();
    ASSERT_EQ(floating.size(), 3u);
    EXPECT_NEAR(floating[0].second - floating[0].first, 16.0f, 1.0f);
    EXPECT_GT(floating[0].first, 320.0f) << "right of the centre, over the entity at x 2";
    cheat->SetEnabled(CheatId::COCKPITVIEW, FALSE);

    // The profile of the chosen entity.
    cheat->SetEnabled(CheatId::VISIBLEPROFILE, TRUE);
    glyphs.Forget();
    m_device->ClearTrace();
    play.RenderHud();
    EXPECT_EQ(glyphs.drawn, "[foe] pos: 002.00/ 001.50/ 006.00");
    EXPECT_EQ(glyphs.colours, std::vector<COLORREF>{0xFF8080});
    cheat->SetEnabled(CheatId::VISIBLEPROFILE, FALSE);

    cheat->SetProfileTarget("");
    entities->SetPlayerName("");
    CTextFont::GetInstance()->SetGlyphBackend(nullptr);
}

// VISIBLEINDICATOR: every living but the player and the fallen gets a row at the left: its
// face picture (square on screen: 48 x 48 pixels at the default size 10), half transparent,
// white or in its tint colour, and its HP gauge to the right on the row's lower edge, as long
// as its maximum HP makes it (100 HP: 32 pixels).
TEST_F(PlayRenderPassTest, IndicatorsShowTheOtherLivingsFacesWithTheirGauges)
{
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetValue(CheatId::VISIBLEINDICATOR, 10);
    CEntityManager* entities = CEntityManager::GetInstance();
    const auto add = [entities](const char* name, const char* face, float hp) {
        auto* living = new CEntityLiving;
        living->SetName(name);
        living->SetFaceImage(face);
        living->SetMaxHp(100.0f);
        living->SetHp(hp);
        entities->Add(living);
        return living;
    };
    add("hero", "a.bmp", 100.0f);
    add("a", "a.bmp", 100.0f);
    add("fallen", "a.bmp", 0.0f);
    add("b", "b.bmp", 50.0f)->SetTint(1.0f, 0.5f, 2.0f, 1.0f);   // blue beyond 1 stays at 255
    entities->SetPlayerName("hero");

    TestPlay play;
    cheat->SetEnabled(CheatId::VISIBLEINDICATOR, TRUE);
    m_device->ClearTrace();
    play.RenderHud();
    cheat->SetEnabled(CheatId::VISIBLEINDICATOR, FALSE);

    struct Quad {
        float x0, y0, x1, y1;
    };
    std::vector<Quad> quads;
    std::vector<DWORD> faceColours;
    for (const CRecordingDevice::Draw& draw : m_device->Draws()) {
        const std::vector<ScreenVertex> v = ScreenVertices(draw);
        if (v.size() != 4)
            continue;
        quads.push_back({v[0].x, v[0].y, v[2].x, v[2].y});
        if (v[0].x == 0.0f)
            faceColours.push_back(v[0].color);
    }
    // Per row: the face, then the gauge's background, loss and bar.
    const std::vector<Quad> expected = {
        {0, 0, 48, 48},  {48, 24, 80, 48}, {49, 25, 79, 47}, {49, 25, 79, 47},
        {0, 48, 48, 96}, {48, 72, 80, 96}, {49, 73, 64, 95}, {49, 73, 64, 95},   // half its HP
    };
    ASSERT_EQ(quads.size(), expected.size());
    for (size_t i = 0; i < quads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(quads[i].x0, expected[i].x0, 1.0f);
        EXPECT_NEAR(quads[i].y0, expected[i].y0, 1.0f);
        EXPECT_NEAR(quads[i].x1, expected[i].x1, 1.0f);
        EXPECT_NEAR(quads[i].y1, expected[i].y1, 1.0f);
    }
    EXPECT_EQ(faceColours, (std::vector<DWORD>{0x7FFFFFFFu, 0x7FFF7FFFu}));
    entities->SetPlayerName("");
}

TEST_F(PlayRenderPassTest, ReportLinesStayForFiveSecondsOfPlayOnce)
{
    RecordingGlyphs glyphs;
    CTextFont::GetInstance()->SetGlyphBackend(&glyphs);
    CGeneral* general = CGeneral::GetInstance();
    general->AddMessage("first");
    general->AddMessage("second");
    general->AddMessage("first");
    TestPlay play;

    play.RenderHud();
    EXPECT_EQ(WithoutBlanks(glyphs.drawn), "firstsecond");

    // Frames without play (a menu over the scene, a loader) take no time off.
    for (int frame = 0; frame < 400; ++frame) {
        glyphs.Forget();
        play.RenderHud();
    }
    EXPECT_EQ(WithoutBlanks(glyphs.drawn), "firstsecond");

    // Two seconds of play: still shown. "second" comes again and has five seconds from now.
    for (int frame = 0; frame < 120; ++frame)
        play.FrameMove(1.0f / 60.0f);
    general->AddMessage("second");
    glyphs.Forget();
    play.RenderHud();
    EXPECT_EQ(WithoutBlanks(glyphs.drawn), "firstsecond");

    for (int frame = 0; frame < 200; ++frame)
        play.FrameMove(1.0f / 60.0f);
    glyphs.Forget();
    play.RenderHud();
    EXPECT_EQ(WithoutBlanks(glyphs.drawn), "second");

    for (int frame = 0; frame < 110; ++frame)
        play.FrameMove(1.0f / 60.0f);
    glyphs.Forget();
    play.RenderHud();
    EXPECT_EQ(glyphs.drawn, "");
    EXPECT_EQ(general->GetMessages().GetSize(), 0);
    CTextFont::GetInstance()->SetGlyphBackend(nullptr);
}

} // namespace
