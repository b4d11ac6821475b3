// The map editor's overlay on the recording device: the caret axes, the caret box drawn
// solid and then through walls, the pulsing highlight of the selected objects, the area
// box, the clipboard's models and volumes at the caret, and the edit part of the game scene
// leaving the overlay out while Action (left Alt, an SDL key through the real pump) is held.

#include "editor/CMapEditor.h"

#include "app/CSceneGame_Edit.h"
#include "app/CSceneGame_Play.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CSceneManager.h"
#include "platform/d3dx/D3DX.h"
#include "platform/input/InputBackend.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CTextureManager.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using script_test::Place;
using script_test::ScriptStage;

namespace {

// Registered during static initialisation, so the environment is in place before the tests run.
// googletest owns the object and deletes it, which is why nothing here frees it; the variable
// exists just to make the call happen at namespace scope.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Builds one corner of a test mesh. The upward normal and opaque white are the same for all
// corners, so two test meshes differ in nothing but their positions.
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
    std::vector<std::string> out;
    for (const std::string& line : trace) {
        // rfind with start 0 matches at the very beginning of the line or not at all, so this is a
        // prefix test. "Draw" therefore takes in both DrawPrimitive and DrawPrimitiveUP.
        if (line.rfind("SetRenderState ZENABLE", 0) == 0 || line.rfind("SetRenderState ZWRITEENABLE", 0) == 0 ||
            line.rfind("SetMaterial", 0) == 0 || line.rfind("SetTransform WORLD", 0) == 0 ||
            line.rfind("Draw", 0) == 0 || line.rfind("SetFVF", 0) == 0)
            out.push_back(line);
    }
    return out;
}

// Reads the device's whole annotated trace since the last Forget, so a test that wants a single
// frame has to call Forget just before rendering it.
std::vector<std::string> Overlay(const AnnotatingDevice& device)
{
    return Overlay(device.Annotated());
}

// Puts the shared singletons (general, cheats, managers, editor) into one known state before a
// test and back afterwards. The expected colours, axis lengths and places below depend on the
// values set here, so changing one means working out the golden lines again.
class MapEditorDrawTest : public ::testing::Test {
protected:
    // Runs once, ahead of the first SetUp, so the loaders have finished before the fixture starts
    // emptying the texture and parts managers.
    static void SetUpTestSuite() { CSceneManager::GetInstance()->WaitForLoaders(); }

    void SetUp() override
    {
        Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/solid_white.bmp",
              SolidBitmap(4, 4, 0xFFFFFF));
        // The fixture holds the reference that new gives and drops it with Release at the end of
        // TearDown.
        m_device = new AnnotatingDevice;
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(m_device);
        general->SetCaps(nullptr);
        m_backBuffer.Width = 640;
        m_backBuffer.Height = 480;
        general->SetBackBufferDesc(&m_backBuffer);
        // A quarter second into the pulse gives the green 0.875 that the golden highlight
        // materials expect.
        general->SetGameClock(0.25f);
        // A view wide enough for every place of these tests: the highlights leave out what lies
        // wholly outside it.
        D3DXMATRIX wide;
        D3DXMatrixScaling(&wide, 0.01f, 0.01f, 0.01f);
        // With w staying 1, Direct3D's clip range of -1..1 in x and y and 0..1 in z becomes
        // -100..100 and 0..100 world units while the view is the identity. The test about pieces
        // outside the view places its objects around these limits.
        m_device->SetTransform(D3DTS_PROJECTION, &wide);
        CTextureManager::GetInstance()->RemoveAll();
        CPartsManager* parts = CPartsManager::GetInstance();
        parts->RemoveAll();
        const D3DXVECTOR3 zero(0, 0, 0);
        const D3DXVECTOR3 one(1, 1, 1);
        // One triangle each, so that every draw of a piece is one line of the trace.
        parts->AddMeshParts("collision_box:", {Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(1, 0, 0)}, zero, one);
        // The name has to match the model named in kCube, colon included. This triangle lies in
        // the plane y = 0, while the box piece above lies in z = 0.
        parts->AddMeshParts("cube:", {Vertex(0, 0, 0), Vertex(0, 0, 1), Vertex(1, 0, 0)}, zero, one);

        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        // At scale 1 the expected transforms repeat the placed coordinates: an object placed at
        // (2,0,3) is looked for at @(2,0,3).
        cheat->SetValue(CheatId::WORLDSCALE, 1);
        // This is the length of the caret axes, so an axis starting at x = 2 ends at 27. TearDown
        // sets the value to 40 again.
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 25);
        cheat->SetEnabled(CheatId::VISIBLEFORCECARET, FALSE);
        ResetEditor();
        // Has to come last: it drops what the setup itself put on the record, such as the
        // projection transform, so that a test's trace starts with its own calls.
        m_device->Forget();
    }

    void TearDown() override
    {
        ResetEditor();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::WORLDSCALE, FALSE);
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 40);
        cheat->SetEnabled(CheatId::VISIBLEFORCECARET, FALSE);
        // The renderer and the managers are emptied while the device is still set, so what they
        // obtained from it goes first. After that the device is detached from CGeneral and finally
        // released.
        CPartsRenderer::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral* general = CGeneral::GetInstance();
        general->SetGameClock(0.0f);
        general->SetDevice(nullptr);
        general->SetBackBufferDesc(nullptr);
        m_device->Release();
    }

    // CMapEditor is a singleton and its state outlives a test. Running this both before and after
    // each test keeps a caret, an area or a clipboard left by one test, even a failed one, from
    // reaching the next.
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

    AnnotatingDevice* m_device = nullptr;
    // CGeneral is handed the address of this member, so TearDown has to set that pointer to null
    // before the fixture is destroyed.
    D3DSURFACE_DESC m_backBuffer{};
    // Destroyed with the fixture, which happens after TearDown has run.
    ScriptStage stage;
};

// The caret cube at (2, 0, 3) with edge 2 holds object "a" and not "b".
TEST_F(MapEditorDrawTest, TheCaretDrawsItsAxesTheHighlightOfWhatItHoldsAndItsBoxSolidThenThroughWalls)
{
    // The caret cube covers x 2..4, y 0..2 and z 3..5. Object "b" starts at x = 9 and z = 9 and so
    // lies clear of it.
    stage.Load({kCube}, {Place("a", "cube", 2, 0, 3), Place("b", "cube", 9, 0, 9)});
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->caretPosition = CDoubleVector(2, 0, 3);
    editor->caretSize = 2;
    editor->Render();

    // Compared as a whole, so an extra, a missing or a reordered call fails the test. The 16 in
    // the line draws is the vertex stride: 12 bytes of position and 4 bytes of colour.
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
    EXPECT_EQ(Overlay(*m_device), golden);

    // The axes run VISIBLEDISTANCE from the caret corner along +x, +y and +z, red vertices.
    std::vector<std::string> lines;
    for (const CRecordingDevice::Draw& draw : m_device->Draws()) {
        if (draw.type != D3DPT_LINELIST)
            continue;
        // The vertex data is read through two views of the same bytes. A vertex is four 4-byte
        // values, so the first position is v[0..2] with its colour at c[3], and the second is
        // v[4..6] with its colour at c[7].
        const auto* v = reinterpret_cast<const float*>(draw.vertices.data());
        const auto* c = reinterpret_cast<const DWORD*>(draw.vertices.data());
        char text[160];
        // DWORD need not be unsigned int, which %08X expects, hence the casts.
        std::snprintf(text, sizeof text, "(%g,%g,%g)-(%g,%g,%g) %08X %08X", v[0], v[1], v[2], v[4], v[5], v[6],
                      static_cast<unsigned>(c[3]), static_cast<unsigned>(c[7]));
        lines.push_back(text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"(2,0,3)-(27,0,3) FFFF0000 FFFF0000",
                                               "(2,0,3)-(2,25,3) FFFF0000 FFFF0000",
                                               "(2,0,3)-(2,0,28) FFFF0000 FFFF0000"}));
    // The caret box is the unit box scaled by the edge.
    ASSERT_GE(m_device->worlds.size(), 2u);
    // The caret box is the last thing drawn, so the last world transform recorded belongs to its
    // pass through the walls.
    const D3DMATRIX& box = m_device->worlds.back();
    EXPECT_FLOAT_EQ(box._11, 2.0f);
    EXPECT_FLOAT_EQ(box._22, 2.0f);
    EXPECT_FLOAT_EQ(box._33, 2.0f);
}

// The caret stays at the origin with edge 1, as SetUp left it, and so holds "a" without being
// moved.
TEST_F(MapEditorDrawTest, TheHighlightPulsesBetweenHalfAndFullGreenEveryTwoSecondsOfGameClock)
{
    stage.Load({kCube}, {Place("a", "cube", 0, 0, 0)});
    // The values follow a triangle wave with a period of 2: green = 0.5 + 0.5 * |1 - t|, where t
    // is the clock modulo 2. For example 1.25 gives 0.5 + 0.125 = 0.625, and 3.5 wraps to 1.5 and
    // gives 0.75. The rows cover the falling half, the low point, the rising half and the wrap.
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
            // Picks the highlight's own material: black diffuse with alpha 0.4. The area box has
            // the same alpha but a red of 0.2, so both parts of the test are needed.
            if (m.Diffuse.a == 0.4f && m.Diffuse.r == 0.0f)
                greens.push_back(m.Emissive.g);
        }
        // Comparing whole vectors also checks that exactly one highlight material was set, since a
        // second one would make the list longer.
        EXPECT_EQ(greens, std::vector<float>{row.green});
    }
}

// Renders the same selection with the cheat off and on. The highlight, the area box and the caret
// box are looked for separately as runs of lines, which leaves the rest of the trace unchecked.
TEST_F(MapEditorDrawTest, AnAreaSelectionAddsItsBoxAndVisibleForceCaretDrawsEverythingOverTheWalls)
{
    stage.Load({kCube}, {Place("a", "cube", 4, 0, 0)});
    CMapEditor* editor = CMapEditor::GetInstance();
    // Called while the caret is still at the origin, so the anchor's cube is 0..1. The caret moves
    // to x = 4 afterwards, which is what stretches the area along x.
    editor->BeginAreaSelect();
    editor->areaActive = 1;
    editor->caretPosition = CDoubleVector(4, 0, 0);

    // One state of the cheat and three runs of trace lines, each of which has to appear unbroken
    // in the frame.
    struct Row {
        BOOL force;
        std::vector<std::string> highlight, area, caretBox;
    };
    const std::string caret = "SetMaterial d(0.2,0.2,0.2,0.5) a(0,0,0,0) e(1,0.8,0,0.5)";
    const std::string faint = "SetMaterial d(0.2,0.2,0.2,0.15) a(0,0,0,0) e(1,0.8,0,0.85)";
    // With the cheat off, the highlight keeps the depth test and the caret box is drawn a second
    // time in the faint material. With it on, ZENABLE 0 comes before all three, and the faint pass
    // is gone because the solid one already shows through walls.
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
    // std::search looks for the part as one contiguous run, so lines that are all present but
    // separated by others do not count.
    auto contains = [](const std::vector<std::string>& all, const std::vector<std::string>& part) {
        return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.force ? "VISIBLEFORCECARET on" : "VISIBLEFORCECARET off");
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEFORCECARET, row.force);
        // The editor is rendered once per row, so without this the second row could find its lines
        // in the first row's trace.
        m_device->Forget();
        editor->Render();
        const std::vector<std::string> trace = Overlay(*m_device);
        EXPECT_TRUE(contains(trace, row.highlight));
        // The area box spans the anchor's cube (0..1) and the caret cube (4..5).
        EXPECT_TRUE(contains(trace, row.area));
        EXPECT_TRUE(contains(trace, row.caretBox));
        // The faint material marks the pass through walls: once with the cheat off, not at all
        // with it on.
        EXPECT_EQ(std::count(trace.begin(), trace.end(), faint), row.force ? 0 : 1);
        ASSERT_FALSE(m_device->worlds.empty());
    }
    // The area box's scale.
    bool found = false;
    // The recorded transforms are those of the last row, as Forget ran before its frame. The scale
    // (5,1,1) at x = 0 is the span from the anchor's cube at 0 to the far side of the caret cube
    // at 5.
    for (const D3DMATRIX& m : m_device->worlds)
        found = found || (m._11 == 5.0f && m._22 == 1.0f && m._33 == 1.0f && m._41 == 0.0f);
    EXPECT_TRUE(found);
}

// The area selection is left active and still holds "a", so the exact comparison below also proves
// that a filled clipboard keeps both the highlight and the area box from being drawn.
TEST_F(MapEditorDrawTest, AFilledClipboardHangsItsModelsAtTheCaretInsteadOfTheSelection)
{
    stage.Load({kCube}, {Place("a", "cube", 4, 0, 0)});
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->BeginAreaSelect();
    editor->areaActive = 1;
    editor->caretPosition = CDoubleVector(4, 0, 0);
    CCaretParts record;
    record.defineName = "cube";
    // Relative to the caret: (4,0,0) + (1,0,2) gives the (5,0,2) seen in the expected transforms.
    record.offset = CDoubleVector(1, 0, 2);
    // The posture and the turn about y add up, 90 + 45 = 135 degrees, which is the single y
    // rotation used in the expected matrix.
    record.postureY = 90.0f;
    record.turnX = 30.0f;
    record.turnY = 45.0f;
    record.turnZ = -60.0f;
    editor->AddToClipboard(record);
    // A record whose definition does not exist draws nothing.
    CCaretParts unknown;
    unknown.defineName = "no such define";
    editor->AddToClipboard(unknown);
    editor->Render();

    // One pass per alpha: the record's model turned, then its volume in the volume's own
    // colours (which keeps its depth test); the unknown definition draws nothing and sets
    // nothing. No highlight and no area box while the clipboard is filled.
    auto pass = [](const std::string& material, const std::vector<std::string>& volumeDepth,
                   const std::vector<std::string>& volumeDepthBack) {
        // Builds the expected lines of one alpha pass. The depth lines around the volume come in
        // as parameters because the two passes enter it with different depth states and have to
        // return to them.
        std::vector<std::string> lines = {
            material,
            material,
            "SetTransform WORLD @(5,0,2)",
            "SetFVF XYZ|NORMAL|TEX1",
            "DrawPrimitive TRIANGLELIST 0 1",
            "SetMaterial d(0.2,0.2,0.2,0.2) a(0,0,0,0) e(1,0.8,0,1)",
        };
        lines.insert(lines.end(), volumeDepth.begin(), volumeDepth.end());
        lines.insert(lines.end(), {"SetTransform WORLD @(5,0,2)", "SetFVF XYZ|NORMAL|TEX1",
                                   "DrawPrimitive TRIANGLELIST 0 1"});
        lines.insert(lines.end(), volumeDepthBack.begin(), volumeDepthBack.end());
        // A pass ends with both depth states on, whatever it ran with.
        lines.insert(lines.end(), {"SetRenderState ZENABLE 1", "SetRenderState ZWRITEENABLE 1"});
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
    const std::vector<std::string> solid = pass("SetMaterial d(0.2,0.2,0.2,0.5) a(0,0,0,0) e(1,0.8,0,0.5)",
                                                 {"SetRenderState ZWRITEENABLE 0"},
                                                 {"SetRenderState ZWRITEENABLE 1"});
    // This pass runs with the depth test off, yet the volume wants it on. So the volume switches
    // ZENABLE on for its own draw and off again afterwards, where the solid pass just toggles
    // depth writes.
    const std::vector<std::string> faint =
        pass("SetMaterial d(0.2,0.2,0.2,0.15) a(0,0,0,0) e(1,0.8,0,0.85)",
             {"SetRenderState ZWRITEENABLE 0", "SetRenderState ZENABLE 1"},
             {"SetRenderState ZWRITEENABLE 0", "SetRenderState ZENABLE 0"});
    golden.insert(golden.end(), solid.begin(), solid.end());
    // The solid pass has left both states on, so they are switched off here before the faint pass
    // begins.
    golden.insert(golden.end(), {"SetRenderState ZENABLE 0", "SetRenderState ZWRITEENABLE 0"});
    golden.insert(golden.end(), faint.begin(), faint.end());
    EXPECT_EQ(Overlay(*m_device), golden);

    // The model's world: scale and offset of the definition (1 and 0 here), the turns about
    // x, z and then y (posture and turn), then the caret plus the offset.
    D3DXMATRIX expected, r;
    // D3DX matrices act on row vectors, so the leftmost factor is applied first: x, then z, then
    // y, then the translation. Swapping two of the multiplications gives a different matrix.
    D3DXMatrixRotationX(&expected, 30.0f * 3.14159265f / 180.0f);
    D3DXMatrixRotationZ(&r, -60.0f * 3.14159265f / 180.0f);
    D3DXMatrixMultiply(&expected, &expected, &r);
    D3DXMatrixRotationY(&r, 135.0f * 3.14159265f / 180.0f);
    D3DXMatrixMultiply(&expected, &expected, &r);
    D3DXMatrixTranslation(&r, 5.0f, 0.0f, 2.0f);
    D3DXMatrixMultiply(&expected, &expected, &r);
    ASSERT_GE(m_device->worlds.size(), 2u);
    // Index 0 is the transform at the origin set for the axes; index 1 is the record's model in
    // the solid pass.
    const D3DMATRIX& model = m_device->worlds[1];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(model.m[i][j], expected.m[i][j], 1e-5) << i << "," << j;
}

// The world transforms of the green highlight's models in a trace: the transform that
// follows each green material.
std::vector<std::string> HighlightedPlaces(const std::vector<std::string>& trace)
{
    std::vector<std::string> places;
    bool green = false;
    for (const std::string& line : trace) {
        // Each new material decides afresh whether the transforms after it count. A volume is
        // drawn in the caret's colours, so its material ends the run and an object is listed once,
        // for its model alone.
        if (line.rfind("SetMaterial", 0) == 0)
            green = line.find("d(0,0,0,0.4)") != std::string::npos;
        else if (green && line.rfind("SetTransform WORLD", 0) == 0)
            places.push_back(line.substr(std::string("SetTransform WORLD ").size()));
    }
    return places;
}

// The places of the clipboard's models in the solid pass (caret material at alpha 0.5).
std::vector<std::string> ClipboardPlaces(const std::vector<std::string>& trace)
{
    // Meaningful just for a filled clipboard. With an empty one the caret box is drawn in this
    // same material, and its place would be returned instead.
    std::vector<std::string> places;
    bool caret = false;
    for (const std::string& line : trace) {
        if (line.rfind("SetMaterial", 0) == 0)
            caret = line.find("d(0.2,0.2,0.2,0.5)") != std::string::npos;
        else if (caret && line.rfind("SetTransform WORLD", 0) == 0)
            places.push_back(line.substr(std::string("SetTransform WORLD ").size()));
    }
    return places;
}

// The highlights are worked out once per change and drawn from what was kept: a frame with
// nothing changed draws the same without working anything out; each kind of change is seen
// in the very next frame.
TEST_F(MapEditorDrawTest, TheKeptHighlightIsWorkedOutAgainOnEachKindOfChangeAndOnlyThen)
{
    // With edge 2 the caret cube covers x 2..4, so it holds "a" and leaves out "b" at x = 6.
    stage.Load({kCube}, {Place("a", "cube", 2, 0, 3), Place("b", "cube", 6, 0, 3)});
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->caretPosition = CDoubleVector(2, 0, 3);
    editor->caretSize = 2;
    // Forgets before rendering, so the returned lines, and the transforms that turned() reads,
    // belong to this one frame.
    auto frame = [&] {
        m_device->Forget();
        editor->Render();
        return Overlay(*m_device);
    };
    auto find = [](const char* name) { return CCompositeField::GetInstance()->FindObject(name); };

    const std::vector<std::string> first = frame();
    EXPECT_EQ(HighlightedPlaces(first), std::vector<std::string>{"@(2,0,3)"});
    // The count of rebuilds is the measure for the whole test: it must stay the same over an
    // unchanged frame and grow after a change. Counting the area's objects must not raise it
    // either.
    int builds = editor->GetHighlightBuilds();
    EXPECT_EQ(frame(), first);
    EXPECT_EQ(editor->CountAreaObjects(), 1);
    EXPECT_EQ(editor->GetHighlightBuilds(), builds);

    // A turn about x leaves the places as they are: the kept drawing must show the turned
    // transforms.
    auto turned = [&] {
        // A quarter turn about x makes _22 the cosine of 90 degrees, nearly 0, and leaves _11 at
        // 1. The unturned boxes have equal or nonzero scales on both axes and do not match.
        return std::any_of(m_device->worlds.begin(), m_device->worlds.end(),
                           [](const D3DMATRIX& m) { return std::fabs(m._22) < 1e-6f && m._11 == 1.0f; });
    };
    // A change, the places highlighted in the frame after it, and whether a turned model is among
    // what is drawn.
    struct Row {
        const char* change;
        std::function<void()> make;
        std::vector<std::string> highlighted;
        bool turned = false;
    };
    // The rows run in order and build on one another, so moving or removing one changes what the
    // later ones should expect. SetCaretPosition takes a step, not a place: from (2,0,3) the step
    // (4,0,0) leads to (6,0,3), where "b" stands.
    const Row rows[] = {
        {"the caret moves onto b", [&] { editor->SetCaretPosition(CDoubleVector(4, 0, 0)); }, {"@(6,0,3)"}},
        {"the caret's size", [&] { editor->caretSize = 0.5; }, {"@(6,0,3)"}},
        // The anchor's cube (2..2.5) to the caret cube (6..6.5) along x.
        {"an area selection",
         [&] {
             // These coordinates lie inside the cube that starts at (2,0,3) with the edge 0.5 set
             // by the row before.
             editor->areaAnchor = CDoubleVector(2.25, 0.25, 3.25);
             editor->areaActive = 1;
         },
         {"@(2,0,3)", "@(6,0,3)"}},
        {"the selection's objects turn", [&] { editor->TurnArea(CMapEditor::AXIS_X, 90.0f); },
         {"@(2,0,3)", "@(6,0,3)"}, true},
        {"an object moves out of the box", [&] { find("b")->SetPosition(CDoubleVector(20, 0, 3)); }, {"@(2,0,3)"}, true},
        {"an object hidden", [&] { find("a")->SetEditorHidden(TRUE); }, {}},
        {"every object shown again", [&] { editor->ShowAllObjects(); }, {"@(2,0,3)"}, true},
        {"a copy pasted at the caret",
         [&] {
             // Ending the area first makes CopyArea take just what the caret cube holds, which is
             // "a". The caret then steps from x = 2 to 4 and the copy is pasted there with its
             // turn kept. The clipboard has to be emptied at the end, because a filled one
             // replaces the highlight.
             editor->areaActive = 0;
             editor->caretPosition = CDoubleVector(2, 0, 3);
             editor->CopyArea();
             editor->SetCaretPosition(CDoubleVector(2, 0, 0));
             editor->PasteClipboard();
             editor->ClearClipboard();
         },
         {"@(4,0,3)"}, true},
        {"the selection deleted", [&] { editor->DeleteArea(); }, {}},
        {"the caret back on a", [&] { editor->SetCaretPosition(CDoubleVector(-2, 0, 0)); }, {"@(2,0,3)"}, true},
        {"the pieces registered again",
         [&] {
             // Same name, same triangle, so the picture does not change. What is checked is that
             // replacing a piece makes the editor work the highlight out again instead of drawing
             // from what it kept.
             CPartsManager::GetInstance()->AddMeshParts("cube:", {Vertex(0, 0, 0), Vertex(0, 0, 1), Vertex(1, 0, 0)},
                                                        D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
         },
         {"@(2,0,3)"}, true},
        {"asked for by a caller", [&] { editor->InvalidateHighlight(); }, {"@(2,0,3)"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        row.make();
        EXPECT_EQ(HighlightedPlaces(frame()), row.highlighted);
        // Must follow directly after the frame above, since it reads the transforms that frame
        // recorded.
        EXPECT_EQ(turned(), row.turned);
        // Greater rather than exactly one more: a row may make several changes, and the test does
        // not fix how many rebuilds they cost.
        EXPECT_GT(editor->GetHighlightBuilds(), builds);
        builds = editor->GetHighlightBuilds();
        // Nothing changed since: drawn from what was kept.
        EXPECT_EQ(HighlightedPlaces(frame()), row.highlighted);
        EXPECT_EQ(editor->GetHighlightBuilds(), builds);
    }
}

// The counterpart for the clipboard: moving the caret or altering the records must show in the
// next frame and cause a rebuild, and a further frame must not.
TEST_F(MapEditorDrawTest, TheKeptClipboardFollowsTheCaretAndItsRecordsChanges)
{
    stage.Load({kCube}, {Place("a", "cube", 2, 0, 3)});
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->caretPosition = CDoubleVector(2, 0, 3);
    // The copied object stands exactly at the caret, so its record has no offset and its model is
    // drawn at the caret itself.
    editor->CopyArea();
    auto frame = [&] {
        m_device->Forget();
        editor->Render();
        return ClipboardPlaces(Overlay(*m_device));
    };
    // The model at the copied object's place.
    EXPECT_EQ(frame(), std::vector<std::string>{"@(2,0,3)"});
    int builds = editor->GetHighlightBuilds();

    struct Row {
        const char* change;
        std::function<void()> make;
        std::vector<std::string> places;
    };
    // Again each row starts from the state the previous one left. The step (0,0,5) takes z from 3
    // to 8, while the jump writes the field directly. For the quarter turn the caret cube's centre
    // is x = -3.5, z = 0.5: the corner (-4,0) goes to (-4,1), and (-3,0) goes to (-4,0).
    const Row rows[] = {
        {"the caret moves", [&] { editor->SetCaretPosition(CDoubleVector(0, 0, 5)); }, {"@(2,0,8)"}},
        {"the caret jumps", [&] { editor->caretPosition = CDoubleVector(-4, 0, 0); }, {"@(-4,0,0)"}},
        {"a record added",
         [&] {
             CCaretParts record;
             record.defineName = "cube";
             record.offset = CDoubleVector(1, 0, 0);
             editor->AddToClipboard(record);
         },
         {"@(-4,0,0)", "@(-3,0,0)"}},
        {"the records turned a quarter about the caret cube's centre", [&] { editor->RotateClipboardRight(); },
         {"@(-4,0,1)", "@(-4,0,0)"}},
        {"the clipboard emptied", [&] { editor->ClearClipboard(); }, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        row.make();
        const std::vector<std::string> places = frame();
        // Once the clipboard is empty the caret box returns in the same material, so the list of
        // places would hold the box and prove nothing. The kept clipboard drawing is examined
        // directly instead.
        if (editor->clipboard.empty())
            EXPECT_TRUE(editor->GetClipboardHighlight().IsEmpty());
        else
            EXPECT_EQ(places, row.places);
        EXPECT_GT(editor->GetHighlightBuilds(), builds);
        builds = editor->GetHighlightBuilds();
        frame();
        EXPECT_EQ(editor->GetHighlightBuilds(), builds);
    }
}

// What is kept goes when the map-edit menu closes, and comes back when the editor draws again.
TEST_F(MapEditorDrawTest, TheKeptHighlightsAreFreedWhenTheMapEditMenuCloses)
{
    stage.Load({kCube}, {Place("a", "cube", 2, 0, 3)});
    CMapEditor* editor = CMapEditor::GetInstance();
    {
        // The inner block sets the menu's lifetime: its destructor at the closing brace is the
        // closing that this test is about.
        CMenuHighEditMapEdit menu;
        editor->caretPosition = CDoubleVector(2, 0, 3);
        editor->Render();
        // One object gives two kept pieces, its model and its volume.
        EXPECT_EQ(editor->GetSelectionHighlight().GetCount(), 2u);
        editor->CopyArea();
        editor->Render();
        EXPECT_EQ(editor->GetClipboardHighlight().GetCount(), 2u);
    }
    EXPECT_EQ(editor->IsEditing(), 0);
    // A capacity of 0 is stricter than a count of 0: the storage itself must be given back, not
    // just emptied.
    EXPECT_EQ(editor->GetSelectionHighlight().GetCapacity(), 0u);
    EXPECT_EQ(editor->GetClipboardHighlight().GetCapacity(), 0u);
    // SetUp and TearDown do not touch this cheat, so the test switches it off itself for the sake
    // of those that run after it.
    CCheat::GetInstance()->SetEnabled(CheatId::MANUALCAMERA, FALSE);

    const int builds = editor->GetHighlightBuilds();
    m_device->Forget();
    editor->Render();
    // Exactly one rebuild. The clipboard's records have survived the closing, and a filled
    // clipboard is drawn in place of the selection, so its drawing alone is worked out again.
    EXPECT_EQ(editor->GetHighlightBuilds(), builds + 1);
    EXPECT_EQ(ClipboardPlaces(Overlay(*m_device)), std::vector<std::string>{"@(2,0,3)"});
}

// A piece wholly outside the view is left out; one that reaches into it is drawn.
TEST_F(MapEditorDrawTest, TheHighlightLeavesOutWhatLiesWhollyOutsideTheView)
{
    // The view ends at x = 100 and begins at z = 0. "edge" starts at 99.5 and reaches in, "out"
    // starts beyond the limit, and "behind" spans z -3..-2.
    stage.Load({kCube}, {Place("in", "cube", 0, 0, 0), Place("edge", "cube", 99.5, 0, 0),
                         Place("out", "cube", 101, 0, 0), Place("behind", "cube", 0, 0, -3)});
    CMapEditor* editor = CMapEditor::GetInstance();
    // The caret cube runs from -10 to 110 on all three axes and so holds all four objects. What is
    // missing from the trace is then due to the view and not to the selection.
    editor->caretPosition = CDoubleVector(-10, -10, -10);
    editor->caretSize = 120;
    m_device->Forget();
    editor->Render();
    EXPECT_EQ(HighlightedPlaces(Overlay(*m_device)), (std::vector<std::string>{"@(0,0,0)", "@(99.5,0,0)"}));
    // Four objects with a model and a volume make 8 kept pieces, of which the two visible objects
    // account for 4. Pieces outside the view stay in the kept list and are passed over when
    // drawing.
    EXPECT_EQ(editor->GetSelectionHighlight().GetCount(), 8u);
    EXPECT_EQ(editor->GetSelectionHighlight().GetDrawnCount(), 4u);
}

// The edit part of the game scene: the play picture, then the overlay unless Action is held.
class MapEditorEditPartTest : public MapEditorDrawTest {
protected:
    void SetUp() override
    {
        MapEditorDrawTest::SetUp();
        SetInputBackendForTests(nullptr);
        // The lambda captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        SetClockForTests([this] { return m_now; });
        ASSERT_TRUE(m_window.Create(64, 64, FALSE)) << SDL_GetError();
        // Needs the window's handle and so comes after the window's creation. A failed ASSERT in
        // SetUp makes googletest skip the test body but still run TearDown.
        ASSERT_EQ(CInput::GetInstance()->Create(m_window.GetHwnd()), 0);
        // The focus event is pumped and the input flushed here, so a test's first key press meets
        // a focused window and no leftover input.
        PushFocusGained(m_window.Sdl().GetWindow());
        Poll();
        CInput::GetInstance()->Flush();
    }

    void TearDown() override
    {
        // Undone in the reverse order: the input devices go before the window they were created
        // for, and the base fixture's state last.
        CInput::GetInstance()->Flush();
        CInputDevices::GetInstance()->RemoveAllDevices();
        m_window.Destroy();
        SetClockForTests({});
        MapEditorDrawTest::TearDown();
    }

    // One input frame. The clock moves first, then the window takes the queued SDL events, and
    // then the input reads them; polling before pumping would see a pushed key one frame late.
    void Poll()
    {
        m_now += 16;
        m_window.PumpEvents();
        CInput::GetInstance()->Poll();
    }

    // Pushes the key and checks that the action follows it. An ASSERT in a helper returns from the
    // helper alone, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Alt(bool down)
    {
        PushScancode(SDL_SCANCODE_LALT, down, false, m_window.Sdl().GetWindow());
        Poll();
        ASSERT_EQ(IsActionDown(ActionSlot::ACTION) != 0, down);
    }

    // Returns the unfiltered trace, so the play picture can be judged by its length; callers pass
    // it through Overlay to compare drawing lines.
    std::vector<std::string> DrawEditPart()
    {
        m_device->Forget();
        CSceneGame_Edit::GetInstance()->Render();
        return m_device->Annotated();
    }

    DWORD m_now = 10000;
    CAppWindow m_window;
};

// Draws the edit part with the key down, up and down again. The third frame shows that the overlay
// goes away a second time and that its absence was not a matter of the first frame.
TEST_F(MapEditorEditPartTest, HoldingLeftAltLeavesThePlayPictureWithoutTheOverlay)
{
    stage.Load({kCube}, {Place("a", "cube", 0, 0, 0)});
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->editing = 1;
    // The overlay once its texture is loaded.
    editor->Render();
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
        // The size check comes first because stepping back from the end by more than the trace
        // holds would be undefined.
        return all.size() >= tail.size() && std::equal(tail.begin(), tail.end(), all.end() - static_cast<long>(tail.size()));
    };
    auto caretMaterials = [](const std::vector<std::string>& trace) {
        return std::count_if(trace.begin(), trace.end(), [](const std::string& line) {
            // The text stops after the first digit of alpha on purpose: it matches the axes (0),
            // the caret box (0.5) and its faint pass (0.85), but not a volume's material, whose
            // alpha is 1.
            return line.find("e(1,0.8,0,0") != std::string::npos;
        });
    };
    EXPECT_TRUE(endsWith(Overlay(released), Overlay(overlay)));
    EXPECT_EQ(caretMaterials(released), 3);   // axes, caret box, caret box through walls
    for (const std::vector<std::string>* trace : {&held, &heldAgain}) {
        // Guards against an empty success: without a play picture in the trace, the checks for a
        // missing overlay would pass as well.
        EXPECT_GT(trace->size(), 100u);
        EXPECT_EQ(caretMaterials(*trace), 0);
        EXPECT_FALSE(endsWith(Overlay(*trace), Overlay(overlay)));
    }
    // The axes' line draws are a second, independent sign of the overlay, and none may appear
    // while the key is held.
    EXPECT_EQ(std::count(held.begin(), held.end(), "DrawPrimitiveUP LINELIST 1 16"), 0);
}

}  // namespace
