// The map editor's overlay on the recording device: the caret axes, the caret box drawn
// solid and then through walls, the pulsing highlight of the selected objects, the area
// box, the clipboard's models and volumes at the caret, and the edit part of the game scene
// leaving the overlay out while Action (left Alt, an SDL key through the real pump) is held.

#include "ui/CMapEditor.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CSceneGame_Edit.h"
#include "engine/CSceneGame_Play.h"
#include "engine/CSceneManager.h"
#include "platform/input/InputBackend.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CTextureManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "platform/d3dx/D3DX.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using script_test::Place;
using script_test::ScriptStage;

namespace {

// These tests draw the map editor's overlay into a device that records its calls, and compare the
// recorded lines with expected ones. The fixture supplies one-triangle pieces, a fixed game clock
// and an editor reset to its defaults; a test places objects in a stage, sets the editor's public
// fields and calls Render(). Overlay() reduces the trace to the calls that matter here, while the
// device's lists of world matrices, materials and draws give exact values. A derived fixture adds
// a window and keyboard to draw through the game scene. The editor and the managers are shared
// singletons, so their state is reset around each test.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Gives the vertex an upward normal and opaque white, so the recorded draws need only positions
// from the caller.
GRADIENTVERTEX Vertex(float x, float y, float z)
{
    GRADIENTVERTEX v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.ny = 1.0f;
    v.color = 0xFFFFFFFF;
    return v;
}

// A definition with the model "cube:" and a 1-unit box volume.
const std::string kCube =
    "[Profile], \"cube\", \"cube:\", [CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 1, 1, 1, ";

// The lines of the trace that tell what the overlay draws: depth states, materials, world
// transforms, the textures set and the draws.
std::vector<std::string> Overlay(const std::vector<std::string>& trace)
{
    // rfind(text, 0) == 0 matches only at the start of a line. "Draw" therefore takes in both
    // DrawPrimitive and DrawPrimitiveUP, while other calls, such as the remaining render states,
    // are dropped and may change without breaking the expected lists.
    std::vector<std::string> out;
    for (const std::string& line : trace) {
        if (line.rfind("SetRenderState ZENABLE", 0) == 0 || line.rfind("SetRenderState ZWRITEENABLE", 0) == 0 ||
            line.rfind("SetMaterial", 0) == 0 || line.rfind("SetTransform WORLD", 0) == 0 ||
            line.rfind("Draw", 0) == 0 || line.rfind("SetFVF", 0) == 0)
            out.push_back(line);
    }
    return out;
}

// Uses the annotated trace, whose WORLD lines end in the position set, such as "@(2,0,3)". The
// expected lists below rely on that form.
std::vector<std::string> Overlay(const AnnotatingDevice& device)
{
    return Overlay(device.Annotated());
}

// Provides the recording device, the small pieces and a clean editor. Expected values in the tests
// depend on numbers chosen here: the clock of 0.25 and the visible distance of 25.
class MapEditorDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CSceneManager::GetInstance()->WaitForLoaders(); }

    // The device is put in place before textures and pieces are registered, and the trace is
    // cleared at the end, so a test sees only what it draws itself.
    void SetUp() override
    {
        Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/solid_white.bmp",
              SolidBitmap(4, 4, 0xFFFFFF));
        m_device = new AnnotatingDevice;
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(m_device);
        general->SetCaps(nullptr);
        // Only width and height are filled in; the rest of the description stays zero from the
        // member's initialiser.
        m_backBuffer.Width = 640;
        m_backBuffer.Height = 480;
        general->SetBackBufferDesc(&m_backBuffer);
        // At 0.25 s the highlight's green is 1 - 0.25 / 2 = 0.875, the value found in the expected
        // materials below.
        general->SetGameClock(0.25f);
        // The texture manager outlives a test, so textures made with an earlier device are dropped
        // before this one is used.
        CTextureManager::GetInstance()->RemoveAll();
        CPartsManager* parts = CPartsManager::GetInstance();
        parts->RemoveAll();
        const D3DXVECTOR3 zero(0, 0, 0);
        const D3DXVECTOR3 one(1, 1, 1);
        // One triangle each, so that every draw of a piece is one line of the trace.
        parts->AddMeshParts("collision_box:", {Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(1, 0, 0)}, zero, one);
        parts->AddMeshParts("cube:", {Vertex(0, 0, 0), Vertex(0, 0, 1), Vertex(1, 0, 0)}, zero, one);

        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        cheat->SetValue(CheatId::WORLDSCALE, 1);
        // Sets the length of the caret axes: from a caret at x = 2 the first axis ends at 2 + 25 =
        // 27.
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 25);
        cheat->SetEnabled(CheatId::VISIBLEFORCECARET, FALSE);
        ResetEditor();
        m_device->Forget();
    }

    // Restores the shared cheats and empties the managers while the device still exists. The
    // general object lets go of the device and of the back buffer description before the device is
    // released and the fixture goes away.
    void TearDown() override
    {
        ResetEditor();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::WORLDSCALE, FALSE);
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 40);
        cheat->SetEnabled(CheatId::VISIBLEFORCECARET, FALSE);
        CPartsRenderer::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral* general = CGeneral::GetInstance();
        general->SetGameClock(0.0f);
        general->SetDevice(nullptr);
        general->SetBackBufferDesc(nullptr);
        m_device->Release();
    }

    // The editor is a singleton, so an area or a filled clipboard would carry over into the next
    // test. The caret returns to the origin with edge 1, which the tests that set no caret count
    // on.
    static void ResetEditor()
    {
        CMapEditor* e = CMapEditor::GetInstance();
        e->editing = 0;
        e->caretPosition = CDoubleVector();
        e->caretSize = 1.0;
        e->ClearClipboard();
        e->areaActive = 0;
        e->areaAnchor = CDoubleVector();
    }

    // Created in SetUp and released in TearDown; the fixture holds the reference for the whole
    // test.
    AnnotatingDevice* m_device = nullptr;
    // Kept as a member because its address is handed to the general object and has to stay valid
    // until TearDown clears it.
    D3DSURFACE_DESC m_backBuffer{};
    ScriptStage stage;
};

// The caret cube at (2, 0, 3) with edge 2 holds object "a" and not "b".
TEST_F(MapEditorDrawTest, TheCaretDrawsItsAxesTheHighlightOfWhatItHoldsAndItsBoxSolidThenThroughWalls)
{
    // With the caret at (2, 0, 3) and edge 2, the cube reaches x 2..4, y 0..2 and z 3..5. "a" lies
    // inside, while "b" at (9, 0, 9) is well outside and would add a second highlight if it were
    // chosen.
    stage.Load({kCube}, {Place("a", "cube", 2, 0, 3), Place("b", "cube", 9, 0, 9)});
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->caretPosition = CDoubleVector(2, 0, 3);
    editor->caretSize = 2;
    editor->Render();

    // The order counts as much as the lines. The highlight and the volume come before the caret
    // box, and the box is drawn twice: first with depth test at alpha 0.5, then without it at
    // alpha 0.15. Each part ends by switching depth test and depth writes on again, so the next
    // does not inherit its state. In the axis draws, 1 is the number of lines and 16 the bytes per
    // vertex.
    const std::vector<std::string> golden = {
        // The axes: the caret material, then one emissive colour per line.
        "SetTransform WORLD @(0,0,0)",
        "SetMaterial d(0.2,0.2,0.2,1) a(0,0,0,0) e(1,0.8,0,0)",
        "SetFVF XYZ|DIFFUSE",
        "SetMaterial d(0,0,0,1) a(1,1,1,0) e(0,0,1,1)",
        "DrawPrimitiveUP LINELIST 1 16",
        "SetMaterial d(0,0,0,1) a(1,1,1,0) e(0,1,0,1)",
        "DrawPrimitiveUP LINELIST 1 16",
        "SetMaterial d(0,0,0,1) a(1,1,1,0) e(1,0,0,1)",
        "DrawPrimitiveUP LINELIST 1 16",
        // "a" once more in green over itself, then its volume in the volume's own colours.
        "SetMaterial d(0,0,0,0.4) a(0,0,0,0) e(0,0.875,0,1)",
        "SetTransform WORLD @(2,0,3)",
        "SetFVF XYZ|NORMAL|TEX1",
        "DrawPrimitive TRIANGLELIST 0 1",
        "SetTransform WORLD @(2,0,3)",
        "SetMaterial d(0.2,0.2,0.2,0.2) a(0,0,0,0) e(1,0.8,0,1)",
        "SetRenderState ZWRITEENABLE 0",
        "SetTransform WORLD @(2,0,3)",
        "SetFVF XYZ|NORMAL|TEX1",
        "DrawPrimitive TRIANGLELIST 0 1",
        "SetRenderState ZWRITEENABLE 1",
        "SetRenderState ZENABLE 1",
        "SetRenderState ZWRITEENABLE 1",
        // The caret box, solid where it is seen...
        "SetRenderState ZENABLE 1",
        "SetRenderState ZWRITEENABLE 1",
        "SetMaterial d(0.2,0.2,0.2,0.5) a(0,0,0,0) e(1,0.8,0,0.5)",
        "SetTransform WORLD @(2,0,3)",
        "SetFVF XYZ|NORMAL|TEX1",
        "DrawPrimitive TRIANGLELIST 0 1",
        "SetRenderState ZENABLE 1",
        "SetRenderState ZWRITEENABLE 1",
        // ...and faintly over everything.
        "SetRenderState ZENABLE 0",
        "SetRenderState ZWRITEENABLE 0",
        "SetMaterial d(0.2,0.2,0.2,0.15) a(0,0,0,0) e(1,0.8,0,0.85)",
        "SetTransform WORLD @(2,0,3)",
        "SetFVF XYZ|NORMAL|TEX1",
        "DrawPrimitive TRIANGLELIST 0 1",
        "SetRenderState ZENABLE 1",
        "SetRenderState ZWRITEENABLE 1",
    };
    // The lists are compared whole, so an extra call of a kept kind fails the test just as a
    // missing one does.
    EXPECT_EQ(Overlay(*m_device), golden);

    // The axes run VISIBLEDISTANCE from the caret corner along +x, +y and +z, red vertices.
    std::vector<std::string> lines;
    for (const CRecordingDevice::Draw& draw : m_device->Draws()) {
        if (draw.type != D3DPT_LINELIST)
            continue;
        // A vertex is four 32-bit words: x, y, z and a colour. The second vertex therefore starts
        // at word 4, and the two colours are words 3 and 7, read through the DWORD pointer.
        const auto* v = reinterpret_cast<const float*>(draw.vertices.data());
        const auto* c = reinterpret_cast<const DWORD*>(draw.vertices.data());
        char text[160];
        std::snprintf(text, sizeof text, "(%g,%g,%g)-(%g,%g,%g) %08X %08X", v[0], v[1], v[2], v[4], v[5], v[6],
                      static_cast<unsigned>(c[3]), static_cast<unsigned>(c[7]));
        lines.push_back(text);
    }
    // The draws come in the order x, y, z. The vertex colours are red for all three, so the
    // difference between the axes lies in the material set before each draw.
    EXPECT_EQ(lines, (std::vector<std::string>{"(2,0,3)-(27,0,3) FFFF0000 FFFF0000",
                                               "(2,0,3)-(2,25,3) FFFF0000 FFFF0000",
                                               "(2,0,3)-(2,0,28) FFFF0000 FFFF0000"}));
    // The caret box is the unit box scaled by the edge.
    ASSERT_GE(m_device->worlds.size(), 2u);
    // The last world matrix belongs to the faint pass of the caret box, the final thing drawn. Its
    // diagonal shows the edge of 2 on each axis.
    const D3DMATRIX& box = m_device->worlds.back();
    EXPECT_FLOAT_EQ(box._11, 2.0f);
    EXPECT_FLOAT_EQ(box._22, 2.0f);
    EXPECT_FLOAT_EQ(box._33, 2.0f);
}

// Green falls from 1 to 0.5 during the first second and climbs back during the next. A clock of
// 1.25 gives 0.5 + 0.25 / 2 = 0.625, and 3.5 lies 1.5 s into the second round, which gives 0.75.
TEST_F(MapEditorDrawTest, TheHighlightPulsesBetweenHalfAndFullGreenEveryTwoSecondsOfGameClock)
{
    stage.Load({kCube}, {Place("a", "cube", 0, 0, 0)});
    const struct {
        float clock;
        float green;
    } rows[] = {{0.0f, 1.0f}, {0.25f, 0.875f}, {1.0f, 0.5f}, {1.25f, 0.625f}, {2.0f, 1.0f}, {3.5f, 0.75f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.clock);
        CGeneral::GetInstance()->SetGameClock(row.clock);
        m_device->Forget();
        CMapEditor::GetInstance()->Render();
        std::vector<float> greens;
        for (const D3DMATERIAL9& m : m_device->materials) {
            // Alpha 0.4 with no red picks out the highlight: the axis materials have alpha 1, and
            // the caret and area materials have red 0.2.
            if (m.Diffuse.a == 0.4f && m.Diffuse.r == 0.0f)
                greens.push_back(m.Emissive.g);
        }
        // Comparing the whole list also checks that one object gives exactly one highlight per
        // render.
        EXPECT_EQ(greens, std::vector<float>{row.green});
    }
}

// Renders the same area selection with the force cheat off and then on, and looks for three groups
// of lines in each trace. With the cheat on, depth test is off from the start, so the separate
// faint pass is no longer needed and must be absent.
TEST_F(MapEditorDrawTest, AnAreaSelectionAddsItsBoxAndVisibleForceCaretDrawsEverythingOverTheWalls)
{
    stage.Load({kCube}, {Place("a", "cube", 4, 0, 0)});
    CMapEditor* editor = CMapEditor::GetInstance();
    // The selection begins while the caret is still at the origin; moving the caret afterwards
    // stretches the area from there to x = 4.
    editor->BeginAreaSelect();
    editor->areaActive = 1;
    editor->caretPosition = CDoubleVector(4, 0, 0);

    // Expected groups for one setting of the cheat. They are parts of the trace, so each lists
    // just the lines that must follow one another.
    struct Row {
        BOOL force;
        std::vector<std::string> highlight, area, caretBox;
    };
    const std::string caret = "SetMaterial d(0.2,0.2,0.2,0.5) a(0,0,0,0) e(1,0.8,0,0.5)";
    const std::string faint = "SetMaterial d(0.2,0.2,0.2,0.15) a(0,0,0,0) e(1,0.8,0,0.85)";
    const Row rows[] = {
        {FALSE,
         {"SetMaterial d(0,0,0,0.4) a(0,0,0,0) e(0,0.875,0,1)", "SetTransform WORLD @(4,0,0)"},
         {"SetMaterial d(0.2,0.2,0.2,0.4) a(0,0,0,0) e(0.5,0.4,0,0.5)", "SetRenderState ZWRITEENABLE 0",
          "SetTransform WORLD @(0,0,0)", "SetFVF XYZ|NORMAL|TEX1", "DrawPrimitive TRIANGLELIST 0 1",
          "SetRenderState ZENABLE 1", "SetRenderState ZWRITEENABLE 1"},
         {"SetRenderState ZENABLE 1", "SetRenderState ZWRITEENABLE 1", caret, "SetTransform WORLD @(4,0,0)",
          "SetFVF XYZ|NORMAL|TEX1", "DrawPrimitive TRIANGLELIST 0 1", "SetRenderState ZENABLE 1",
          "SetRenderState ZWRITEENABLE 1", "SetRenderState ZENABLE 0", "SetRenderState ZWRITEENABLE 0", faint}},
        {TRUE,
         {"SetRenderState ZENABLE 0", "SetRenderState ZWRITEENABLE 0",
          "SetMaterial d(0,0,0,0.4) a(0,0,0,0) e(0,0.875,0,1)", "SetTransform WORLD @(4,0,0)"},
         {"SetMaterial d(0.2,0.2,0.2,0.4) a(0,0,0,0) e(0.5,0.4,0,0.5)", "SetRenderState ZWRITEENABLE 0",
          "SetRenderState ZENABLE 0", "SetTransform WORLD @(0,0,0)", "SetFVF XYZ|NORMAL|TEX1",
          "DrawPrimitive TRIANGLELIST 0 1", "SetRenderState ZENABLE 1", "SetRenderState ZWRITEENABLE 1"},
         {"SetRenderState ZENABLE 0", "SetRenderState ZWRITEENABLE 0", caret, "SetTransform WORLD @(4,0,0)",
          "SetFVF XYZ|NORMAL|TEX1", "DrawPrimitive TRIANGLELIST 0 1", "SetRenderState ZENABLE 1",
          "SetRenderState ZWRITEENABLE 1"}},
    };
    // The lines of a part must stand together and in order, but other lines may come before or
    // after them. That leaves the test free of what is drawn between the groups.
    auto contains = [](const std::vector<std::string>& all, const std::vector<std::string>& part) {
        return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.force ? "VISIBLEFORCECARET on" : "VISIBLEFORCECARET off");
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEFORCECARET, row.force);
        m_device->Forget();
        editor->Render();
        const std::vector<std::string> trace = Overlay(*m_device);
        EXPECT_TRUE(contains(trace, row.highlight));
        // The area box spans the anchor's cube (0..1) and the caret cube (4..5).
        EXPECT_TRUE(contains(trace, row.area));
        EXPECT_TRUE(contains(trace, row.caretBox));
        // The faint material is looked for once without the cheat and not at all with it.
        EXPECT_EQ(std::count(trace.begin(), trace.end(), faint), row.force ? 0 : 1);
        ASSERT_FALSE(m_device->worlds.empty());
    }
    // The area box's scale.
    bool found = false;
    // The box runs from the anchor's near side at x = 0 to the caret's far side at x = 4 + 1 = 5,
    // so its x scale is 5. In y and z both cubes share the range 0..1. No unit-sized object can
    // match this matrix by accident.
    for (const D3DMATRIX& m : m_device->worlds)
        found = found || (m._11 == 5.0f && m._22 == 1.0f && m._33 == 1.0f && m._41 == 0.0f);
    EXPECT_TRUE(found);
}

// An area and a selectable object are set up as well, so the missing highlight and area box in the
// expected list show that the filled clipboard takes their place.
TEST_F(MapEditorDrawTest, AFilledClipboardHangsItsModelsAtTheCaretInsteadOfTheSelection)
{
    stage.Load({kCube}, {Place("a", "cube", 4, 0, 0)});
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->BeginAreaSelect();
    editor->areaActive = 1;
    editor->caretPosition = CDoubleVector(4, 0, 0);
    CCaretParts record;
    record.defineName = "cube";
    // Added to the caret at (4, 0, 0), this puts the model at (5, 0, 2), the position in the
    // expected transforms.
    record.offset = CDoubleVector(1, 0, 2);
    // The posture and turnY act about the same axis and add up: 90 + 45 = 135 degrees, used in the
    // matrix check at the end.
    record.postureY = 90.0f;
    record.turnX = 30.0f;
    record.turnY = 45.0f;
    record.turnZ = -60.0f;
    editor->AddToClipboard(record);
    // A record whose definition does not exist draws nothing.
    CCaretParts unknown;
    // Comes after the good record, so the test also shows that a definition that cannot be found
    // does not disturb what was drawn before it.
    unknown.defineName = "no such define";
    editor->AddToClipboard(unknown);
    editor->Render();

    // One pass per alpha: the record's model turned, then its volume in the volume's own
    // colours (which keeps its depth test); the unknown definition draws nothing. No
    // highlight and no area box while the clipboard is filled.
    auto pass = [](const std::string& material, const std::vector<std::string>& volumeDepth,
                   const std::vector<std::string>& volumeDepthBack) {
        // Builds the lines of one pass from its material and from the depth states set before and
        // after the volume. The transforms to (4,0,0) at the end have no draw after them; they
        // belong to the expected sequence all the same.
        std::vector<std::string> lines = {
            material,
            "SetTransform WORLD @(5,0,2)",
            material,
            "SetFVF XYZ|NORMAL|TEX1",
            "DrawPrimitive TRIANGLELIST 0 1",
            "SetTransform WORLD @(5,0,2)",
            "SetMaterial d(0.2,0.2,0.2,0.2) a(0,0,0,0) e(1,0.8,0,1)",
        };
        lines.insert(lines.end(), volumeDepth.begin(), volumeDepth.end());
        lines.insert(lines.end(), {"SetTransform WORLD @(5,0,2)", "SetFVF XYZ|NORMAL|TEX1",
                                   "DrawPrimitive TRIANGLELIST 0 1"});
        lines.insert(lines.end(), volumeDepthBack.begin(), volumeDepthBack.end());
        lines.insert(lines.end(), {"SetTransform WORLD @(4,0,0)", material, "SetTransform WORLD @(4,0,0)",
                                   "SetRenderState ZENABLE 1", "SetRenderState ZWRITEENABLE 1"});
        return lines;
    };
    std::vector<std::string> golden = {
        "SetTransform WORLD @(0,0,0)",
        "SetMaterial d(0.2,0.2,0.2,1) a(0,0,0,0) e(1,0.8,0,0)",
        "SetFVF XYZ|DIFFUSE",
        "SetMaterial d(0,0,0,1) a(1,1,1,0) e(0,0,1,1)",
        "DrawPrimitiveUP LINELIST 1 16",
        "SetMaterial d(0,0,0,1) a(1,1,1,0) e(0,1,0,1)",
        "DrawPrimitiveUP LINELIST 1 16",
        "SetMaterial d(0,0,0,1) a(1,1,1,0) e(1,0,0,1)",
        "DrawPrimitiveUP LINELIST 1 16",
        "SetRenderState ZENABLE 1",
        "SetRenderState ZWRITEENABLE 1",
    };
    // Depth test is already on in this pass, so the volume only needs its depth writes switched
    // off and on again.
    const std::vector<std::string> solid = pass("SetMaterial d(0.2,0.2,0.2,0.5) a(0,0,0,0) e(1,0.8,0,0.5)",
                                                 {"SetRenderState ZWRITEENABLE 0"},
                                                 {"SetRenderState ZWRITEENABLE 1"});
    // This pass runs with depth test off. The volume switches it on for its own draw and then has
    // to switch it off again, or the rest of the pass would be hidden behind walls.
    const std::vector<std::string> faint =
        pass("SetMaterial d(0.2,0.2,0.2,0.15) a(0,0,0,0) e(1,0.8,0,0.85)",
             {"SetRenderState ZWRITEENABLE 0", "SetRenderState ZENABLE 1"},
             {"SetRenderState ZWRITEENABLE 0", "SetRenderState ZENABLE 0"});
    golden.insert(golden.end(), solid.begin(), solid.end());
    // These two lines stand between the passes and make the second one draw over everything
    // without leaving depth values behind.
    golden.insert(golden.end(), {"SetRenderState ZENABLE 0", "SetRenderState ZWRITEENABLE 0"});
    golden.insert(golden.end(), faint.begin(), faint.end());
    EXPECT_EQ(Overlay(*m_device), golden);

    // The model's world: scale and offset of the definition (1 and 0 here), the turns about
    // x, z and then y (posture and turn), then the caret plus the offset.
    D3DXMATRIX expected, r;
    // D3DX matrices act on row vectors, so in a product the left factor is applied first. The
    // order of the multiplications below is the order of the turns.
    D3DXMatrixRotationX(&expected, 30.0f * 3.14159265f / 180.0f);
    D3DXMatrixRotationZ(&r, -60.0f * 3.14159265f / 180.0f);
    D3DXMatrixMultiply(&expected, &expected, &r);
    D3DXMatrixRotationY(&r, 135.0f * 3.14159265f / 180.0f);
    D3DXMatrixMultiply(&expected, &expected, &r);
    // The translation is multiplied in last, so the position itself is not turned.
    D3DXMatrixTranslation(&r, 5.0f, 0.0f, 2.0f);
    D3DXMatrixMultiply(&expected, &expected, &r);
    ASSERT_GE(m_device->worlds.size(), 2u);
    // Entry 0 is the transform set for the axes; entry 1 is the first one set for the clipboard
    // model. The tolerance below allows for rounding in the sines and cosines.
    const D3DMATRIX& model = m_device->worlds[1];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(model.m[i][j], expected.m[i][j], 1e-5) << i << "," << j;
}

// The edit part of the game scene: the play picture, then the overlay unless Action is held.
class MapEditorEditPartTest : public MapEditorDrawTest {
protected:
    // The base part comes first because it provides the device and the editor. Input is created on
    // the window's handle, and the focus event is pushed, polled and flushed so that a test starts
    // focused with no key down.
    void SetUp() override
    {
        MapEditorDrawTest::SetUp();
        SetInputBackendForTests(nullptr);
        SetClockForTests([this] { return m_now; });
        ASSERT_TRUE(m_window.Create(64, 64, FALSE)) << SDL_GetError();
        ASSERT_EQ(CInput::GetInstance()->Create(m_window.GetHwnd()), 0);
        Push(SDL_WINDOWEVENT, SDL_SCANCODE_UNKNOWN, false);
        Poll();
        CInput::GetInstance()->Flush();
    }

    // Input is emptied and its devices removed before their window is destroyed. The clock
    // callback refers to this fixture and is cleared too, and the base part runs last because it
    // releases the device.
    void TearDown() override
    {
        CInput::GetInstance()->Flush();
        CInputDevices::GetInstance()->RemoveAllDevices();
        m_window.Destroy();
        SetClockForTests({});
        MapEditorDrawTest::TearDown();
    }

    // A key event (or, for SDL_WINDOWEVENT, the focus) for the window.
    void Push(Uint32 type, SDL_Scancode scancode, bool down)
    {
        // For a key, "down" alone decides between press and release; the type given only has to be
        // something other than SDL_WINDOWEVENT. For the focus event the scancode and "down" are
        // ignored.
        SDL_Event e{};
        const Uint32 window = SDL_GetWindowID(m_window.Sdl().GetWindow());
        if (type == SDL_WINDOWEVENT) {
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            e.window.windowID = window;
        } else {
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = scancode;
            e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
            e.key.windowID = window;
        }
        // SDL_PushEvent answers 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on an error, so comparing with 1 catches both failures.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // Pumps the queued events before polling, so a key pushed just before shows in this poll. The
    // clock moves on by 16 ms each time.
    void Poll()
    {
        m_now += 16;
        m_window.PumpEvents();
        CInput::GetInstance()->Poll();
    }

    // Changes the key, lets one poll see it, and checks that the game's Action slot follows. A
    // fatal failure here leaves only this helper, which is why the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void Alt(bool down)
    {
        Push(SDL_KEYDOWN, SDL_SCANCODE_LALT, down);
        Poll();
        ASSERT_EQ(IsActionDown(ActionSlot::ACTION) != 0, down);
    }

    // Clears the trace before rendering, so the result covers one picture. It is returned
    // unfiltered, because the test counts the lines of the whole picture as well as those of the
    // overlay.
    std::vector<std::string> DrawEditPart()
    {
        m_device->Forget();
        CSceneGame_Edit::GetInstance()->Render();
        return m_device->Annotated();
    }

    DWORD m_now = 10000;
    CAppWindow m_window;
};

// Takes the overlay drawn alone as the pattern, then draws the scene with the key held, released
// and held again. The third picture shows that the overlay goes away again after it has come back.
TEST_F(MapEditorEditPartTest, HoldingLeftAltLeavesThePlayPictureWithoutTheOverlay)
{
    stage.Load({kCube}, {Place("a", "cube", 0, 0, 0)});
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->editing = 1;
    // The overlay once its texture is loaded.
    editor->Render();
    // Throws away the first drawing, so the pattern comes from a render that no longer has to load
    // the texture.
    m_device->Forget();
    editor->Render();
    const std::vector<std::string> overlay = m_device->Annotated();
    ASSERT_FALSE(overlay.empty());

    ASSERT_NO_FATAL_FAILURE(Alt(true));
    const std::vector<std::string> held = DrawEditPart();
    ASSERT_NO_FATAL_FAILURE(Alt(false));
    const std::vector<std::string> released = DrawEditPart();
    ASSERT_NO_FATAL_FAILURE(Alt(true));
    const std::vector<std::string> heldAgain = DrawEditPart();

    // Released: the play picture, then the overlay. Held: the play picture alone (which is
    // not compared line by line: the clock moves on between the frames).
    auto endsWith = [](const std::vector<std::string>& all, const std::vector<std::string>& tail) {
        // The size is compared first, because stepping back from the end by more lines than there
        // are would be undefined.
        return all.size() >= tail.size() && std::equal(tail.begin(), tail.end(), all.end() - static_cast<long>(tail.size()));
    };
    // The searched text ends in the first digit of the emissive alpha. It matches the alphas 0,
    // 0.5 and 0.85 of the axes and the two box passes, but not the volumes' own colour, whose
    // alpha is 1.
    auto caretMaterials = [](const std::vector<std::string>& trace) {
        return std::count_if(trace.begin(), trace.end(), [](const std::string& line) {
            return line.find("e(1,0.8,0,0") != std::string::npos;
        });
    };
    EXPECT_TRUE(endsWith(Overlay(released), Overlay(overlay)));
    EXPECT_EQ(caretMaterials(released), 3);   // axes, caret box, caret box through walls
    for (const std::vector<std::string>* trace : {&held, &heldAgain}) {
        // Guards against an empty success: a scene that drew nothing would also show no overlay.
        EXPECT_GT(trace->size(), 100u);
        EXPECT_EQ(caretMaterials(*trace), 0);
        EXPECT_FALSE(endsWith(Overlay(*trace), Overlay(overlay)));
    }
    // The axes are the lines of exactly this form, so finding none confirms by a second sign that
    // the overlay was left out.
    EXPECT_EQ(std::count(held.begin(), held.end(), "DrawPrimitiveUP LINELIST 1 16"), 0);
}

}  // namespace
