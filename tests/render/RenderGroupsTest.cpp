// The render groups on the recording device: grouping by texture, room light and colour,
// the materials derived from room lights, the ordered lists drawn back to front and faded,
// and the device calls of each pass compared call by call.

#include "render/CPartsRenderer.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CLightManager.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CRoomLight.h"
#include "render/CTextureManager.h"
#include "render/TPartsNode.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <bit>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// The namespace-scope initializer registers the environment before RUN_ALL_TESTS, so its set-up
// runs before the fixture first asks for the program folder. GoogleTest owns the object and
// deletes it; g_env must not be deleted here.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The normal points up the y axis. The colour is in Direct3D's ARGB order, so 0xFFFF0000 is opaque
// red and the default is opaque white.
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

D3DXCOLOR Rgba(float r, float g, float b, float a)
{
    return D3DXCOLOR(r, g, b, a);
}

// As a profile colour this adds nothing: the traces show e(0,0,0,1) for it, while a colour of
// (0.25,0,0,0) shows up as e(0.25,0,0,1).
const D3DXCOLOR kNoColour = Rgba(0.0f, 0.0f, 0.0f, 0.0f);

// The managers, the renderer and the switches are singletons that outlive a test, so the fixture
// resets them instead of creating its own. BuildScene and DropScene come as a pair, and a test may
// run the pair again in its middle to start from a new device.
class RenderGroupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string root = ProgramFolderEnvironment::Folder();
        // The files must exist before BuildScene runs, because it loads both textures by name and
        // asserts that they are found.
        for (const char* name : {"a.bmp", "b.bmp"})
            Touch(root + "/__common/texture/" + name, SolidBitmap(2, 2, 0x808080));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("groups");
        general->SetMapFolder("stage1");
        general->SetModFolder("");

        // The switches every case starts from.
        CCheat* cheat = CCheat::GetInstance();
        // TearDown leaves the switches as they are, so a test relies on this block to undo what an
        // earlier one turned on. For gamma and the emissive floor only the switch is reset, not
        // the value; a test that enables them sets the value itself.
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEENTITY, FALSE);
        cheat->SetEnabled(CheatId::TRANSPARENTFOG, FALSE);
        // With a scale of 2 an instance at x = 7 reaches the device as a world transform at 14.
        // DrawnX and the golden traces depend on this factor.
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        cheat->SetValue(CheatId::WORLDSCALE, 2);
        // The fog limits are plain distances, while the nodes carry squared ones: 10 and 20
        // correspond to fDistance values of 100 and 400.
        cheat->SetValue(CheatId::VISIBLEFOGMIN, 10);
        cheat->SetValue(CheatId::VISIBLEFOGMAX, 20);
        // These values are percentages: 100, 50 and 25 arrive in the materials as 1.0, 0.5 and
        // 0.25. Three different levels show which stage colour was used.
        for (int id : {CheatId::STAGEDIRLIGHTR, CheatId::STAGEDIRLIGHTG, CheatId::STAGEDIRLIGHTB})
            cheat->SetValue(id, 100);
        for (int id : {CheatId::STAGEDIFFUSER, CheatId::STAGEDIFFUSEG, CheatId::STAGEDIFFUSEB})
            cheat->SetValue(id, 50);
        for (int id : {CheatId::STAGEAMBIENTR, CheatId::STAGEAMBIENTG, CheatId::STAGEAMBIENTB})
            cheat->SetValue(id, 25);

        BuildScene();
    }

    void TearDown() override { DropScene(); }

    // A fresh device with the two textures loaded (tex#1 a.bmp, tex#2 b.bmp) and two pieces:
    // a lit triangle (id 0) and a vertex-coloured quad of two triangles (id 1).
    void BuildScene()
    {
        // The reference created here is given back by DropScene, which therefore has to run before
        // this function is called again.
        m_device = new AnnotatingDevice;
        CGeneral::GetInstance()->SetDevice(m_device);
        Textures()->RemoveAll();
        // The loading order fixes the numbers tex#1 and tex#2 that the golden traces name. A
        // failed ASSERT leaves only this function, not the test that called it.
        for (const char* name : {"a.bmp", "b.bmp"})
            ASSERT_NE(Textures()->GetTexture(Textures()->GetTextureId(name)), nullptr);
        // Forgets the current binding. A texture that is already bound is not set again, so
        // without this the first SetTexture of a trace could be missing.
        Textures()->SetTextureById(-1);

        // Emptying the manager makes the piece ids start at 0 again, which the assertions below
        // and Node() rely on.
        Parts()->RemoveAll();
        const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
        const D3DXVECTOR3 one(1.0f, 1.0f, 1.0f);
        m_tri = Parts()->AddMeshParts("test:tri", {Vertex(0, 0, 0), Vertex(0, 0, 1), Vertex(1, 0, 0)}, zero, one);
        // Two triangles sharing the edge from (0,0,1) to (1,0,0). Only the first and last vertices
        // have a colour other than white.
        m_quad = Parts()->AddMeshParts("test:quad",
                                       {Vertex(0, 0, 0, 0xFFFF0000), Vertex(0, 0, 1), Vertex(1, 0, 0),
                                        Vertex(1, 0, 0), Vertex(0, 0, 1), Vertex(1, 0, 1, 0xFF0000FF)},
                                       zero, one);
        ASSERT_EQ(m_tri, 0);
        ASSERT_EQ(m_quad, 1);
        // Mode 1 makes the piece vertex-coloured. The mode is set before CreateBuffer so that the
        // buffer is built with the diffuse colour in it: the traces expect a stride of 36 bytes
        // here and 32 for the triangle.
        Parts()->GetPointerAt(m_quad)->SetMode(1);
        Parts()->GetPointerAt(m_quad)->CreateBuffer();

        Renderer()->RemoveAll();
        CLightManager::GetInstance()->Reset();
        // This comes last, so that a trace starts with the test's own calls. The resource numbers
        // are kept, which is why traces begin at tex#1 and vb#3; another resource created above
        // would shift them.
        m_device->Forget();
    }

    // Whatever may hold device resources is emptied while the device still exists, and CGeneral
    // loses its pointer before the reference is released. Calling this twice in a row would
    // dereference a null m_device.
    void DropScene()
    {
        Renderer()->RemoveAll();
        Parts()->RemoveAll();
        Textures()->RemoveAll();
        CLightManager::GetInstance()->Reset();
        CGeneral::GetInstance()->SetDevice(nullptr);
        m_device->Release();
        m_device = nullptr;
    }

    static CPartsRenderer* Renderer() { return CPartsRenderer::GetInstance(); }
    static CPartsManager* Parts() { return CPartsManager::GetInstance(); }
    static CTextureManager* Textures() { return CTextureManager::GetInstance(); }

    // An instance of a piece at (x, 0, 0) with a texture and a squared eye distance.
    static TPartsNode Node(WORD id, float x, const char* texture, float distance = 0.0f)
    {
        TPartsNode node;
        // Any id other than 0, kNoParts included, gets the quad's name. Drawing goes by wPartsId:
        // RegisterScene leaves the name unset and its instances are still drawn.
        node.strPartsName = id == 0 ? "test:tri" : "test:quad";
        node.wPartsId = id;
        // The x position doubles as a label, by which the tests recognise an instance in the
        // groups and in the recorded transforms.
        D3DXMatrixTranslation(&node.matWorld, x, 0.0f, 0.0f);
        node.strTextureName = texture;
        node.nDraw = 1;
        // Squared, so that it compares directly with the squared fog limits: 250 lies halfway
        // between 100 and 400.
        node.fDistance = distance;
        return node;
    }

    // The x of each world transform set, in world units.
    std::vector<float> DrawnX() const
    {
        std::vector<float> out;
        // Undoes the WORLDSCALE of 2 from SetUp, so a transform at 14 is reported as 7. The
        // divisor has to change together with that switch.
        for (const D3DMATRIX& m : m_device->worlds)
            out.push_back(m._41 / 2.0f);
        return out;
    }

    // Holds the fixture's own reference; null outside a BuildScene and DropScene pair.
    AnnotatingDevice* m_device = nullptr;
    WORD m_tri = 0;
    WORD m_quad = 0;
};

// --- Grouping.

TEST_F(RenderGroupsTest, InstancesShareAGroupOnlyWithTheSameTextureRoomLightAndNearlyTheSameColour)
{
    // A default light also stands for "no light given": the case that passes nullptr must end up
    // in the group made with this one.
    const CRoomLight stageLit;
    CRoomLight otherMode;
    otherMode.nMode = 1;
    const D3DXCOLOR base = Rgba(0.5f, 0.25f, 0.125f, 1.0f);

    struct Case {
        const char* name;
        const char* texture;
        const CRoomLight* light;
        D3DXCOLOR colour;
        float alpha;
        bool shared;
    };
    // Each colour case moves a single channel. The tolerance lies between 0.0001 and 0.0002, works
    // in both directions and includes the colour's alpha. The separate alpha argument is not part
    // of the key, and texture names are compared with regard to case.
    const Case cases[] = {
        {"red 0.0001 apart", "a.bmp", &stageLit, Rgba(0.5001f, 0.25f, 0.125f, 1.0f), 1.0f, true},
        {"red 0.0002 apart", "a.bmp", &stageLit, Rgba(0.5002f, 0.25f, 0.125f, 1.0f), 1.0f, false},
        {"blue 0.0001 below", "a.bmp", &stageLit, Rgba(0.5f, 0.25f, 0.1249f, 1.0f), 1.0f, true},
        {"green 0.0002 below", "a.bmp", &stageLit, Rgba(0.5f, 0.2498f, 0.125f, 1.0f), 1.0f, false},
        {"colour alpha 0.0002 apart", "a.bmp", &stageLit, Rgba(0.5f, 0.25f, 0.125f, 0.9998f), 1.0f, false},
        {"only the alpha differs", "a.bmp", &stageLit, base, 0.25f, true},
        {"no room light: the default", "a.bmp", nullptr, base, 1.0f, true},
        {"room light differs only in mode", "a.bmp", &otherMode, base, 1.0f, false},
        {"texture name in another case", "A.bmp", &stageLit, base, 1.0f, false},
    };

    using Add = void (CPartsRenderer::*)(const TPartsNode&, float, const CRoomLight*, const D3DXCOLOR&);
    // Pairs a registering method with the getter of the list it fills, so that the same cases run
    // against all five kinds of group.
    struct Target {
        const char* name;
        Add add;
        const CPartsRenderer::GroupArray& (CPartsRenderer::*groups)() const;
    };
    // The cases use the lit triangle, so AddByLightingMode files it under the lit field groups.
    // The vertex-coloured quad would land in the coloured groups, which this table does not read.
    const Target targets[] = {
        {"opaque", &CPartsRenderer::AddOpaque, &CPartsRenderer::GetOpaqueGroups},
        {"field opaque", &CPartsRenderer::AddFieldOpaque, &CPartsRenderer::GetFieldOpaqueGroups},
        {"additive", &CPartsRenderer::AddAdditive, &CPartsRenderer::GetAdditiveGroups},
        {"directional", &CPartsRenderer::AddDirectionalLit, &CPartsRenderer::GetDirectionalGroups},
        {"by lighting mode", &CPartsRenderer::AddByLightingMode, &CPartsRenderer::GetLitFieldGroups},
    };
    for (const Target& target : targets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(target.name) + ": " + c.name);
            // Groups last until they are removed; leftovers from the previous case would change
            // the counts and take the place of groups[0].
            Renderer()->RemoveAll();
            (Renderer()->*target.add)(Node(m_tri, 1.0f, "a.bmp"), 0.75f, &stageLit, base);
            (Renderer()->*target.add)(Node(m_tri, 2.0f, c.texture), c.alpha, c.light, c.colour);

            const CPartsRenderer::GroupArray& groups = (Renderer()->*target.groups)();
            // An ASSERT, because groups[1] is read below when two groups are expected. A failure
            // here ends the whole test, including the remaining cases.
            ASSERT_EQ(groups.size(), c.shared ? 1u : 2u);
            // The first instance made the group: its alpha, light and colour stay.
            EXPECT_EQ(groups[0].fAlpha, 0.75f);
            EXPECT_TRUE(groups[0].roomLight.IsEqual(stageLit));
            // Compared exactly: an instance that joins at 0.5001 must not shift the group's 0.5.
            // Otherwise a run of close colours could drift away from the first.
            EXPECT_EQ(groups[0].colour.r, base.r);
            EXPECT_EQ(groups[0].instances.size(), c.shared ? 2u : 1u);
            // Still 1 and not 2, since the world scale is applied when drawing and not when
            // registering.
            EXPECT_EQ(groups[0].instances[0].matWorld._41, 1.0f);
            if (!c.shared) {
                EXPECT_EQ(groups[1].fAlpha, c.alpha);
                EXPECT_EQ(groups[1].strTexture, c.texture);
                EXPECT_EQ(groups[1].instances[0].matWorld._41, 2.0f);
            }
        }
    }
}

TEST_F(RenderGroupsTest, RegistrationIgnoresHiddenInstancesAndRoutesByPieceMode)
{
    TPartsNode hidden = Node(m_tri, 1.0f, "a.bmp");
    // With nDraw at 0 each of the seven registering methods must drop the instance before it
    // creates a group or an entry.
    hidden.nDraw = 0;
    Renderer()->AddOpaque(hidden, 1.0f, nullptr, kNoColour);
    Renderer()->AddFieldOpaque(hidden, 1.0f, nullptr, kNoColour);
    Renderer()->AddAdditive(hidden, 1.0f, nullptr, kNoColour);
    Renderer()->AddDirectionalLit(hidden, 1.0f, nullptr, kNoColour);
    Renderer()->AddByLightingMode(hidden, 1.0f, nullptr, kNoColour);
    Renderer()->AddSorted(hidden, 1.0f, nullptr, kNoColour);
    Renderer()->AddTranslucent(hidden, 1.0f, nullptr, kNoColour);
    EXPECT_TRUE(Renderer()->GetOpaqueGroups().empty());
    EXPECT_TRUE(Renderer()->GetFieldOpaqueGroups().empty());
    EXPECT_TRUE(Renderer()->GetAdditiveGroups().empty());
    EXPECT_TRUE(Renderer()->GetDirectionalGroups().empty());
    EXPECT_TRUE(Renderer()->GetLitFieldGroups().empty());
    EXPECT_TRUE(Renderer()->GetColoredFieldGroups().empty());
    EXPECT_TRUE(Renderer()->GetSorted().empty());
    EXPECT_TRUE(Renderer()->GetTranslucent().empty());

    // Lit piece and missing piece: lit groups; vertex-coloured piece: coloured groups.
    Renderer()->AddByLightingMode(Node(m_tri, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
    // An id without a piece has no mode to look up and falls back to lit. It shares texture, light
    // and colour with the triangle above, hence one group with two instances.
    Renderer()->AddByLightingMode(Node(CPartsManager::kNoParts, 2.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
    Renderer()->AddByLightingMode(Node(m_quad, 3.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
    ASSERT_EQ(Renderer()->GetLitFieldGroups().size(), 1u);
    EXPECT_EQ(Renderer()->GetLitFieldGroups()[0].instances.size(), 2u);
    ASSERT_EQ(Renderer()->GetColoredFieldGroups().size(), 1u);
    EXPECT_EQ(Renderer()->GetColoredFieldGroups()[0].instances[0].wPartsId, m_quad);

    // The ordered lists keep one profile per instance, never merged.
    Renderer()->AddSorted(Node(m_tri, 1.0f, "a.bmp"), 0.5f, nullptr, kNoColour);
    Renderer()->AddSorted(Node(m_tri, 1.0f, "a.bmp"), 0.5f, nullptr, kNoColour);
    EXPECT_EQ(Renderer()->GetSorted().size(), 2u);
    EXPECT_EQ(Renderer()->GetSorted()[1].fAlpha, 0.5f);
}

TEST_F(RenderGroupsTest, EachEmptyingEmptiesItsOwnGroups)
{
    // The numbers in the last member are list sizes, in the order named above it. The vector built
    // after the emptying has to use the same order.
    struct Case {
        const char* name;
        std::function<void()> empty;
        // opaque, field opaque, directional, lit, coloured, additive, sorted, translucent
        std::vector<size_t> left;
    };
    // RemoveSortedAndStatic takes the two lighting-mode lists along with sorted and translucent,
    // and leaves the opaque, field opaque, directional and additive groups in place.
    const Case cases[] = {
        {"everything", [] { Renderer()->RemoveAll(); }, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"sorted and static", [] { Renderer()->RemoveSortedAndStatic(); }, {1, 1, 1, 0, 0, 1, 0, 0}},
        {"additive", [] { Renderer()->RemoveAdditive(); }, {1, 1, 1, 1, 1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer()->RemoveAll();
        // One instance goes into each of the eight lists, so a 1 in the table means untouched and
        // a 0 emptied. The quad is needed to fill the coloured list.
        Renderer()->AddOpaque(Node(m_tri, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
        Renderer()->AddFieldOpaque(Node(m_tri, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
        Renderer()->AddDirectionalLit(Node(m_tri, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
        Renderer()->AddByLightingMode(Node(m_tri, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
        Renderer()->AddByLightingMode(Node(m_quad, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
        Renderer()->AddAdditive(Node(m_tri, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
        Renderer()->AddSorted(Node(m_tri, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
        Renderer()->AddTranslucent(Node(m_tri, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);

        c.empty();

        const std::vector<size_t> left = {
            Renderer()->GetOpaqueGroups().size(),   Renderer()->GetFieldOpaqueGroups().size(),
            Renderer()->GetDirectionalGroups().size(), Renderer()->GetLitFieldGroups().size(),
            Renderer()->GetColoredFieldGroups().size(), Renderer()->GetAdditiveGroups().size(),
            Renderer()->GetSorted().size(),         Renderer()->GetTranslucent().size(),
        };
        EXPECT_EQ(left, c.left);
    }
}

// --- Materials.

TEST_F(RenderGroupsTest, RoomLightColoursFollowTheStageAndOwnLightFlags)
{
    // Stage light colour 1, diffuse 0.5, ambient 0.25 (fixture); the own light has weight 0.25.
    CCheat::GetInstance()->SetValue(CheatId::STAGEDIRLIGHTG, 50);
    // The green stage light was lowered to 0.5 above, so that the stage light colour (1, 0.5, 1)
    // cannot be mistaken for plain white in the last row.
    struct Case {
        int stage;
        int own;
        D3DXCOLOR first;
        D3DXCOLOR second;
    };
    // With an own light of weight 0.25 the first colour is the light times 0.25: (1, 0, 0.5) gives
    // (0.25, 0, 0.125). The second is scaled by the remaining 0.75: the room's red 0.75 gives
    // 0.5625, or with stage lighting the stage diffuse 0.5 gives 0.375. Without an own light,
    // stage lighting yields the stage light and ambient colours, and no stage lighting yields
    // black and the room colour.
    const Case cases[] = {
        {0, 0, Rgba(0.0f, 0.0f, 0.0f, 0.5f), Rgba(0.75f, 0.5f, 0.25f, 0.5f)},
        {0, 1, Rgba(0.25f, 0.0f, 0.125f, 0.5f), Rgba(0.5625f, 0.375f, 0.1875f, 0.5f)},
        {1, 1, Rgba(0.25f, 0.0f, 0.125f, 0.5f), Rgba(0.375f, 0.375f, 0.375f, 0.5f)},
        {1, 0, Rgba(1.0f, 0.5f, 1.0f, 0.5f), Rgba(0.25f, 0.25f, 0.25f, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " own " + std::to_string(c.own));
        CRoomLight light;
        light.nStageLighting = c.stage;
        light.nOwnLight = c.own;
        // The alpha of 0 must not reach the result: both colours take their alpha from the 0.5
        // argument. The alpha of colLight below is the weight of the own light.
        light.colColour = Rgba(0.75f, 0.5f, 0.25f, 0.0f);
        light.colLight = Rgba(1.0f, 0.0f, 0.5f, 0.25f);
        D3DXCOLOR first;
        D3DXCOLOR second;
        CalcRoomLightColors(&first, &second, 0.5f, light);
        EXPECT_EQ(TraceColour("", first), TraceColour("", c.first));
        EXPECT_EQ(TraceColour("", second), TraceColour("", c.second));
    }
}

TEST_F(RenderGroupsTest, DeviceMaterialTakesTheEmissiveFloorAndGamma)
{
    struct Case {
        const char* name;
        BOOL maxEmissive;
        BOOL gamma;
        D3DXCOLOR diffuse, ambient, emissive;
    };
    // The order shows in the last row: emissive red 0.125 is raised to 0.5 and then multiplied to
    // 0.75. Gamma first would give 0.1875 and then 0.5. Results above 1, such as 1.5, are passed
    // on without clamping.
    const Case cases[] = {
        {"plain", FALSE, FALSE, Rgba(0.5f, 0.25f, 1.0f, 0.5f), Rgba(0.25f, 0.5f, 0.125f, 0.75f),
         Rgba(0.125f, 0.75f, 0.0f, 1.0f)},
        {"emissive floor 0.5", TRUE, FALSE, Rgba(0.5f, 0.25f, 1.0f, 0.5f), Rgba(0.25f, 0.5f, 0.125f, 0.75f),
         Rgba(0.5f, 0.75f, 0.5f, 1.0f)},
        {"gamma 1.5: colours, not alphas", FALSE, TRUE, Rgba(0.75f, 0.375f, 1.5f, 0.5f),
         Rgba(0.375f, 0.75f, 0.1875f, 0.75f), Rgba(0.1875f, 1.125f, 0.0f, 1.0f)},
        {"both: floor first, then gamma", TRUE, TRUE, Rgba(0.75f, 0.375f, 1.5f, 0.5f),
         Rgba(0.375f, 0.75f, 0.1875f, 0.75f), Rgba(0.75f, 1.125f, 0.75f, 1.0f)},
    };
    CCheat* cheat = CCheat::GetInstance();
    // Percentages again: a floor of 0.5 and a factor of 1.5. They are set once, and the rows below
    // turn them on and off by their switches.
    cheat->SetValue(CheatId::VISIBLEMAXEMISSIVE, 50);
    cheat->SetValue(CheatId::VISIBLEGAMMA, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cheat->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, c.maxEmissive);
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, c.gamma);
        m_device->Forget();

        // The emissive alpha goes in as 0.25, yet all four rows expect 1. The diffuse and ambient
        // alphas pass through unchanged.
        SetDeviceMaterial(Rgba(0.5f, 0.25f, 1.0f, 0.5f), Rgba(0.25f, 0.5f, 0.125f, 0.75f),
                          Rgba(0.125f, 0.75f, 0.0f, 0.25f));

        const std::vector<std::string> expected = {"SetMaterial " + TraceColour("d", c.diffuse) + " " +
                                                   TraceColour("a", c.ambient) + " " + TraceColour("e", c.emissive)};
        EXPECT_EQ(m_device->Annotated(), expected);
    }
}

// --- Ordered lists.

TEST_F(RenderGroupsTest, OrderedProfilesAreDrawnFarthestFirstAndFadedBetweenTheFogDistances)
{
    // The drawn x values are registration positions counted from 1, so {3, 2, 1} means that the
    // last registered profile is drawn first.
    struct Case {
        const char* name;
        int fogMin, fogMax;
        int noFadeSwitch;   // 0: none
        std::vector<float> distances;      // registered in this order, at x = 1, 2, 3...
        std::vector<float> drawnX;         // order of drawing
        std::vector<float> alphas;         // diffuse alpha of each drawn profile
    };
    // The fade is linear in the squared distance: (400 - d) / (400 - 100), held between 0 and 1. A
    // distance of 250 gives 0.5 and 300 gives a third. Fully faded profiles are still drawn, with
    // alpha 0. When both limits are equal there is no range to divide by, so 99 stays at 1 and
    // 100.5 drops to 0.
    const Case cases[] = {
        {"fade 10..20", 10, 20, 0, {99.0f, 250.0f, 401.0f}, {3, 2, 1}, {0.0f, 0.5f, 1.0f}},
        {"edges of the range", 10, 20, 0, {100.0f, 400.0f, 399.9999f}, {2, 3, 1}, {0.0f, 0.0f, 1.0f}},
        {"no range: inside unfaded", 10, 10, 0, {99.0f, 100.5f, 250.0f}, {3, 2, 1}, {0.0f, 0.0f, 1.0f}},
        {"entity view: no fading", 10, 20, CheatId::VISIBLEENTITY, {99.0f, 250.0f, 401.0f}, {3, 2, 1},
         {1.0f, 1.0f, 1.0f}},
        {"transparent fog: no fading", 10, 20, CheatId::TRANSPARENTFOG, {99.0f, 250.0f}, {2, 1}, {1.0f, 1.0f}},
        {"equal distances keep their order", 10, 20, 0, {50.0f, 50.0f, 300.0f, 50.0f, 50.0f},
         {3, 1, 2, 4, 5}, {1.0f / 3.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    };
    CCheat* cheat = CCheat::GetInstance();
    // Both lists have to sort and fade alike, so each case runs once for either of them.
    for (bool translucent : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(translucent ? "translucent: " : "sorted: ") + c.name);
            cheat->SetValue(CheatId::VISIBLEFOGMIN, c.fogMin);
            cheat->SetValue(CheatId::VISIBLEFOGMAX, c.fogMax);
            // Both switches are written for every case, which turns off the one that the previous
            // row may have left on.
            cheat->SetEnabled(CheatId::VISIBLEENTITY, c.noFadeSwitch == CheatId::VISIBLEENTITY);
            cheat->SetEnabled(CheatId::TRANSPARENTFOG, c.noFadeSwitch == CheatId::TRANSPARENTFOG);
            Renderer()->RemoveAll();
            for (size_t i = 0; i < c.distances.size(); ++i) {
                const TPartsNode node = Node(m_tri, static_cast<float>(i + 1), "a.bmp", c.distances[i]);
                if (translucent)
                    Renderer()->AddTranslucent(node, 1.0f, nullptr, kNoColour);
                else
                    Renderer()->AddSorted(node, 1.0f, nullptr, kNoColour);
            }
            m_device->Forget();

            // The list is sorted and the fading worked out inside the render call, so the fog
            // values and switches must be in place by now.
            EXPECT_EQ(translucent ? Renderer()->RenderTranslucent() : Renderer()->RenderSorted(), 1);

            EXPECT_EQ(DrawnX(), c.drawnX);
            std::vector<float> alphas;
            for (const D3DMATERIAL9& m : m_device->materials) {
                alphas.push_back(m.Diffuse.a);
                EXPECT_EQ(m.Ambient.a, 1.0f);   // only the first colour fades
            }
            // Checks that there was one material per profile before the values are compared by
            // index.
            ASSERT_EQ(alphas.size(), c.alphas.size());
            // The tolerance covers the edge case 399.9999, whose alpha is about 0.0000003 and not
            // exactly 0, as well as the rounding of a third.
            for (size_t i = 0; i < alphas.size(); ++i)
                EXPECT_NEAR(alphas[i], c.alphas[i], 1e-6f) << i;
        }
    }
}

TEST_F(RenderGroupsTest, LongListsWithManyEqualDistancesKeepRegistrationOrder)
{
    // Long enough that an unstable sort reorders equal keys; three distance values, the
    // profiles of each registered in interleaved order.
    const int count = 60;
    for (int i = 0; i < count; ++i) {
        // Since 7 leaves a remainder of 1 when divided by 3, the distances cycle through 0, 10 and
        // 20, and each value gets 20 of the 60 profiles.
        const float distance = static_cast<float>((i * 7) % 3) * 10.0f;
        Renderer()->AddSorted(Node(m_tri, static_cast<float>(i), "a.bmp", distance), 1.0f, nullptr, kNoColour);
    }
    m_device->Forget();

    Renderer()->RenderSorted();

    std::vector<float> expected;
    // The farthest band comes first, and within a band the indices rise, which is the order of
    // registration.
    for (int band : {2, 1, 0}) {
        for (int i = 0; i < count; ++i) {
            if ((i * 7) % 3 == band)
                expected.push_back(static_cast<float>(i));
        }
    }
    EXPECT_EQ(DrawnX(), expected);
}

TEST_F(RenderGroupsTest, ProfilesWithoutTextureOrDrawablePieceAreSkipped)
{
    // Type 0 makes the quad undrawable although its id is valid. This differs from kNoParts
    // further down, where there is no piece at all.
    Parts()->GetPointerAt(m_quad)->SetType(0);
    // The distances fall from 300 to 0, so the four undrawable profiles come up before the good
    // one. A pass that stopped at the first of them would draw nothing.
    Renderer()->AddSorted(Node(m_tri, 1.0f, "", 300.0f), 1.0f, nullptr, kNoColour);
    Renderer()->AddSorted(Node(m_tri, 2.0f, "missing.bmp", 200.0f), 1.0f, nullptr, kNoColour);
    Renderer()->AddSorted(Node(m_quad, 3.0f, "a.bmp", 100.0f), 1.0f, nullptr, kNoColour);
    Renderer()->AddSorted(Node(CPartsManager::kNoParts, 4.0f, "a.bmp", 50.0f), 1.0f, nullptr, kNoColour);
    Renderer()->AddSorted(Node(m_tri, 5.0f, "b.bmp", 0.0f), 1.0f, nullptr, kNoColour);
    // The same rule for groups: a field group with an empty texture name is passed over.
    Renderer()->AddFieldOpaque(Node(m_tri, 6.0f, ""), 1.0f, nullptr, kNoColour);
    m_device->Forget();

    Renderer()->RenderSorted();
    Renderer()->RenderFieldOpaque();

    // The skipped profiles must not even set a world transform; the check covers more than the
    // draw count below.
    EXPECT_EQ(DrawnX(), std::vector<float>{5.0f});
    EXPECT_EQ(m_device->Draws().size(), 1u);
}

// --- Pass traces.

// The instances every trace case registers: two field groups (a.bmp with two instances, one
// of them 0.0001 off in colour; b.bmp with its own colour), a lit and a vertex-coloured
// field group, a sorted pair registered near first, and one additive instance.
void RegisterScene(WORD tri, WORD quad)
{
    CPartsRenderer* r = CPartsRenderer::GetInstance();
    CRoomLight own;
    // With stage lighting off and no own light, the room colour becomes the ambient part and the
    // diffuse part is black: d(0,0,0,0.5) a(0.5,0.25,0.125,0.5) in the traces.
    own.nStageLighting = 0;
    own.colColour = Rgba(0.5f, 0.25f, 0.125f, 1.0f);
    // Only the listed fields are set. The instances appear in the traces, so a default TPartsNode
    // counts as visible.
    auto node = [](WORD id, float x, const char* texture, float distance = 0.0f) {
        TPartsNode n;
        n.wPartsId = id;
        D3DXMatrixTranslation(&n.matWorld, x, 0.0f, 0.0f);
        n.strTextureName = texture;
        n.fDistance = distance;
        return n;
    };
    r->AddByLightingMode(node(tri, 7.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
    r->AddByLightingMode(node(quad, 8.0f, "b.bmp"), 1.0f, nullptr, kNoColour);
    r->AddFieldOpaque(node(tri, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
    r->AddFieldOpaque(node(tri, 2.0f, "b.bmp"), 0.5f, &own, Rgba(0.25f, 0.0f, 0.0f, 0.0f));
    // Joins the a.bmp group made two lines up, as its colour is within the tolerance. Its own
    // alpha of 0.75 is lost, and the trace draws both instances with alpha 1.
    r->AddFieldOpaque(node(tri, 3.0f, "a.bmp"), 0.75f, nullptr, Rgba(0.0001f, 0.0f, 0.0f, 0.0f));
    // At 99 this one is inside the near limit and unfaded; the next, at 250, is drawn before it
    // with alpha 0.5.
    r->AddSorted(node(tri, 10.0f, "a.bmp", 99.0f), 1.0f, nullptr, kNoColour);
    r->AddSorted(node(tri, 20.0f, "b.bmp", 250.0f), 1.0f, nullptr, kNoColour);
    r->AddAdditive(node(tri, 5.0f, "a.bmp"), 1.0f, nullptr, Rgba(1.0f, 1.0f, 1.0f, 1.0f));
}

// The order is part of the expected traces, because the bound texture carries over between passes.
// Field opaque ends on b.bmp, which the first sorted profile uses, and sorted ends on a.bmp, which
// the additive pass uses, so neither sets a texture at its start.
void RunPasses()
{
    CPartsRenderer* r = CPartsRenderer::GetInstance();
    r->RenderByLightingMode();
    r->RenderFieldOpaque();
    r->RenderSorted();
    r->RenderAdditive();
}

TEST_F(RenderGroupsTest, PassTracesMatchCallByCall)
{
    // The numbers come from the order of creation in BuildScene. The strides follow the vertex
    // formats: position 12, normal 12 and texture coordinates 8 bytes make 32, and the diffuse
    // colour adds 4.
    const std::string lit = "SetStreamSource 0 vb#3 0 32";
    const std::string litFvf = "SetFVF XYZ|NORMAL|TEX1";
    const std::string coloured = "SetStreamSource 0 vb#5 0 36";
    const std::string colouredFvf = "SetFVF XYZ|NORMAL|DIFFUSE|TEX1";
    const std::string oneTriangle = "DrawPrimitive TRIANGLELIST 0 1";
    const std::string twoTriangles = "DrawPrimitive TRIANGLELIST 0 2";
    // The material of a default room light: stage light 100 percent as diffuse and stage ambient
    // 25 percent as ambient, with alpha 1.
    const std::string stageLit = "d(1,1,1,1) a(0.25,0.25,0.25,1)";

    struct Case {
        const char* name;
        std::function<void(CCheat*)> switches;
        std::vector<std::string> golden;
    };
    // The traces are written out in full, so one changed call shows up in each. The second case
    // differs from the first only in the far sorted profile's alpha, 1 instead of 0.5. In the
    // third, LIGHTING 0 is missing, because without lighting Direct3D ignores the material and its
    // emissive floor; LIGHTING 1 still follows the coloured groups.
    const std::vector<Case> cases = {
        {"fading with distance",
         [](CCheat*) {},
         {
             // lit field group, then the vertex-coloured one unlit
             "SetTexture 0 tex#1", "SetMaterial " + stageLit + " e(0,0,0,1)", "SetTransform WORLD @(14,0,0)",
             lit, litFvf, oneTriangle,
             "SetRenderState LIGHTING 0",
             "SetTexture 0 tex#2", "SetMaterial " + stageLit + " e(0,0,0,1)", "SetTransform WORLD @(16,0,0)",
             coloured, colouredFvf, twoTriangles,
             "SetRenderState LIGHTING 1",
             // field opaque: a.bmp with both instances, then b.bmp with its own colour
             "SetTexture 0 tex#1", "SetMaterial " + stageLit + " e(0,0,0,1)",
             "SetTransform WORLD @(2,0,0)", lit, litFvf, oneTriangle,
             "SetTransform WORLD @(6,0,0)", lit, litFvf, oneTriangle,
             "SetTexture 0 tex#2", "SetMaterial d(0,0,0,0.5) a(0.5,0.25,0.125,0.5) e(0.25,0,0,1)",
             "SetTransform WORLD @(4,0,0)", lit, litFvf, oneTriangle,
             // sorted: the far one first (b.bmp already bound), half faded; then the near one
             "SetMaterial d(1,1,1,0.5) a(0.25,0.25,0.25,1) e(0,0,0,1)", "SetTransform WORLD @(40,0,0)",
             lit, litFvf, oneTriangle,
             "SetTexture 0 tex#1", "SetMaterial " + stageLit + " e(0,0,0,1)", "SetTransform WORLD @(20,0,0)",
             lit, litFvf, oneTriangle,
             // additive: one material for all
             "SetRenderState ZWRITEENABLE 0", "SetRenderState DESTBLEND ONE",
             "SetMaterial d(0,0,0,1) a(1,1,1,1) e(0,0,0,1)", "SetTransform WORLD @(10,0,0)",
             lit, litFvf, oneTriangle,
             "SetRenderState DESTBLEND INVSRCALPHA", "SetRenderState ZWRITEENABLE 1",
         }},
        {"transparent fog: sorted profiles unfaded",
         [](CCheat* cheat) { cheat->SetEnabled(CheatId::TRANSPARENTFOG, TRUE); },
         {
             "SetTexture 0 tex#1", "SetMaterial " + stageLit + " e(0,0,0,1)", "SetTransform WORLD @(14,0,0)",
             lit, litFvf, oneTriangle,
             "SetRenderState LIGHTING 0",
             "SetTexture 0 tex#2", "SetMaterial " + stageLit + " e(0,0,0,1)", "SetTransform WORLD @(16,0,0)",
             coloured, colouredFvf, twoTriangles,
             "SetRenderState LIGHTING 1",
             "SetTexture 0 tex#1", "SetMaterial " + stageLit + " e(0,0,0,1)",
             "SetTransform WORLD @(2,0,0)", lit, litFvf, oneTriangle,
             "SetTransform WORLD @(6,0,0)", lit, litFvf, oneTriangle,
             "SetTexture 0 tex#2", "SetMaterial d(0,0,0,0.5) a(0.5,0.25,0.125,0.5) e(0.25,0,0,1)",
             "SetTransform WORLD @(4,0,0)", lit, litFvf, oneTriangle,
             "SetMaterial " + stageLit + " e(0,0,0,1)", "SetTransform WORLD @(40,0,0)",
             lit, litFvf, oneTriangle,
             "SetTexture 0 tex#1", "SetMaterial " + stageLit + " e(0,0,0,1)", "SetTransform WORLD @(20,0,0)",
             lit, litFvf, oneTriangle,
             "SetRenderState ZWRITEENABLE 0", "SetRenderState DESTBLEND ONE",
             "SetMaterial d(0,0,0,1) a(1,1,1,1) e(0,0,0,1)", "SetTransform WORLD @(10,0,0)",
             lit, litFvf, oneTriangle,
             "SetRenderState DESTBLEND INVSRCALPHA", "SetRenderState ZWRITEENABLE 1",
         }},
        {"emissive floor: vertex colours stay lit, every emissive raised",
         [](CCheat* cheat) {
             // The fixture resets only this switch, so the value is set here as well: 50 percent
             // raises each emissive channel below 0.5 to 0.5.
             cheat->SetValue(CheatId::VISIBLEMAXEMISSIVE, 50);
             cheat->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, TRUE);
         },
         {
             "SetTexture 0 tex#1", "SetMaterial " + stageLit + " e(0.5,0.5,0.5,1)",
             "SetTransform WORLD @(14,0,0)", lit, litFvf, oneTriangle,
             "SetTexture 0 tex#2", "SetMaterial " + stageLit + " e(0.5,0.5,0.5,1)",
             "SetTransform WORLD @(16,0,0)", coloured, colouredFvf, twoTriangles,
             "SetRenderState LIGHTING 1",
             "SetTexture 0 tex#1", "SetMaterial " + stageLit + " e(0.5,0.5,0.5,1)",
             "SetTransform WORLD @(2,0,0)", lit, litFvf, oneTriangle,
             "SetTransform WORLD @(6,0,0)", lit, litFvf, oneTriangle,
             "SetTexture 0 tex#2", "SetMaterial d(0,0,0,0.5) a(0.5,0.25,0.125,0.5) e(0.5,0.5,0.5,1)",
             "SetTransform WORLD @(4,0,0)", lit, litFvf, oneTriangle,
             "SetMaterial d(1,1,1,0.5) a(0.25,0.25,0.25,1) e(0.5,0.5,0.5,1)", "SetTransform WORLD @(40,0,0)",
             lit, litFvf, oneTriangle,
             "SetTexture 0 tex#1", "SetMaterial " + stageLit + " e(0.5,0.5,0.5,1)",
             "SetTransform WORLD @(20,0,0)", lit, litFvf, oneTriangle,
             "SetRenderState ZWRITEENABLE 0", "SetRenderState DESTBLEND ONE",
             "SetMaterial d(0,0,0,1) a(1,1,1,1) e(0.5,0.5,0.5,1)", "SetTransform WORLD @(10,0,0)",
             lit, litFvf, oneTriangle,
             "SetRenderState DESTBLEND INVSRCALPHA", "SetRenderState ZWRITEENABLE 1",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already built a scene, so it is dropped before another is made. The new device
        // starts numbering afresh, which lets all three traces use the same tex# and vb# numbers.
        DropScene();
        c.switches(CCheat::GetInstance());
        BuildScene();
        RegisterScene(m_tri, m_quad);

        RunPasses();

        const std::vector<std::string> trace = m_device->Annotated();
        // An EXPECT and not an ASSERT, so that the lines below still print the trace and the
        // switches at the end of the loop are still reset.
        EXPECT_EQ(trace, c.golden);
        if (trace != c.golden) {
            // GoogleTest shortens long containers in its messages; adding one failure per line
            // shows the whole recorded trace.
            for (const std::string& line : trace)
                ADD_FAILURE() << line;
        }
        // The cases run inside a single test, so SetUp does not come between them and each case
        // has to clear its own switches.
        CCheat::GetInstance()->SetEnabled(CheatId::TRANSPARENTFOG, FALSE);
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, FALSE);
    }
}

TEST_F(RenderGroupsTest, OnlyATranslucentListWithProfilesTurnsZWritesOffAroundItsDraws)
{
    // Empty lists touch no state at all.
    EXPECT_EQ(Renderer()->RenderSorted(), 1);
    // The return value is 1 for an empty list too, so it does not tell whether anything was drawn.
    EXPECT_EQ(Renderer()->RenderTranslucent(), 1);
    EXPECT_TRUE(m_device->Annotated().empty());

    // Both alphas are 0.5 because the profile's alpha applies to both colours, whereas fading
    // touches only the diffuse one. The distance of 4 is far inside the near limit, so no fading
    // is mixed in.
    const std::vector<std::string> draw = {
        "SetTexture 0 tex#1", "SetMaterial d(1,1,1,0.5) a(0.25,0.25,0.25,0.5) e(0,0,0,1)",
        "SetTransform WORLD @(2,0,0)", "SetStreamSource 0 vb#3 0 32", "SetFVF XYZ|NORMAL|TEX1",
        "DrawPrimitive TRIANGLELIST 0 1",
    };
    for (bool translucent : {false, true}) {
        SCOPED_TRACE(translucent ? "translucent" : "sorted");
        Renderer()->RemoveAll();
        // RemoveAll does not unbind a.bmp. Without this the second round would find it still bound
        // and its trace would lack the SetTexture line.
        Textures()->SetTextureById(-1);
        const TPartsNode node = Node(m_tri, 1.0f, "a.bmp", 4.0f);
        if (translucent)
            Renderer()->AddTranslucent(node, 0.5f, nullptr, kNoColour);
        else
            Renderer()->AddSorted(node, 0.5f, nullptr, kNoColour);
        m_device->Forget();

        translucent ? Renderer()->RenderTranslucent() : Renderer()->RenderSorted();

        std::vector<std::string> expected = draw;
        // The draws are the same for both lists; the translucent one only gets the two depth-write
        // calls placed around them.
        if (translucent) {
            expected.insert(expected.begin(), "SetRenderState ZWRITEENABLE 0");
            expected.push_back("SetRenderState ZWRITEENABLE 1");
        }
        EXPECT_EQ(m_device->Annotated(), expected);
    }
}

TEST_F(RenderGroupsTest, DirectionalGroupsTurnTheLightsToTheirDirectionThenRestoreThem)
{
    // The downward direction is what has to return at the end of the trace. The grey diffuse does
    // not appear there: both SetLight lines expect white, and the room's light colour arrives
    // through the material instead.
    D3DLIGHT9 stage{};
    stage.Type = D3DLIGHT_DIRECTIONAL;
    stage.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    stage.Direction = {0.0f, -1.0f, 0.0f};
    CLightManager::GetInstance()->SetLight(0, stage);
    CRoomLight sideways;
    sideways.nOwnLight = 1;
    // The alpha of 0.5 is the weight: the diffuse part becomes (1, 0.5, 0) times 0.5, and the
    // ambient part the stage diffuse 0.5 times the remaining 0.5.
    sideways.colLight = Rgba(1.0f, 0.5f, 0.0f, 0.5f);
    sideways.vecDirection = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    Renderer()->AddDirectionalLit(Node(m_tri, 1.0f, "a.bmp"), 1.0f, &sideways, kNoColour);
    // A second group with a default light. The trace has no light calls for it, since the texture
    // is tried before the lights are turned.
    Renderer()->AddDirectionalLit(Node(m_tri, 2.0f, "missing.bmp"), 1.0f, nullptr, kNoColour);

    Renderer()->RenderDirectionalLit();

    const std::vector<std::string> golden = {
        "SetTexture 0 tex#1",
        "SetRenderState LIGHTING 1",
        "SetLight 0 DIRECTIONAL dir(1,0,0) diffuse(1,1,1,1)",
        "LightEnable 0 1",
        "LightEnable 1 0",
        "LightEnable 2 0",
        "LightEnable 3 0",
        // weight 0.5: half the own light, half the stage diffuse (0.5)
        "SetMaterial d(0.5,0.25,0,1) a(0.25,0.25,0.25,1) e(0,0,0,1)",
        "SetTransform WORLD @(2,0,0)",
        "SetStreamSource 0 vb#3 0 32",
        "SetFVF XYZ|NORMAL|TEX1",
        "DrawPrimitive TRIANGLELIST 0 1",
        // the group whose texture does not bind is skipped; the stage light comes back
        "SetRenderState LIGHTING 1",
        "SetLight 0 DIRECTIONAL dir(0,-1,0) diffuse(1,1,1,1)",
        "LightEnable 0 1",
        "LightEnable 1 0",
        "LightEnable 2 0",
        "LightEnable 3 0",
    };
    // Nothing was forgotten since BuildScene, so the exact match also shows that SetLight on the
    // manager and the registrations send nothing to the device before the pass runs.
    EXPECT_EQ(m_device->Annotated(), golden);
}

TEST_F(RenderGroupsTest, PassesLeaveTheCommonStatesBehind)
{
    // The last member lists the render states that the pass has to leave behind, each with its
    // value.
    struct Case {
        const char* name;
        std::function<void()> pass;
        std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> after;
    };
    const Case cases[] = {
        {"additive", [] { Renderer()->RenderAdditive(); },
         {{D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_ZWRITEENABLE, TRUE}}},
        {"translucent", [] { Renderer()->RenderTranslucent(); }, {{D3DRS_ZWRITEENABLE, TRUE}}},
        {"by lighting mode", [] { Renderer()->RenderByLightingMode(); }, {{D3DRS_LIGHTING, TRUE}}},
        {"directional", [] { Renderer()->RenderDirectionalLit(); }, {{D3DRS_LIGHTING, TRUE}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer()->RemoveAll();
        Renderer()->AddAdditive(Node(m_tri, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
        Renderer()->AddTranslucent(Node(m_tri, 1.0f, "a.bmp", 5.0f), 1.0f, nullptr, kNoColour);
        // The quad is used because only a vertex-coloured group makes this pass turn lighting off,
        // which it then has to turn on again.
        Renderer()->AddByLightingMode(Node(m_quad, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
        Renderer()->AddDirectionalLit(Node(m_tri, 1.0f, "a.bmp"), 1.0f, nullptr, kNoColour);
        // These three start values are the opposite of what the table expects, so a pass that
        // leaves a state alone fails the comparison.
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);

        c.pass();

        for (const auto& [state, value] : c.after)
            EXPECT_EQ(m_device->State().GetRenderState(state), value) << state;
        EXPECT_FALSE(m_device->Draws().empty());
    }
}

// --- The instance record.

TEST(PartsNodeTest, RecordRoundTripsInFieldOrderAndAShortOneFails)
{
    TPartsNode node;
    node.strPartsName = "wall/1x1_1";
    D3DXMatrixTranslation(&node.matWorld, 1.0f, 2.0f, 3.0f);
    // The two bytes differ, so a swapped byte order would show in the stored data.
    node.wPartsId = 0x1234;
    node.nAdditive = 1;
    node.strTextureName = "a.bmp";
    node.nDraw = 0;
    node.fDistance = 2.5f;

    CMemFile file;
    {
        // The archive lives in its own block because a CArchive buffers its output; its end hands
        // the remaining bytes to the file before they are read below.
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(node.Serialize(ar));
    }
    // Strings are stored as a length byte followed by the characters, without a terminator: 0x0A
    // is 10, the length of "wall/1x1_1".
    std::string expected = "\x0Awall/1x1_1";
    // The matrix follows as 16 floats, row by row. bit_cast gives the exact bit pattern, so the
    // comparison involves no rounding.
    for (int i = 0; i < 16; ++i)
        Put32(expected, std::bit_cast<uint32_t>(static_cast<const float*>(node.matWorld)[i]));
    Put16(expected, 0x1234);
    Put32(expected, 1);
    // The literal is split because 'a' is a hexadecimal digit: written together, "\x05a" would be
    // read as the single character 0x5A.
    expected += "\x05"
                "a.bmp";
    Put32(expected, 0);
    Put32(expected, std::bit_cast<uint32_t>(2.5f));
    const std::vector<BYTE>& bytes = file.Data();
    // The whole record has 95 bytes: 11 for the name, 64 for the matrix, 2 for the id, 4 for the
    // additive flag, 6 for the texture, and 4 each for the draw flag and the distance.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

    {
        CMemFile in(bytes);
        CArchive load(&in, CArchive::load);
        TPartsNode loaded;
        ASSERT_TRUE(loaded.Serialize(load));
        EXPECT_EQ(loaded.strPartsName, node.strPartsName);
        EXPECT_EQ(loaded.matWorld._42, 2.0f);
        EXPECT_EQ(loaded.wPartsId, 0x1234);
        EXPECT_EQ(loaded.nAdditive, 1);
        EXPECT_EQ(loaded.strTextureName, node.strTextureName);
        EXPECT_EQ(loaded.nDraw, 0);
        EXPECT_EQ(loaded.fDistance, 2.5f);
    }

    // Dropping one byte cuts into the last field, the distance, so the 91 bytes before it can
    // still be read.
    std::vector<BYTE> cut(bytes.begin(), bytes.end() - 1);
    CMemFile in(cut);
    CArchive load(&in, CArchive::load);
    TPartsNode kept;
    EXPECT_FALSE(kept.Serialize(load));
    // The id 0x1234 was present in the shortened data, yet the node keeps its default: a failed
    // load must not leave a partly filled record.
    EXPECT_EQ(kept.wPartsId, TPartsNode::kNoParts);
    EXPECT_EQ(kept.matWorld._11, 1.0f);
}

} // namespace
