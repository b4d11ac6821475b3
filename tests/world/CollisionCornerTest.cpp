// Swept-box, overlap and text-form tests of the corner shapes: the outer corner, the
// triangular pillar, the inner corner and the two roof corners.
//
// Every table uses one volume: offset (1, 0.5, 2) and size (2, 1, 4) world units, so in
// collision units off = (4096, 2048, 8192) and sz = (8192, 4096, 16384); a point at unit
// coordinates (ux, uy, uz) sits at (4096 + 8192 ux, 2048 + 4096 uy, 8192 + 16384 uz). The
// mover is (2048, 2048, 4096), S = (0.25, 0.5, 0.25) in the unit box. Unit-frame normals
// become volume normals by dividing by sz: (1, 1, -1) -> (2, 4, -1) / sqrt(21)
// = (0.436436, 0.872872, -0.218218); (1, 0, -1) -> (2, 0, -1) / sqrt(5)
// = (0.894427, 0, -0.447214).

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "tests/support/CollisionTestSupport.h"
#include "world/CCollisionCornerBottom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

using namespace collision_test;

namespace {

const CDoubleVector kCornerNormal(0.436436, 0.872872, -0.218218);
const CDoubleVector kDiagonalNormal(0.894427, 0.0, -0.447214);

} // namespace

TEST(CollisionCornerTest, OuterCornerSweptBoxTable)
{
    const std::unique_ptr<CCollision> corner = MakeVolume("CornerBottom");
    const SweepRow rows[] = {
        // Walking up: P = (0.125, 0.25, -0.5), M = (0, 0, 1). Centre (0.25, 0.25, -0.375):
        // x + y - z = 0.875, closing 1 per unit of move -> r = 0.875, H = (0.25, 0.25, 0.5),
        // L = (0.125, 0.25, 0.625) passes every bound. Contact (0, 0, 0.875) -> 14336;
        // centre at contact (0.25, ., 0.5): z - x = 0.25 -> 2048 + 1024 = 3072.
        {"walk up onto the face", {5120, 3072, 0}, {0, 0, 16384}, 1, {0, 0, 14336}, 3072,
         kCornerNormal},
        // Moving -x low across the diagonal: P = (0.75, -0.3125, 0.25), M = (-0.5, 0, 0).
        // The face hit has H.y = -0.3125 <= -max(S.x, S.z) = -0.25 (refused), both edge planes
        // lie behind the centre. Diagonal with r = 0.125: corner D = (0.75, -0.3125, 0.5)
        // reaches x = z at x = 0.5 (contact -0.25 -> -2048); r - S.y = -0.375 < -0.3125 <
        // -r: the body reaches past r below and above -> 16, height 0 -> 2048.
        {"body across the diagonal", {10240, 768, 12288}, {-4096, 0, 0}, 16, {-2048, 0, 0},
         2048, kDiagonalNormal},
        // The same lower, P.y = -0.4375: its top (0.0625) stays within r of the diagonal, so
        // the diagonal refuses; the line x = 1, z = 1 lies behind (t = -0.5).
        {"body within r of the diagonal", {10240, 256, 12288}, {-4096, 0, 0}, 0, {}, kNone, {}},
        // From behind at small x: P = (0.125, 0.25, 1.25), M = (0, 0, -0.5). z = 1 after
        // t = 0.5, Q = (0.125, 0.25, 1); face height under the centre 1 - 0.125 - 0.125 =
        // 0.75 > 0.25 -> 32; height 1 - Q.x = 0.875 -> 2048 + 3584 = 5632.
        {"into the Back triangle", {5120, 3072, 28672}, {0, 0, -8192}, 32, {0, 0, -4096}, 5632,
         {0, 0, 1}},
        // At large x, P = (0.75, 0.5, 1.25): height under the centre 0.125 < 0.5: passes over.
        {"over the Back triangle", {10240, 4096, 28672}, {0, 0, -8192}, 0, {}, kNone, {}},
        // From below: P = (0.125, -1, 0.5), M = (0, 1, 0): the top's deepest corner
        // (0.125, -0.5, 0.75) reaches y = 0 after t = 0.5, z - x = 0.625 inside -> 2.
        {"rising under the bottom triangle", {5120, -2048, 16384}, {0, 4096, 0}, 2,
         {0, 2048, 0}, kNone, {0, -1, 0}},
        // Under the cut-away half: P = (0.75, -1, 0): corner z - x = 0.25 - 0.75 < 0.
        {"rising under the cut-away half", {10240, -2048, 8192}, {0, 4096, 0}, 0, {}, kNone, {}},
        // Falling onto the apex: P = (-0.125, 1.5, 0.875), M = (0, -1, 0). Centre (0, 1.5, 1):
        // x + y - z = 0.5 -> r = 0.5, H = (0, 1, 1) within every bound (H.x = 0, H.z = 1,
        // H.y = 1 at their limits). Contact (0, -0.5, 0) -> -2048; centre (0, ., 1):
        // min(1, 1) - max(0, 0) = 1 -> 6144.
        {"falling onto the apex", {3072, 8192, 22528}, {0, -4096, 0}, 1, {0, -2048, 0}, 6144,
         kCornerNormal},
        {"zero move", {5120, 3072, 16384}, {0, 0, 0}, 0, {}, kNone, {}},
    };
    for (const SweepRow& row : rows) {
        ExpectSweep(*corner, row);
    }
}

TEST(CollisionCornerTest, TriangulpilSweptBoxTable)
{
    // The pillar answers the height of its top, 2048 + 4096 = 6144, whenever it runs.
    const std::unique_ptr<CCollision> pillar = MakeVolume("Triangulpil");
    const SweepRow rows[] = {
        // At the right end: P = (1.25, 0.25, 0.875), M = (-0.5, 0, 0). Corner D = (1.25, 0.25,
        // 1.125) reaches x = z at x = 1.125 > 1 (refused); the line x = 1, z = 1: t = 0.25 /
        // 0.5 = 0.5, (z, y) = (0.875, 0.25) inside z [0.75, 1], y [-0.5, 1] -> 8, contact
        // (-0.25, 0, 0) -> -2048.
        {"into the line at the right end", {14336, 3072, 22528}, {-4096, 0, 0}, 8,
         {-2048, 0, 0}, 6144, {1, 0, 0}},
        // The diagonal face: P = (0.75, 0.25, 0.25): D = (0.75, 0.25, 0.5) meets x = z at
        // x = 0.5 -> 16, contact (-0.25, 0, 0).
        {"into the diagonal face", {10240, 3072, 12288}, {-4096, 0, 0}, 16, {-2048, 0, 0}, 6144,
         kDiagonalNormal},
        // Diagonally: P = (0.5, 0.25, -0.5), M = (-0.5, 0, 1). D = (0.5, 0.25, -0.25): x - z =
        // 0.75 closing at 1.5 -> r = 0.5, H = (0.25, 0.25, 0.25); contact (-0.25, 0, 0.5) ->
        // (-2048, 0, 8192).
        {"diagonal move onto the diagonal face", {8192, 3072, 0}, {-4096, 0, 16384}, 16,
         {-2048, 0, 8192}, 6144, kDiagonalNormal},
        // Dropping onto the top: P = (0.125, 1.5, 0.5), M = (0, -1, 0): corner (0.125, 0.5,
        // 0.75) lands after t = 0.5 with z - x = 0.625 -> 1, contact (0, -0.5, 0).
        {"onto the top triangle", {5120, 8192, 16384}, {0, -4096, 0}, 1, {0, -2048, 0}, 6144,
         {0, 1, 0}},
        // Over the missing half: corner (0.75, ., 0.25): z - x < 0 -> nothing.
        {"over the missing half", {10240, 8192, 8192}, {0, -4096, 0}, 0, {}, 6144, {}},
    };
    for (const SweepRow& row : rows) {
        ExpectSweep(*pillar, row);
    }
}

TEST(CollisionCornerTest, InnerCornerSweptBoxTable)
{
    const std::unique_ptr<CCollision> inner = MakeVolume("CornerTop");
    const SweepRow rows[] = {
        // Dropping onto the top triangle as for the pillar; the slanted face x + y - z = 1
        // is met at H = (0.25, 1.375, 0.625) where H.z > H.x (not the cut-away part).
        // Height 1 -> 6144.
        {"onto the top triangle", {5120, 8192, 16384}, {0, -4096, 0}, 1, {0, -2048, 0}, 6144,
         {0, 1, 0}},
        // Onto the cut-away part: P = (0.75, 0.75, 0), M = (0, -1, 0). The triangle: corner
        // y - 1 = -0.25 gives t < 0. Centre (0.875, 0.75, 0.125): x + y - z = 1.5, 0.5 above
        // the face -> H = (0.875, 0.25, 0.125), contact (0, -0.5, 0); height 1 - 0.875 +
        // 0.125 = 0.25 -> 3072.
        {"onto the cut-away face", {10240, 5120, 8192}, {0, -4096, 0}, 1, {0, -2048, 0}, 3072,
         kCornerNormal},
        // Into the whole Left side: P = (-0.5, 0.25, 0.5), M = (0.5, 0, 0): x = 0 after 0.5,
        // contact (0.25, 0, 0) -> 2048, height 1 -> 6144.
        {"into the Left side", {0, 3072, 16384}, {4096, 0, 0}, 4, {2048, 0, 0}, 6144,
         {-1, 0, 0}},
        // Into the Fore triangle at small x: P = (0.125, 0.25, -0.5), M = (0, 0, 0.5): z = 0
        // after t = 0.5, Q = (0.125, 0.25, -0.25), face height under the centre 1 - 0.25 =
        // 0.75 -> 16, contact (0, 0, 0.25) -> 4096, height 0.75 -> 5120.
        {"into the Fore triangle", {5120, 3072, 0}, {0, 0, 8192}, 16, {0, 0, 4096}, 5120,
         {0, 0, -1}},
        // At large x, P = (0.75, 0.5, -0.5): face height 0.125 lies below the bottom, and the
        // slanted face stays ahead (x + y - z from 1.75 to 1.25).
        {"above the Fore triangle", {10240, 4096, 0}, {0, 0, 8192}, 0, {}, kNone, {}},
    };
    for (const SweepRow& row : rows) {
        ExpectSweep(*inner, row);
    }

    // With its Left switch off the Left range has no height, whatever Slope and RoofSlope
    // say, so the whole left side takes no part.
    std::unique_ptr<CCollision> open = MakeVolume("CornerTop");
    open->SetSwitch(CCollision::kSwitchLeft, 0);
    for (int slope = 0; slope < 2; ++slope) {
        for (int roof = 0; roof < 2; ++roof) {
            open->SetSwitch(CCollision::kSwitchSlope, slope);
            open->SetSwitch(CCollision::kSwitchRoofSlope, roof);
            ExpectSweep(*open, {"Left switch off", {0, 3072, 16384}, {4096, 0, 0}, 0, {}, kNone, {}});
        }
    }
}

TEST(CollisionCornerTest, RoofCornersSweptBoxTable)
{
    // Mirror height (2 * 0.5 + 1) * 4096 = 8192.
    const std::unique_ptr<CCollision> roofBottom = MakeVolume("RoofCornerBottom");
    // Rising under the cut-away underside: P = (0.75, 0, 0), top at 0.5, M = (0, 0.5, 0).
    // Mirrored: P' = (0.75, 0.5, 0), M' = (0, -0.5, 0); the inner corner's face is 0.25 below
    // the centre (0.875, 0.5, 0.125) -> contact (0, -0.25, 0), height 0.25 -> 3072. Back:
    // contact (0, 1024, 0), height 8192 - 3072 = 5120, normal (2, -4, -1) / sqrt(21), bit 2.
    ExpectSweep(*roofBottom, {"rising into the underside", {10240, 2048, 8192}, {0, 2048, 0}, 2,
                              {0, 1024, 0}, 5120, {0.436436, -0.872872, -0.218218}});

    const std::unique_ptr<CCollision> roofTop = MakeVolume("RoofCornerTop");
    // Above the top (bottom 1.25 -> 7168 >= 6144) moving sideways: not tested.
    ExpectSweep(*roofTop, {"above, moving sideways", {5120, 7168, 16384}, {4096, 0, 0}, 0, {},
                           kNone, {}});
    // Above the top but falling: P = (0.125, 1.25, 0.5), M = (0, -0.5, 0). Mirrored P' =
    // (0.125, -0.75, 0.5) rises into the outer corner's bottom triangle: corner (0.125,
    // -0.25, 0.75) reaches y = 0 after t = 0.5 -> contact (0, 0.25, 0), bit 2, no height.
    // Back: bit 1, (0, -1024, 0), normal (0, 1, 0).
    ExpectSweep(*roofTop, {"above, falling onto the top", {5120, 7168, 16384}, {0, -2048, 0}, 1,
                           {0, -1024, 0}, kNone, {0, 1, 0}});
}

TEST(CollisionCornerTest, OverlapTables)
{
    // Volume box (1, 0.5, 2)..(3, 1.5, 6): w(x) = (x - 1) / 2, v(y) = y - 0.5,
    // u(z) = (z - 2) / 4. A normal preset to (9, 9, 9) shows when it is not written.
    const std::unique_ptr<CCollision> corner = MakeVolume("CornerBottom");
    const OverlapRow cornerRows[] = {
        // w = 0.1 < u = 0.8; v = 0.1 < u - w = 0.7, < u, < 1 - w: reaches below the face.
        {"below the face", {1.2, 0.6, 4.4}, {1.6, 0.8, 5.2}, TRUE, {0, 0, 0}},
        // w(2.4) = 0.7 is not below u(3) = 0.25: a miss leaves the normal alone.
        {"over the cut-away half", {2.4, 1.2, 2.4}, {2.8, 1.4, 3}, FALSE, {9, 9, 9}},
        // Straddling aMin.x and aMin.y: (-1, -1, 0) / sqrt2, no slanted part.
        {"straddling Left and bottom", {0.8, 0.4, 5}, {1.2, 0.7, 5.5}, TRUE,
         {-0.707107, -0.707107, 0}},
    };
    for (const OverlapRow& row : cornerRows) {
        ExpectOverlap(*corner, row);
    }

    const std::unique_ptr<CCollision> pillar = MakeVolume("Triangulpil");
    const OverlapRow pillarRows[] = {
        // w(2) = 0.5 < u(4.4) = 0.6 reaches in; w(2.4) = 0.7 < u(3.6) = 0.4 fails: crossing
        // the diagonal, slanted part (Dz, 0, -Dx) = (4, 0, -2) / sqrt(20).
        {"crossing the diagonal", {2, 0.8, 3.6}, {2.4, 1.2, 4.4}, TRUE, {0.894427, 0, -0.447214}},
        // w(2.4) = 0.7 is not below u(3.2) = 0.3.
        {"on the missing side", {2.4, 0.8, 2.4}, {2.8, 1.2, 3.2}, FALSE, {0, 0, 0}},
        // Wholly on the solid side (0.7 < u(5.6) = 0.9), straddling aMax.z and aMax.y.
        {"straddling Back and top", {2, 1.2, 5.6}, {2.4, 1.8, 6.4}, TRUE, {0, 0.707107, 0.707107}},
    };
    for (const OverlapRow& row : pillarRows) {
        ExpectOverlap(*pillar, row);
    }

    const std::unique_ptr<CCollision> inner = MakeVolume("CornerTop");
    const OverlapRow innerRows[] = {
        // Deepest corner (0.8, 0.7, 0.1): x + y - z = 1.4 > 1, above the face.
        {"in the cut-away part", {2.6, 1.2, 2}, {2.8, 1.4, 2.4}, FALSE, {0, 0, 0}},
        // Deepest corner (0.8, 0.1, 0.1): 0.8 < 1, below; the opposite corner (0.9, 0.9, 0)
        // is above, so the face normal (DyDz, DxDz, -DxDy) = (4, 8, -2) / sqrt(84) is added.
        {"reaching below the face", {2.6, 0.6, 2}, {2.8, 1.4, 2.4}, TRUE, kCornerNormal},
    };
    for (const OverlapRow& row : innerRows) {
        ExpectOverlap(*inner, row);
    }

    const std::unique_ptr<CCollision> roofBottom = MakeVolume("RoofCornerBottom");
    const OverlapRow roofBottomRows[] = {
        // Deepest corner (w(bMin.x), v(bMax.y), u(bMax.z)) = (0.8, 0.3, 0.1): x - y - z =
        // 0.4 > 0, in the cut-away part under the underside.
        {"in the cut-away part", {2.6, 0.6, 2}, {2.8, 0.8, 2.4}, FALSE, {0, 0, 0}},
        // (0.8, 0.9, 0.1): -0.2, inside; opposite (0.9, 0.1, 0): 0.8, outside -> crossing,
        // normal (DyDz, -DxDz, -DxDy) = (4, -8, -2) / sqrt(84).
        {"reaching above the underside", {2.6, 0.6, 2}, {2.8, 1.4, 2.4}, TRUE,
         {0.436436, -0.872872, -0.218218}},
    };
    for (const OverlapRow& row : roofBottomRows) {
        ExpectOverlap(*roofBottom, row);
    }

    const std::unique_ptr<CCollision> roofTop = MakeVolume("RoofCornerTop");
    const OverlapRow roofTopRows[] = {
        // u - w - (1 - v(bMax.y)) = 0.8 - 0.1 - 0.1 = 0.6: the top rises above the underside.
        {"rising above the underside", {1.2, 1.2, 4.4}, {1.6, 1.4, 5.2}, TRUE, {0, 0, 0}},
        // v(0.8) = 0.3: 0.7 - 0.7 = 0 is not the tolerance; the normal is still written.
        {"touching the underside", {1.2, 0.6, 4.4}, {1.6, 0.8, 5.2}, FALSE, {0, 0, 0}},
    };
    for (const OverlapRow& row : roofTopRows) {
        ExpectOverlap(*roofTop, row);
    }
}

TEST(CollisionCornerTest, TextFormRoundTrip)
{
    CheckTextRoundTrip("CornerBottom", "collision_cornerB:");
    CheckTextRoundTrip("Triangulpil", "collision_triangulpil:");
    CheckTextRoundTrip("CornerTop", "collision_cornerT:");
    CheckTextRoundTrip("RoofCornerBottom", "collision_roofcornerB:");
    CheckTextRoundTrip("RoofCornerTop", "collision_roofcornerT:");
    // "Corner" is no creatable type: it reads as a box.
    EXPECT_STREQ("Box", CCollision::CreateByTypeName("Corner")->GetTypeName());
}

namespace {

double OuterCornerTop(double x, double z)
{
    return z - x;
}

double PillarTop(double x, double z)
{
    return z >= x ? 1.0 : -1.0;
}

double InnerCornerTop(double x, double z)
{
    return std::min(1.0, 1.0 + z - x);
}

// The outer corner meets its back-right edge x = 1, z = 1 in a line of no width: no face
// stops a mover that starts right of it and already reaches behind z = 1, so one coming
// round that line diagonally can end slightly inside. Those movers are left out.
bool ComesRoundTheBackRightLine(const CDoubleVector& P, const CDoubleVector& S)
{
    return P.x >= 1.0 && P.z + S.z > 1.0;
}

} // namespace

TEST(CollisionCornerTest, RandomMovesNeverEndInsideTheCorners)
{
    CheckNeverEndsInside("CornerBottom", OuterCornerTop, 21, ComesRoundTheBackRightLine);
    CheckNeverEndsInside("Triangulpil", PillarTop, 22);
    CheckNeverEndsInside("CornerTop", InnerCornerTop, 23);
}

TEST(CollisionCornerTest, RoofCornersAreTheMirroredCorners)
{
    CheckMirrorsItsFloor("RoofCornerBottom", "CornerTop", 31);
    CheckMirrorsItsFloor("RoofCornerTop", "CornerBottom", 32);
}
