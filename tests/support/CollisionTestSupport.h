#pragma once

// Helpers shared by the swept-box, overlap and text-form tests of the sloped collision
// shapes. Every table uses one volume: offset (1, 0.5, 2) and size (2, 1, 4) world units,
// with a mover of (2048, 2048, 4096) collision units.

#include "core/CDoubleVector.h"
#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "world/CCollision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace collision_test {

inline constexpr double kNone = CCollision::kNoDistance;
inline const CDoubleVector kOffset(1.0, 0.5, 2.0);
inline const CDoubleVector kSize(2.0, 1.0, 4.0);
inline const CDoubleVector kMover(2048.0, 2048.0, 4096.0);

inline std::unique_ptr<CCollision> MakeVolume(const char* type)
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

inline void ExpectSweep(const CCollision& volume, const SweepRow& row)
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

struct OverlapRow {
    const char* what;
    CDoubleVector boxMin;
    CDoubleVector boxMax;
    BOOL overlaps;
    CDoubleVector normal;
};

inline void ExpectOverlap(const CCollision& volume, const OverlapRow& row)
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

// How deep the point (x, y, z) of the unit box lies inside the solid y <= top(x, z)
// (0 when outside).
inline double FloorDepth(double (*top)(double, double), double x, double y, double z)
{
    if (x <= 0.0 || x >= 1.0 || z <= 0.0 || z >= 1.0) {
        return 0.0;
    }
    const double depth = std::min({top(x, z) - y, y, x, 1.0 - x, z, 1.0 - z});
    return std::max(depth, 0.0);
}

// A mover box clear of the solid: the highest top over its footprint (at the minimum x and
// maximum z, as every top here falls with x and rises with z) does not reach its bottom.
inline bool FloorClear(double (*top)(double, double), const CDoubleVector& P,
                       const CDoubleVector& S)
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

inline RandomMover DrawMover(std::mt19937& rng)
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

inline CDoubleVector ToCollision(const CDoubleVector& unit, bool isPosition)
{
    const CDoubleVector off = kOffset * 4096.0;
    const CDoubleVector sz = kSize * 4096.0;
    CDoubleVector v(unit.x * sz.x, unit.y * sz.y, unit.z * sz.z);
    return isPosition ? v + off : v;
}

inline CDoubleVector ToUnit(const CDoubleVector& v)
{
    const CDoubleVector sz = kSize * 4096.0;
    return CDoubleVector(v.x / sz.x, v.y / sz.y, v.z / sz.z);
}

// The mover's bottom centre after the answer of a sweep (the whole move when nothing is
// met), in the unit frame.
inline CDoubleVector EndCentre(const CCollision& volume, const RandomMover& m,
                               CDoubleVector* endP)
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

// Random movers that start clear of the floor shape `type` (solid y <= top(x, z) in the
// unit box): the allowed move never leaves the mover's bottom centre inside the solid, and
// a second sweep from the end along the same move goes no deeper.
inline void CheckNeverEndsInside(
    const char* type, double (*top)(double, double), unsigned seed,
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
inline void CheckMirrorsItsFloor(const char* roofType, const char* floorType, unsigned seed)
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
inline void CheckTextRoundTrip(const char* type, const char* prefix)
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

} // namespace collision_test
