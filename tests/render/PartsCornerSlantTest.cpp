// Corner and slant pieces built from their names: every emitted vertex (position, normal,
// colour, u, v), the mode, the diagonal flag and the triangle order, worked out by hand from
// the corners' texture rules, the apex step, the roof mirroring and the colour routing.

#include "render/CPartsCornerBottom.h"
#include "render/CPartsCornerTop.h"
#include "render/CPartsSlant.h"

#include "engine/CGeneral.h"
#include "render/CPartsManager.h"
#include "tests/support/PartsVertexTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace parts_table;

class PartsCornerSlantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGeneral::GetInstance()->SetDevice(nullptr);
        ResetPieceSwitches();
        CPartsManager::GetInstance()->RemoveAll();
    }
    void TearDown() override { CPartsManager::GetInstance()->RemoveAll(); }
};

// The colours of the text 900090009990 in text order.
constexpr DWORD kRed = 0xFFFF0000u;
constexpr DWORD kGreen = 0xFF00FF00u;
constexpr DWORD kBlue = 0xFF0000FFu;
constexpr DWORD kYellow = 0xFFFFFF00u;

// Bottom corner: V1 (-e, 1+2e, 1+e) with texture corner P1 (the apex), V2 (1+2e, -e, 1+e)
// with P3, V3 (-e, -e, -2e) with P4; normal (1, 1, -1) / sqrt(3); listed (V1, V2, V3).
// Top corner: V1 (1+e, -2e, -e) with P4 (the apex), V2 (1+e, 1+e, 1+2e) with P2,
// V3 (-2e, 1+e, -e) with P1; listed (V3, V2, V1).
TEST_F(PartsCornerSlantTest, CornersTakeTheirTextureFromTheLargestSizeAndMoveTheApex)
{
    std::vector<Row> rows;
    {
        // d = 4; y = 4 reaches it: u spans max(x, z) = 4, v spans y = 4, both 0 to 1.
        // t = 4 / 8 moves V1 halfway from P1 (0, 0) to P2 (1, 0).
        const V v1{kL, kH2, kH, kR3, kR3, -kR3, kWhite, 0.5f, 0};
        const V v2{kH2, kL, kH, kR3, kR3, -kR3, kWhite, 1, 1};
        const V v3{kL, kL, kL2, kR3, kR3, -kR3, kWhite, 0, 1};
        rows.push_back({"corner_bottom/4x4x4_11", 0, 1, {v1, v2, v3}});
        // y = 2 does not reach d = 4 but x = 4 does: u spans x, v spans z; the same numbers.
        rows.push_back({"corner_bottom/4x2x4_11", 0, 1, {v1, v2, v3}});
    }
    {
        // Neither y nor x reaches d = 4: u spans z = 4 (0 to 1), v spans x = 2 (0 to 0.5);
        // t = 4 / 6.
        const V v1{kL, kH2, kH, kR3, kR3, -kR3, kWhite, 0.6666667f, 0};
        const V v2{kH2, kL, kH, kR3, kR3, -kR3, kWhite, 1, 0.5f};
        const V v3{kL, kL, kL2, kR3, kR3, -kR3, kWhite, 0, 0.5f};
        rows.push_back({"corner_bottom/2x2x4_11", 0, 1, {v1, v2, v3}});
    }
    {
        // Explicit scale 4, size (4, 2, 0.5): uB = sqrt(1 + 16) / 4 = 1.0307764,
        // vB = sqrt(4 + 1) / 4 = 0.5590170 (the depth below 1 counts as 1);
        // t = 0.5 / 4.5: V1's u = 1.0307764 / 9 = 0.1145307.
        const V v1{kL, kH2, kH, kR3, kR3, -kR3, kWhite, 0.1145307118f, 0};
        const V v2{kH2, kL, kH, kR3, kR3, -kR3, kWhite, 1.0307764064f, 0.5590169944f};
        const V v3{kL, kL, kL2, kR3, kR3, -kR3, kWhite, 0, 0.5590169944f};
        rows.push_back({"corner_bottom/4x2x0.5_00_4", 0, 1, {v1, v2, v3}});
    }
    {
        // The same with tile v 1 and tile u 3: uA = 3 / 4 = 0.75, uB = 0.75 + 1.0307764;
        // vA = 1 / 4 = 0.25, vB = 0.25 + 0.5590170; V1's u = 0.75 + 1.0307764 / 9.
        const V v1{kL, kH2, kH, kR3, kR3, -kR3, kWhite, 0.8645307118f, 0.25f};
        const V v2{kH2, kL, kH, kR3, kR3, -kR3, kWhite, 1.7807764064f, 0.8090169944f};
        const V v3{kL, kL, kL2, kR3, kR3, -kR3, kWhite, 0.75f, 0.8090169944f};
        rows.push_back({"corner_bottom/4x2x0.5_13_4", 0, 1, {v1, v2, v3}});
    }
    {
        // Top corner: P4 (0, 1) moves towards P3 (1, 1) by 1 - t: V1 (0.5, 1).
        const V v1{kH, kL2, kL, kR3, kR3, -kR3, kWhite, 0.5f, 1};
        const V v2{kH, kH, kH2, kR3, kR3, -kR3, kWhite, 1, 0};
        const V v3{kL2, kH, kL, kR3, kR3, -kR3, kWhite, 0, 0};
        rows.push_back({"corner_top/4x4x4_11", 0, 1, {v3, v2, v1}});
    }
    {
        // No width and no depth: x + z = 0 leaves the apex where the corners put it,
        // instead of throwing it 2147483647 textures away.
        const V b1{kL, kH2, kH, kR3, kR3, -kR3, kWhite, 0, 0};
        const V b2{kH2, kL, kH, kR3, kR3, -kR3, kWhite, 1, 1};
        const V b3{kL, kL, kL2, kR3, kR3, -kR3, kWhite, 0, 1};
        rows.push_back({"corner_bottom/0x4x0", 0, 1, {b1, b2, b3}});
        const V t1{kH, kL2, kL, kR3, kR3, -kR3, kWhite, 0, 1};
        const V t2{kH, kH, kH2, kR3, kR3, -kR3, kWhite, 1, 0};
        const V t3{kL2, kH, kL, kR3, kR3, -kR3, kWhite, 0, 0};
        rows.push_back({"corner_top/0x4x0", 0, 1, {t3, t2, t1}});
    }
    for (const Row& row : rows) {
        ExpectRow(row);
    }
}

// The roof kinds mirror y (y -> 1 - y, the normal's y with it) and swap the last two vertices.
TEST_F(PartsCornerSlantTest, RoofCornersHangUpsideDownAndFaceDownwards)
{
    {
        // "roof_corner_top" is a bottom corner: V1 at y = -2e, V2 and V3 at 1+e; (V1, V3, V2).
        const V v1{kL, kL2, kH, kR3, -kR3, -kR3, kWhite, 0.5f, 0};
        const V v2{kH2, kH, kH, kR3, -kR3, -kR3, kWhite, 1, 1};
        const V v3{kL, kH, kL2, kR3, -kR3, -kR3, kWhite, 0, 1};
        ExpectRow({"roof_corner_top/4x4x4", 0, 1, {v1, v3, v2}});
    }
    {
        // "roof_corner_bottom" is a top corner: V1 at 1+2e, V2 and V3 at -e; (V3, V1, V2).
        const V v1{kH, kH2, kL, kR3, -kR3, -kR3, kWhite, 0.5f, 1};
        const V v2{kH, kL, kH2, kR3, -kR3, -kR3, kWhite, 1, 0};
        const V v3{kL2, kL, kL, kR3, -kR3, -kR3, kWhite, 0, 0};
        ExpectRow({"roof_corner_bottom/4x4x4", 0, 1, {v3, v1, v2}});
    }
}

// Colours go to P1, P4, P2, P3 in text order; a corner drops one texture corner, and the roof
// exchange (P1 with P4, P2 with P3) happens before the drop. The normals turn to the light
// (0, 1, 0), and on a roof they are mirrored with the positions.
TEST_F(PartsCornerSlantTest, CornerColoursFollowTheTextureCornersThroughTheRoofExchange)
{
    {
        // Bottom corner drops the third colour: V1 = P1 red, V2 = P3 yellow, V3 = P4 green.
        const V v1{kL, kH2, kH, 0, 1, 0, kRed, 0.5f, 0};
        const V v2{kH2, kL, kH, 0, 1, 0, kYellow, 1, 1};
        const V v3{kL, kL, kL2, 0, 1, 0, kGreen, 0, 1};
        ExpectRow({"corner_bottom/4x4x4_00_0_900090009990", 1, 0, {v1, v2, v3}});
    }
    {
        // Top corner drops the fourth: V1 = P4 green, V2 = P2 blue, V3 = P1 red.
        const V v1{kH, kL2, kL, 0, 1, 0, kGreen, 0.5f, 1};
        const V v2{kH, kH, kH2, 0, 1, 0, kBlue, 1, 0};
        const V v3{kL2, kH, kL, 0, 1, 0, kRed, 0, 0};
        ExpectRow({"corner_top/4x4x4_00_0_900090009990", 1, 0, {v3, v2, v1}});
    }
    {
        // Roof bottom corner ("roof_corner_top"): first, second and third colours on V3, V1, V2.
        const V v1{kL, kL2, kH, 0, -1, 0, kGreen, 0.5f, 0};
        const V v2{kH2, kH, kH, 0, -1, 0, kBlue, 1, 1};
        const V v3{kL, kH, kL2, 0, -1, 0, kRed, 0, 1};
        ExpectRow({"roof_corner_top/4x4x4_00_0_/900090009990", 1, 1, {v1, v3, v2}});
    }
    {
        // Roof top corner ("roof_corner_bottom"): first, second and fourth on V1, V3, V2.
        const V v1{kH, kH2, kL, 0, -1, 0, kRed, 0.5f, 1};
        const V v2{kH, kL, kH2, 0, -1, 0, kYellow, 1, 0};
        const V v3{kL2, kL, kL, 0, -1, 0, kGreen, 0, 0};
        ExpectRow({"roof_corner_bottom/4x4x4_00_0_900090009990", 1, 0, {v3, v1, v2}});
    }
}

// Slant: V1 (-e, 1+e, -e), V2 (1+e, 1+e, 1+e), V3 (1+e, -e, 1+e), V4 (-e, -e, -e) with the
// texture corners P1 to P4; normal (1, 0, -1) / sqrt(2).
TEST_F(PartsCornerSlantTest, SlantsSpanTheDiagonalAndSplitByTheDiagonalFlag)
{
    std::vector<Row> rows;
    {
        // d = 4; u spans max(x, z) = 4 with tile u 1: 0 to 1; v spans y = 4 with tile v 2:
        // 1 to 2.
        const V v1{kL, kH, kL, kR2, 0, -kR2, kWhite, 0, 1};
        const V v2{kH, kH, kH, kR2, 0, -kR2, kWhite, 1, 1};
        const V v3{kH, kL, kH, kR2, 0, -kR2, kWhite, 1, 2};
        const V v4{kL, kL, kL, kR2, 0, -kR2, kWhite, 0, 2};
        rows.push_back({"slant/4x4x4_21", 0, 1, {v1, v2, v4, v2, v3, v4}});
    }
    {
        // Tile v 0 keeps v at 0 to 1; u still 0 to 1.
        const V v1{kL, kH, kL, kR2, 0, -kR2, kWhite, 0, 0};
        const V v2{kH, kH, kH, kR2, 0, -kR2, kWhite, 1, 0};
        const V v3{kH, kL, kH, kR2, 0, -kR2, kWhite, 1, 1};
        const V v4{kL, kL, kL, kR2, 0, -kR2, kWhite, 0, 1};
        rows.push_back({"slant/4x4x4_01", 0, 1, {v1, v2, v4, v2, v3, v4}});
    }
    {
        // d = 8 from max(8, 2, 4); u spans max(x, z) = 8: 0 to 1; v spans y = 2: 0 to 0.25.
        const V v1{kL, kH, kL, kR2, 0, -kR2, kWhite, 0, 0};
        const V v2{kH, kH, kH, kR2, 0, -kR2, kWhite, 1, 0};
        const V v3{kH, kL, kH, kR2, 0, -kR2, kWhite, 1, 0.25f};
        const V v4{kL, kL, kL, kR2, 0, -kR2, kWhite, 0, 0.25f};
        rows.push_back({"slant/8x2x4_11", 0, 1, {v1, v2, v4, v2, v3, v4}});
    }
    {
        // Explicit scale 2, size (3, 2, 0.5): uB = sqrt(9 + 1) / 2 = 1.5811388, vB = 2 / 2.
        const V v1{kL, kH, kL, kR2, 0, -kR2, kWhite, 0, 0};
        const V v2{kH, kH, kH, kR2, 0, -kR2, kWhite, 1.5811388301f, 0};
        const V v3{kH, kL, kH, kR2, 0, -kR2, kWhite, 1.5811388301f, 1};
        const V v4{kL, kL, kL, kR2, 0, -kR2, kWhite, 0, 1};
        rows.push_back({"slant/3x2x0.5_00_2", 0, 1, {v1, v2, v4, v2, v3, v4}});
    }
    {
        // The same with tile v 1 and tile u 3: uA = 3 / 2 = 1.5, uB = 1.5 + 1.5811388;
        // vA = 1 / 2 = 0.5, vB = 0.5 + 2 / 2 = 1.5.
        const V v1{kL, kH, kL, kR2, 0, -kR2, kWhite, 1.5f, 0.5f};
        const V v2{kH, kH, kH, kR2, 0, -kR2, kWhite, 3.0811388301f, 0.5f};
        const V v3{kH, kL, kH, kR2, 0, -kR2, kWhite, 3.0811388301f, 1.5f};
        const V v4{kL, kL, kL, kR2, 0, -kR2, kWhite, 1.5f, 1.5f};
        rows.push_back({"slant/3x2x0.5_13_2", 0, 1, {v1, v2, v4, v2, v3, v4}});
    }
    {
        // A colour text with "/": split along V2-V4; without: along V1-V3, as
        // (V1, V2, V3), (V1, V3, V4).
        const V v1{kL, kH, kL, 0, 1, 0, kWhite, 0, 0};
        const V v2{kH, kH, kH, 0, 1, 0, kWhite, 1, 0};
        const V v3{kH, kL, kH, 0, 1, 0, kWhite, 1, 1};
        const V v4{kL, kL, kL, 0, 1, 0, kWhite, 0, 1};
        rows.push_back({"slant/4x4x4_01_0_/9999", 1, 1, {v1, v2, v4, v2, v3, v4}});
        rows.push_back({"slant/4x4x4_01_0_9999", 1, 0, {v1, v2, v3, v1, v3, v4}});
    }
    {
        // Colours in text order on V1, V4, V2, V3.
        const V v1{kL, kH, kL, 0, 1, 0, kRed, 0, 0};
        const V v2{kH, kH, kH, 0, 1, 0, kBlue, 1, 0};
        const V v3{kH, kL, kH, 0, 1, 0, kYellow, 1, 1};
        const V v4{kL, kL, kL, 0, 1, 0, kGreen, 0, 1};
        rows.push_back({"slant/4x4x4_01_0_900090009990", 1, 0, {v1, v2, v3, v1, v3, v4}});
    }
    for (const Row& row : rows) {
        ExpectRow(row);
    }
}

}  // namespace
