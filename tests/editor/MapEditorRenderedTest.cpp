// The map editor's overlay drawn on the GL device (under xvfb with Mesa's software
// rasteriser) over a fixture stage, sampled at three pixels: the caret cube in its emissive
// yellow, a clipboard model hanging at the caret behind a wall (seen only through the faint
// pass), and an object inside the area box whose green rises and falls with the game clock.

#include "editor/CMapEditor.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/d3dx/D3DX.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"
#include "render/GRADIENTVERTEX.h"
#include "tests/support/GameGlDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FunctionScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using script_test::Place;
using script_test::ScriptStage;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The unit cube from (0, 0, 0) to (1, 1, 1), each face wound clockwise seen from outside.
std::vector<GRADIENTVERTEX> UnitCube()
{
    struct Face {
        D3DXVECTOR3 n, u, v;   // u x v = -n
    };
    const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    const D3DXVECTOR3 half(0.5f, 0.5f, 0.5f);
    std::vector<GRADIENTVERTEX> out;
    for (const Face& f : faces) {
        const D3DXVECTOR3 c = f.n * 0.5f + half;
        const D3DXVECTOR3 corners[4] = {c - f.u * 0.5f + f.v * 0.5f, c + f.u * 0.5f + f.v * 0.5f,
                                        c + f.u * 0.5f - f.v * 0.5f, c - f.u * 0.5f - f.v * 0.5f};
        for (int k : {0, 1, 2, 0, 2, 3}) {
            GRADIENTVERTEX v;
            v.x = corners[k].x;
            v.y = corners[k].y;
            v.z = corners[k].z;
            v.nx = f.n.x;
            v.ny = f.n.y;
            v.nz = f.n.z;
            v.color = 0xFFFFFFFF;
            out.push_back(v);
        }
    }
    return out;
}

// Object definitions: a 1-unit cube with the model "cube:" and a 1-unit box volume.
const std::string kCube =
    "[Profile], \"cube\", \"cube:\", [CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 1, 1, 1, ";

struct Colour {
    double r, g, b;
};

// The channels of a colour (0..1) in bytes.
Colour Bytes(const Colour& c)
{
    return {c.r * 255.0, c.g * 255.0, c.b * 255.0};
}

// `top` at opacity `alpha` over `under`.
Colour Over(const Colour& top, double alpha, const Colour& under)
{
    return {top.r * alpha + under.r * (1.0 - alpha), top.g * alpha + under.g * (1.0 - alpha),
            top.b * alpha + under.b * (1.0 - alpha)};
}

::testing::AssertionResult Near(const Rgb& actual, const Colour& wanted, double tolerance)
{
    if (std::fabs(actual.r - wanted.r) <= tolerance && std::fabs(actual.g - wanted.g) <= tolerance &&
        std::fabs(actual.b - wanted.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << actual.r << "," << actual.g << "," << actual.b
                                         << ") wanted about (" << wanted.r << "," << wanted.g << "," << wanted.b
                                         << ")";
}

const Colour kYellow{1.0, 0.8, 0.0};       // the caret material's emissive colour
const Colour kWall{0.2, 0.3, 0.6};         // the wall's own colour

class MapEditorRenderedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CSceneManager::GetInstance()->WaitForLoaders(); }

    void SetUp() override
    {
        Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/solid_white.bmp",
              SolidBitmap(4, 4, 0xFFFFFF));
        CPartsManager* parts = CPartsManager::GetInstance();
        parts->RemoveAll();
        const D3DXVECTOR3 zero(0, 0, 0);
        const D3DXVECTOR3 one(1, 1, 1);
        for (const char* name : {"collision_box:", "cube:", "wall:"})
            ASSERT_NE(parts->AddMeshParts(name, UnitCube(), zero, one), CPartsManager::kNoParts);
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        cheat->SetValue(CheatId::WORLDSCALE, 1);
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 1);
        cheat->SetEnabled(CheatId::VISIBLEFORCECARET, FALSE);
        ResetEditor();
        stage.Load({kCube}, {Place("lit", "cube", 2.5, -0.5, 0.25)});

        ASSERT_NO_FATAL_FAILURE(m_gl.Open(kWidth, kHeight));
        CTextureManager::GetInstance()->RemoveAll();
        const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&m_view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&m_projection, 3.14159265f / 4.0f, static_cast<float>(kWidth) / kHeight, 0.1f,
                                   100.0f);
    }

    void TearDown() override
    {
        ResetEditor();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::WORLDSCALE, FALSE);
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 40);
        CTextureManager::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->ReleaseBuffers();
        CPartsManager::GetInstance()->RemoveAll();
        CGeneral::GetInstance()->SetGameClock(0.0f);
        m_gl.Close();
    }

    static void ResetEditor()
    {
        CMapEditor* e = CMapEditor::GetInstance();
        e->caretPosition = CDoubleVector();
        e->caretSize = 1.0;
        e->ClearClipboard();
        e->areaActive = 0;
        e->areaAnchor = CDoubleVector();
    }

    // One frame on a black, cleared screen: the wall when asked, then the overlay. Answers
    // the pixel where the world point lands.
    Rgb Frame(const D3DXVECTOR3& sample, bool wall = false)
    {
        IDirect3DDevice9* device = m_gl.Device();
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        CGeneral* general = CGeneral::GetInstance();
        general->SetDefaultRenderStates();
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_AMBIENT, 0);
        device->SetTransform(D3DTS_VIEW, &m_view);
        device->SetTransform(D3DTS_PROJECTION, &m_projection);
        if (wall) {
            // 4 x 4 units across the view at z 1 to 1.1, in its own unlit colour.
            D3DXMATRIX world, move;
            D3DXMatrixScaling(&world, 4.0f, 4.0f, 0.1f);
            D3DXMatrixTranslation(&move, -2.0f, -2.0f, 1.0f);
            D3DXMatrixMultiply(&world, &world, &move);
            general->SetWorldTransform(world);
            CTextureManager::GetInstance()->SetTexture("solid_white.bmp");
            D3DMATERIAL9 material{};
            material.Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
            material.Emissive = {static_cast<float>(kWall.r), static_cast<float>(kWall.g),
                                 static_cast<float>(kWall.b), 1.0f};
            device->SetMaterial(&material);
            CPartsManager::GetInstance()->FindParts("wall:")->Render();
        }
        CMapEditor::GetInstance()->Render();
        const D3DVIEWPORT9 viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &sample, &viewport, &m_projection, &m_view, &identity);
        const Rgb pixel = m_gl.PixelAt(static_cast<int>(screen.x), static_cast<int>(screen.y));
        device->EndScene();
        return pixel;
    }

    GameGlDevice m_gl;
    D3DXMATRIX m_view, m_projection;
    ScriptStage stage;
};

TEST_F(MapEditorRenderedTest, TheCaretCubeTheClipboardThroughAWallAndThePulsingSelection)
{
    CMapEditor* editor = CMapEditor::GetInstance();

    // The caret cube alone, left of the centre: half yellow over black, then the faint pass
    // over that.
    editor->caretPosition = CDoubleVector(-3.5, -0.5, 0.0);
    const Colour caret = Bytes(Over(kYellow, 0.15, Over(kYellow, 0.5, {0, 0, 0})));
    EXPECT_TRUE(Near(Frame(D3DXVECTOR3(-3.0f, 0.0f, 0.0f)), caret, 6));

    // A record of the cube hanging 3.5 right of and 2 behind the caret, behind the wall: only
    // the faint pass reaches over the wall.
    CCaretParts record;
    record.defineName = "cube";
    record.offset = CDoubleVector(3.5, 0.0, 2.0);
    editor->AddToClipboard(record);
    const Colour throughWall = Bytes(Over(kYellow, 0.15, kWall));
    EXPECT_TRUE(Near(Frame(D3DXVECTOR3(0.5f, 0.0f, 2.0f), true), throughWall, 6));
    // Without the record the wall shows alone there.
    editor->ClearClipboard();
    EXPECT_TRUE(Near(Frame(D3DXVECTOR3(0.5f, 0.0f, 2.0f), true), Bytes(kWall), 3));

    // An area begun at the object "lit" and reaching to the caret: "lit" pulses green, from
    // full at even seconds to half at odd ones.
    editor->caretPosition = CDoubleVector(2.5, -0.5, 0.0);
    editor->BeginAreaSelect();
    editor->areaActive = 1;
    editor->caretPosition = CDoubleVector(-3.5, -0.5, 0.0);
    std::vector<Rgb> samples;
    for (float t : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f}) {
        CGeneral::GetInstance()->SetGameClock(t);
        samples.push_back(Frame(D3DXVECTOR3(3.0f, 0.0f, 0.25f)));
    }
    std::string seen;
    for (const Rgb& s : samples)
        seen += " (" + std::to_string(s.r) + "," + std::to_string(s.g) + "," + std::to_string(s.b) + ")";
    SCOPED_TRACE("green pulse:" + seen);
    EXPECT_GT(samples[0].g, samples[1].g + 6);
    EXPECT_GT(samples[1].g, samples[2].g + 6);
    EXPECT_LT(samples[2].g + 6, samples[3].g);
    EXPECT_LT(samples[3].g + 6, samples[4].g);
    EXPECT_NEAR(samples[0].g, samples[4].g, 2);
    EXPECT_NEAR(samples[1].g, samples[3].g, 2);
    for (const Rgb& s : samples) {
        EXPECT_NEAR(s.r, samples[0].r, 2);
        EXPECT_NEAR(s.b, samples[0].b, 2);
    }
}

}  // namespace
