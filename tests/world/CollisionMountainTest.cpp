// Swept-box, overlap and text-form tests of the mountain and the roof mountain.
//
// Every table uses one volume: offset (1, 0.5, 2) and size (2, 1, 4) world units, so in
// collision units off = (4096, 2048, 8192) and sz = (8192, 4096, 16384); a point at unit
// coordinates (ux, uy, uz) sits at (4096 + 8192 ux, 2048 + 4096 uy, 8192 + 16384 uz). The
// mover is (2048, 2048, 4096), S = (0.25, 0.5, 0.25) in the unit box. Unit-frame normals
// become volume normals by dividing by sz: (0, 1, -1) -> (0, 4, -1) / sqrt(17)
// = (0, 0.970143, -0.242536); (1, 1, 0) -> (1, 2, 0) / sqrt(5) = (0.447214, 0.894427, 0).

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "tests/support/CollisionTestSupport.h"
#include "world/CCollisionMountain.h"
#include "world/CCollisionRoofMountain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

using namespace collision_test;

TEST(CollisionMountainTest, SweptBoxTable)
{
    const std::unique_ptr<CCollision> mountain = MakeVolume("Mountain");
    const SweepRow rows[] = {
        // +z at small x: P = (0.125, 0.25, -0.5), M = (0, 0, 1). The Fore edge wants the
        // bottom in [-0.5, -0.125] (0.25 is not). Centre (0.25, 0.25, -0.375) meets y = z at
        // z = 0.25: contact (0, 0, 0.625) -> 10240; centre x + z = 0.5 < 1, so this face is
        // the top there; height c.z = 0.25 -> 3072.
        {"+z onto the face y = z", {5120, 3072, 0}, {0, 0, 16384}, 1, {0, 0, 10240}, 3072,
         {0, 0.970143, -0.242536}},
        // -x at large x: P = (1.25, 0.125, 0.5), M = (-1, 0, 0). The Right edge line wants
        // the bottom in [-0.5, 0] (0.125 is not). Centre (1.375, 0.125, 0.625): x + y = 1.5,
        // closing 1 -> H = (0.875, 0.125, 0.625), 1 - x - z < 0 (this face is the top);
        // contact (-0.5, 0, 0) -> -4096, height 1 - 0.875 = 0.125 -> 2560.
        {"-x onto the face y = 1 - x", {14336, 2560, 16384}, {-8192, 0, 0}, 1, {-4096, 0, 0},
         2560, {0.447214, 0.894427, 0}},
        // -x low: P = (1.25, -0.25, 0.5): x = 1 after t = 0.25, (z, y) = (0.5, -0.25) inside
        // z [-0.25, 1], y [-0.5, 0] -> 8, contact (-0.25, 0, 0) -> -2048, height 0 -> 2048.
        // The centre (1.375, -0.25, 0.625) meets the face y = 1 - x at x = 1.25, beyond the
        // accepting box (x < 1.125).
        {"-x into the Right bottom edge", {14336, 1024, 16384}, {-8192, 0, 0}, 8,
         {-2048, 0, 0}, 2048, {1, 0, 0}},
        // The Fore edge: P = (0.125, -0.25, -0.5), M = (0, 0, 1): t = 0.25, Q.y = -0.25 in
        // [-0.5, -0.125] -> 16, contact (0, 0, 0.25) -> 4096, height 0 -> 2048; the face hit
        // at y = -0.25 lies below -S.z/2.
        {"+z into the Fore edge", {5120, 1024, 0}, {0, 0, 16384}, 16, {0, 0, 4096}, 2048,
         {0, 0, -1}},
        // Onto the apex region: P = (-0.1875, 1.5, 0.9375), M = (0, -1, 0). Centre (-0.0625,
        // 1.5, 1.0625): both faces are met above y = 1 (refused). The top-edge landing of the
        // y = z face: corner (-0.1875, 0.5, 0.9375) in x [-0.25, 1], z [0.875, 1] after
        // t = 0.5, centre x + z = 1.0 < 1 + eps -> (0, -2048, 0), normal (0, 1, 0), height
        // clamp(1.0625) = 1 -> 6144. The apex landing ties at 0.5 and is not taken.
        {"onto the apex", {2560, 8192, 23552}, {0, -4096, 0}, 1, {0, -2048, 0}, 6144, {0, 1, 0}},
        // From behind at small x: as the outer corner's Back triangle, height 0.875 -> 5632.
        {"into the Back triangle", {5120, 3072, 28672}, {0, 0, -8192}, 32, {0, 0, -4096}, 5632,
         {0, 0, 1}},
        // From below: the whole bottom square.
        {"rising into the bottom", {10240, -2048, 8192}, {0, 4096, 0}, 2, {0, 2048, 0}, kNone,
         {0, -1, 0}},
        {"zero move", {5120, 3072, 16384}, {0, 0, 0}, 0, {}, kNone, {}},
    };
    for (const SweepRow& row : rows) {
        ExpectSweep(*mountain, row);
    }

    // Rising under the roof mountain: P = (0.125, -0.5, 0.375), top at 0, M = (0, 1, 0).
    // Mirrored about 8192: P' = (0.125, 1, 0.375) falls onto y = z at 0.5 (centre x + z =
    // 0.75 < 1): contact (0, -0.5, 0), height 0.5 -> 4096. Back: (0, 2048, 0), height
    // 8192 - 4096 = 4096, bit 2, normal (0, -4, -1) / sqrt(17).
    const std::unique_ptr<CCollision> roof = MakeVolume("RoofMountain");
    ExpectSweep(*roof, {"rising into the underside", {5120, 0, 14336}, {0, 4096, 0}, 2,
                        {0, 2048, 0}, 4096, {0, -0.970143, -0.242536}});
}

TEST(CollisionMountainTest, ApexLandingOfTheSecondFace)
{
    // The landing on the apex is the fallback of the face y = 1 - x: a centre left of
    // x = 0 meets that face above y = 1 (refused) and lands on the apex square instead.
    // Unit frame: P = (-0.1875, 1.5, 0.9375), S = (0.25, 0.5, 0.25), M = (0, -1, 0).
    CDoubleVector contact;
    CDoubleVector normal;
    ASSERT_TRUE(CCollisionMountain::SweepMountainSurface(CDoubleVector(-0.1875, 1.5, 0.9375),
                                                         CDoubleVector(0.25, 0.5, 0.25),
                                                         CDoubleVector(0, -1, 0), &contact,
                                                         &normal));
    EXPECT_NEAR(0.0, contact.x, 1e-9);
    EXPECT_NEAR(-0.5, contact.y, 1e-9);
    EXPECT_NEAR(0.0, contact.z, 1e-9);
    EXPECT_EQ(0.0, normal.x);
    EXPECT_EQ(1.0, normal.y);
    // Centre x 0.1875 instead: x + y = 1.6875 closes at 1 per unit, so the face is met
    // 0.6875 down at (0.1875, 0.8125, 1.0625), where 1 - x - z < 0: the face, not the apex.
    ASSERT_TRUE(CCollisionMountain::SweepMountainSurface(CDoubleVector(0.0625, 1.5, 0.9375),
                                                         CDoubleVector(0.25, 0.5, 0.25),
                                                         CDoubleVector(0, -1, 0), &contact,
                                                         &normal));
    EXPECT_NEAR(-0.6875, contact.y, 1e-6);
    EXPECT_NEAR(0.707107, normal.x, 1e-6);
    EXPECT_NEAR(0.707107, normal.y, 1e-6);
}

TEST(CollisionMountainTest, OverlapTable)
{
    // Volume box (1, 0.5, 2)..(3, 1.5, 6): w(x) = (x - 1) / 2, v(y) = y - 0.5,
    // u(z) = (z - 2) / 4.
    const std::unique_ptr<CCollision> mountain = MakeVolume("Mountain");
    const OverlapRow rows[] = {
        // v(0.6) = 0.1 < u(3.6) = 0.4 and < 1 - w(1.2) = 0.9: overlaps. Centre u + w = 0.3 +
        // 0.2 < 1: the face y = z is the top there; v(1.2) = 0.7 < u(2.8) = 0.2 fails, so the
        // box crosses it: (0, 4, -1) / sqrt(17).
        {"crossing y = z", {1.2, 0.6, 2.8}, {1.6, 1.2, 3.6}, TRUE, {0, 0.970143, -0.242536}},
        // v = 0.1 < u(5.6) = 0.9 and < 1 - w(2.6) = 0.2. Centre u + w = 1.7: the face
        // y = 1 - x; v(0.9) = 0.4 < 1 - w(2.8) = 0.1 fails, so it crosses that face alone
        // (0.4 < u(5.2) = 0.8 keeps it wholly under y = z): (Dy, Dx, 0) = (1, 2, 0) / sqrt5.
        {"crossing only y = 1 - x", {2.6, 0.6, 5.2}, {2.8, 0.9, 5.6}, TRUE,
         {0.447214, 0.894427, 0}},
        // v(0.9) = 0.4 is not below 1 - w(2.6) = 0.2: above the face y = 1 - x.
        {"above y = 1 - x", {2.6, 0.9, 5.2}, {2.8, 1.2, 5.6}, FALSE, {0, 0, 0}},
    };
    for (const OverlapRow& row : rows) {
        ExpectOverlap(*mountain, row);
    }

    // The roof mirrors the box's heights about 0.5 + 1.5 = 2: y 0.8..1.4 becomes 0.6..1.2,
    // the first row above, and the normal's y comes back negated.
    const std::unique_ptr<CCollision> roof = MakeVolume("RoofMountain");
    ExpectOverlap(*roof, {"crossing the underside", {1.2, 0.8, 2.8}, {1.6, 1.4, 3.6}, TRUE,
                          {0, -0.970143, -0.242536}});
}

TEST(CollisionMountainTest, TextFormRoundTrip)
{
    CheckTextRoundTrip("Mountain", "collision_mountain:");
    CheckTextRoundTrip("RoofMountain", "collision_roofmountain:");
}

namespace {

double MountainTop(double x, double z)
{
    return std::min(z, 1.0 - x);
}

} // namespace

TEST(CollisionMountainTest, RandomMovesNeverEndInsideTheMountain)
{
    CheckNeverEndsInside("Mountain", MountainTop, 41);
}

TEST(CollisionMountainTest, RoofMountainIsTheMirroredMountain)
{
    CheckMirrorsItsFloor("RoofMountain", "Mountain", 51);
}
