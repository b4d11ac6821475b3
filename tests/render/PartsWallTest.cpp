// Wall and wall-delta pieces built from their names: every emitted vertex (position, normal,
// colour, u, v), the mode, the diagonal flag and the triangle order, worked out by hand from
// the parameter grammar, the texture rules, the mapping letters and the colour text.

#include "render/CPartsWall.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "render/CPartsManager.h"
#include "render/CPartsWallDelta.h"
#include "tests/support/PartsVertexTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace parts_table;

class PartsWallTest : public ::testing::Test {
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
        ResetPieceSwitches();
    }
};

// Wall corners: P1 (-e, 1+e, 0), P2 (1+e, 1+e, 0), P3 (1+e, -e, 0), P4 (-e, -e, 0), normal
// (0, 0, -1) unless a colour text turns it to the light. A piece without colour text keeps the
// diagonal flag 1 from construction and is listed (P1, P2, P4), (P2, P3, P4).
TEST_F(PartsWallTest, LitWallsTakeTheirTextureFromSizeTileAndMapping)
{
    std::vector<Row> rows;
    {
        // No tile, no mapping: 0 to 1 on both axes.
        const V p1{kL, kH, 0, 0, 0, -1, kWhite, 0, 0};
        const V p2{kH, kH, 0, 0, 0, -1, kWhite, 1, 0};
        const V p3{kH, kL, 0, 0, 0, -1, kWhite, 1, 1};
        const V p4{kL, kL, 0, 0, 0, -1, kWhite, 0, 1};
        rows.push_back({"wall/4x2_00", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // d = 4; tile u 2: uA = 1 x 4 / 4 = 1, uB = 2; tile v 1: vA = 0, vB = 2 / 4 = 0.5.
        const V p1{kL, kH, 0, 0, 0, -1, kWhite, 1, 0};
        const V p2{kH, kH, 0, 0, 0, -1, kWhite, 2, 0};
        const V p3{kH, kL, 0, 0, 0, -1, kWhite, 2, 0.5f};
        const V p4{kL, kL, 0, 0, 0, -1, kWhite, 1, 0.5f};
        rows.push_back({"wall/4x2_12", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // max(6, 3) = 6 gives d = 8: uA = 6 / 8 = 0.75, uB = 1.5; vA = 0, vB = 3 / 8.
        const V p1{kL, kH, 0, 0, 0, -1, kWhite, 0.75f, 0};
        const V p2{kH, kH, 0, 0, 0, -1, kWhite, 1.5f, 0};
        const V p3{kH, kL, 0, 0, 0, -1, kWhite, 1.5f, 0.375f};
        const V p4{kL, kL, 0, 0, 0, -1, kWhite, 0.75f, 0.375f};
        rows.push_back({"wall/6x3_12", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // max 16 is not below 8.000125: d = 16; u: 16 / 16 = 1 wide from (9 - 1) = 8.
        const V p1{kL, kH, 0, 0, 0, -1, kWhite, 8, 0};
        const V p2{kH, kH, 0, 0, 0, -1, kWhite, 9, 0};
        const V p3{kH, kL, 0, 0, 0, -1, kWhite, 9, 0.25f};
        const V p4{kL, kL, 0, 0, 0, -1, kWhite, 8, 0.25f};
        rows.push_back({"wall/16x4_19", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // Explicit scale 2: u and v 0 to 4 / 2.
        const V p1{kL, kH, 0, 0, 0, -1, kWhite, 0, 0};
        const V p2{kH, kH, 0, 0, 0, -1, kWhite, 2, 0};
        const V p3{kH, kL, 0, 0, 0, -1, kWhite, 2, 2};
        const V p4{kL, kL, 0, 0, 0, -1, kWhite, 0, 2};
        rows.push_back({"wall/4x4_00_2", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // Explicit scale 2, tile v 1, u 3: uA = 1.5, vA = 0.5, uB = 3.5, vB = 2.5.
        const V p1{kL, kH, 0, 0, 0, -1, kWhite, 1.5f, 0.5f};
        const V p2{kH, kH, 0, 0, 0, -1, kWhite, 3.5f, 0.5f};
        const V p3{kH, kL, 0, 0, 0, -1, kWhite, 3.5f, 2.5f};
        const V p4{kL, kL, 0, 0, 0, -1, kWhite, 1.5f, 2.5f};
        rows.push_back({"wall/4x4_13_2", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // "m" reads as scale 0 (automatic) and mirrors: uA = 1, uB = 0.
        const V p1{kL, kH, 0, 0, 0, -1, kWhite, 1, 0};
        const V p2{kH, kH, 0, 0, 0, -1, kWhite, 0, 0};
        const V p3{kH, kL, 0, 0, 0, -1, kWhite, 0, 1};
        const V p4{kL, kL, 0, 0, 0, -1, kWhite, 1, 1};
        rows.push_back({"wall/4x4_11_m", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // (0, 0)-(1, 0.5) turned into (0, 0)-(0.5, 1), then the "r" corners:
        // P1 (uA, vB), P2 (uA, vA), P3 (uB, vA), P4 (uB, vB).
        const V p1{kL, kH, 0, 0, 0, -1, kWhite, 0, 1};
        const V p2{kH, kH, 0, 0, 0, -1, kWhite, 0, 0};
        const V p3{kH, kL, 0, 0, 0, -1, kWhite, 0.5f, 0};
        const V p4{kL, kL, 0, 0, 0, -1, kWhite, 0.5f, 1};
        rows.push_back({"wall/4x2_11_r", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // "l": the same extents (0, 0)-(0.5, 1), corners P1 (uB, vA), P2 (uB, vB),
        // P3 (uA, vB), P4 (uA, vA).
        const V p1{kL, kH, 0, 0, 0, -1, kWhite, 0.5f, 0};
        const V p2{kH, kH, 0, 0, 0, -1, kWhite, 0.5f, 1};
        const V p3{kH, kL, 0, 0, 0, -1, kWhite, 0, 1};
        const V p4{kL, kL, 0, 0, 0, -1, kWhite, 0, 0};
        rows.push_back({"wall/4x2_11_l", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // "r" wins over "l"; "m" first mirrors (1, 0)-(0, 0.5), the turn keeps (uA, vA) =
        // (1, 0) and gives uB = 1 + 0.5, vB = 0 + (0 - 1) = -1.
        const V p1{kL, kH, 0, 0, 0, -1, kWhite, 1, -1};
        const V p2{kH, kH, 0, 0, 0, -1, kWhite, 1, 0};
        const V p3{kH, kL, 0, 0, 0, -1, kWhite, 1.5f, 0};
        const V p4{kL, kL, 0, 0, 0, -1, kWhite, 1.5f, -1};
        rows.push_back({"wall/4x2_11_lrm", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // The sides text "lt" moves the tile to field 3; the wall ignores the sides.
        const V p1{kL, kH, 0, 0, 0, -1, kWhite, 0, 0};
        const V p2{kH, kH, 0, 0, 0, -1, kWhite, 1, 0};
        const V p3{kH, kL, 0, 0, 0, -1, kWhite, 1, 1};
        const V p4{kL, kL, 0, 0, 0, -1, kWhite, 0, 1};
        rows.push_back({"wall/4x4_lt_11", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // A size that reads as zero still builds the unit cell; automatic d = 4 and tile 1
        // give zero-wide extents at 0.
        const V p1{kL, kH, 0, 0, 0, -1, kWhite, 0, 0};
        const V p2{kH, kH, 0, 0, 0, -1, kWhite, 0, 0};
        const V p3{kH, kL, 0, 0, 0, -1, kWhite, 0, 0};
        const V p4{kL, kL, 0, 0, 0, -1, kWhite, 0, 0};
        rows.push_back({"wall/zero_11", 0, 1, {p1, p2, p4, p2, p3, p4}});
    }
    for (const Row& row : rows) {
        ExpectRow(row);
    }
}

// With the default light (0, -1, 0) every coloured face's normal is (0, 1, 0). Colours go,
// in the order of the text, to P1, P4, P2 and P3.
TEST_F(PartsWallTest, ColourTextsSetColoursModeDiagonalAndLightFacingNormals)
{
    std::vector<Row> rows;
    {
        // size (4, 2, 4), sides lt, tile v 1 u 2, mapping 4mf, colour /9999. Scale 4:
        // uA = 0.5, vA = 0.25, uB = 1.5, vB = 0.75; "m" and "f" exchange both pairs.
        // Grey 9 x 1.0 x 32 = 288 -> 255: white. "/" sets the diagonal flag.
        const V p1{kL, kH, 0, 0, 1, 0, kWhite, 1.5f, 0.75f};
        const V p2{kH, kH, 0, 0, 1, 0, kWhite, 0.5f, 0.75f};
        const V p3{kH, kL, 0, 0, 1, 0, kWhite, 0.5f, 0.25f};
        const V p4{kL, kL, 0, 0, 1, 0, kWhite, 1.5f, 0.25f};
        rows.push_back({"wall/4x2_lt_12_4mf_/9999", 1, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // Twelve characters after "/": P1 900 red, P4 090 green, P2 009 blue, P3 990 yellow.
        const V p1{kL, kH, 0, 0, 1, 0, 0xFFFF0000u, 0, 0};
        const V p2{kH, kH, 0, 0, 1, 0, 0xFF0000FFu, 1, 0};
        const V p3{kH, kL, 0, 0, 1, 0, 0xFFFFFF00u, 1, 1};
        const V p4{kL, kL, 0, 0, 1, 0, 0xFF00FF00u, 0, 1};
        rows.push_back({"wall/4x4_00_0_/900090009990", 1, 1, {p1, p2, p4, p2, p3, p4}});
    }
    {
        // Sixteen characters, alpha red green blue: 8421 -> (255, 128, 64, 32),
        // 1248 -> (32, 64, 128, 255), 0000 -> 0, 9999 -> white; no "/": diagonal 0, and
        // the quad is listed (P4, P1, P3), (P2, P3, P1).
        const V p1{kL, kH, 0, 0, 1, 0, 0xFF804020u, 0, 0};
        const V p2{kH, kH, 0, 0, 1, 0, 0x00000000u, 1, 0};
        const V p3{kH, kL, 0, 0, 1, 0, 0xFFFFFFFFu, 1, 1};
        const V p4{kL, kL, 0, 0, 1, 0, 0x204080FFu, 0, 1};
        rows.push_back({"wall/4x4_00_0_8421124800009999", 1, 0, {p4, p1, p3, p2, p3, p1}});
    }
    {
        // A letter is above "9": 255; a character below "0" gives 0, never a wrapped byte.
        const V p1{kL, kH, 0, 0, 1, 0, 0xFFFF0000u, 0, 0};
        const V p2{kH, kH, 0, 0, 1, 0, 0xFFFF0000u, 1, 0};
        const V p3{kH, kL, 0, 0, 1, 0, 0xFFFF0000u, 1, 1};
        const V p4{kL, kL, 0, 0, 1, 0, 0xFFFF0000u, 0, 1};
        rows.push_back({"wall/4x4_00_0_a.0a.0a.0a.0", 1, 0, {p4, p1, p3, p2, p3, p1}});
    }
    {
        // Three characters: colours stay white and the lit form stays, but the normals turn
        // to the light and the missing "/" clears the diagonal flag.
        const V p1{kL, kH, 0, 0, 1, 0, kWhite, 0, 0};
        const V p2{kH, kH, 0, 0, 1, 0, kWhite, 1, 0};
        const V p3{kH, kL, 0, 0, 1, 0, kWhite, 1, 1};
        const V p4{kL, kL, 0, 0, 1, 0, kWhite, 0, 1};
        rows.push_back({"wall/4x4_00_0_123", 0, 0, {p4, p1, p3, p2, p3, p1}});
    }
    {
        // Grey levels 1, 3, 5, 7 at full gradient: 32, 96, 160, 224.
        const V p1{kL, kH, 0, 0, 1, 0, 0xFF202020u, 0, 0};
        const V p2{kH, kH, 0, 0, 1, 0, 0xFFA0A0A0u, 1, 0};
        const V p3{kH, kL, 0, 0, 1, 0, 0xFFE0E0E0u, 1, 1};
        const V p4{kL, kL, 0, 0, 1, 0, 0xFF606060u, 0, 1};
        rows.push_back({"wall/4x4_00_0_1357", 1, 0, {p4, p1, p3, p2, p3, p1}});
    }
    for (const Row& row : rows) {
        ExpectRow(row);
    }
}

TEST_F(PartsWallTest, GreyLevelsFollowTheGradientSwitchesAndNormalsTheLight)
{
    CCheat* cheat = CCheat::GetInstance();
    // Read whether or not the switch is enabled.
    cheat->SetEnabled(CheatId::STAGEGRADIENTR, FALSE);
    cheat->SetValue(CheatId::STAGEGRADIENTR, 50);
    cheat->SetValue(CheatId::STAGEGRADIENTB, 0);
    // Light (100, 0, 0) normalised (1, 0, 0): normals (-1, 0, 0).
    cheat->SetValue(CheatId::STAGEDIRLIGHTX, 100);
    cheat->SetValue(CheatId::STAGEDIRLIGHTY, 0);

    // Red min(9 x 0.5 x 32, 255) = 144, green 255, blue 0.
    const V p1{kL, kH, 0, -1, 0, 0, 0xFF90FF00u, 0, 0};
    const V p2{kH, kH, 0, -1, 0, 0, 0xFF90FF00u, 1, 0};
    const V p3{kH, kL, 0, -1, 0, 0, 0xFF90FF00u, 1, 1};
    const V p4{kL, kL, 0, -1, 0, 0, 0xFF90FF00u, 0, 1};
    ExpectRow({"wall/4x4_00_0_9999", 1, 0, {p4, p1, p3, p2, p3, p1}});
    cheat->SetEnabled(CheatId::STAGEGRADIENTR, TRUE);

    // All three light switches at 0: the direction is the zero vector and the normals
    // zero too, never NaN.
    cheat->SetValue(CheatId::STAGEDIRLIGHTX, 0);
    const V q1{kL, kH, 0, 0, 0, 0, 0xFF90FF00u, 0, 0};
    const V q2{kH, kH, 0, 0, 0, 0, 0xFF90FF00u, 1, 0};
    const V q3{kH, kL, 0, 0, 0, 0, 0xFF90FF00u, 1, 1};
    const V q4{kL, kL, 0, 0, 0, 0, 0xFF90FF00u, 0, 1};
    ExpectRow({"wall/4x4_11_0_/9999", 1, 1, {q1, q2, q4, q2, q3, q4}});
}

// Wall-delta planes: on x = 0 P1 (1+e, 1+e), P2 (1+e, -e), P3 (-e, -e), P4 (-e, 1+e) as
// (y, z); on x = 1 P1 (1+e, -e), P2 (1+e, 1+e), P3 (-e, 1+e), P4 (-e, -e). Texture 0 to 1
// (tile 11 at size 4) as on the wall: P1 (0, 0), P2 (1, 0), P3 (1, 1), P4 (0, 1).
TEST_F(PartsWallTest, WallDeltaEmitsOneTriangleChosenByTheWholeSidesText)
{
    const V l1{0, kH, kH, -1, 0, 0, kWhite, 0, 0};
    const V l2{0, kH, kL, -1, 0, 0, kWhite, 1, 0};
    const V l3{0, kL, kL, -1, 0, 0, kWhite, 1, 1};
    const V l4{0, kL, kH, -1, 0, 0, kWhite, 0, 1};
    const V r1{1, kH, kL, 1, 0, 0, kWhite, 0, 0};
    const V r2{1, kH, kH, 1, 0, 0, kWhite, 1, 0};
    const V r3{1, kL, kH, 1, 0, 0, kWhite, 1, 1};
    const V r4{1, kL, kL, 1, 0, 0, kWhite, 0, 1};
    const Row rows[] = {
        {"wall_delta/4x4_rb_11", 0, 1, {r2, r3, r4}},
        {"wall_delta/4x4_rt_11", 0, 1, {r1, r2, r3}},
        {"wall_delta/4x4_lb_11", 0, 1, {l1, l3, l4}},
        {"wall_delta/4x4_lt_11", 0, 1, {l1, l2, l4}},
        {"wall_delta/4x4_11", 0, 1, {l1, l2, l4}},
        // "lbt" is not exactly "lb".
        {"wall_delta/4x4_lbt_11", 0, 1, {l1, l2, l4}},
        {"wall_delta/4x4_br_11", 0, 1, {l1, l2, l4}},
    };
    for (const Row& row : rows) {
        ExpectRow(row);
    }

    // A colour text colours the corners, but the plane's normal replaces the light-facing one.
    const V c2{1, kH, kH, 1, 0, 0, 0xFF0000FFu, 1, 0};
    const V c3{1, kL, kH, 1, 0, 0, 0xFFFFFF00u, 1, 1};
    const V c4{1, kL, kL, 1, 0, 0, 0xFF00FF00u, 0, 1};
    ExpectRow({"wall_delta/4x4_rb_11_0_/900090009990", 1, 1, {c2, c3, c4}});
}

TEST_F(PartsWallTest, RebuildingReplacesTheListAndRepeatsIt)
{
    CParts* parts = PieceNamed("wall/4x2_lt_12_4mf_/1234");
    ASSERT_NE(parts, nullptr);
    const std::vector<GRADIENTVERTEX> first = parts->GetVertices();
    parts->BuildGeometry();
    parts->BuildGeometry();
    ASSERT_EQ(parts->GetVertices().size(), 6u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(0, std::memcmp(&first[i], &parts->GetVertices()[i], sizeof(GRADIENTVERTEX))) << i;
    }
}

}  // namespace
