// Swept-box, overlap and text-form tests of the mountain and the roof mountain.
//
// Every table uses one volume: offset (1, 0.5, 2) and size (2, 1, 4) world units, so in
// collision units off = (4096, 2048, 8192) and sz = (8192, 4096, 16384); a point at unit
// coordinates (ux, uy, uz) sits at (4096 + 8192 ux, 2048 + 4096 uy, 8192 + 16384 uz). The
// mover is (2048, 2048, 4096), S = (0.25, 0.5, 0.25) in the unit box. Unit-frame normals
// become volume normals by dividing by sz: (0, 1, -1) -> (0, 4, -1) / sqrt(17)
// = (0, 0.970143, -0.242536); (1, 1, 0) -> (1, 2, 0) / sqrt(5) = (0.447214, 0.894427, 0).

#include "engine/DataLine.h"
#include "engine/MathUtil.h"
#include "world/CCollisionMountain.h"
#include "world/CCollisionRoofMountain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr double kNone = CCollision::kNoDistance;
const CDoubleVector kOffset(1.0, 0.5, 2.0);
const CDoubleVector kSize(2.0, 1.0, 4.0);
const CDoubleVector kMover(2048.0, 2048.0, 4096.0);

std::unique_ptr<CCollision> MakeVolume(const char* type)
{
    std::unique_ptr<CCollision> volume = CCollision::CreateByTypeName(type);
    volume->SetOffset(kOffset);
    volume->SetSizeVector(kSize);
    return volume;
}

struct SweepRow {
    const char* what;
    CDoubleVector position;
    CDoubleVector move;
    BYTE bits;
    CDoubleVector allowed;
    double top;
    CDoubleVector normal;
};

void ExpectSweep(const CCollision& volume, const SweepRow& row)
{
    SCOPED_TRACE(row.what);
    CDoubleVector allowed(-1.0, -1.0, -1.0);
    CDoubleVector normal(-1.0, -1.0, -1.0);
    double top = -1.0;
    const BYTE bits = volume.Collide(row.position, kMover, row.move, allowed, normal, &top, 0);
    EXPECT_EQ(row.bits, bits);
    if (row.top == kNone) {
        EXPECT_EQ(kNone, top);
    } else {
        EXPECT_NEAR(row.top, top, 0.01);
    }
    if (row.bits == 0) {
        return;
    }
    EXPECT_NEAR(row.allowed.x, allowed.x, 0.01);
    EXPECT_NEAR(row.allowed.y, allowed.y, 0.01);
    EXPECT_NEAR(row.allowed.z, allowed.z, 0.01);
    EXPECT_NEAR(row.normal.x, normal.x, 1e-5);
    EXPECT_NEAR(row.normal.y, normal.y, 1e-5);
    EXPECT_NEAR(row.normal.z, normal.z, 1e-5);
}

} // namespace

namespace {

struct OverlapRow {
    const char* what;
    CDoubleVector boxMin;
    CDoubleVector boxMax;
    BOOL overlaps;
    CDoubleVector normal;
};

void ExpectOverlap(const CCollision& volume, const OverlapRow& row)
{
    SCOPED_TRACE(row.what);
    const CDoubleVector aMin = kOffset;
    const CDoubleVector aMax = kOffset + kSize;
    CDoubleVector normal(9, 9, 9);
    const int force = 0;
    EXPECT_EQ(row.overlaps, volume.Overlap(aMin, aMax, row.boxMin, row.boxMax, &force, &normal));
    EXPECT_NEAR(row.normal.x, normal.x, 1e-5);
    EXPECT_NEAR(row.normal.y, normal.y, 1e-5);
    EXPECT_NEAR(row.normal.z, normal.z, 1e-5);
}

} // namespace

namespace {

// How deep the point (x, y, z) of the unit box lies inside the solid y <= top(x, z)
// (0 when outside).
double FloorDepth(double (*top)(double, double), double x, double y, double z)
{
    if (x <= 0.0 || x >= 1.0 || z <= 0.0 || z >= 1.0) {
        return 0.0;
    }
    const double depth = std::min({top(x, z) - y, y, x, 1.0 - x, z, 1.0 - z});
    return std::max(depth, 0.0);
}

// A mover box clear of the solid: the highest top over its footprint (at the minimum x and
// maximum z, as every top here falls with x and rises with z) does not reach its bottom.
bool FloorClear(double (*top)(double, double), const CDoubleVector& P, const CDoubleVector& S)
{
    if (P.x + S.x <= 0.0 || P.x >= 1.0 || P.z + S.z <= 0.0 || P.z >= 1.0) {
        return true;
    }
    if (P.y + S.y <= 0.0 || P.y >= 1.0) {
        return true;
    }
    const double x = std::max(P.x, 0.0);
    const double z = std::min(P.z + S.z, 1.0);
    return top(x, z) <= P.y;
}

struct RandomMover {
    CDoubleVector P;  // unit frame
    CDoubleVector S;
    CDoubleVector M;
};

RandomMover DrawMover(std::mt19937& rng)
{
    std::uniform_real_distribution<double> pos(-0.6, 1.4);
    std::uniform_real_distribution<double> extent(0.05, 0.4);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    RandomMover m;
    m.S = CDoubleVector(extent(rng), extent(rng), extent(rng));
    m.P = CDoubleVector(pos(rng), pos(rng), pos(rng));
    m.M = CDoubleVector(step(rng), step(rng), step(rng));
    return m;
}

CDoubleVector ToCollision(const CDoubleVector& unit, bool isPosition)
{
    const CDoubleVector off = kOffset * 4096.0;
    const CDoubleVector sz = kSize * 4096.0;
    CDoubleVector v(unit.x * sz.x, unit.y * sz.y, unit.z * sz.z);
    return isPosition ? v + off : v;
}

CDoubleVector ToUnit(const CDoubleVector& v)
{
    const CDoubleVector sz = kSize * 4096.0;
    return CDoubleVector(v.x / sz.x, v.y / sz.y, v.z / sz.z);
}

// The mover's bottom centre after the answer of a sweep (the whole move when nothing is
// met), in the unit frame.
CDoubleVector EndCentre(const CCollision& volume, const RandomMover& m, CDoubleVector* endP)
{
    CDoubleVector allowed;
    CDoubleVector normal;
    const CDoubleVector move = ToCollision(m.M, false);
    const BYTE bits = volume.Collide(ToCollision(m.P, true), ToCollision(m.S, false), move,
                                     allowed, normal, nullptr, 0);
    const CDoubleVector travelled = bits != 0 ? ToUnit(allowed) : m.M;
    *endP = m.P + travelled;
    return CDoubleVector(endP->x + m.S.x / 2, endP->y, endP->z + m.S.z / 2);
}

} // namespace


namespace {

// Random movers that start clear of the floor shape `type` (solid y <= top(x, z) in the
// unit box): the allowed move never leaves the mover's bottom centre inside the solid, and
// a second sweep from the end along the same move goes no deeper.
void CheckNeverEndsInside(const char* type, double (*top)(double, double), unsigned seed,
                          bool (*skip)(const CDoubleVector& P, const CDoubleVector& S) = nullptr)
{
    SCOPED_TRACE(type);
    const std::unique_ptr<CCollision> volume = MakeVolume(type);
    std::mt19937 rng(seed);
    int tested = 0;
    for (int i = 0; i < 20000; ++i) {
        const RandomMover m = DrawMover(rng);
        if (!FloorClear(top, m.P, m.S) || (skip != nullptr && skip(m.P, m.S))) {
            continue;
        }
        ++tested;
        CDoubleVector endP;
        const CDoubleVector c = EndCentre(*volume, m, &endP);
        const double depth = FloorDepth(top, c.x, c.y, c.z);
        ASSERT_LT(depth, 1e-3) << "mover " << i << " P (" << m.P.x << ", " << m.P.y << ", "
                               << m.P.z << ") S (" << m.S.x << ", " << m.S.y << ", " << m.S.z
                               << ") M (" << m.M.x << ", " << m.M.y << ", " << m.M.z << ")";
        RandomMover again = m;
        again.P = endP;
        CDoubleVector secondP;
        const CDoubleVector c2 = EndCentre(*volume, again, &secondP);
        ASSERT_LE(FloorDepth(top, c2.x, c2.y, c2.z), depth + 1e-3) << "mover " << i;
    }
    EXPECT_GT(tested, 5000);  // the draw must leave enough clear movers to mean something
}

// The roof shape answers what its floor shape answers for the mover mirrored about the
// volume's mid-height, with the Top/Bottom and Slope/RoofSlope switches exchanged, bits 1
// and 2 exchanged and heights mirrored back; the roof's own switches never change.
void CheckMirrorsItsFloor(const char* roofType, const char* floorType, unsigned seed)
{
    SCOPED_TRACE(roofType);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coin(0, 1);
    const double mirror = (2 * kOffset.y + kSize.y) * 4096.0;
    const double roofTop = (kOffset.y + kSize.y) * 4096.0;
    int compared = 0;
    for (int i = 0; i < 5000; ++i) {
        std::unique_ptr<CCollision> roof = MakeVolume(roofType);
        std::unique_ptr<CCollision> floor = MakeVolume(floorType);
        int switches[CCollision::kSwitchCount];
        switches[0] = 1;
        for (int s = 1; s < CCollision::kSwitchCount; ++s) {
            switches[s] = coin(rng);
        }
        for (int s = 0; s < CCollision::kSwitchCount; ++s) {
            roof->SetSwitch(s, switches[s]);
            floor->SetSwitch(s, switches[s]);
        }
        floor->SetSwitch(CCollision::kSwitchTop, switches[CCollision::kSwitchBottom]);
        floor->SetSwitch(CCollision::kSwitchBottom, switches[CCollision::kSwitchTop]);
        floor->SetSwitch(CCollision::kSwitchSlope, switches[CCollision::kSwitchRoofSlope]);
        floor->SetSwitch(CCollision::kSwitchRoofSlope, switches[CCollision::kSwitchSlope]);

        const RandomMover m = DrawMover(rng);
        const CDoubleVector position = ToCollision(m.P, true);
        if (!(position.y < roofTop)) {
            continue;
        }
        ++compared;
        const CDoubleVector size = ToCollision(m.S, false);
        const CDoubleVector move = ToCollision(m.M, false);
        CDoubleVector roofMove, roofNormal, floorMove, floorNormal;
        double roofHeight = 0.0;
        double floorHeight = 0.0;
        const BYTE roofBits =
            roof->Collide(position, size, move, roofMove, roofNormal, &roofHeight, 0);
        const BYTE floorBits = floor->Collide(
            CDoubleVector(position.x, mirror - position.y - size.y, position.z), size,
            CDoubleVector(move.x, -move.y, move.z), floorMove, floorNormal, &floorHeight, 0);
        const BYTE swapped = floorBits == 1 ? 2 : (floorBits == 2 ? 1 : floorBits);
        ASSERT_EQ(swapped, roofBits) << "mover " << i;
        if (floorHeight == kNone) {
            EXPECT_EQ(kNone, roofHeight);
        } else {
            EXPECT_DOUBLE_EQ(mirror - floorHeight, roofHeight);
        }
        if (roofBits != 0) {
            EXPECT_DOUBLE_EQ(floorMove.x, roofMove.x);
            EXPECT_DOUBLE_EQ(-floorMove.y, roofMove.y);
            EXPECT_DOUBLE_EQ(floorMove.z, roofMove.z);
            EXPECT_DOUBLE_EQ(floorNormal.x, roofNormal.x);
            EXPECT_DOUBLE_EQ(-floorNormal.y, roofNormal.y);
            EXPECT_DOUBLE_EQ(floorNormal.z, roofNormal.z);
        }
        for (int s = 0; s < CCollision::kSwitchCount; ++s) {
            ASSERT_EQ(switches[s], roof->GetSwitch(s)) << "switch " << s;
        }
    }
    EXPECT_GT(compared, 1000);
}

// The text form of a shape survives a write and a read, and names its class and piece.
void CheckTextRoundTrip(const char* type, const char* prefix)
{
    SCOPED_TRACE(type);
    std::unique_ptr<CCollision> volume = MakeVolume(type);
    EXPECT_STREQ(type, volume->GetTypeName());
    EXPECT_STREQ(prefix, volume->GetModelPrefix());
    volume->SetSwitch(CCollision::kSwitchBottom, 0);
    volume->SetSwitch(CCollision::kSwitchRoofSlope, 0);
    volume->SetFunctionAreaOffset(CDoubleVector(-0.5, 0, 0.25));
    volume->SetFunctionAreaSizeVector(CDoubleVector(3, 2, 1.5));
    const CString line = volume->ToString();
    EXPECT_STREQ((std::string("[CollisionType], \"") + type +
                  "\", [CollisionEnable], TRUE, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, "
                  "FALSE, [CollisionSize], 1.0000, 0.5000, 2.0000, 2.0000, 1.0000, 4.0000, "
                  "[FunctionArea], -0.5000, 0.0000, 0.2500, 3.0000, 2.0000, 1.5000, ")
                     .c_str(),
                 line);

    CStringArray tokens;
    SplitFields(line, tokens, ",", TRUE);
    std::unique_ptr<CCollision> read = CCollision::CreateByTypeName(StripQuotes(tokens[1]));
    read->Parse(0, tokens);
    EXPECT_STREQ(type, read->GetTypeName());
    EXPECT_STREQ(line, read->ToString());

    // A short size group is skipped and leaves the values read before it.
    CStringArray broken;
    SplitFields(CString(line) + "[CollisionSize], 9, 9, 9, ", broken, ",", TRUE);
    read->Parse(0, broken);
    EXPECT_STREQ(line, read->ToString());
}

} // namespace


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
