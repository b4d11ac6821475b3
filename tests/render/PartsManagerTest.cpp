// The piece registry: the kind table that turns piece names into pieces, lookups by name and
// id, drawing of instance lists, the buffers rebuilt after a device re-creation or a gamma
// change, the material reset and the saved-game record.

#include "render/CPartsManager.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "render/CParts.h"
#include "render/CPartsCornerBottom.h"
#include "render/CPartsCornerTop.h"
#include "render/CPartsFloor.h"
#include "render/CPartsFloorDelta.h"
#include "render/CPartsMirror.h"
#include "render/CPartsMountain.h"
#include "render/CPartsRink.h"
#include "render/CPartsSlant.h"
#include "render/CPartsWall.h"
#include "render/CPartsWallDelta.h"
#include "render/CPartsWater.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/d3dx/D3DX.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/LittleEndianBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace {

// The id answered when there is no piece. The full-registry test shows that real ids stop at
// kMaxParts - 1, so a caller can compare with this value without mistaking a real piece for it.
constexpr WORD kNone = CPartsManager::kNoParts;

GRADIENTVERTEX Vertex(float x, float y, float z, DWORD color = 0xFF808080u)
{
    GRADIENTVERTEX out;
    out.x = x;
    out.y = y;
    out.z = z;
    out.ny = 1.0f;
    out.color = color;
    return out;
}

// A right triangle in the plane z = 0 with its corner at (shift, 0, 0). The shift marks a copy:
// when two pieces share a name, the x of vertex 0 tells which of them a lookup returned.
std::vector<GRADIENTVERTEX> Triangle(DWORD color = 0xFF808080u, float shift = 0.0f)
{
    return {Vertex(shift, 0, 0, color), Vertex(shift + 1, 0, 0, color), Vertex(shift, 1, 0, color)};
}

const D3DXVECTOR3 kZero(0, 0, 0);
const D3DXVECTOR3 kOne(1, 1, 1);

// The registry, CGeneral and CCheat are singletons that outlive a test, so both ends of a test
// empty the registry. SetUp also switches the gamma off and puts it at 100, so that colours are
// drawn as given unless a test asks otherwise.
class PartsManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture holds the reference that comes with new and gives it up in TearDown. A test
        // that swaps the device must release the old one and store the new one in m_device.
        m_device = new CRecordingDevice(640, 480);
        CGeneral::GetInstance()->SetDevice(m_device);
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, 100);
        Parts()->RemoveAll();
        // Calls recorded while setting up are dropped, so that a test reads its own calls from the
        // trace.
        m_device->ClearTrace();
    }

    void TearDown() override
    {
        // The pieces go first because their vertex buffers belong to the device. CGeneral then
        // lets go of its pointer before the fixture releases the device, so it is not left
        // pointing at a dead object.
        Parts()->RemoveAll();
        CGeneral::GetInstance()->SetDevice(nullptr);
        if (m_device)
            m_device->Release();
    }

    static CPartsManager* Parts() { return CPartsManager::GetInstance(); }

    // The colour of the first vertex drawn by the last draw.
    DWORD FirstDrawnColour() const
    {
        // The recorder keeps vertices as raw bytes, so the first one is copied into a structure
        // instead of being read through a cast pointer. At least one draw must have been recorded,
        // and it must come from a mode 1 piece: lit pieces draw with a shorter vertex of 32 bytes.
        GRADIENTVERTEX v;
        std::memcpy(&v, m_device->Draws().back().vertices.data(), sizeof(v));
        return v.color;
    }

    static int MessageCount() { return CGeneral::GetInstance()->GetMessages().GetSize(); }

    CRecordingDevice* m_device = nullptr;
};

TEST_F(PartsManagerTest, EveryKindOfTheTableCreatesItsClassWithItsFlags)
{
    // What one kind should give. The roof and slope values are compared further down where the
    // piece casts to a class with the matching getter, so a value for any other class is
    // informative and is not checked.
    struct Case {
        const char* kind;
        std::type_index type;
        int roof;
        int slope;   // -1: the class has no slope flag
    };
    // The order of the rows matters, since the loop expects row n to receive id n. The roof kinds
    // swap the two corner classes: roof_corner_bottom makes a CPartsCornerTop and roof_corner_top
    // a CPartsCornerBottom.
    const Case cases[] = {
        {"wall", typeid(CPartsWall), 0, -1},
        {"floor", typeid(CPartsFloor), 0, 0},
        {"floor_delta", typeid(CPartsFloorDelta), 0, 0},
        {"wall_delta", typeid(CPartsWallDelta), 0, -1},
        {"slope", typeid(CPartsFloor), 0, 1},
        {"corner_bottom", typeid(CPartsCornerBottom), 0, -1},
        {"corner_top", typeid(CPartsCornerTop), 0, -1},
        {"slant", typeid(CPartsSlant), 0, -1},
        {"mountain", typeid(CPartsMountain), 0, 1},
        {"roof", typeid(CPartsFloor), 1, 0},
        {"roof_delta", typeid(CPartsFloorDelta), 1, 0},
        {"roof_slope", typeid(CPartsFloor), 1, 1},
        {"roof_corner_bottom", typeid(CPartsCornerTop), 1, -1},
        {"roof_corner_top", typeid(CPartsCornerBottom), 1, -1},
        {"roof_mountain", typeid(CPartsMountain), 1, 1},
        {"water_floor", typeid(CPartsWater), -1, 0},
        {"water_slope", typeid(CPartsWater), -1, 1},
    };
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // All kinds get the same parameters. For the water kinds these are two fields, "4x4x4" and
        // "11", too few for a water specification, so those pieces are built from the defaults.
        const std::string name = std::string(c.kind) + "/4x4x4_11";
        const WORD id = Parts()->GetPartsId(name.c_str());
        // Ids are handed out in order of creation from 0, so the id must equal the number of
        // pieces made before. A kind that fails would shift the ids after it, hence the assertion
        // that ends the test.
        ASSERT_EQ(id, count);
        ++count;
        CParts* parts = Parts()->GetPointerAt(id);
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(std::type_index(typeid(*parts)), c.type);
        EXPECT_STREQ(Parts()->GetPartsName(id), name.c_str());
        EXPECT_EQ(Parts()->GetPartsType(id), 5);
        EXPECT_EQ(parts->GetFirstVector().x, 0.0f);
        EXPECT_EQ(parts->GetSecondVector().y, 1.0f);
        if (auto* wall = dynamic_cast<CPartsWall*>(parts)) {
            EXPECT_EQ(wall->GetRoof(), c.roof);
        }
        if (auto* floor = dynamic_cast<CPartsFloor*>(parts)) {
            EXPECT_EQ(floor->GetSlope(), c.slope);
        }
        if (auto* water = dynamic_cast<CPartsWater*>(parts)) {
            EXPECT_EQ(water->GetSlope(), c.slope);
        }
        // Asked again: the same piece, nothing created.
        EXPECT_EQ(Parts()->GetPartsId(name.c_str()), id);
        EXPECT_EQ(Parts()->GetCount(), count);
    }
}

TEST_F(PartsManagerTest, NamesThatNameNoKindGiveNoPieceAndCreateNothing)
{
    // The ways a name can miss the table: no slash at all ("floor", "wall", the empty name),
    // another case ("Wall"), an unknown or empty kind, a kind with a character too many ("wall_"),
    // and a rink, which has its own creation call.
    for (const char* name : {"", "floor", "Wall/4x4", "wall", "tile/4x4", "/4x4", "wall_/4", "rink/1_1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Parts()->GetPartsId(name), kNone);
    }
    EXPECT_EQ(Parts()->GetPartsId(nullptr), kNone);
    EXPECT_EQ(Parts()->GetCount(), 0);
    // The kind ends at the first "/": the rest, slashes and all, is the parameters.
    EXPECT_EQ(Parts()->GetPartsId("wall/4x4_00_1_/9999"), 0);
}

TEST_F(PartsManagerTest, LookupsAnswerTheNewestPieceOfANameAndNothingBeyondTheCount)
{
    // Two pieces get the same name with a wall between them, because AddMeshParts appends without
    // looking the name up. The second is shifted by 5, so the check of vertex 0 proves that the
    // newer piece answers.
    const WORD first = Parts()->AddMeshParts("model:", Triangle(), kZero, kOne);
    const WORD wall = Parts()->GetPartsId("wall/4x4");
    const WORD second = Parts()->AddMeshParts("model:", Triangle(0xFF808080u, 5.0f), kZero, kOne);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(wall, 1);
    EXPECT_EQ(second, 2);

    EXPECT_EQ(Parts()->GetPartsId("model:"), second);
    EXPECT_EQ(Parts()->FindParts("model:"), Parts()->GetPointerAt(second));
    EXPECT_EQ(Parts()->FindParts("model:")->GetVertices()[0].x, 5.0f);
    EXPECT_EQ(Parts()->FindParts("wall/4x4"), Parts()->GetPointerAt(wall));

    // FindParts never creates.
    EXPECT_EQ(Parts()->FindParts("wall/8x8"), nullptr);
    EXPECT_EQ(Parts()->FindParts(""), nullptr);
    EXPECT_EQ(Parts()->GetCount(), 3);

    // With three pieces the valid ids are 0 to 2, so 3 is the first one outside. The getters must
    // answer null or 0 for it, and RenderParts must do nothing, which the empty draw list at the
    // end confirms.
    for (int id : {3, 100, 0xFFFF}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Parts()->GetPartsName(static_cast<WORD>(id)), nullptr);
        EXPECT_EQ(Parts()->GetPartsType(static_cast<WORD>(id)), 0);
        EXPECT_EQ(Parts()->GetPointerAt(id), nullptr);
        Parts()->RenderParts(static_cast<WORD>(id));
    }
    // GetPointerAt is given an int here and not a WORD, so a negative index reaches it as it is
    // and has to be refused separately from one that is too large.
    EXPECT_EQ(Parts()->GetPointerAt(-1), nullptr);
    EXPECT_TRUE(m_device->Draws().empty());
}

TEST_F(PartsManagerTest, WaterParametersComeFromTheNameOrTheDefaults)
{
    // The members with defaults let the rejected rows give just a name and false. Their zeros are
    // not compared one by one, since the loop checks those rows for an empty grid instead.
    struct Case {
        const char* name;
        bool created;
        int rows = 0, columns = 0;
        float amplitude = 0, speed = 0, scrollU = 0, scrollV = 0;
    };
    // The fields are two counts, amplitude, speed, scroll u and scroll v. Rows and columns are the
    // counts plus one: "3_2" at the start gives 4 rows and 3 columns. With fewer than six fields
    // all values fall back to 1, 1, 1, 1, 0, 1. Among the rejected rows, 65535 + 1 would become 0
    // in 16 bits, and 200_200 would mean 201 x 201 = 40401 grid points.
    const Case cases[] = {
        {"water_floor/3_2_0.5_0.25_0.1_2", true, 4, 3, 0.5f, 0.25f, 0.1f, 2.0f},
        {"water_floor/3_2", true, 1, 1, 1.0f, 1.0f, 0.0f, 1.0f},
        {"water_slope/2_3_0.5_1_0_0.25_9", true, 3, 4, 0.5f, 1.0f, 0.0f, 0.25f},   // extra fields ignored
        {"water_floor/0_0_1_1_0_1", true, 1, 1, 1.0f, 1.0f, 0.0f, 1.0f},
        // Counts below 1 (which would wrap through 16 bits) and grids too large for a piece
        // give an empty grid and a message line.
        {"water_floor/-1_2_1_1_0_1", false},
        {"water_floor/2_-3_1_1_0_1", false},
        {"water_floor/65535_0_1_1_0_1", false},
        {"water_floor/2147483647_0_1_1_0_1", false},
        {"water_floor/200_200_1_1_0_1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = MessageCount();
        const WORD id = Parts()->GetPartsId(c.name);
        auto* water = dynamic_cast<CPartsWater*>(Parts()->GetPointerAt(id));
        ASSERT_NE(water, nullptr);
        // A rejected specification still registers a water piece under its name, so the lookup
        // gives a valid id and the piece has no vertices. Code that uses such a piece must cope
        // with an empty grid.
        if (!c.created) {
            EXPECT_EQ(water->GetRows(), 0);
            EXPECT_EQ(water->GetColumns(), 0);
            EXPECT_TRUE(water->GetVertices().empty());
            ASSERT_EQ(MessageCount(), before + 1);
            // The count taken before the call is also the index of the line that the call added.
            EXPECT_STREQ(CGeneral::GetInstance()->GetMessages()[before].GetString(),
                         (std::string("Invalid Data : ") + c.name).c_str());
            continue;
        }
        EXPECT_EQ(MessageCount(), before);
        EXPECT_EQ(water->GetRows(), c.rows);
        EXPECT_EQ(water->GetColumns(), c.columns);
        EXPECT_FLOAT_EQ(water->GetAmplitude(), c.amplitude);
        EXPECT_FLOAT_EQ(water->GetSpeed(), c.speed);
        EXPECT_FLOAT_EQ(water->GetScrollU(), c.scrollU);
        EXPECT_FLOAT_EQ(water->GetScrollV(), c.scrollV);
    }
}

TEST_F(PartsManagerTest, RinkAndMirrorTakeTheirGridFromAModelListSpecification)
{
    // Expected grid and values for one specification. The members second and third stand for
    // GetSecondValue and GetThirdValue, which both classes offer, so one table serves rinks and
    // mirrors.
    struct Case {
        const char* entry;
        bool created;
        int rows = 0, columns = 0;
        float speed = 0, second = 0, third = 0;
    };
    // A specification needs exactly six fields, the first of which is not interpreted. The counts
    // grow by one as for water: 2_3 gives 3 rows and 4 columns. Unlike water, a field too many is
    // not ignored but brings the defaults 1, 1, 1, 0, 1, just as a field too few does.
    const Case cases[] = {
        {"!rink_2_3_0.5_0.25_2", true, 3, 4, 0.5f, 0.25f, 2.0f},
        {"anything_2_3_0.5_0.25_2", true, 3, 4, 0.5f, 0.25f, 2.0f},   // the first field is skipped
        {"!rink_2_3_0.5_0.25", true, 1, 1, 1.0f, 0.0f, 1.0f},          // five fields
        {"!rink_2_3_0.5_0.25_2_7", true, 1, 1, 1.0f, 0.0f, 1.0f},      // seven fields
        {"!rink", true, 1, 1, 1.0f, 0.0f, 1.0f},
        // An empty grid, the values kept.
        {"!rink_-5_3_1_1_1", false, 0, 0, 1.0f, 1.0f, 1.0f},
        {"!rink_65535_65535_1_1_1", false, 0, 0, 1.0f, 1.0f, 1.0f},
    };
    for (bool mirror : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.entry) + (mirror ? " mirror" : " rink"));
            // The registered name and the specification are separate arguments. The name is made
            // different from the entry, so that the checks below show that the piece and the
            // message line carry the name and not the entry.
            const std::string name = std::string(mirror ? "!mirror:" : "!rink:") + c.entry;
            const int before = MessageCount();
            const WORD id = mirror ? Parts()->CreateMirror(name.c_str(), c.entry)
                                   : Parts()->CreateRink(name.c_str(), c.entry);
            // Counts that cannot be built give an empty grid and a message line.
            EXPECT_EQ(MessageCount(), before + (c.created ? 0 : 1));
            if (!c.created) {
                EXPECT_STREQ(CGeneral::GetInstance()->GetMessages()[before].GetString(),
                             ("Invalid Data : " + name).c_str());
            }
            CParts* parts = Parts()->GetPointerAt(id);
            ASSERT_NE(parts, nullptr);
            EXPECT_STREQ(parts->GetName().GetString(), name.c_str());
            EXPECT_EQ(parts->GetType(), 5);
            int rows = 0, columns = 0;
            float speed = 0, second = 0, third = 0;
            if (mirror) {
                auto* m = dynamic_cast<CPartsMirror*>(parts);
                ASSERT_NE(m, nullptr);
                rows = m->GetRows(), columns = m->GetColumns(), speed = m->GetSpeed();
                second = m->GetSecondValue(), third = m->GetThirdValue();
            } else {
                auto* r = dynamic_cast<CPartsRink*>(parts);
                ASSERT_NE(r, nullptr);
                rows = r->GetRows(), columns = r->GetColumns(), speed = r->GetSpeed();
                second = r->GetSecondValue(), third = r->GetThirdValue();
            }
            EXPECT_EQ(rows, c.rows);
            EXPECT_EQ(columns, c.columns);
            EXPECT_FLOAT_EQ(speed, c.speed);
            EXPECT_FLOAT_EQ(second, c.second);
            EXPECT_FLOAT_EQ(third, c.third);
        }
    }
    // Never made from a piece name.
    EXPECT_EQ(Parts()->GetPartsId("!rink_2_3_0.5_0.25_2/x"), kNone);
}

TEST_F(PartsManagerTest, InstanceListsDrawTheirPiecesAndReportMissingOnes)
{
    // A scale other than 1 makes the order of the matrix product visible in the transform checked
    // at the end.
    CCheat::GetInstance()->SetEnabled(CheatId::WORLDSCALE, TRUE);
    CCheat::GetInstance()->SetValue(CheatId::WORLDSCALE, 5);
    const WORD mesh = Parts()->AddMeshParts("mesh:", Triangle(), kZero, kOne);

    // The hidden node has a valid piece id, so nothing but nDraw = 0 can keep it from being drawn.
    // The other two leave nDraw at its default, which has to mean drawn: one has no piece and must
    // be reported by its name, the other must appear.
    TPartsNodeList nodes(3);
    nodes[0].strPartsName = "hidden";
    nodes[0].wPartsId = mesh;
    nodes[0].nDraw = 0;
    nodes[1].strPartsName = "ghost";
    nodes[1].wPartsId = kNone;
    nodes[2].strPartsName = "mesh:";
    nodes[2].wPartsId = mesh;
    D3DXMatrixTranslation(&nodes[2].matWorld, 1.0f, 2.0f, 3.0f);

    // The list is emptied so that the report of the missing piece is the one line left to count.
    CGeneral::GetInstance()->RemoveAllMessages();
    std::vector<std::string> added;
    {
        // This object gathers the lines added during its lifetime, repeats included, while the
        // message list shows a repeated line once. Both views are needed below: two reports, one
        // visible line.
        const AddedMessageLines lines;
        Parts()->RenderProfiles(nodes);
        Parts()->RenderProfiles(nodes);
        added = lines.Lines();
    }

    // The missing piece is reported at every draw, and shown as one line.
    EXPECT_EQ(added, std::vector<std::string>(2, "Model not found : ghost"));
    const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
    ASSERT_EQ(MessageCount(), 1);
    EXPECT_STREQ(messages[0].GetString(), "Model not found : ghost");

    // Only the drawable instance is drawn, after its world transform (matrix, then the
    // world scale).
    ASSERT_EQ(m_device->Draws().size(), 2u);
    // Each transform or draw line is cut at its second space, which leaves the call and its first
    // argument. The numbers that follow do not matter for the order of the calls.
    std::vector<std::string> calls;
    for (const std::string& line : m_device->Trace())
        if (line.rfind("SetTransform", 0) == 0 || line.rfind("DrawPrimitive", 0) == 0)
            calls.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    EXPECT_EQ(calls, (std::vector<std::string>{"SetTransform WORLD", "DrawPrimitive TRIANGLELIST",
                                               "SetTransform WORLD", "DrawPrimitive TRIANGLELIST"}));
    D3DMATRIX world;
    ASSERT_EQ(m_device->GetTransform(D3DTS_WORLD, &world), D3D_OK);
    // With row vectors the translation stands in _41 to _43. Matrix first and scale second
    // multiplies it too: (1, 2, 3) x 5 = (5, 10, 15). In the opposite order the translation would
    // stay (1, 2, 3) while _11 would be 5 all the same, so the last three checks are the ones that
    // tell the orders apart.
    EXPECT_FLOAT_EQ(world._11, 5.0f);
    EXPECT_FLOAT_EQ(world._41, 5.0f);
    EXPECT_FLOAT_EQ(world._42, 10.0f);
    EXPECT_FLOAT_EQ(world._43, 15.0f);
}

TEST_F(PartsManagerTest, BuffersAreBuiltAgainOnANewDeviceWithTheSameContents)
{
    const WORD lit = Parts()->AddMeshParts("lit:", Triangle(), kZero, kOne);
    // The piece is added without vertices so that its mode can be set before there is anything to
    // build a buffer from. The same steps are used wherever a test needs a vertex-coloured piece.
    const WORD colouredId = Parts()->AddMeshParts("coloured:", {}, kZero, kOne);
    Parts()->GetPointerAt(colouredId)->SetMode(1);
    Parts()->GetPointerAt(colouredId)->GetVertices() = Triangle(0x80C86432u, 2.0f);

    Parts()->RenderParts(lit);
    Parts()->RenderParts(colouredId);
    ASSERT_EQ(m_device->Draws().size(), 2u);
    // The bytes are copied, not referenced, because the device that recorded them is released
    // before they are compared.
    const std::vector<BYTE> litBytes = m_device->Draws()[0].vertices;
    const std::vector<BYTE> colouredBytes = m_device->Draws()[1].vertices;

    // The device goes away: buffers released first, then a new device.
    Parts()->ReleaseBuffers();
    // ReleaseBuffers must leave null pointers and not just release: a pointer kept here would
    // later be taken for a buffer of the new device.
    EXPECT_EQ(Parts()->GetPointerAt(lit)->GetVertexBuffer(), nullptr);
    EXPECT_EQ(Parts()->GetPointerAt(colouredId)->GetVertexBuffer(), nullptr);
    CGeneral::GetInstance()->SetDevice(nullptr);
    m_device->Release();
    // m_device is replaced at once, since TearDown releases whatever it points to.
    m_device = new CRecordingDevice(800, 600);
    CGeneral::GetInstance()->SetDevice(m_device);

    Parts()->CreateBuffers();
    EXPECT_NE(Parts()->GetPointerAt(lit)->GetVertexBuffer(), nullptr);
    EXPECT_NE(Parts()->GetPointerAt(colouredId)->GetVertexBuffer(), nullptr);
    // The trace is cleared after CreateBuffers, so a CreateVertexBuffer line found at the end
    // could come from nothing but the two draws.
    m_device->ClearTrace();
    Parts()->RenderParts(lit);
    Parts()->RenderParts(colouredId);
    ASSERT_EQ(m_device->Draws().size(), 2u);
    EXPECT_EQ(m_device->Draws()[0].vertices, litBytes);
    // The lit piece draws with 32 bytes per vertex and the mode 1 piece with 36. The choice
    // follows the mode, so it must survive the change of device along with the contents.
    EXPECT_EQ(m_device->Draws()[0].stride, 32u);
    EXPECT_EQ(m_device->Draws()[1].vertices, colouredBytes);
    EXPECT_EQ(m_device->Draws()[1].stride, 36u);
    // Drawing used the buffers made by CreateBuffers.
    EXPECT_EQ(std::count_if(m_device->Trace().begin(), m_device->Trace().end(),
                            [](const std::string& l) { return l.rfind("CreateVertexBuffer", 0) == 0; }),
              0);
}

TEST_F(PartsManagerTest, AGammaChangeTakesEffectWhenTheBuffersAreBuiltAgain)
{
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, TRUE);
    const WORD id = Parts()->AddMeshParts("coloured:", {}, kZero, kOne);
    Parts()->GetPointerAt(id)->SetMode(1);
    Parts()->GetPointerAt(id)->GetVertices() = Triangle(0xFF644020u);

    Parts()->RenderParts(id);
    // At a gamma of 100 the colour comes through unchanged even with the switch on.
    EXPECT_EQ(FirstDrawnColour(), 0xFF644020u);

    CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, 150);
    Parts()->RenderParts(id);
    EXPECT_EQ(FirstDrawnColour(), 0xFF644020u);   // the old buffer until rebuilt
    // CreateBuffers has to replace a buffer that already exists. If it filled in just the missing
    // ones, the new gamma would not show.
    Parts()->CreateBuffers();
    Parts()->RenderParts(id);
    // At 150 the three colour channels are multiplied by 1.5: 0x64 = 100 becomes 150 = 0x96, 0x40
    // = 64 becomes 96 = 0x60, and 0x20 = 32 becomes 48 = 0x30. The alpha stays 0xFF.
    EXPECT_EQ(FirstDrawnColour(), 0xFF966030u);
}

TEST_F(PartsManagerTest, ResetMaterialDropsOnlyTheVertexColouredBuffers)
{
    const WORD lit = Parts()->AddMeshParts("lit:", Triangle(), kZero, kOne);
    const WORD coloured = Parts()->AddMeshParts("coloured:", {}, kZero, kOne);
    Parts()->GetPointerAt(coloured)->SetMode(1);
    Parts()->GetPointerAt(coloured)->GetVertices() = Triangle(0xFF102030u);
    Parts()->CreateBuffers();
    // The address is kept so that the check after the reset can tell an untouched buffer from one
    // that was dropped and made anew.
    IDirect3DVertexBuffer9* litBuffer = Parts()->GetPointerAt(lit)->GetVertexBuffer();
    ASSERT_NE(litBuffer, nullptr);
    ASSERT_NE(Parts()->GetPointerAt(coloured)->GetVertexBuffer(), nullptr);

    Parts()->ResetMaterial();
    EXPECT_EQ(Parts()->GetPointerAt(lit)->GetVertexBuffer(), litBuffer);
    // The reset leaves the coloured piece without a buffer until it is needed, so code that reads
    // GetVertexBuffer after a reset must expect null.
    EXPECT_EQ(Parts()->GetPointerAt(coloured)->GetVertexBuffer(), nullptr);

    // Built again at the next draw.
    m_device->ClearTrace();
    Parts()->RenderParts(coloured);
    ASSERT_EQ(m_device->Draws().size(), 1u);
    EXPECT_EQ(FirstDrawnColour(), 0xFF102030u);
}

// Stores the registry and returns the bytes. The archive buffers its output, so it is closed, and
// its scope ended, before the data is taken from the file; otherwise the tail of the record could
// be missing.
std::vector<BYTE> StoreRegistry()
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(CPartsManager::GetInstance()->Serialize(ar));
        ar.Close();
    }
    return file.Data();
}

// Loads a record over the current registry and returns the result of Serialize. A false result is
// an expected outcome in some tests, so nothing is asserted here.
BOOL LoadRegistry(const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return CPartsManager::GetInstance()->Serialize(ar);
}

TEST_F(PartsManagerTest, ASavedRegistryLoadsWithStableIdsWaterAsWaterAndTheRestAsMeshes)
{
    const WORD wall = Parts()->GetPartsId("wall/4x4_11");
    const WORD water = Parts()->GetPartsId("water_slope/3_2_0.5_0.25_0.1_2");
    const WORD mesh = Parts()->AddMeshParts("model:", Triangle(0xFF112233u), D3DXVECTOR3(1, 2, 3),
                                            D3DXVECTOR3(4, 5, 6));
    const WORD rink = Parts()->CreateRink("!rink:", "!rink_1_1_1_1_1");
    // The wall no longer has the vertices its name stands for. If a load rebuilt it from
    // "wall/4x4_11" instead of reading what was saved, the x of 7 checked below would be lost.
    Parts()->GetPointerAt(wall)->GetVertices() = Triangle(0xFF445566u, 7.0f);
    const std::vector<BYTE> bytes = StoreRegistry();

    Parts()->RemoveAll();
    // A piece that is not in the record shows that a load replaces the registry and does not add
    // to it.
    Parts()->AddMeshParts("stale:", Triangle(), kZero, kOne);
    ASSERT_TRUE(LoadRegistry(bytes));
    ASSERT_EQ(Parts()->GetCount(), 4);
    EXPECT_STREQ(Parts()->GetPartsName(wall), "wall/4x4_11");
    EXPECT_STREQ(Parts()->GetPartsName(water), "water_slope/3_2_0.5_0.25_0.1_2");
    EXPECT_STREQ(Parts()->GetPartsName(mesh), "model:");
    EXPECT_EQ(Parts()->FindParts("stale:"), nullptr);
    // The loaded wall is found by its name although it is now a plain CParts. A second wall under
    // a new id would break instance lists that hold the saved one.
    EXPECT_EQ(Parts()->GetPartsId("wall/4x4_11"), wall);

    // The wall and the rink come back as plain pieces of their saved vertices.
    EXPECT_EQ(std::type_index(typeid(*Parts()->GetPointerAt(wall))), std::type_index(typeid(CParts)));
    EXPECT_EQ(std::type_index(typeid(*Parts()->GetPointerAt(rink))), std::type_index(typeid(CParts)));
    const std::vector<GRADIENTVERTEX>& wallVertices = Parts()->GetPointerAt(wall)->GetVertices();
    ASSERT_EQ(wallVertices.size(), 3u);
    EXPECT_EQ(wallVertices[0].x, 7.0f);
    EXPECT_EQ(wallVertices[0].color, 0xFF445566u);

    auto* loadedWater = dynamic_cast<CPartsWater*>(Parts()->GetPointerAt(water));
    ASSERT_NE(loadedWater, nullptr);
    // The slope flag and the grid values return with the water piece: 3_2 in its name stands for 4
    // rows and 3 columns, as when it was first created.
    EXPECT_EQ(loadedWater->GetSlope(), 1);
    EXPECT_EQ(loadedWater->GetRows(), 4);
    EXPECT_EQ(loadedWater->GetColumns(), 3);
    EXPECT_FLOAT_EQ(loadedWater->GetAmplitude(), 0.5f);
    EXPECT_FLOAT_EQ(loadedWater->GetSpeed(), 0.25f);
    EXPECT_FLOAT_EQ(loadedWater->GetScrollU(), 0.1f);
    EXPECT_FLOAT_EQ(loadedWater->GetScrollV(), 2.0f);

    CParts* loadedMesh = Parts()->GetPointerAt(mesh);
    EXPECT_EQ(loadedMesh->GetVertices()[2].y, 1.0f);
    EXPECT_EQ(loadedMesh->GetFirstVector().y, 2.0f);
    EXPECT_EQ(loadedMesh->GetSecondVector().z, 6.0f);

    // Storing again gives the same bytes.
    EXPECT_EQ(StoreRegistry(), bytes);
}

// The newest piece of a name as a scan from the last id down finds it (names compare as C
// strings), or kNone. The lookups by name must answer this whatever the registry went through.
WORD ScanNewest(const char* name)
{
    CPartsManager* parts = CPartsManager::GetInstance();
    // Going down from the last id makes the first match the newest. An empty name can match here
    // if a piece was stored with one, which the lookups by name do not allow; the caller makes up
    // for that difference.
    for (int id = parts->GetCount() - 1; id >= 0; --id)
        if (parts->GetPointerAt(id)->GetName() == name)
            return static_cast<WORD>(id);
    return kNone;
}

// Every probe: FindParts gives the scan's piece; a name the scan finds gives its id through
// GetPartsId, which then creates nothing.
void ExpectLookupsAsTheScan(const std::vector<std::string>& probes)
{
    CPartsManager* parts = CPartsManager::GetInstance();
    for (const std::string& probe : probes) {
        SCOPED_TRACE("probe \"" + probe + "\"");
        const WORD scanned = ScanNewest(probe.c_str());
        // An empty probe must give null whatever the scan says. For a name the scan misses,
        // GetPointerAt(kNone) lies beyond the count and gives null as well, so one comparison
        // covers both outcomes.
        EXPECT_EQ(parts->FindParts(probe.c_str()), probe.empty() ? nullptr : parts->GetPointerAt(scanned));
        // A name the scan misses is not passed to GetPartsId, because a piece name such as
        // "wall/1x1" would then be created and change the registry under test.
        if (scanned != kNone && !probe.empty()) {
            const int count = parts->GetCount();
            EXPECT_EQ(parts->GetPartsId(probe.c_str()), scanned);
            EXPECT_EQ(parts->GetCount(), count);
        }
    }
}

TEST_F(PartsManagerTest, LookupsByNameAnswerTheNewestPieceOfEachNameAsTheScanDid)
{
    // How each piece is added: model meshes and model-list pieces are appended without a
    // lookup, so a name can repeat, and a mesh may bear a piece name.
    enum class Add { Mesh, Piece, Rink };
    struct Step {
        Add how;
        const char* name;
        WORD newestAfter;   // what a lookup of the name answers once this step is done
    };
    // Ids go up by one for each piece added, and the numbers depend on the order of the rows. The
    // second request for "wall/4x4" adds nothing and uses up no id, so the next mesh gets 4.
    const Step steps[] = {
        {Add::Mesh, "model:", 0},
        {Add::Piece, "wall/4x4", 1},
        {Add::Mesh, "model:", 2},
        {Add::Mesh, "Model:", 3},        // case counts
        {Add::Piece, "wall/4x4", 1},     // found, not created again
        {Add::Mesh, "wall/4x4", 4},      // a mesh now hides the created wall
        {Add::Rink, "!rink:", 5},
        {Add::Mesh, "model:", 6},
        {Add::Piece, "wall/4x4_1", 7},   // a longer name is another name
        {Add::Rink, "!rink:", 8},
        {Add::Mesh, "\x83\x5C:", 9},      // a Shift-JIS trail byte 0x5C
        {Add::Mesh, "", 10},             // stored, but never found by name
        {Add::Mesh, "model:", 11},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        switch (step.how) {
        case Add::Mesh:
            EXPECT_EQ(Parts()->AddMeshParts(step.name, Triangle(), kZero, kOne), step.newestAfter);
            break;
        case Add::Piece:
            EXPECT_EQ(Parts()->GetPartsId(step.name), step.newestAfter);
            break;
        case Add::Rink:
            // The id is not compared here; the FindParts check after the switch covers the rink.
            Parts()->CreateRink(step.name, "!rink_1_1_1_1_1");
            break;
        }
        // The piece with the empty name does take id 10, but FindParts answers null for it, so the
        // comparison would fail.
        if (*step.name) {
            EXPECT_EQ(Parts()->FindParts(step.name), Parts()->GetPointerAt(step.newestAfter));
        }
    }
    // Thirteen steps give twelve pieces, since one of them found an existing wall.
    ASSERT_EQ(Parts()->GetCount(), 12);
    EXPECT_EQ(Parts()->GetPartsId("model:"), 11);
    EXPECT_EQ(Parts()->GetPartsId("wall/4x4"), 4);
    EXPECT_EQ(Parts()->GetPartsId("!rink:"), 8);
    // Besides the stored names, the probes are near misses: another case, a name cut short or made
    // longer, a trailing space, and the first byte of the two-byte character alone. None of them
    // may be taken for a stored name.
    ExpectLookupsAsTheScan({"model:", "Model:", "MODEL:", "model", "model:x", "wall/4x4", "wall/4x4_1",
                            "wall/4x", "wall/4x4 ", "!rink:", "\x83\x5C:", "\x83", "", "none:"});
    EXPECT_EQ(Parts()->GetCount(), 12);
}

TEST_F(PartsManagerTest, LookupsByNameFollowTheRegistryThroughEmptyingAndLoads)
{
    // The saved ids are 0 for kept:, 1 for the floor, 2 and 3 for the two dup: pieces, 4 for
    // ab_cd: and 5 for the water. The numbers expected after the load rest on this order.
    Parts()->AddMeshParts("kept:", Triangle(), kZero, kOne);
    Parts()->GetPartsId("floor/2x2");
    Parts()->AddMeshParts("dup:", Triangle(), kZero, kOne);
    Parts()->AddMeshParts("dup:", Triangle(0xFF808080u, 3.0f), kZero, kOne);
    Parts()->AddMeshParts("ab_cd:", Triangle(), kZero, kOne);
    Parts()->GetPartsId("water_floor/1_1_1_1_0_1");
    std::vector<BYTE> saved = StoreRegistry();
    // One saved name with a NUL byte inside: names compare as C strings, so the piece
    // answers to the part before it.
    const std::string named = "\x06" "ab_cd:";
    // The search includes the length byte 6 that precedes the saved name, so at[0] is the length
    // and the letters start at at[1].
    auto at = std::search(saved.begin(), saved.end(), named.begin(), named.end());
    ASSERT_NE(at, saved.end());
    // This turns the "_" of ab_cd: into a NUL and leaves the length at 6. The rest of the record
    // stays in place and still loads, and the name now compares equal to "ab".
    at[3] = 0;
    const std::vector<std::string> probes = {"kept:", "floor/2x2", "dup:", "ab_cd:", "ab", "ab\x01",
                                             "water_floor/1_1_1_1_0_1", "stale:", "wall/1x1"};

    // Emptied: nothing from before answers; a piece name is created again from id 0.
    Parts()->RemoveAll();
    ExpectLookupsAsTheScan(probes);
    EXPECT_EQ(Parts()->FindParts("kept:"), nullptr);
    // This creates a piece in the emptied registry, which the load below has to clear away
    // together with "stale:".
    EXPECT_EQ(Parts()->GetPartsId("floor/2x2"), 0);

    // A load replaces the names with the saved ones, duplicates and all.
    Parts()->AddMeshParts("stale:", Triangle(), kZero, kOne);
    ASSERT_TRUE(LoadRegistry(saved));
    ASSERT_EQ(Parts()->GetCount(), 6);
    ExpectLookupsAsTheScan(probes);
    EXPECT_EQ(Parts()->GetPartsId("dup:"), 3);
    EXPECT_EQ(Parts()->GetPartsId("ab"), 4);
    EXPECT_EQ(Parts()->FindParts("stale:"), nullptr);
    EXPECT_EQ(Parts()->GetPartsId("water_floor/1_1_1_1_0_1"), 5);
    // A piece made after the load is found by its name, and hides nothing loaded.
    EXPECT_EQ(Parts()->GetPartsId("wall/1x1"), 6);
    // A mesh added after the load hides the loaded piece of the same name: dup: answered 3 before
    // and answers 7 from here on.
    EXPECT_EQ(Parts()->AddMeshParts("dup:", Triangle(), kZero, kOne), 7);
    ExpectLookupsAsTheScan(probes);

    // A load that fails part way leaves no name behind, neither the old ones nor those of
    // the pieces it had read.
    const std::vector<BYTE> cut(saved.begin(), saved.end() - 2);
    // The two missing bytes belong to the reserved value that ends the record, so all six pieces
    // have been read by the time the load fails. Their names must be dropped along with the
    // pieces, or a lookup would answer an id that no longer exists.
    EXPECT_FALSE(LoadRegistry(cut));
    EXPECT_EQ(Parts()->GetCount(), 0);
    ExpectLookupsAsTheScan(probes);
    EXPECT_EQ(Parts()->FindParts("dup:"), nullptr);
    // "dup:" has no slash and so names no kind; GetPartsId cannot create it and must answer kNone.
    // "wall/1x1" does name one and starts again at id 0.
    EXPECT_EQ(Parts()->GetPartsId("dup:"), kNone);
    EXPECT_EQ(Parts()->GetPartsId("wall/1x1"), 0);
}

// The four bytes of a float as the record holds them: its bit pattern, low byte first. The bits
// are copied with memcpy because reading a float through an integer pointer is undefined.
std::string FloatBytes(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    std::string out;
    Put32(out, bits);
    return out;
}

TEST_F(PartsManagerTest, TheRegistryRecordIsCountThenTypeNameAndPieceThenReserved)
{
    Parts()->AddMeshParts("m:", {}, D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(4, 5, 6));
    const std::vector<BYTE> bytes = StoreRegistry();

    // The record is put together by hand, so a change of the saved format fails here even if
    // storing and loading still agree with each other. For this piece it comes to 4 + 1 + 4 + 4 +
    // 3 + 4 + 4 + 24 + 4 = 52 bytes.
    std::string expected;
    Put32(expected, 1);            // piece count
    // An archived string is a length byte followed by its characters, so an empty one is a single
    // zero byte. Appending the literal "\0" would add nothing, as it ends at its first NUL.
    expected += std::string(1, '\0');   // type name "" of a plain piece
    Put32(expected, 0);            // mode
    Put32(expected, 1);            // diagonal flag
    // The length 2, then the two characters; no NUL is stored.
    expected += "\x02m:";
    Put32(expected, 0);            // no vertices
    Put32(expected, 5);            // type
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f})
        expected += FloatBytes(f);
    Put32(expected, 0);            // reserved
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

    // The reserved value is read back into the registry.
    std::vector<BYTE> withReserved = bytes;
    // The reserved value is the last four bytes, low byte first, so the byte at size - 4 holds its
    // lowest part.
    withReserved[withReserved.size() - 4] = 7;   // little-endian 7
    ASSERT_TRUE(LoadRegistry(withReserved));
    EXPECT_EQ(Parts()->GetReserved(), 7);
    EXPECT_STREQ(Parts()->GetPartsName(0), "m:");
    Parts()->RemoveAll();
    EXPECT_EQ(Parts()->GetReserved(), 0);
}

TEST_F(PartsManagerTest, ACorruptRegistryRecordFailsAndLeavesTheRegistryEmpty)
{
    Parts()->GetPartsId("water_floor/1_1_1_1_0_1");
    Parts()->AddMeshParts("model:", Triangle(), kZero, kOne);
    const std::vector<BYTE> good = StoreRegistry();

    std::vector<std::vector<BYTE>> bad;
    bad.emplace_back(good.begin(), good.end() - 2);      // the reserved value cut short
    // Sixty bytes end the data while the first of the two pieces is being read, so this failure
    // comes before any piece is complete.
    bad.emplace_back(good.begin(), good.begin() + 60);   // inside the water record
    std::vector<BYTE> huge = good;
    const uint32_t count = 0x7FFFFFFF;
    // The piece count is the first value of the record. The data behind it still holds two pieces,
    // so a load that believes this count must come to an end by itself and report failure.
    std::memcpy(huge.data(), &count, 4);
    bad.push_back(huge);

    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        // Each round starts with a piece in place, so a count of 0 shows that a failed load also
        // removes what was there before it.
        Parts()->AddMeshParts("stale:", Triangle(), kZero, kOne);
        EXPECT_FALSE(LoadRegistry(bad[i]));
        EXPECT_EQ(Parts()->GetCount(), 0);
    }
    // The sound record still loads after the failures, so they leave nothing behind that would
    // stop a later load.
    EXPECT_TRUE(LoadRegistry(good));
    EXPECT_EQ(Parts()->GetCount(), 2);
}

TEST_F(PartsManagerTest, AFullRegistryRefusesAnotherPieceSoNoneTakesTheNoPieceId)
{
    CGeneral::GetInstance()->SetDevice(nullptr);   // no buffers: only the registry is filled
    // The pieces share one name and have no vertices, which keeps filling the registry cheap. The
    // assertion ends the loop at the first id out of step.
    for (int i = 0; i < CPartsManager::kMaxParts; ++i)
        ASSERT_EQ(Parts()->AddMeshParts("m:", {}, kZero, kOne), i);
    const int before = MessageCount();
    EXPECT_EQ(Parts()->AddMeshParts("one more:", Triangle(), kZero, kOne), kNone);
    // The ways of adding a piece are tried in turn: a mesh, a kind of the table, a water piece and
    // a rink. Each must respect the limit, because one piece too many could receive the id that
    // means no piece.
    EXPECT_EQ(Parts()->GetPartsId("wall/4x4"), kNone);
    EXPECT_EQ(Parts()->GetPartsId("water_floor/1_1_1_1_0_1"), kNone);
    EXPECT_EQ(Parts()->CreateRink("!rink:", "!rink_1_1_1_1_1"), kNone);
    EXPECT_EQ(Parts()->GetCount(), CPartsManager::kMaxParts);
    // The check asks for more messages than before and not for an exact number, since four
    // refusals need not leave four lines.
    EXPECT_GT(MessageCount(), before);
    // The last real id still answers.
    EXPECT_EQ(Parts()->GetPartsId("m:"), CPartsManager::kMaxParts - 1);
}

}  // namespace
