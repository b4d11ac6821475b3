// Floor, slope, roof, floor-delta and mountain pieces built from their names: every emitted
// vertex (position, normal, colour, u, v), the mode, the diagonal flag and the triangle order,
// worked out by hand from the floor quad, its texture rule, the roof mirroring and the
// mountain's two triangles.

#include "render/CPartsFloor.h"
#include "render/CPartsFloorDelta.h"
#include "render/CPartsMountain.h"

#include "engine/CGeneral.h"
#include "render/CPartsManager.h"
#include "tests/support/PartsVertexTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace parts_table;

class PartsFloorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGeneral::GetInstance()->SetDevice(nullptr);
        ResetPieceSwitches();
        CPartsManager::GetInstance()->RemoveAll();
    }
    void TearDown() override { CPartsManager::GetInstance()->RemoveAll(); }
};

constexpr DWORD kRed = 0xFFFF0000u;
constexpr DWORD kGreen = 0xFF00FF00u;
constexpr DWORD kBlue = 0xFF0000FFu;
constexpr DWORD kYellow = 0xFFFFFF00u;

// Flat floor quad: P1 (-e, 0, 1+e), P2 (1+e, 0, 1+e), P3 (1+e, 0, -e), P4 (-e, 0, -e),
// normal (0, 1, 0). The slope flag raises P1 and P2 to 1+e and lowers P3 and P4 to -e, with
// the normal (0, 1, -1) / sqrt(2).
TEST_F(PartsFloorTest, FloorsAndSlopesTakeTheirTextureFromWidthAndDepth)
{
    std::vector<Row> rows;
    {
        // Size (4, 4, 4), z forced to 0; texture 0 to 1; P1 at the far left gets (0, 0).
        const V p1{kL, 0, kH, 0, 1, 0, kWhite, 0, 0};
        const V p2{kH, 0, kH, 0, 1, 0, kWhite, 1, 0};
        const V p3{kH, 0, kL, 0, 1, 0, kWhite, 1, 1};
        const V p4{kL, 0, kL, 0, 1, 0, kWhite, 0, 1};
        rows.push_back({"floor/4x4_00", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // d = 8; u spans x = 8: 0 to 1; v spans max(y, z) = 4: 0 to 0.5.
        const V p1{kL, 0, kH, 0, 1, 0, kWhite, 0, 0};
        const V p2{kH, 0, kH, 0, 1, 0, kWhite, 1, 0};
        const V p3{kH, 0, kL, 0, 1, 0, kWhite, 1, 0.5f};
        const V p4{kL, 0, kL, 0, 1, 0, kWhite, 0, 0.5f};
        rows.push_back({"floor/8x4_11", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // Explicit scale 2 on a flat floor: v spans the depth y alone (no rise in it); tile
        // v 1, u 3: uA = 1.5, uB = 1.5 + 4 / 2 = 3.5; vA = 0.5, vB = 0.5 + 2 / 2 = 1.5.
        const V p1{kL, 0, kH, 0, 1, 0, kWhite, 1.5f, 0.5f};
        const V p2{kH, 0, kH, 0, 1, 0, kWhite, 3.5f, 0.5f};
        const V p3{kH, 0, kL, 0, 1, 0, kWhite, 3.5f, 1.5f};
        const V p4{kL, 0, kL, 0, 1, 0, kWhite, 1.5f, 1.5f};
        rows.push_back({"floor/4x2_13_2", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // Explicit scale 4: u 0 to 1, v 0 to sqrt(16 + 4) / 4 = 1.1180340.
        const V p1{kL, kH, kH, 0, kR2, -kR2, kWhite, 0, 0};
        const V p2{kH, kH, kH, 0, kR2, -kR2, kWhite, 1, 0};
        const V p3{kH, kL, kL, 0, kR2, -kR2, kWhite, 1, 1.1180339887f};
        const V p4{kL, kL, kL, 0, kR2, -kR2, kWhite, 0, 1.1180339887f};
        rows.push_back({"slope/4x4x2_00_4", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // The rise 0.5 counts as 1 in the square root: v to sqrt(17) / 4 = 1.0307764.
        const V p1{kL, kH, kH, 0, kR2, -kR2, kWhite, 0, 0};
        const V p2{kH, kH, kH, 0, kR2, -kR2, kWhite, 1, 0};
        const V p3{kH, kL, kL, 0, kR2, -kR2, kWhite, 1, 1.0307764064f};
        const V p4{kL, kL, kL, 0, kR2, -kR2, kWhite, 0, 1.0307764064f};
        rows.push_back({"slope/4x4x0.5_00_4", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // Automatic on a slope: d = 16 from max(4, 4, 12); v spans max(y, z) = 12 with tile
        // v 2: 0.75 to 1.5; u spans x = 4 with tile u 3: 0.5 to 0.75.
        const V p1{kL, kH, kH, 0, kR2, -kR2, kWhite, 0.5f, 0.75f};
        const V p2{kH, kH, kH, 0, kR2, -kR2, kWhite, 0.75f, 0.75f};
        const V p3{kH, kL, kL, 0, kR2, -kR2, kWhite, 0.75f, 1.5f};
        const V p4{kL, kL, kL, 0, kR2, -kR2, kWhite, 0.5f, 1.5f};
        rows.push_back({"slope/4x4x12_23", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // Colours P1 red, P4 green, P2 blue, P3 yellow; normals to the light.
        const V p1{kL, 0, kH, 0, 1, 0, kRed, 0, 0};
        const V p2{kH, 0, kH, 0, 1, 0, kBlue, 1, 0};
        const V p3{kH, 0, kL, 0, 1, 0, kYellow, 1, 1};
        const V p4{kL, 0, kL, 0, 1, 0, kGreen, 0, 1};
        rows.push_back({"floor/4x4_00_0_/900090009990", 1, 1, {p1, p2, p4, p2, p3, p4}});
    }
    for (const Row& row : rows) {
        ExpectRow(row);
    }

    // A flat floor has no rise: the third size number became 0.
    auto* floor = dynamic_cast<CPartsFloor*>(PieceNamed("floor/4x4_00"));
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->GetSize().z, 0.0f);
}

TEST_F(PartsFloorTest, RoofsAreFloorsSeenFromBelow)
{
    std::vector<Row> rows;
    {
        // Flat: positions stay, normals (0, -1, 0), listed (P1, P4, P2), (P2, P4, P3).
        const V p1{kL, 0, kH, 0, -1, 0, kWhite, 0, 0};
        const V p2{kH, 0, kH, 0, -1, 0, kWhite, 1, 0};
        const V p3{kH, 0, kL, 0, -1, 0, kWhite, 1, 1};
        const V p4{kL, 0, kL, 0, -1, 0, kWhite, 0, 1};
        rows.push_back({"roof/4x4_00", 0, 1, {p1, p4, p2, p2, p4, p3}});
    }
    {
        // Roof slope: y -> 1 - y puts P1 and P2 at -e, P3 and P4 at 1+e; normal
        // (0, -1, -1) / sqrt(2).
        const V p1{kL, kL, kH, 0, -kR2, -kR2, kWhite, 0, 0};
        const V p2{kH, kL, kH, 0, -kR2, -kR2, kWhite, 1, 0};
        const V p3{kH, kH, kL, 0, -kR2, -kR2, kWhite, 1, 1};
        const V p4{kL, kH, kL, 0, -kR2, -kR2, kWhite, 0, 1};
        rows.push_back({"roof_slope/4x4x4", 0, 1, {p1, p4, p2, p2, p4, p3}});
    }
    {
        // Colours exchanged P1 with P4 and P2 with P3: P1 green, P4 red, P2 yellow, P3 blue.
        // The light-facing normal (0, 1, 0) is mirrored with the roof: (0, -1, 0). Without
        // "/": (P3, P1, P4), (P2, P1, P3).
        const V p1{kL, 0, kH, 0, -1, 0, kGreen, 0, 0};
        const V p2{kH, 0, kH, 0, -1, 0, kYellow, 1, 0};
        const V p3{kH, 0, kL, 0, -1, 0, kBlue, 1, 1};
        const V p4{kL, 0, kL, 0, -1, 0, kRed, 0, 1};
        rows.push_back({"roof/4x4_00_0_900090009990", 1, 0, {p3, p1, p4, p2, p1, p3}});
    }
    for (const Row& row : rows) {
        ExpectRow(row);
    }
}

TEST_F(PartsFloorTest, FloorDeltasAreTheFarLeftHalfAndIgnoreTheDiagonal)
{
    const V p1{kL, 0, kH, 0, 1, 0, kWhite, 0, 0};
    const V p2{kH, 0, kH, 0, 1, 0, kWhite, 1, 0};
    const V p4{kL, 0, kL, 0, 1, 0, kWhite, 0, 1};
    ExpectRow({"floor_delta/4x4", 0, 1, {p1, p2, p4}});

    const V r1{kL, 0, kH, 0, -1, 0, kWhite, 0, 0};
    const V r2{kH, 0, kH, 0, -1, 0, kWhite, 1, 0};
    const V r4{kL, 0, kL, 0, -1, 0, kWhite, 0, 1};
    ExpectRow({"roof_delta/4x4", 0, 1, {r1, r4, r2}});

    // Diagonal flag 0 and a sides text: still (P1, P2, P4), the normals to the light.
    const V c1{kL, 0, kH, 0, 1, 0, 0xFF202020u, 0, 0};
    const V c2{kH, 0, kH, 0, 1, 0, 0xFF606060u, 1, 0};
    const V c4{kL, 0, kL, 0, 1, 0, 0xFF404040u, 0, 1};
    ExpectRow({"floor_delta/4x4_rb_00_0_1234", 1, 0, {c1, c2, c4}});
}

// Mountain: the sloped quad with P1 lifted to y = 1 and P2 lowered to 0: P1 (-e, 1, 1+e),
// P2 (1+e, 0, 1+e), P3 (1+e, -e, -e), P4 (-e, -e, -e). First triangle (P1, P3, P4) with
// normal (0, 1, -1) / sqrt(2), second (P1, P2, P3) with (1, 1, 0) / sqrt(2).
TEST_F(PartsFloorTest, MountainsBuildTwoTrianglesAndRetextureTheSecond)
{
    std::vector<Row> rows;
    {
        // d = 4: u spans x = 4 with tile u 2: 1 to 2; v spans 4 with tile v 1: 0 to 1.
        // x = y: the second triangle keeps these coordinates.
        const V a1{kL, 1, kH, 0, kR2, -kR2, kWhite, 1, 0};
        const V a3{kH, kL, kL, 0, kR2, -kR2, kWhite, 2, 1};
        const V a4{kL, kL, kL, 0, kR2, -kR2, kWhite, 1, 1};
        const V b1{kL, 1, kH, kR2, kR2, 0, kWhite, 1, 0};
        const V b2{kH, 0, kH, kR2, kR2, 0, kWhite, 2, 0};
        const V b3{kH, kL, kL, kR2, kR2, 0, kWhite, 2, 1};
        rows.push_back({"mountain/4x4x4_12", 0, 1, {a1, a3, a4, b1, b2, b3}});
    }
    {
        // Quad: d = 8; u spans x = 4 with tile u 2: 0.5 to 1; v spans 8 with tile v 1: 0 to 1.
        // x < y: second triangle from d = 8, u spans y = 8 with tile v 1 (0 to 1), v spans
        // z = 4 with tile u 2 (0.5 to 1).
        const V a1{kL, 1, kH, 0, kR2, -kR2, kWhite, 0.5f, 0};
        const V a3{kH, kL, kL, 0, kR2, -kR2, kWhite, 1, 1};
        const V a4{kL, kL, kL, 0, kR2, -kR2, kWhite, 0.5f, 1};
        const V b1{kL, 1, kH, kR2, kR2, 0, kWhite, 0, 0.5f};
        const V b2{kH, 0, kH, kR2, kR2, 0, kWhite, 1, 0.5f};
        const V b3{kH, kL, kL, kR2, kR2, 0, kWhite, 1, 1};
        rows.push_back({"mountain/4x8x4_12", 0, 1, {a1, a3, a4, b1, b2, b3}});
    }
    {
        // Explicit scale 2, size (2, 4, 3), tile v 1, u 2. Quad: u 1 to 2; v from 0.5 over
        // sqrt(16 + 9) / 2 = 2.5 to 3. Second: u from tile v / 2 = 0.5 over
        // sqrt(16 + 4) / 2 = 2.2360680 to 2.7360680; v from tile u / 2 = 1 over 3 / 2 to 2.5.
        const V a1{kL, 1, kH, 0, kR2, -kR2, kWhite, 1, 0.5f};
        const V a3{kH, kL, kL, 0, kR2, -kR2, kWhite, 2, 3};
        const V a4{kL, kL, kL, 0, kR2, -kR2, kWhite, 1, 3};
        const V b1{kL, 1, kH, kR2, kR2, 0, kWhite, 0.5f, 1};
        const V b2{kH, 0, kH, kR2, kR2, 0, kWhite, 2.7360679775f, 1};
        const V b3{kH, kL, kL, kR2, kR2, 0, kWhite, 2.7360679775f, 2.5f};
        rows.push_back({"mountain/2x4x3_12_2", 0, 1, {a1, a3, a4, b1, b2, b3}});
    }
    {
        // Roof: copies of P1 at y = -e, the rest at 1; normals' y mirrored; the first two
        // vertices of each triangle swapped: (P3, P1, P4), (P2, P1, P3).
        const V a3{kH, 1, kL, 0, -kR2, -kR2, kWhite, 1, 1};
        const V a1{kL, kL, kH, 0, -kR2, -kR2, kWhite, 0, 0};
        const V a4{kL, 1, kL, 0, -kR2, -kR2, kWhite, 0, 1};
        const V b2{kH, 1, kH, kR2, -kR2, 0, kWhite, 1, 0};
        const V b1{kL, kL, kH, kR2, -kR2, 0, kWhite, 0, 0};
        const V b3{kH, 1, kL, kR2, -kR2, 0, kWhite, 1, 1};
        rows.push_back({"roof_mountain/4x4x4", 0, 1, {a3, a1, a4, b2, b1, b3}});
    }
    {
        // A colour text colours the corners (P1 red, P4 green, P2 blue, P3 yellow), but the
        // triangles' own normals replace the light-facing ones.
        const V a1{kL, 1, kH, 0, kR2, -kR2, kRed, 0, 0};
        const V a3{kH, kL, kL, 0, kR2, -kR2, kYellow, 1, 1};
        const V a4{kL, kL, kL, 0, kR2, -kR2, kGreen, 0, 1};
        const V b1{kL, 1, kH, kR2, kR2, 0, kRed, 0, 0};
        const V b2{kH, 0, kH, kR2, kR2, 0, kBlue, 1, 0};
        const V b3{kH, kL, kL, kR2, kR2, 0, kYellow, 1, 1};
        rows.push_back({"mountain/4x4x4_00_0_/900090009990", 1, 1, {a1, a3, a4, b1, b2, b3}});
    }
    for (const Row& row : rows) {
        ExpectRow(row);
    }

    auto* mountain = dynamic_cast<CPartsMountain*>(PieceNamed("mountain/4x4x4_12"));
    ASSERT_NE(mountain, nullptr);
    EXPECT_EQ(mountain->GetSlope(), 1);
}

}  // namespace
