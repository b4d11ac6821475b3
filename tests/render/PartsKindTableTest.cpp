// Piece names turned into pieces: the kind before the "/" picks the class and its roof and
// slope flags, the text after it fills size, sides, tile digits, mapping and colour texts.
// And the material reset: after the gradient or light switches change, the vertex-coloured
// pieces rebuild with the new values while the others stay as they were.

#include "render/CPartsManager.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3d/CRecordingDevice.h"
#include "render/CParts.h"
#include "render/CPartsCornerBottom.h"
#include "render/CPartsCornerTop.h"
#include "render/CPartsFloor.h"
#include "render/CPartsFloorDelta.h"
#include "render/CPartsMountain.h"
#include "render/CPartsSlant.h"
#include "render/CPartsWall.h"
#include "render/CPartsWallDelta.h"
#include "render/CPartsWater.h"
#include "tests/support/PartsVertexTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace {

using namespace parts_table;

class PartsKindTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGeneral::GetInstance()->SetDevice(nullptr);
        ResetPieceSwitches();
        CPartsManager::GetInstance()->RemoveAll();
    }
    void TearDown() override
    {
        CPartsManager::GetInstance()->RemoveAll();
        CGeneral::GetInstance()->SetDevice(nullptr);
        if (m_device)
            m_device->Release();
        ResetPieceSwitches();
    }

    CRecordingDevice* m_device = nullptr;
};

struct KindCase {
    const char* name;
    std::type_index type;
    int roof;
    int slope;   // -1: the class has no slope flag
    float x, y, z;
    const char* sides;
    float tileU, tileV;
    const char* mapping;
    const char* colour;
};

TEST_F(PartsKindTableTest, EachKindCreatesItsClassWithFlagsAndParameters)
{
    const KindCase cases[] = {
        {"wall/4x2_lt_12_4mf_/9999", typeid(CPartsWall), 0, -1, 4, 2, 4, "lt", 2, 1, "4mf", "/9999"},
        // A flat floor's rise is 0 once built.
        {"floor/8", typeid(CPartsFloor), 0, 0, 8, 0, 0, "", 0, 0, "", ""},
        {"floor_delta/4x4_21", typeid(CPartsFloorDelta), 0, 0, 4, 4, 0, "", 1, 2, "", ""},
        {"wall_delta/4x4_rb_11_m", typeid(CPartsWallDelta), 0, -1, 4, 4, 4, "rb", 1, 1, "m", ""},
        {"slope/4x4x2_00_4", typeid(CPartsFloor), 0, 1, 4, 4, 2, "", 0, 0, "4", ""},
        {"corner_bottom/2x2x4_11", typeid(CPartsCornerBottom), 0, -1, 2, 2, 4, "", 1, 1, "", ""},
        {"corner_top/4x4x4_37_r_1234", typeid(CPartsCornerTop), 0, -1, 4, 4, 4, "", 7, 3, "r", "1234"},
        {"slant/4x4x4_21", typeid(CPartsSlant), 0, -1, 4, 4, 4, "", 1, 2, "", ""},
        {"mountain/4x8x4_12", typeid(CPartsMountain), 0, 1, 4, 8, 4, "", 2, 1, "", ""},
        {"roof/4x4_00", typeid(CPartsFloor), 1, 0, 4, 4, 0, "", 0, 0, "", ""},
        {"roof_delta/4x4", typeid(CPartsFloorDelta), 1, 0, 4, 4, 0, "", 0, 0, "", ""},
        {"roof_slope/4x4x4", typeid(CPartsFloor), 1, 1, 4, 4, 4, "", 0, 0, "", ""},
        // The roof turns a corner upside down: a roof bottom corner is a top corner.
        {"roof_corner_bottom/4x4x4", typeid(CPartsCornerTop), 1, -1, 4, 4, 4, "", 0, 0, "", ""},
        {"roof_corner_top/4x4x4", typeid(CPartsCornerBottom), 1, -1, 4, 4, 4, "", 0, 0, "", ""},
        {"roof_mountain/4x4x4_00_0_/9999", typeid(CPartsMountain), 1, 1, 4, 4, 4, "", 0, 0, "0", "/9999"},
    };
    CPartsManager* manager = CPartsManager::GetInstance();
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WORD id = manager->GetPartsId(c.name);
        CParts* parts = manager->GetPointerAt(id);
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(std::type_index(typeid(*parts)), c.type);
        EXPECT_STREQ(parts->GetName().GetString(), c.name);
        EXPECT_EQ(parts->GetType(), 5);
        EXPECT_FALSE(parts->GetVertices().empty());
        auto* wall = dynamic_cast<CPartsWall*>(parts);
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(wall->GetRoof(), c.roof);
        if (auto* floor = dynamic_cast<CPartsFloor*>(parts)) {
            EXPECT_EQ(floor->GetSlope(), c.slope);
        } else {
            EXPECT_EQ(c.slope, -1);
        }
        EXPECT_EQ(wall->GetSize().x, c.x);
        EXPECT_EQ(wall->GetSize().y, c.y);
        EXPECT_EQ(wall->GetSize().z, c.z);
        EXPECT_STREQ(wall->GetSidesText().GetString(), c.sides);
        EXPECT_EQ(wall->GetTileU(), c.tileU);
        EXPECT_EQ(wall->GetTileV(), c.tileV);
        EXPECT_STREQ(wall->GetMappingText().GetString(), c.mapping);
        EXPECT_STREQ(wall->GetColorText().GetString(), c.colour);
        // Named again: the same piece.
        EXPECT_EQ(manager->GetPartsId(c.name), id);
    }
    EXPECT_EQ(manager->GetCount(), static_cast<int>(std::size(cases)));

    // The water kinds are not of the wall family.
    for (const char* name : {"water_floor/3_2_0.5_0.25_0.1_2", "water_slope/3_2_0.5_0.25_0.1_2"}) {
        SCOPED_TRACE(name);
        CParts* parts = manager->GetPointerAt(manager->GetPartsId(name));
        ASSERT_NE(parts, nullptr);
        EXPECT_NE(dynamic_cast<CPartsWater*>(parts), nullptr);
        EXPECT_EQ(dynamic_cast<CPartsWall*>(parts), nullptr);
    }
}

struct GrammarCase {
    const char* params;
    float x, y, z;
    const char* sides;
    float tileU, tileV;
    const char* mapping;
    const char* colour;
};

TEST_F(PartsKindTableTest, TheParameterGrammarFillsFieldsInOrderAndKeepsDefaults)
{
    const GrammarCase cases[] = {
        // No field at all: the defaults (4, 4, 0).
        {"", 4, 4, 0, "", 0, 0, "", ""},
        {"8", 8, 0, 8, "", 0, 0, "", ""},
        {"4x2", 4, 2, 4, "", 0, 0, "", ""},
        {"4x2x1.5", 4, 2, 1.5f, "", 0, 0, "", ""},
        // Unreadable numbers read as 0.
        {"abc_12", 0, 0, 0, "", 2, 1, "", ""},
        // Tile: v from the first character, u from the second; missing or non-digit gives 0.
        {"4x4_1", 4, 4, 4, "", 0, 1, "", ""},
        {"4x4_x9", 4, 4, 4, "", 9, 0, "", ""},
        // The sides text is the leading run of l, r, t, b; it moves the tile to field 3.
        {"4x4_lt", 4, 4, 4, "lt", 0, 0, "", ""},
        {"4x4_b2_35", 4, 4, 4, "b", 5, 3, "", ""},
        {"4x4_rl_05__/1234", 4, 4, 4, "rl", 5, 0, "", "/1234"},
        // Without sides, field 2 is the tile even when it is no digit pair.
        {"4x4_m_12", 4, 4, 4, "", 0, 0, "12", ""},
        // Fields after the colour are ignored.
        {"4x4_12_m_9999_extra_more", 4, 4, 4, "", 2, 1, "m", "9999"},
    };
    for (const GrammarCase& c : cases) {
        SCOPED_TRACE(c.params);
        CPartsWall wall;
        wall.ParseParameters(c.params);
        EXPECT_EQ(wall.GetSize().x, c.x);
        EXPECT_EQ(wall.GetSize().y, c.y);
        EXPECT_EQ(wall.GetSize().z, c.z);
        EXPECT_STREQ(wall.GetSidesText().GetString(), c.sides);
        EXPECT_EQ(wall.GetTileU(), c.tileU);
        EXPECT_EQ(wall.GetTileV(), c.tileV);
        EXPECT_STREQ(wall.GetMappingText().GetString(), c.mapping);
        EXPECT_STREQ(wall.GetColorText().GetString(), c.colour);
    }
}

TEST_F(PartsKindTableTest, ResetMaterialRebuildsGreyLevelPiecesWithTheNewSwitchesOnly)
{
    m_device = new CRecordingDevice(640, 480);
    CGeneral::GetInstance()->SetDevice(m_device);
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
    CPartsManager* manager = CPartsManager::GetInstance();

    const WORD grey = manager->GetPartsId("wall/4x4_00_0_5555");
    const WORD digits = manager->GetPartsId("wall/4x4_00_0_/900090009990");
    const char* plainNames[] = {"wall/4x4_00", "floor/4x4_11", "mountain/4x4x4_12", "corner_top/4x4x4_11"};
    std::vector<std::vector<GRADIENTVERTEX>> plainBefore;
    for (const char* name : plainNames)
        plainBefore.push_back(PieceNamed(name)->GetVertices());

    // Grey 5 at full gradient: 160 on every channel; normals against the light (0, -1, 0).
    {
        const V p1{kL, kH, 0, 0, 1, 0, 0xFFA0A0A0u, 0, 0};
        const V p2{kH, kH, 0, 0, 1, 0, 0xFFA0A0A0u, 1, 0};
        const V p3{kH, kL, 0, 0, 1, 0, 0xFFA0A0A0u, 1, 1};
        const V p4{kL, kL, 0, 0, 1, 0, 0xFFA0A0A0u, 0, 1};
        ExpectRow({"wall/4x4_00_0_5555", 1, 0, {p4, p1, p3, p2, p3, p1}});
    }

    cheat->SetValue(CheatId::STAGEGRADIENTR, 50);
    cheat->SetValue(CheatId::STAGEDIRLIGHTX, 100);
    cheat->SetValue(CheatId::STAGEDIRLIGHTY, 0);
    // The switches alone change nothing built.
    EXPECT_EQ(manager->GetPointerAt(grey)->GetVertices()[0].color, 0xFFA0A0A0u);

    manager->ResetMaterial();
    {
        // Red min(5 x 0.5 x 32, 255) = 80; normals against the light (1, 0, 0).
        const V p1{kL, kH, 0, -1, 0, 0, 0xFF50A0A0u, 0, 0};
        const V p2{kH, kH, 0, -1, 0, 0, 0xFF50A0A0u, 1, 0};
        const V p3{kH, kL, 0, -1, 0, 0, 0xFF50A0A0u, 1, 1};
        const V p4{kL, kL, 0, -1, 0, 0, 0xFF50A0A0u, 0, 1};
        ExpectRow({"wall/4x4_00_0_5555", 1, 0, {p4, p1, p3, p2, p3, p1}});
    }
    {
        // Digit colours do not follow the gradient; their normals follow the light.
        const V p1{kL, kH, 0, -1, 0, 0, 0xFFFF0000u, 0, 0};
        const V p2{kH, kH, 0, -1, 0, 0, 0xFF0000FFu, 1, 0};
        const V p3{kH, kL, 0, -1, 0, 0, 0xFFFFFF00u, 1, 1};
        const V p4{kL, kL, 0, -1, 0, 0, 0xFF00FF00u, 0, 1};
        ExpectRow({"wall/4x4_00_0_/900090009990", 1, 1, {p1, p2, p4, p2, p3, p4}});
    }
    // Pieces without colour text are untouched.
    for (size_t i = 0; i < std::size(plainNames); ++i) {
        SCOPED_TRACE(plainNames[i]);
        const std::vector<GRADIENTVERTEX>& now = PieceNamed(plainNames[i])->GetVertices();
        ASSERT_EQ(now.size(), plainBefore[i].size());
        EXPECT_EQ(0, std::memcmp(now.data(), plainBefore[i].data(), now.size() * sizeof(GRADIENTVERTEX)));
        EXPECT_NE(PieceNamed(plainNames[i])->GetVertexBuffer(), nullptr);
    }

    // The next draw builds the coloured buffer from the new colours.
    EXPECT_EQ(manager->GetPointerAt(grey)->GetVertexBuffer(), nullptr);
    m_device->ClearTrace();
    manager->RenderParts(grey);
    manager->RenderParts(digits);
    ASSERT_EQ(m_device->Draws().size(), 2u);
    GRADIENTVERTEX drawn;
    std::memcpy(&drawn, m_device->Draws()[0].vertices.data(), sizeof(drawn));
    EXPECT_EQ(drawn.color, 0xFF50A0A0u);
    EXPECT_EQ(drawn.nx, -1.0f);
}

}  // namespace
