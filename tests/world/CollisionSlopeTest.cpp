// Swept-box, overlap and text-form tests of the ramp and the sloping ceiling.
//
// Every table uses one volume: offset (1, 0.5, 2) and size (2, 1, 4) world units, so in
// collision units off = (4096, 2048, 8192) and sz = (8192, 4096, 16384); a point at unit
// coordinates (ux, uy, uz) sits at (4096 + 8192 ux, 2048 + 4096 uy, 8192 + 16384 uz). The
// mover is (2048, 2048, 4096), S = (0.25, 0.5, 0.25) in the unit box. A slanted face's
// normal (0, 1, -1) becomes (0, 1/4096, -1/16384) ~ (0, 4, -1) / sqrt(17)
// = (0, 0.970143, -0.242536) in the volume's units.

#include "engine/DataLine.h"
#include "engine/MathUtil.h"
#include "world/CCollisionRoofSlope.h"
#include "world/CCollisionSlope.h"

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

const CDoubleVector kSlopeNormal(0.0, 0.970143, -0.242536);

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
