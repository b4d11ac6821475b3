// A small skinned character drawn on the GL device (run under xvfb with Mesa's software
// rasteriser): its skeleton posed by CBoneManager::RenderModel, its pieces registered through
// the play render's RegisterVisible and drawn by the render groups. The arm swings up with
// the motion, so a pixel on the arm at rest turns to background at the top of the swing.

#include "render/CBoneManager.h"

#include "app/CSceneGame_Play.h"
#include "core/CDoubleVector.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/d3dx/D3DX.h"
#include "render/CBoneNode.h"
#include "render/CCamera.h"
#include "render/CLightManager.h"
#include "render/CMotion.h"
#include "render/CMotionManager.h"
#include "render/CMotionParts.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CRoomLight.h"
#include "render/CTextureManager.h"
#include "render/TPartsNode.h"
#include "tests/support/GameGlDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 128;
constexpr int kHeight = 128;
constexpr float kWorldScale = 5.0f;

GRADIENTVERTEX Vertex(const D3DXVECTOR3& p)
{
    GRADIENTVERTEX v;
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.nz = -1.0f;
    v.color = 0xFFFFFFFF;
    return v;
}

// A box from `low` to `high`, each face in both windings so that it shows from any side.
std::vector<GRADIENTVERTEX> Box(const D3DXVECTOR3& low, const D3DXVECTOR3& high)
{
    const D3DXVECTOR3 c[8] = {{low.x, low.y, low.z},  {high.x, low.y, low.z},  {high.x, high.y, low.z},
                              {low.x, high.y, low.z}, {low.x, low.y, high.z},  {high.x, low.y, high.z},
                              {high.x, high.y, high.z}, {low.x, high.y, high.z}};
    const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    std::vector<GRADIENTVERTEX> out;
    for (const auto& f : faces) {
        for (int i : {0, 1, 2, 0, 2, 3})
            out.push_back(Vertex(c[f[i]]));
        for (int i : {2, 1, 0, 3, 2, 0})
            out.push_back(Vertex(c[f[i]]));
    }
    return out;
}

TMotionFrame Key(WORD time, float degreesAboutZ, const D3DXVECTOR3& position)
{
    TMotionFrame key;
    key.wTime = time;
    const float half = degreesAboutZ * D3DX_PI / 360.0f;
    key.qRotation = D3DXQUATERNION(0.0f, 0.0f, std::sin(half), std::cos(half));
    key.vPosition = position;
    return key;
}

// The play render with the object tree's registration followed by the character's pieces.
class CharacterPlay : public CSceneGame_Play {
public:
    WORD motion = CMotionManager::kNoMotion;
    float time = 0.0f;

protected:
    void RegisterVisible() override
    {
        CSceneGame_Play::RegisterVisible();
        TPartsNodeList pieces;
        D3DXMATRIX world;
        D3DXMatrixIdentity(&world);
        CBoneManager::GetInstance()->RenderModel("doll:Root", pieces, motion, world, time, nullptr);
        // Unlit, in its own red: the pixels tell the character from the black backdrop.
        CRoomLight unlit;
        unlit.nStageLighting = 0;
        unlit.colColour = D3DXCOLOR(0.0f, 0.0f, 0.0f, 1.0f);
        for (TPartsNode& node : pieces) {
            node.strTextureName = "white.bmp";
            CPartsRenderer::GetInstance()->AddOpaque(node, 1.0f, &unlit, D3DXCOLOR(1.0f, 0.0f, 0.0f, 1.0f));
        }
        registered = static_cast<int>(pieces.size());
    }

public:
    int registered = 0;
};

class SkinnedModelRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string folder = ProgramFolderEnvironment::Folder();
        Touch(folder + "/__common/texture/white.bmp", SolidBitmap(2, 2, 0xFFFFFF));
        Touch(folder + "/__common/texture/black.bmp", SolidBitmap(2, 2, 0x000000));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("doll");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        general->SetScreenWidth(kWidth);
        general->SetScreenHeight(kHeight);
        // The scene manager starts the model loader when it is made; that load (of no list)
        // ends before the character is built.
        CSceneManager* scenes = CSceneManager::GetInstance();
        scenes->WaitForLoaders();
        scenes->SetWallpaper("black.bmp");

        ASSERT_NO_FATAL_FAILURE(m_gl.Open(kWidth, kHeight));
        m_device = m_gl.Device();

        CCheat* cheat = CCheat::GetInstance();
        cheat->ResetStageSwitches();
        for (int id : {CheatId::VISIBLEFOG, CheatId::VISIBLEGAMMA, CheatId::VISIBLEMAXEMISSIVE,
                       CheatId::VISIBLESHADOW, CheatId::VISIBLECOLLISION, CheatId::VISIBLEFUNCTIONAREA,
                       CheatId::CAMERAVISIBLEPATH, CheatId::TRANSPARENTFOG})
            cheat->SetEnabled(id, FALSE);
        cheat->SetEnabled(CheatId::CULLING, TRUE);
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        cheat->SetValue(CheatId::WORLDSCALE, static_cast<int>(kWorldScale));
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 40);
        cheat->SetValue(CheatId::VISIBLEMINZ, 10);
        CLightManager::GetInstance()->Reset();

        CCamera* camera = CCamera::GetInstance();
        camera->Reset();
        camera->SetEye(CDoubleVector(0.0, 1.0, -6.0));
        camera->SetLookAt(CDoubleVector(0.0, 1.0, 0.0));
        camera->UpdateView();

        BuildCharacter();
    }

    void TearDown() override
    {
        CPartsRenderer::GetInstance()->RemoveAll();
        CBoneManager::GetInstance()->RemoveAll();
        CMotionManager::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CCamera::GetInstance()->Reset();
        CCheat::GetInstance()->ResetStageSwitches();
        m_gl.Close();
    }

    // "doll": a body box skinned to Body and an arm, a long box reaching along +x from the
    // shoulder at (0.3, 1.2, 0), skinned to Arm. Motion "doll:Wave" turns the arm about z
    // from 0 to 90 degrees at frame 60 and back at frame 120.
    void BuildCharacter()
    {
        CPartsManager* parts = CPartsManager::GetInstance();
        CBoneManager* bones = CBoneManager::GetInstance();
        CMotionManager* motions = CMotionManager::GetInstance();
        bones->RemoveAll();
        parts->RemoveAll();
        motions->RemoveAll();

        const D3DXVECTOR3 shoulder(0.3f, 1.2f, 0.0f);
        const WORD body = parts->AddMeshParts("doll:body", Box(D3DXVECTOR3(-0.3f, 0.0f, -0.2f), D3DXVECTOR3(0.3f, 1.4f, 0.2f)),
                                              D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        const WORD arm = parts->AddMeshParts("doll:arm", Box(D3DXVECTOR3(0.0f, -0.1f, -0.1f), D3DXVECTOR3(1.5f, 0.1f, 0.1f)),
                                             D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        CBoneNode* root = bones->GetItemByIndex(bones->AddRootNode());
        root->strFrameName = "doll:Root";
        CBoneNode* bodyNode = root->AddChild("Body");
        bodyNode->wPartsId = body;
        bodyNode->strSkinBoneName = "Body";
        CBoneNode* armNode = bodyNode->AddChild("Arm");
        D3DXMatrixTranslation(&armNode->matBind, shoulder.x, shoulder.y, shoulder.z);
        armNode->wPartsId = arm;
        armNode->strSkinBoneName = "Arm";
        bones->AttachSkinnedParts();
        bones->PruneEmptyNodes();

        m_wave = motions->AddMotion("doll:Wave");
        CMotion* wave = motions->GetItemByIndex(m_wave);
        CMotionParts* track = wave->GetParts(wave->AddParts());
        track->SetBoneName("Arm");
        track->AddFrame(Key(0, 0.0f, shoulder));
        track->AddFrame(Key(60, 90.0f, shoulder));
        track->AddFrame(Key(120, 0.0f, shoulder));
    }

    void DrawFrame(CharacterPlay& play)
    {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        play.RenderWorld();
        ASSERT_EQ(m_device->EndScene(), D3D_OK);
    }

    // The pixel (D3D coordinates, y down) on which a world point lands.
    Rgb PixelAt(const D3DXVECTOR3& point) const
    {
        const CCamera* camera = CCamera::GetInstance();
        D3DXMATRIX world;
        D3DXMatrixScaling(&world, kWorldScale, kWorldScale, kWorldScale);
        D3DVIEWPORT9 viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &point, &viewport, &camera->GetProjectionMatrix(), &camera->GetDeviceViewMatrix(),
                        &world);
        const int x = static_cast<int>(screen.x);
        const int y = static_cast<int>(screen.y);
        EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << "off screen at " << x << "," << y;
        return m_gl.PixelAt(x, y);
    }

    static bool IsRed(Rgb p) { return p.r > 200 && p.g < 40 && p.b < 40; }
    static bool IsBlack(Rgb p) { return p.r < 40 && p.g < 40 && p.b < 40; }

    GameGlDevice m_gl;
    IDirect3DDevice9* m_device = nullptr;
    WORD m_wave = CMotionManager::kNoMotion;
};

std::string Text(Rgb p)
{
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

TEST_F(SkinnedModelRender, TheArmFollowsTheMotionThroughTheRenderGroups)
{
    // Sample points: the middle of the arm at rest, the same length up the swung arm, and the
    // body, which does not move.
    const D3DXVECTOR3 armAtRest(1.1f, 1.2f, 0.0f);
    const D3DXVECTOR3 armRaised(0.3f, 2.0f, 0.0f);
    const D3DXVECTOR3 bodyPoint(0.0f, 0.5f, 0.0f);

    CharacterPlay play;
    play.motion = m_wave;
    play.time = 0.0f;
    DrawFrame(play);
    EXPECT_EQ(play.registered, 2);
    const Rgb restLimb = PixelAt(armAtRest);
    const Rgb restRaised = PixelAt(armRaised);
    EXPECT_TRUE(IsRed(restLimb)) << "arm at rest " << Text(restLimb);
    EXPECT_TRUE(IsBlack(restRaised)) << "above the arm at rest " << Text(restRaised);
    EXPECT_TRUE(IsRed(PixelAt(bodyPoint))) << "body " << Text(PixelAt(bodyPoint));

    // One second in (frame 60) the arm points straight up.
    play.time = 1.0f;
    DrawFrame(play);
    const Rgb upLimb = PixelAt(armAtRest);
    const Rgb upRaised = PixelAt(armRaised);
    EXPECT_FALSE(upLimb == restLimb) << "the limb pixel did not change: " << Text(upLimb);
    EXPECT_TRUE(IsBlack(upLimb)) << "where the arm was " << Text(upLimb);
    EXPECT_TRUE(IsRed(upRaised)) << "the raised arm " << Text(upRaised);
    EXPECT_TRUE(IsRed(PixelAt(bodyPoint))) << "body " << Text(PixelAt(bodyPoint));

    // Two seconds in the loop is back at rest.
    play.time = 2.0f;
    DrawFrame(play);
    EXPECT_TRUE(IsRed(PixelAt(armAtRest)));
    EXPECT_TRUE(IsBlack(PixelAt(armRaised)));
}

}  // namespace
