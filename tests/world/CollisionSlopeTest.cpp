// Swept-box, overlap and text-form tests of the ramp and the sloping ceiling.
//
// Every table uses one volume: offset (1, 0.5, 2) and size (2, 1, 4) world units, so in
// collision units off = (4096, 2048, 8192) and sz = (8192, 4096, 16384); a point at unit
// coordinates (ux, uy, uz) sits at (4096 + 8192 ux, 2048 + 4096 uy, 8192 + 16384 uz). The
// mover is (2048, 2048, 4096), S = (0.25, 0.5, 0.25) in the unit box. A slanted face's
// normal (0, 1, -1) becomes (0, 1/4096, -1/16384) ~ (0, 4, -1) / sqrt(17)
// = (0, 0.970143, -0.242536) in the volume's units.

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "tests/support/CollisionTestSupport.h"
#include "world/CCollisionRoofSlope.h"
#include "world/CCollisionSlope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

using namespace collision_test;

namespace {

const CDoubleVector kSlopeNormal(0.0, 0.970143, -0.242536);

} // namespace

TEST(CollisionSlopeTest, SweptBoxTable)
{
    const std::unique_ptr<CCollision> slope = MakeVolume("Slope");
    const SweepRow rows[] = {
        // Walking up: P = (0.25, 0, -0.5), M = (0, 0, 1). Bottom centre (0.375, 0, -0.375)
        // meets y = z at z = 0 after 0.375 of the move. The Fore edge wants the bottom in
        // y [-0.5, -0.125]; 0 is above it. Q.z + S.z/2 = -0.125 + 0.125 = 0 -> top 2048.
        {"walk up onto the face", {6144, 2048, 0}, {0, 0, 16384}, 1, {0, 0, 6144}, 2048,
         kSlopeNormal},
        // Bottom half the depth below the edge: P.y = -0.25 (1024). The face hit would be at
        // y = -0.25 < -S.z/2 (outside the accepting box); the Fore edge: t = 0.25/1, Q.y =
        // -0.25 inside [-0.5, -0.125] -> 16, contact (0, 0, 0.25) = 4096; outTop 0 -> 2048.
        {"stopped by the Fore edge", {6144, 1024, 0}, {0, 0, 16384}, 16, {0, 0, 4096}, 2048,
         {0, 0, -1}},
        // Grazing the edge: P.y = -0.125 = -S.z/2 (1536) sits on the edge of the Fore
        // rectangle with no downward move, so the edge refuses; the centre meets y = z at
        // z = -0.125 (inside the box by the tolerance): contact 0.25 -> 4096, top 0 -> 2048.
        {"grazing the Fore edge runs onto the face", {6144, 1536, 0}, {0, 0, 16384}, 1,
         {0, 0, 4096}, 2048, kSlopeNormal},
        // Falling diagonally: P = (0.25, 1, 0.25), M = (0.25, -1, 0.25). Centre (0.375, 1,
        // 0.375): distance to y = z is 0.625/sqrt2, closing speed 1.25/sqrt2 -> r = 0.5;
        // contact (0.125, -0.5, 0.125) -> (1024, -2048, 2048); Q.z + 0.125 = 0.5 -> 4096.
        // The Left sweep: t = -(0.25 + 0.25)/0.25 < 0, no hit.
        {"falling diagonally onto the face", {6144, 6144, 12288}, {2048, -4096, 4096}, 1,
         {1024, -2048, 2048}, 4096, kSlopeNormal},
        // Behind the top edge: P = (0.25, 1.5, 0.9375), M = (0, -1, 0). The centre z 1.0625
        // meets y = z at y = 1.0625 > 1 (refused); the landing: corner (0.25, 0.5, 0.9375)
        // in x [-0.25, 1], z [0.875, 1] after t = 0.5 -> (0, -2048, 0), normal (0, 1, 0);
        // top = clamp(1.0625) = 1 -> 2048 + 4096.
        {"landing behind the top edge", {6144, 8192, 23552}, {0, -4096, 0}, 1, {0, -2048, 0},
         6144, {0, 1, 0}},
        // From behind: P = (0.25, 0.25, 1.25), M = (0, 0, -0.5): Back plane after t = 0.5,
        // (x, y) = (0.25, 0.25) inside; contact (0, 0, -0.25) -> -4096; top 1 -> 6144.
        {"into the Back face", {6144, 3072, 28672}, {0, 0, -8192}, 32, {0, 0, -4096}, 6144,
         {0, 0, 1}},
        // From below: P = (0.25, -1, 0.5), M = (0, 1, 0): the top (y = -0.5) reaches y = 0
        // after t = 0.5 -> (0, 2048, 0); the Bottom test leaves the height unwritten.
        {"rising into the bottom", {6144, -2048, 16384}, {0, 4096, 0}, 2, {0, 2048, 0}, kNone,
         {0, -1, 0}},
        // From the right: P = (1.25, 0.25, 0.5), M = (-0.5, 0, 0): x = 1 after t = 0.5,
        // Q = (1, 0.25, 0.5); height under the centre 0.5 + 0.125 = 0.625 > Q.y ->
        // 8, contact (-0.25, 0, 0) -> -2048, top 2048 + 0.625 * 4096 = 4608.
        {"into the Right side below the face", {14336, 3072, 16384}, {-4096, 0, 0}, 8,
         {-2048, 0, 0}, 4608, {1, 0, 0}},
        // The same from the left: P = (-0.5, 0.25, 0.5), M = (0.5, 0, 0): x = 0 after 0.5.
        {"into the Left side below the face", {0, 3072, 16384}, {4096, 0, 0}, 4, {2048, 0, 0},
         4608, {-1, 0, 0}},
        // Sliding along the face: P = (0.25, 0.25, 0.125) has its centre on y = z and moves
        // along it (0, 0.25, 0.25): the plane test needs a move against the normal.
        {"sliding along the face", {6144, 3072, 10240}, {0, 1024, 4096}, 0, {}, kNone, {}},
        // Starting inside: P = (0.25, 0.25, 0.75) lies under the face; moving +z it is behind
        // the plane at both ends and already past the Fore edge.
        {"starting inside", {6144, 3072, 20480}, {0, 0, 2048}, 0, {}, kNone, {}},
        // A zero move takes part in no test.
        {"zero move on the face", {6144, 2048, 6144}, {0, 0, 0}, 0, {}, kNone, {}},
    };
    for (const SweepRow& row : rows) {
        ExpectSweep(*slope, row);
    }
}

TEST(CollisionSlopeTest, SideWithItsSwitchOffStopsOnlyAStraddlingMover)
{
    // Right off, Slope on: the Right range is the line at the top height, so the side
    // takes part, but only for a mover that straddles the face height under its centre.
    // P = (1.25, y, 0.5), M = (-0.5, 0, 0): Q = (1, y, 0.5), h = 0.625.
    std::unique_ptr<CCollision> slope = MakeVolume("Slope");
    slope->SetSwitch(CCollision::kSwitchRight, 0);
    // y = 0.25 (3072): 0.25 < 0.625 <= 0.25 + 0.5 -> stopped.
    ExpectSweep(*slope, {"straddling", {14336, 3072, 16384}, {-4096, 0, 0}, 8, {-2048, 0, 0},
                         4608, {1, 0, 0}});
    // y = 0 (2048): its top 0.5 stays below 0.625 -> passes.
    ExpectSweep(*slope, {"wholly below", {14336, 2048, 16384}, {-4096, 0, 0}, 0, {}, kNone, {}});
    // With the switch on the side is whole and stops it too.
    slope->SetSwitch(CCollision::kSwitchRight, 1);
    ExpectSweep(*slope, {"switch on", {14336, 2048, 16384}, {-4096, 0, 0}, 8, {-2048, 0, 0},
                         4608, {1, 0, 0}});
}

TEST(CollisionSlopeTest, CollisionSwitchForceAndFlatVolumes)
{
    std::unique_ptr<CCollision> slope = MakeVolume("Slope");
    slope->SetSwitch(CCollision::kSwitchCollision, 0);
    CDoubleVector allowed;
    CDoubleVector normal;
    double top = -1.0;
    const CDoubleVector position(6144, 2048, 0);
    const CDoubleVector move(0, 0, 16384);
    EXPECT_EQ(0, slope->Collide(position, kMover, move, allowed, normal, &top, 0));
    EXPECT_EQ(-1.0, top);  // the test did not run
    EXPECT_EQ(1, slope->Collide(position, kMover, move, allowed, normal, &top, 1));
    EXPECT_NEAR(2048.0, top, 0.01);

    // A volume of no depth has no solid: no hit and no garbage height.
    slope->SetSizeVector(CDoubleVector(2.0, 1.0, 0.0));
    EXPECT_EQ(0, slope->Collide(position, kMover, move, allowed, normal, &top, 1));
    EXPECT_EQ(kNone, top);
}

TEST(CollisionSlopeTest, RoofSlopeSweptBoxTable)
{
    // The ceiling 1 - z <= y <= 1, tested on the slope mirrored about the mid-height
    // y = 0.5 + 0.5 = 1 world, i.e. mirror height (2 * 0.5 + 1) * 4096 = 8192.
    const std::unique_ptr<CCollision> roof = MakeVolume("RoofSlope");
    const SweepRow rows[] = {
        // Rising: P = (0.25, -0.5, 0.375), top at 0, M = (0, 1, 0). Under the centre z 0.5
        // the underside is y = 0.5: contact (0, 0.5, 0) -> 2048; height 2048 + 0.5 * 4096
        // = 4096; normal (0, -1, -1) / sz ~ (0, -4, -1); bit 2 (the slope's 1 mirrored).
        {"rising into the underside", {6144, 0, 14336}, {0, 4096, 0}, 2, {0, 2048, 0}, 4096,
         {0, -0.970143, -0.242536}},
        // From behind: P = (0.25, 0.25, 1.25), M = (0, 0, -0.5): contact (0, 0, -0.25);
        // the slope's height 1 (6144) mirrored: 8192 - 6144 = 2048.
        {"into the Back face", {6144, 3072, 28672}, {0, 0, -8192}, 32, {0, 0, -4096}, 2048,
         {0, 0, 1}},
        // Falling onto the flat top from above: the bottom (y 1.25, 7168) is not below the
        // top (6144), so the test does not run.
        {"falling onto the flat top", {6144, 7168, 16384}, {0, -4096, 0}, 0, {}, kNone, {}},
        // Bottom exactly at the top height: not below it either.
        {"resting on the top", {6144, 6144, 16384}, {0, -4096, 0}, 0, {}, kNone, {}},
    };
    for (const SweepRow& row : rows) {
        ExpectSweep(*roof, row);
    }
}

TEST(CollisionSlopeTest, OverlapTables)
{
    // Volume box (1, 0.5, 2)..(3, 1.5, 6): u(z) = (z - 2) / 4, v(y) = y - 0.5.
    const std::unique_ptr<CCollision> slope = MakeVolume("Slope");
    const OverlapRow slopeRows[] = {
        // v(1.2) = 0.7 is not below u(3) = 0.25: wholly above the face.
        {"above the face", {1.5, 1.2, 2.4}, {2, 1.4, 3}, FALSE, {0, 0, 0}},
        // v(0.6) = 0.1 < u(5) = 0.75 reaches in; v(1.4) = 0.9 < u(4) = 0.5 fails, so the box
        // crosses the face: slanted part (0, 4, -1) / sqrt(17) alone.
        {"crossing the face", {1.5, 0.6, 4}, {2, 1.4, 5}, TRUE, {0, 0.970143, -0.242536}},
        // v(0.8) = 0.3 < u(5) = 0.75: wholly under the face, no slanted part.
        {"wholly under the face", {1.5, 0.6, 5}, {2, 0.8, 5.5}, TRUE, {0, 0, 0}},
        // Straddling aMin.z (-1 on z) and aMin.y (-1 on y), crossing the face:
        // (0, -1, -1) + (0, 0.970143, -0.242536) = (0, -0.029857, -1.242536), length
        // 1.242894 -> (0, -0.024022, -0.999711).
        {"straddling the Fore bottom", {1.5, 0.2, 1.5}, {2, 0.7, 2.5}, TRUE,
         {0, -0.024022, -0.999711}},
    };
    for (const OverlapRow& row : slopeRows) {
        ExpectOverlap(*slope, row);
    }

    const std::unique_ptr<CCollision> roof = MakeVolume("RoofSlope");
    const OverlapRow roofRows[] = {
        // v(0.8) = 0.3 is not above 1 - u(3) = 0.75: wholly under the underside.
        {"under the underside", {1.5, 0.6, 2.4}, {2, 0.8, 3}, FALSE, {0, 0, 0}},
        // v(1.4) = 0.9 > 1 - u(5) = 0.25 reaches in; v(1.0) = 0.5 > 1 - u(4) = 0.5 fails
        // (strict): crossing, slanted part (0, -4, -1) / sqrt(17).
        {"crossing the underside", {1.5, 1.0, 4}, {2, 1.4, 5}, TRUE, {0, -0.970143, -0.242536}},
    };
    for (const OverlapRow& row : roofRows) {
        ExpectOverlap(*roof, row);
    }
}

TEST(CollisionSlopeTest, OverlapHonoursTheCollisionSwitch)
{
    std::unique_ptr<CCollision> slope = MakeVolume("Slope");
    slope->SetSwitch(CCollision::kSwitchCollision, 0);
    const CDoubleVector bMin(1.5, 0.6, 4);
    const CDoubleVector bMax(2, 1.4, 5);
    const int off = 0;
    const int on = 1;
    EXPECT_FALSE(slope->Overlap(kOffset, kOffset + kSize, bMin, bMax, &off, nullptr));
    EXPECT_FALSE(slope->Overlap(kOffset, kOffset + kSize, bMin, bMax, nullptr, nullptr));
    EXPECT_TRUE(slope->Overlap(kOffset, kOffset + kSize, bMin, bMax, &on, nullptr));
}

TEST(CollisionSlopeTest, TextFormRoundTrip)
{
    CheckTextRoundTrip("Slope", "collision_slope:");
    CheckTextRoundTrip("RoofSlope", "collision_roofslope:");
}

namespace {

double SlopeTop(double x, double z)
{
    (void)x;
    return z;
}

} // namespace

TEST(CollisionSlopeTest, RandomMovesNeverEndInsideTheRamp)
{
    CheckNeverEndsInside("Slope", SlopeTop, 7);
}

TEST(CollisionSlopeTest, RoofSlopeIsTheMirroredSlope)
{
    CheckMirrorsItsFloor("RoofSlope", "Slope", 11);
}
