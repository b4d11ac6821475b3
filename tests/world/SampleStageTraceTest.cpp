// The bundled sample stage loaded through the real definition registry and object tree, and
// drawn by the play part on the recording device from the camera a world reset leaves: every
// placed object the tree sees is drawn once, with its own texture and placement, through the
// render groups' passes in the play part's order (after the backdrop, fogged, grouped by
// texture, lit pieces before vertex-coloured ones, and before the late layers).

#include "app/CSceneGame_Play.h"

#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/d3d/CRecordingDevice.h"
#include "render/CCamera.h"
#include "render/CLightManager.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CTextureManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/SampleAtStartUp.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The recording device, also keeping the world transform, the bound texture and the size of every
// draw from a vertex buffer (the pieces of placed objects draw that way).
class WatchingDevice : public CRecordingDevice {
public:
    struct PieceDraw {
        size_t line = 0;                            // index of the draw's trace line
        D3DMATRIX world{};
        IDirect3DBaseTexture9* texture = nullptr;   // not referenced
        UINT primitives = 0;
    };

    WatchingDevice() : CRecordingDevice(640, 480) {}

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override
    {
        if (matrix && state == D3DTS_WORLD)
            m_world = *matrix;
        return CRecordingDevice::SetTransform(state, matrix);
    }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count) override
    {
        const size_t line = Trace().size();
        const size_t before = Draws().size();
        const HRESULT result = CRecordingDevice::DrawPrimitive(type, startVertex, count);
        if (Draws().size() > before)
            pieceDraws.push_back({line, m_world, Draws().back().texture, Draws().back().primitiveCount});
        return result;
    }

    std::vector<PieceDraw> pieceDraws;

private:
    D3DMATRIX m_world{};
};

// The play part as the scene manager makes it.
class Play : public CSceneGame_Play {};

bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (std::fabs(a.m[row][column] - b.m[row][column]) > 1e-4f)
                return false;
        }
    }
    return true;
}

// The first trace line at or after `from` that equals `text`; the trace's size when none.
size_t FindLine(const std::vector<std::string>& trace, const std::string& text, size_t from = 0)
{
    for (size_t i = from; i < trace.size(); ++i) {
        if (trace[i] == text)
            return i;
    }
    return trace.size();
}

class SampleStageTraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bundled content in the program folder, as the program ships it.
        CopySampleInto(ProgramFolderEnvironment::Folder());
        ReadSampleAsAtStartUp();
        CGeneral* general = CGeneral::GetInstance();
        general->SetScreenWidth(640);
        general->SetScreenHeight(480);
        m_device = new WatchingDevice;
        general->SetDevice(m_device);
        general->SetCaps(nullptr);
        m_backBuffer.Width = 640;
        m_backBuffer.Height = 480;
        general->SetBackBufferDesc(&m_backBuffer);
        // As the stage loader does: the textures dropped, then the animated ones read again
        // (the goal's pad is drawn with one).
        CTextureManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->LoadMultiTextures();
        CPartsRenderer::GetInstance()->RemoveAll();
        CLightManager::GetInstance()->Reset();
        // The camera a world reset leaves, brought up to date as a frame's update does.
        CCamera::GetInstance()->Reset();
        CCamera::GetInstance()->UpdateView();

        // What the stage loader does with the first stage's row.
        CObjPartsManager* defines = CObjPartsManager::GetInstance();
        defines->RemoveAllDefines();
        defines->LoadScenarioDefine(ResolveRootDataPath("obj_define.txt"));
        defines->LoadStageDefine(ResolveRootDataPath("obj_define.txt"));
        CCompositeField::GetInstance()->LoadObjectFile(ResolveRootDataPath("stage.map"));
    }

    void TearDown() override
    {
        ResetGameSingletons();
        CPartsRenderer::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CLightManager::GetInstance()->Reset();
        CGeneral* general = CGeneral::GetInstance();
        general->RemoveAllMessages();
        general->SetDevice(nullptr);
        general->SetBackBufferDesc(nullptr);
        m_device->Release();
        m_device = nullptr;
    }

    // What every world transform is scaled by.
    static float WorldScale()
    {
        const CCheat* cheat = CCheat::GetInstance();
        return cheat->IsEnabled(CheatId::WORLDSCALE) ? static_cast<float>(cheat->GetValue(CheatId::WORLDSCALE))
                                                     : 10.0f;
    }

    static IDirect3DBaseTexture9* Texture(const char* name)
    {
        CTextureManager* textures = CTextureManager::GetInstance();
        return textures->GetTexture(textures->GetTextureId(name));
    }

    WatchingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_backBuffer{};
};

TEST_F(SampleStageTraceTest, PlacedObjectsAreDrawnThroughTheRenderGroupsInThePlayOrder)
{
    CGeneral* general = CGeneral::GetInstance();
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    ASSERT_EQ(objects.size(), 51u) << "every line of the map is a placed object";

    general->RemoveAllMessages();
    m_device->ClearTrace();
    m_device->pieceDraws.clear();
    Play play;
    // The frame as it was drawn, backdrop first, so that every piece's draw follows it (drawn
    // behind the opaque passes, it comes later; the pictures are the same).
    play.SetBackdropFirst(TRUE);
    play.RenderWorld();
    const std::vector<std::string>& trace = m_device->Trace();

    // Every definition and piece resolved and every texture was found.
    std::string messages;
    for (int i = 0; i < general->GetMessages().GetSize(); ++i)
        messages += std::string(general->GetMessages().GetAt(i).GetString()) + "\n";
    EXPECT_EQ(messages, "");

    // The placement each object's draw must carry: its own world matrix in world scale.
    const float scale = WorldScale();
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, scale, scale, scale);
    // What the tree registered: the objects of the nodes the camera sees.
    const int registered = CCompositeField::GetInstance()->GetCounter(CCompositeField::kObjectsDrawn);

    // The backdrop is the frame's first draw, over the whole screen with the wallpaper.
    const std::vector<CRecordingDevice::Draw>& draws = m_device->Draws();
    ASSERT_FALSE(draws.empty());
    EXPECT_FALSE(draws[0].fromStream);
    EXPECT_EQ(draws[0].texture, Texture("solid_white.bmp"));
    const size_t backdrop = FindLine(trace, "DrawPrimitiveUP TRIANGLEFAN 2 28");
    ASSERT_LT(backdrop, trace.size());
    // Fog on for the lit passes, off once the opaque ones are done; the late layers then
    // switch to mirrored addressing.
    const size_t fogOn = FindLine(trace, "SetRenderState FOGENABLE 1", backdrop);
    const size_t fogOff = FindLine(trace, "SetRenderState FOGENABLE 0", fogOn);
    const size_t late = FindLine(trace, "SetSamplerState 0 ADDRESSU MIRROR", fogOff);
    ASSERT_LT(late, trace.size());

    // Each draw of a piece is one object's, after the backdrop and inside the fogged passes.
    std::map<std::string, int> drawn;
    std::vector<std::string> order;
    bool lighting = true;
    size_t lightingLine = 0;
    std::vector<bool> litAtDraw;
    for (const WatchingDevice::PieceDraw& draw : m_device->pieceDraws) {
        for (; lightingLine < draw.line; ++lightingLine) {
            if (trace[lightingLine] == "SetRenderState LIGHTING 0")
                lighting = false;
            else if (trace[lightingLine] == "SetRenderState LIGHTING 1")
                lighting = true;
        }
        const CObjParts* owner = nullptr;
        for (const CObjParts* object : objects) {
            D3DXMATRIX expected;
            D3DXMatrixMultiply(&expected, &object->GetPartsNode().matWorld, &scaling);
            if (SameMatrix(expected, draw.world)) {
                owner = object;
                break;
            }
        }
        ASSERT_NE(owner, nullptr) << "a draw at trace line " << draw.line << " belongs to no placed object";
        const std::string name = owner->GetName().GetString();
        SCOPED_TRACE(name);
        EXPECT_GT(draw.line, fogOn);
        EXPECT_LT(draw.line, fogOff);
        EXPECT_EQ(draw.texture, Texture(owner->GetPartsNode().strTextureName.GetString()));
        // Lit pieces with the lighting on, vertex-coloured ones with it off.
        const CParts* piece = CPartsManager::GetInstance()->GetPointerAt(owner->GetPartsNode().wPartsId);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(lighting, piece->GetMode() == 0);
        litAtDraw.push_back(lighting);
        ++drawn[name];
        if (order.empty() || order.back() != name)
            order.push_back(name);
    }
    // Exactly the objects the tree registered are drawn, among them what the camera looks
    // at from (0, 0, -1) along +z: the floor ahead, the pool and the back wall. A piece may
    // take more than one draw, but an object's draws follow one another.
    EXPECT_EQ(static_cast<int>(drawn.size()), registered);
    for (const char* name : {"floor_1_0", "floor_2_0", "floor_2_1", "pool", "back_wall_1", "back_wall_2"})
        EXPECT_TRUE(drawn.count(name)) << name;
    EXPECT_EQ(order.size(), drawn.size());
    // The lit groups come before the vertex-coloured ones.
    EXPECT_TRUE(std::is_partitioned(litAtDraw.begin(), litAtDraw.end(), [](bool lit) { return lit; }));
    EXPECT_NE(std::find(litAtDraw.begin(), litAtDraw.end(), true), litAtDraw.end());

    // The stage's four textures are bound and drawn with; instances sharing a texture (and
    // the sample's one room light and colour) are drawn together with one bind per pass.
    for (const char* name : {"floor.bmp", "wall.bmp", "grass.bmp", "water.bmp"}) {
        SCOPED_TRACE(name);
        IDirect3DBaseTexture9* texture = Texture(name);
        ASSERT_NE(texture, nullptr);
        size_t first = m_device->pieceDraws.size();
        size_t last = 0;
        for (size_t i = 0; i < m_device->pieceDraws.size(); ++i) {
            if (m_device->pieceDraws[i].texture == texture) {
                first = std::min(first, i);
                last = i;
            }
        }
        ASSERT_LT(first, m_device->pieceDraws.size()) << "nothing was drawn with it";
        for (size_t i = first; i <= last; ++i) {
            EXPECT_TRUE(m_device->pieceDraws[i].texture == texture || litAtDraw[i] != litAtDraw[first])
                << "draw " << i << " breaks the run of its group";
        }
    }
    // Nothing of the world is drawn once the late layers begin.
    const size_t lastPiece = m_device->pieceDraws.empty() ? 0 : m_device->pieceDraws.back().line;
    EXPECT_LT(lastPiece, late);
}

TEST_F(SampleStageTraceTest, TheCollisionViewsDrawEachVolumesShapeAndEachFunctionArea)
{
    // With the collision views on, after the world's passes and before the late layers,
    // every volume of an object in view is drawn with its shape's helper piece and then
    // every function area with the unit box: each fitted by its world matrix to the bounds
    // the volume answers for the object's position and turn.
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetEnabled(CheatId::VISIBLECOLLISION, TRUE);
    cheat->SetEnabled(CheatId::VISIBLEFUNCTIONAREA, TRUE);
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    m_device->ClearTrace();
    m_device->pieceDraws.clear();
    Play play;
    play.RenderWorld();
    cheat->SetEnabled(CheatId::VISIBLECOLLISION, FALSE);
    cheat->SetEnabled(CheatId::VISIBLEFUNCTIONAREA, FALSE);

    struct Shape {
        std::string object;
        const CParts* piece = nullptr;
        CDoubleVector lo, hi;
    };
    std::vector<Shape> volumes;
    std::vector<Shape> areas;
    for (const CObjParts* object : objects) {
        const CCollision* volume = object->GetCollision();
        if (volume == nullptr || !object->IsInView())
            continue;
        const CDoubleVector at = object->GetPosition();
        const float angle = object->GetPostureY();
        const std::string name = object->GetName().GetString();
        volumes.push_back({name, CPartsManager::GetInstance()->FindParts(volume->GetModelPrefix()),
                           volume->GetMin(at, angle), volume->GetMax(at, angle)});
        ASSERT_NE(volumes.back().piece, nullptr) << name << ": " << volume->GetModelPrefix().GetString();
        if (volume->HasFunctionArea())
            areas.push_back({name, CPartsManager::GetInstance()->FindParts("collision_box:"),
                             volume->GetFunctionAreaMin(at, angle), volume->GetFunctionAreaMax(at, angle)});
    }
    ASSERT_FALSE(areas.empty()) << "the pool has a function area";
    std::vector<std::string> shapes;
    for (const Shape& shape : volumes)
        shapes.push_back(shape.piece->GetName().GetString());
    // Every shape a piece's implicit definition gives stands in view, the roof forms too.
    for (const char* prefix : {"collision_box:", "collision_slope:", "collision_cornerB:", "collision_cornerT:",
                               "collision_triangulpil:", "collision_mountain:", "collision_roofslope:",
                               "collision_roofcornerB:", "collision_roofcornerT:", "collision_roofmountain:"})
        EXPECT_NE(std::find(shapes.begin(), shapes.end(), prefix), shapes.end()) << prefix << " is in view";

    const std::vector<std::string>& trace = m_device->Trace();
    const size_t fogOn = FindLine(trace, "SetRenderState FOGENABLE 1");
    const size_t fogOff = FindLine(trace, "SetRenderState FOGENABLE 0", fogOn);
    const size_t late = FindLine(trace, "SetSamplerState 0 ADDRESSU MIRROR", fogOff);
    ASSERT_LT(late, trace.size());
    const float scale = WorldScale();
    std::vector<const WatchingDevice::PieceDraw*> drawn;
    for (const WatchingDevice::PieceDraw& draw : m_device->pieceDraws) {
        if (draw.line > fogOff && draw.line < late)
            drawn.push_back(&draw);
    }
    ASSERT_EQ(drawn.size(), volumes.size() + areas.size());
    const size_t volumeDraws = volumes.size();

    for (size_t i = 0; i < drawn.size(); ++i) {
        // The unit cube carried by the draw's matrix, in world units.
        D3DXVECTOR3 lo(FLT_MAX, FLT_MAX, FLT_MAX);
        D3DXVECTOR3 hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        const D3DXMATRIX world(drawn[i]->world);
        for (int corner = 0; corner < 8; ++corner) {
            const D3DXVECTOR3 unit(corner & 1 ? 1.0f : 0.0f, corner & 2 ? 1.0f : 0.0f, corner & 4 ? 1.0f : 0.0f);
            D3DXVECTOR3 p;
            D3DXVec3TransformCoord(&p, &unit, &world);
            p /= scale;
            lo = D3DXVECTOR3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = D3DXVECTOR3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        // Volumes first, then function areas; each shape is drawn once.
        std::vector<Shape>& candidates = i < volumeDraws ? volumes : areas;
        const auto fits = [&](const Shape& shape) {
            const auto near = [](double a, float b) { return std::fabs(a - b) < 1e-3; };
            return near(shape.lo.x, lo.x) && near(shape.lo.y, lo.y) && near(shape.lo.z, lo.z) &&
                   near(shape.hi.x, hi.x) && near(shape.hi.y, hi.y) && near(shape.hi.z, hi.z);
        };
        const auto found = std::find_if(candidates.begin(), candidates.end(), fits);
        ASSERT_NE(found, candidates.end()) << "draw " << i << " fits no volume or area: (" << lo.x << ", " << lo.y
                                           << ", " << lo.z << ") to (" << hi.x << ", " << hi.y << ", " << hi.z << ")";
        SCOPED_TRACE(found->object);
        EXPECT_EQ(drawn[i]->texture, Texture("solid_white.bmp"));
        EXPECT_EQ(drawn[i]->primitives * 3, found->piece->GetVertices().size()) << "not the shape's piece";
        candidates.erase(found);
    }
}

}  // namespace

// The sample's floor reaches below and before the tree's nominal box (0 to 1024): a box
// dropped onto the middle of every floor tile stops on that tile, or on what stands on it.
TEST_F(SampleStageTraceTest, EveryFloorTileHoldsWhatFallsOntoIt)
{
    CCompositeField* root = CCompositeField::GetInstance();
    std::vector<CObjParts*> all;
    root->CollectAllObjects(all);
    int floors = 0;
    const double U = 4096.0;
    for (CObjParts* tile : all) {
        const std::string name = tile->GetName().GetString();
        if (name.rfind("floor_", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        ++floors;
        const CDoubleVector lo = tile->GetBoundsMin();
        const CDoubleVector hi = tile->GetBoundsMax();
        const CDoubleVector start((lo.x + hi.x) * 0.5 * U, (hi.y + 1.0) * U, (lo.z + hi.z) * 0.5 * U);
        CDoubleVector move, normal;
        double ground = 0.0;
        std::vector<CObjParts*> objects;
        CEntity* entity = nullptr;
        const BYTE bits = root->Collide(FALSE, "", start, CDoubleVector(0.25 * U, 1.0 * U, 0.25 * U),
                                        CDoubleVector(0, -2.0 * U, 0), &move, &normal, &ground, 0xA0, &objects,
                                        &entity, 0, 0.0);
        EXPECT_NE(0, bits);
        EXPECT_GE(move.y, -1.0 * U - 1e-6);
        EXPECT_FALSE(objects.empty());
    }
    EXPECT_GE(floors, 9);
}
