// The bundled sample started through the real scene manager, as the program starts it: the
// model loader thread reads the sample's own modelz.txt before the first stage loads. The
// helper pieces that the program draws by name have the shapes their callers scale into
// place, every collision volume's debug shape is that volume's own solid, the character
// stands on its skeleton and moves its limbs in its motions, the rink and the mirror that
// the stage places are the model list's pieces, and every item of item_define.txt has the
// piece the menus' rings draw it with, each showing on its ring.

#include "engine/CSceneManager.h"

#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "mission/CItem.h"
#include "mission/CItemManager.h"
#include "platform/d3dx/D3DX.h"
#include "render/CBoneManager.h"
#include "render/CMotionManager.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CCamera.h"
#include "render/CPartsMirror.h"
#include "render/CPartsRink.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"
#include "ui/CRingMenu.h"
#include "ui/CRingMenuItem.h"
#include "ui/CRingMenuManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

D3DXVECTOR3 Position(const GRADIENTVERTEX& v)
{
    return D3DXVECTOR3(v.x, v.y, v.z);
}

// The way a triangle faces by its winding: (b - a) x (c - a), normalised.
D3DXVECTOR3 WindingNormal(const GRADIENTVERTEX& a, const GRADIENTVERTEX& b, const GRADIENTVERTEX& c)
{
    const D3DXVECTOR3 ab = Position(b) - Position(a);
    const D3DXVECTOR3 ac = Position(c) - Position(a);
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &ab, &ac);
    D3DXVec3Normalize(&n, &n);
    return n;
}

struct Bounds {
    D3DXVECTOR3 lo{FLT_MAX, FLT_MAX, FLT_MAX};
    D3DXVECTOR3 hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    void Add(const D3DXVECTOR3& p)
    {
        lo = D3DXVECTOR3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = D3DXVECTOR3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
};

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class SampleModelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The bundled content in the program folder, as the program ships it.
        CopySampleInto(ProgramFolderEnvironment::Folder());
        ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(ProgramFolderEnvironment::Folder(), "stage1"));
        CCheat::GetInstance()->LoadCheatFile();
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("sample");
        general->SetModFolder("");

        // Made here, the scene manager starts the model loader as at start-up; the stage
        // loader of the scenario's first stage waits for it.
        CSceneManager* scenes = CSceneManager::GetInstance();
        scenes->SetRequest(CSceneManager::RequestStartScenario, -1);
        scenes->ProcessRequest();
        scenes->WaitForLoaders();
    }

    static const CParts* Piece(const char* name) { return CPartsManager::GetInstance()->FindParts(name); }

    // Every vertex of the character's placed pieces at a motion time, carried into the world
    // by the piece's matrix; keyed by the bone the piece hangs on.
    static std::map<std::string, Bounds> Pose(const char* motion, float time)
    {
        CMotionManager* motions = CMotionManager::GetInstance();
        const WORD index = motions->FindMotion(motion);
        D3DXMATRIX world;
        D3DXMatrixIdentity(&world);
        TPartsNodeList placed;
        CBoneManager::GetInstance()->RenderModel("walker:Root", placed, index, world, time, nullptr);
        std::map<std::string, Bounds> bones;
        for (const TPartsNode& node : placed) {
            const CParts* piece = CPartsManager::GetInstance()->GetPointerAt(node.wPartsId);
            if (piece == nullptr)
                continue;
            Bounds& bounds = bones[node.strPartsName.GetString()];
            for (const GRADIENTVERTEX& v : piece->GetVertices()) {
                D3DXVECTOR3 p;
                const D3DXVECTOR3 local = Position(v);
                D3DXVec3TransformCoord(&p, &local, &node.matWorld);
                bounds.Add(p);
            }
        }
        return bones;
    }
};

TEST_F(SampleModelsTest, HelperPiecesHaveTheShapesTheirCallersPlace)
{
    // The billboard panel and the ripple floor are centred on the origin and show the whole
    // texture upright; the boxes and the debug shapes fill the unit cube that the callers
    // scale to a size and move to a corner.
    struct Row {
        const char* name;
        D3DXVECTOR3 lo, hi;
        D3DXVECTOR3 facing;   // every triangle's, or zero where faces differ
    };
    const D3DXVECTOR3 none(0, 0, 0);
    const D3DXVECTOR3 unitLo(0, 0, 0);
    const D3DXVECTOR3 unitHi(1, 1, 1);
    const Row rows[] = {
        {"_a_panel:", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, -1}},
        {"_a_floor:", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {0, 1, 0}},
        {"_a_box:", unitLo, unitHi, none},
        {"collision_box:", unitLo, unitHi, none},
        {"collision_slope:", unitLo, unitHi, none},
        {"collision_roofslope:", unitLo, unitHi, none},
        {"collision_cornerB:", unitLo, unitHi, none},
        {"collision_cornerT:", unitLo, unitHi, none},
        {"collision_triangulpil:", unitLo, unitHi, none},
        {"collision_roofcornerB:", unitLo, unitHi, none},
        {"collision_roofcornerT:", unitLo, unitHi, none},
        {"collision_mountain:", unitLo, unitHi, none},
        {"collision_roofmountain:", unitLo, unitHi, none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CParts* piece = Piece(row.name);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->GetType(), CParts::kDrawableType);
        const std::vector<GRADIENTVERTEX>& v = piece->GetVertices();
        ASSERT_FALSE(v.empty());
        ASSERT_EQ(v.size() % 3, 0u);
        Bounds bounds;
        for (size_t i = 0; i < v.size(); i += 3) {
            // Lit from the side it faces: the normals agree with the winding.
            const D3DXVECTOR3 facing = WindingNormal(v[i], v[i + 1], v[i + 2]);
            for (size_t k = i; k < i + 3; ++k) {
                const D3DXVECTOR3 normal(v[k].nx, v[k].ny, v[k].nz);
                EXPECT_GT(D3DXVec3Dot(&normal, &facing), 0.99f) << "corner " << k;
                bounds.Add(Position(v[k]));
            }
            if (row.facing != none)
                ExpectNear(facing, row.facing, 1e-5f, "faces the wrong way");
        }
        ExpectNear(bounds.lo, row.lo, 1e-5f, "lowest corner");
        ExpectNear(bounds.hi, row.hi, 1e-5f, "highest corner");
    }

    // Seen from the front, the panel's and the floor's texture is not turned or mirrored: u
    // grows to the right and v downwards (towards the viewer on the floor).
    for (const char* name : {"_a_panel:", "_a_floor:"}) {
        SCOPED_TRACE(name);
        for (const GRADIENTVERTEX& v : Piece(name)->GetVertices()) {
            const float down = std::string(name) == "_a_panel:" ? v.y : v.z;
            EXPECT_FLOAT_EQ(v.tu, v.x + 0.5f);
            EXPECT_FLOAT_EQ(v.tv, 0.5f - down);
        }
    }
}

TEST_F(SampleModelsTest, EveryCollisionShapeIsItsVolumesSolid)
{
    // Just inside each face of a volume's debug shape lies the volume's solid, as its own
    // overlap test sees it in the unit box; just outside lies none of it. A shape turned or
    // mirrored the wrong way fails on the faces that differ.
    const char* types[] = {"Box",         "Slope",     "RoofSlope",        "CornerBottom",  "CornerTop",
                           "Triangulpil", "Mountain",  "RoofCornerBottom", "RoofCornerTop", "RoofMountain"};
    const CDoubleVector unitLo(0.0, 0.0, 0.0);
    const CDoubleVector unitHi(1.0, 1.0, 1.0);
    for (const char* type : types) {
        SCOPED_TRACE(type);
        const std::unique_ptr<CCollision> volume = CCollision::CreateByTypeName(type);
        ASSERT_EQ(volume->GetTypeName(), type);
        const CParts* piece = Piece(volume->GetModelPrefix());
        ASSERT_NE(piece, nullptr) << volume->GetModelPrefix().GetString();
        const std::vector<GRADIENTVERTEX>& v = piece->GetVertices();
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            const D3DXVECTOR3 n = WindingNormal(v[i], v[i + 1], v[i + 2]);
            const D3DXVECTOR3 centre = (Position(v[i]) + Position(v[i + 1]) + Position(v[i + 2])) / 3.0f;
            for (const float side : {-0.02f, 0.02f}) {
                const D3DXVECTOR3 p = centre + n * side;
                const CDoubleVector lo(p.x - 0.001, p.y - 0.001, p.z - 0.001);
                const CDoubleVector hi(p.x + 0.001, p.y + 0.001, p.z + 0.001);
                EXPECT_EQ(volume->Overlap(unitLo, unitHi, lo, hi, nullptr, nullptr), side < 0 ? TRUE : FALSE)
                    << "triangle " << i / 3 << (side < 0 ? " inside" : " outside") << " at (" << p.x
                    << ", " << p.y << ", " << p.z << ")";
            }
        }
    }
}

TEST_F(SampleModelsTest, TheCharacterStandsOnItsSkeletonAndMovesItsLimbs)
{
    CBoneManager* bones = CBoneManager::GetInstance();
    ASSERT_NE(bones->FindModel("walker:Root"), CBoneManager::kNoModel);
    CMotionManager* motions = CMotionManager::GetInstance();
    const WORD idle = motions->FindMotion("walker:idle");
    const WORD walk = motions->FindMotion("walker:walk");
    ASSERT_NE(idle, 0xFFFF);
    ASSERT_NE(walk, 0xFFFF);
    EXPECT_FLOAT_EQ(motions->GetMotionLength(idle), 2.0f);
    EXPECT_FLOAT_EQ(motions->GetMotionLength(walk), 1.0f);

    // Each of the seven meshes hangs on its own bone, and the skin offsets and the keys'
    // positions put the posed boxes back where the model has them: feet on the ground,
    // the head 1.75 high, the toes in front, the arms at the sides eased out a little.
    const std::map<std::string, Bounds> standing = Pose("walker:idle", 0.0f);
    std::vector<std::string> names;
    Bounds whole;
    for (const auto& [name, bounds] : standing) {
        names.push_back(name);
        whole.Add(bounds.lo);
        whole.Add(bounds.hi);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ArmL", "ArmR", "Head", "Hips", "LegL", "LegR", "Torso"}));
    ExpectNear(whole.lo, D3DXVECTOR3(-0.35f, 0.0f, -0.18f), 0.02f, "idle, lowest corner");
    ExpectNear(whole.hi, D3DXVECTOR3(0.35f, 1.75f, 0.12f), 0.02f, "idle, highest corner");

    // The walk swings the legs in turn: at 0 s and 0.5 s each leg stands to either side of
    // where it stands at 0.25 s, which is where it stands in the idle motion.
    const auto middle = [](const Bounds& b) { return (b.lo + b.hi) * 0.5f; };
    const std::map<std::string, Bounds> start = Pose("walker:walk", 0.0f);
    const std::map<std::string, Bounds> upright = Pose("walker:walk", 0.25f);
    const std::map<std::string, Bounds> half = Pose("walker:walk", 0.5f);
    for (const char* leg : {"LegL", "LegR"}) {
        SCOPED_TRACE(leg);
        ExpectNear(middle(upright.at(leg)), middle(standing.at(leg)), 1e-3f, "upright");
        const float before = middle(start.at(leg)).z - middle(upright.at(leg)).z;
        const float after = middle(half.at(leg)).z - middle(upright.at(leg)).z;
        EXPECT_GT(std::fabs(before), 0.15f);
        EXPECT_GT(std::fabs(after), 0.15f);
        EXPECT_LT(before * after, 0.0f);
    }
    EXPECT_LT(middle(start.at("LegL")).z * middle(start.at("LegR")).z, 0.0f) << "the legs swing in turn";
    EXPECT_LT(middle(start.at("LegL")).z * middle(start.at("ArmL")).z, 0.0f) << "an arm swings against its leg";
}

// The gem's act ("walker:raise", which the item's script names by the model's name) lifts
// the right arm over the head and brings it down again; the rest of the figure stands.
TEST_F(SampleModelsTest, TheRaiseHoldsTheRightArmOverTheHead)
{
    CMotionManager* motions = CMotionManager::GetInstance();
    const WORD raise = motions->FindMotion("walker:raise");
    ASSERT_NE(raise, 0xFFFF);
    EXPECT_FLOAT_EQ(motions->GetMotionLength(raise), 1.25f);

    const std::map<std::string, Bounds> standing = Pose("walker:idle", 0.0f);
    for (const float time : {0.0f, 1.25f}) {
        SCOPED_TRACE(time);
        const std::map<std::string, Bounds> rest = Pose("walker:raise", time);
        EXPECT_LT(rest.at("ArmR").hi.y, 1.5f) << "the arm hangs";
    }
    const std::map<std::string, Bounds> held = Pose("walker:raise", 0.6f);
    EXPECT_EQ(held.size(), standing.size()) << "every piece is placed";
    EXPECT_GT(held.at("ArmR").lo.y, 1.35f) << "the whole arm above the shoulder";
    EXPECT_GT(held.at("ArmR").hi.y, held.at("Head").hi.y + 0.3f) << "the hand over the head";
    EXPECT_NEAR(held.at("ArmR").hi.x, standing.at("ArmR").hi.x, 0.05f) << "at the right side";
    for (const char* still : {"Hips", "LegL", "LegR", "ArmL"}) {
        SCOPED_TRACE(still);
        EXPECT_NEAR(held.at(still).lo.y, standing.at(still).lo.y, 0.05f);
        EXPECT_NEAR(held.at(still).hi.y, standing.at(still).hi.y, 0.05f);
    }
}

TEST_F(SampleModelsTest, TheStagesRinkAndMirrorAreTheModelListsPieces)
{
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    std::map<std::string, const CParts*> placed;
    for (const CObjParts* object : objects)
        placed[object->GetName().GetString()] =
            CPartsManager::GetInstance()->GetPointerAt(object->GetPartsNode().wPartsId);

    // "!rink_5_5_..." gives a grid of 6 by 6 cells.
    const auto* rink = dynamic_cast<const CPartsRink*>(placed["rink"]);
    ASSERT_NE(rink, nullptr);
    EXPECT_EQ(rink->GetName(), "!rink_5_5_0.25_0_1:");
    EXPECT_EQ(rink->GetRows(), 6);
    EXPECT_EQ(rink->GetColumns(), 6);
    const auto* mirror = dynamic_cast<const CPartsMirror*>(placed["mirror"]);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->GetName(), "!mirror_5_5_0.25_0_1:");

    // Both entries stand in the model list with the same text as name and file.
    int entries = 0;
    for (const TModelFile& file : CBoneManager::GetInstance()->GetModelFiles()) {
        if (file.strName == "!rink_5_5_0.25_0_1" || file.strName == "!mirror_5_5_0.25_0_1") {
            EXPECT_EQ(file.strFile, file.strName);
            ++entries;
        }
    }
    EXPECT_EQ(entries, 2);
}

TEST_F(SampleModelsTest, EveryItemHasAPieceOfTheModelListThatSpinsInPlaceOnTheRing)
{
    // A ring draws an item only when its piece exists and its texture binds. It spins the
    // piece about its own y axis, with neighbours about 3.8 apart on a ring of eight: the
    // piece is centred on the axis and stays within 0.75 of it.
    CItemManager* items = CItemManager::GetInstance();
    items->Load();
    // From the first row to the last.
    ASSERT_NE(items->FindItem("gem"), nullptr);
    ASSERT_NE(items->FindItem("__SaveSlot03"), nullptr);
    for (int i = 0; i < items->GetItemCount(); ++i) {
        const CItem* item = items->GetItem(i);
        SCOPED_TRACE(item->GetName().GetString());
        EXPECT_STRNE(ResolveTexturePath(item->GetTexture()).GetString(), "") << item->GetTexture().GetString();
        EXPECT_FLOAT_EQ(item->GetScale(), 1.0f);
        const CParts* piece = Piece(item->GetPiece());
        ASSERT_NE(piece, nullptr) << item->GetPiece().GetString();
        EXPECT_EQ(piece->GetType(), CParts::kDrawableType);
        const std::vector<GRADIENTVERTEX>& v = piece->GetVertices();
        ASSERT_FALSE(v.empty());
        ASSERT_EQ(v.size() % 3, 0u);
        Bounds bounds;
        for (size_t k = 0; k < v.size(); k += 3) {
            // Lit from the side it faces, as the helpers are.
            const D3DXVECTOR3 facing = WindingNormal(v[k], v[k + 1], v[k + 2]);
            for (size_t c = k; c < k + 3; ++c) {
                const D3DXVECTOR3 normal(v[c].nx, v[c].ny, v[c].nz);
                EXPECT_GT(D3DXVec3Dot(&normal, &facing), 0.99f) << "corner " << c;
                bounds.Add(Position(v[c]));
            }
        }
        const D3DXVECTOR3 middle = (bounds.lo + bounds.hi) * 0.5f;
        EXPECT_LT(std::fabs(middle.x), 0.15f);
        EXPECT_LT(std::fabs(middle.z), 0.15f);
        for (const D3DXVECTOR3& corner : {bounds.lo, bounds.hi}) {
            EXPECT_LE(std::fabs(corner.x), 0.75f);
            EXPECT_LE(std::fabs(corner.y), 0.75f);
            EXPECT_LE(std::fabs(corner.z), 0.75f);
        }
    }
}

TEST_F(SampleModelsTest, EveryItemOfAMenuRingShowsAndTheFrontOneStandsClearOfItsNeighbours)
{
    // Each item group of item_define.txt as one ring, every item owned, each item in front in
    // turn, at rest. A ring stands all its items round it, so those further round may pass
    // behind nearer ones; but the front item (zoomed) meets neither neighbour on the screen,
    // and no item stands wholly behind a nearer one: some of it shows above or beside it. Any
    // item may stand at any spin (a ring keeps the spin its items had when they were in
    // front), so each is taken at its extent over a whole turn.
    CItemManager* items = CItemManager::GetInstance();
    items->Load();
    std::map<std::string, std::vector<const CItem*>> groups;
    for (int i = 0; i < items->GetItemCount(); ++i)
        groups[items->GetItem(i)->GetGroup().GetString()].push_back(items->GetItem(i));
    // The title's and the stages' menus hold the most; the stage's goal ring two.
    ASSERT_EQ(groups["start"].size(), 7u);
    ASSERT_EQ(groups["system"].size(), 9u);
    ASSERT_EQ(groups["goal"].size(), 2u);

    D3DSURFACE_DESC desc{};
    desc.Width = 640;
    desc.Height = 480;
    CGeneral::GetInstance()->SetBackBufferDesc(&desc);
    CCamera* camera = CCamera::GetInstance();
    camera->SetEye(CDoubleVector(0.0, 2.0, -30.0));
    camera->SetLookAt(CDoubleVector(0.0, 0.0, -20.0));
    camera->UpdateView();
    float centre[3];
    float ringScale = 0.0f;
    CRingMenuManager::RingPlacement(0, 0, 1, 0.0f, centre, &ringScale);

    struct Rect {
        float left = FLT_MAX, top = FLT_MAX, right = -FLT_MAX, bottom = -FLT_MAX;
        bool Meets(const Rect& q) const { return left < q.right && q.left < right && top < q.bottom && q.top < bottom; }
        bool Inside(const Rect& q) const
        {
            return left >= q.left && right <= q.right && top >= q.top && bottom <= q.bottom;
        }
    };
    for (const auto& [group, members] : groups) {
        CRingMenu ring(group.c_str());
        for (const CItem* item : members)
            ring.AddItem(item->GetName(), item->GetLabel(), 1, item->GetPiece(), item->GetTexture(), 0,
                         item->GetDescription(), item->GetScale());
        const int n = ring.GetItemCount();
        for (int current = 0; current < n; ++current) {
            std::vector<Rect> rects(static_cast<size_t>(n));
            std::vector<float> depth(static_cast<size_t>(n));
            for (int k = 0; k < n; ++k) {
                float position[3];
                float brightness = 0.0f;
                float alpha = 0.0f;
                CRingMenu::ItemPlacement(k, current, n, 0.0f, centre, ringScale, position, &brightness, &alpha);
                depth[static_cast<size_t>(k)] = position[2];
                CRingMenuItem* item = ring.GetItem(k);
                item->SetPosition(position[0], position[1], position[2]);
                const CParts* piece = Piece(item->GetPartName());
                ASSERT_NE(piece, nullptr) << item->GetPartName().GetString();
                Rect& rect = rects[static_cast<size_t>(k)];
                // A full turn in steps of ten degrees.
                for (int step = 0; step < 36; ++step) {
                    item->Spin(1.0f / 9.0f);
                    const D3DXMATRIX world = item->BuildTransform(k == current ? 1.5f : 1.0f);
                    for (const GRADIENTVERTEX& v : piece->GetVertices()) {
                        D3DXVECTOR3 p;
                        const D3DXVECTOR3 local = Position(v);
                        D3DXVec3TransformCoord(&p, &local, &world);
                        const D3DXVECTOR3 screen = camera->ProjectToScreen(p, nullptr);
                        rect.left = std::min(rect.left, screen.x);
                        rect.right = std::max(rect.right, screen.x);
                        rect.top = std::min(rect.top, screen.y);
                        rect.bottom = std::max(rect.bottom, screen.y);
                    }
                }
            }
            if (n >= 3) {
                for (int side : {1, n - 1}) {
                    const int k = (current + side) % n;
                    EXPECT_FALSE(rects[static_cast<size_t>(current)].Meets(rects[static_cast<size_t>(k)]))
                        << group << ": item " << k << " meets " << current << " in front";
                }
            }
            for (int a = 0; a < n; ++a) {
                for (int b = 0; b < n; ++b) {
                    if (depth[static_cast<size_t>(b)] < depth[static_cast<size_t>(a)]) {
                        EXPECT_FALSE(rects[static_cast<size_t>(a)].Inside(rects[static_cast<size_t>(b)]))
                            << group << ": item " << a << " behind " << b << " with " << current << " in front";
                    }
                }
            }
        }
    }
    CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
}

}  // namespace
