// The box volume: its swept test in collision units, the side-face heights, bounds for a
// Y posture, the overlap, function-area and ray tests, and the debug drawing.

#include "engine/CGeneral.h"
#include "core/MathUtil.h"
#include "platform/d3d/CRecordingDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "world/CCollisionBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

// The texture manager and the switch registry read from the program folder.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The volume of the swept tables: offset (1, 0.5, -2), size (2, 1, 4) world units, so
// off = (4096, 2048, -8192) and sz = (8192, 4096, 16384) collision units: the box spans
// x 4096..12288, y 2048..6144, z -8192..8192.
// The mover is 1024 x 2048 x 512, so S = (1024/8192, 2048/4096, 512/16384)
// = (0.125, 0.5, 0.03125) in the unit box.
const CDoubleVector kOffset(1.0, 0.5, -2.0);
const CDoubleVector kSize(2.0, 1.0, 4.0);
const CDoubleVector kMover(1024.0, 2048.0, 512.0);
constexpr double kTopHeight = 6144.0;   // (0.5 + 1) x 4096

void MakeVolume(CCollisionBox* box)
{
    box->SetOffset(kOffset);
    box->SetSizeVector(kSize);
}

void ExpectVector(const CDoubleVector& actual, const CDoubleVector& expected, double tolerance,
                  const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " (x)";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " (y)";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " (z)";
}

// Switches that a row turns off (all on otherwise).
enum Off : unsigned {
    kNone = 0,
    kOffTop = 1u << CCollision::kSwitchTop,
    kOffSides = (1u << CCollision::kSwitchRight) | (1u << CCollision::kSwitchLeft) |
                (1u << CCollision::kSwitchFore) | (1u << CCollision::kSwitchBack),
    kOffSlope = 1u << CCollision::kSwitchSlope,
    kOffRoofSlope = 1u << CCollision::kSwitchRoofSlope,
};

struct SweepRow {
    const char* name;
    unsigned off;
    CDoubleVector position;
    CDoubleVector move;
    BYTE bit;
    CDoubleVector allowed;   // outMove, on contact
    CDoubleVector normal;    // on contact
};

// P = (position - off) / sz, M = move / sz; each row's arithmetic is in its comment.
const SweepRow kSweepRows[] = {
    // P = (0.25, 1.5, 0.5), M = (0, -1, 0). Top: corner y = 0.5, t = 0.5 / 1 = 0.5,
    // Q = (0.25, 0.5) inside x [-0.125, 1] z [-0.03125, 1]; contact (0, -0.5, 0) x sz.
    {"falls onto the top", kNone, {6144, 8192, 0}, {0, -4096, 0}, 1, {0, -2048, 0}, {0, 1, 0}},
    // M = (0.25, -2, 0.25): t = 0.5 / 2 = 0.25, contact (0.0625, -0.5, 0.0625) x sz; the
    // sides miss (Left: num = -(0.25 + 0.125) < 0; Fore: num = -(0.5 + 0.03125) < 0).
    {"falls diagonally onto the top", kNone, {6144, 8192, 0}, {2048, -8192, 4096}, 1,
     {512, -2048, 1024}, {0, 1, 0}},
    // M.y = -0.25: t = 0.5 / 0.25 = 2 > 1 + eps.
    {"falls short of the top", kNone, {6144, 8192, 0}, {0, -1024, 0}, 0, {}, {}},
    // P.y = 1 (bottom on the top face), M.y = 0: no Top test; Left: num = -0.375, t < 0.
    {"rests on the top and slides", kNone, {6144, 6144, 0}, {4096, 0, 0}, 0, {}, {}},
    // P = (-0.25, 0.25, 0.5), M.x = 0.5. Left: num = -(-0.25 + 0.125) = 0.125, t = 0.25,
    // Q = (z 0.5, y 0.25) inside z [-0.03125, 1] y [0 - 0.5, 1]; contact (0.125, 0, 0).
    {"moves +x into the Left face", kNone, {2048, 3072, 0}, {4096, 0, 0}, 4, {1024, 0, 0},
     {-1, 0, 0}},
    // P.z = (9216 + 8192) / 16384 = 1.0625, M.z = -0.25. Back: num = 0.0625, t = 0.25,
    // contact (0, 0, 1 - 1.0625) = (0, 0, -0.0625).
    {"moves -z into the Back face", kNone, {6144, 3072, 9216}, {0, 0, -4096}, 32, {0, 0, -1024},
     {0, 0, 1}},
    // P = (1.125, 0.25, 0.5), M = (-0.5, 0.25, 0.125). Right: num = 0.125, t = 0.25,
    // Q = (z 0.53125, y 0.3125) inside; contact (1 - 1.125, 0.0625, 0.03125). Bottom: corner
    // y = 0.75, t = -0.75 / 0.25 < 0.
    {"moves diagonally -x into the Right face", kNone, {13312, 3072, 0}, {-4096, 1024, 2048}, 8,
     {-1024, 256, 512}, {1, 0, 0}},
    // P.y = (-1024 - 2048) / 4096 = -0.75, M.y = 0.5. Bottom: corner y = -0.75 + 0.5 = -0.25,
    // t = 0.25 / 0.5 = 0.5; contact (0, 0.25, 0).
    {"rises into the Bottom face", kNone, {6144, -1024, 0}, {0, 2048, 0}, 2, {0, 1024, 0},
     {0, -1, 0}},
    // P.z = (-9216 + 8192) / 16384 = -0.0625, M = (0.125, 0.125, 0.125). Fore: num =
    // -(-0.0625 + 0.03125) = 0.03125, t = 0.25, Q = (x 0.28125, y 0.28125) inside;
    // contact (0.03125, 0.03125, 0.03125).
    {"moves diagonally +z into the Fore face", kNone, {6144, 3072, -9216}, {1024, 512, 2048}, 16,
     {256, 128, 512}, {0, 0, -1}},
    // P.z + S.z = (-8704 + 8192 + 512) / 16384 = 0: t = 0, the Fore contact is (0, 0, 0).
    {"pushes the Fore face from touching", kNone, {6144, 3072, -8704}, {0, 0, 2048}, 16, {0, 0, 0},
     {0, 0, -1}},
    // P.z + S.z = 1/16384 (inside by one unit, within eps): t = 0 and Fore gives (0, 0, 0).
    {"pushes the Fore face from just inside", kNone, {6144, 3072, -8703}, {0, 0, 2048}, 16,
     {0, 0, 0}, {0, 0, -1}},
    // P.x + S.x = (3072.5 - 4096 + 1024) / 8192 = 2^-14, within eps: t = 0 but Left keeps
    // the exact plane distance: contact (-2^-14, 0, 0), i.e. -0.5 units back out.
    {"pushes the Left face from just inside", kNone, {3072.5, 3072, 0}, {2048, 0, 0}, 4,
     {-0.5, 0, 0}, {-1, 0, 0}},
    // P = (-0.375, 1.25, 0.5), M = (0.5, -0.5, 0). Top: t = 0.25 / 0.5 = 0.5, Q.x = -0.125 on
    // the edge -S.x moving in; Left: num = 0.25, t = 0.5, Q.y = 1 on the top edge moving
    // down. Both contacts are (0.25, -0.25, 0): the later test (Left) wins the tie.
    {"meets the top-left edge: the later face wins", kNone, {1024, 7168, 0}, {4096, -2048, 0}, 4,
     {2048, -1024, 0}, {-1, 0, 0}},
    // P = (1.0625, 1.5, 0.5), M = (-0.125, -1, 0). Top: t = 0.5, Q.x = 1 on the edge moving
    // in (-0.125); Right: num = 0.0625, t = 0.5, Q.y = 1 on the edge moving down. Both
    // contacts are (-0.0625, -0.5, 0): Right (test 6) wins.
    {"lands on the right edge moving in: the later face wins", kNone, {12800, 8192, 0},
     {-1024, -4096, 0}, 8, {-512, -2048, 0}, {1, 0, 0}},
    // P.x = 0.9375, M = (0.125, -1, 0): Top t = 0.5, Q.x = 1 on the edge moving out.
    {"grazes the right edge moving out", kNone, {11776, 8192, 0}, {1024, -4096, 0}, 0, {}, {}},
    // P.x = 1, M.x = 0: Q.x = 1 on the edge with no inward direction.
    {"falls past the right side", kNone, {12288, 8192, 0}, {0, -4096, 0}, 0, {}, {}},
    // P = (0.25, 0.25, 0.5): Top corner y = -0.75, t = -0.75 / 0.25 < 0; no Bottom test.
    {"starts inside and moves down", kNone, {6144, 3072, 0}, {0, -1024, 0}, 0, {}, {}},
    // Right: num = 0.25 - 1, t = -0.75 / 0.5 < 0; no Left test for a -x move.
    {"starts inside and moves -x", kNone, {6144, 3072, 0}, {-4096, 0, 0}, 0, {}, {}},
    // Every sweep needs a move of at least 1.25e-7 towards its face.
    {"zero move resting on the top", kNone, {6144, 6144, 0}, {0, 0, 0}, 0, {}, {}},
    {"zero move touching the Fore face", kNone, {6144, 3072, -8704}, {0, 0, 0}, 0, {}, {}},
    // Sides off, Slope on: every side is the line at the top, unit range (1, 1), y rect
    // [1 - 0.5, 1]. P.y = 0.75 straddles it: Left t = 0.25 as above.
    {"Slope line stops a mover straddling the top", kOffSides, {2048, 5120, 0}, {4096, 0, 0}, 4,
     {1024, 0, 0}, {-1, 0, 0}},
    // P.y = 0.25 lies 0.25 below the rect's bottom 0.5.
    {"Slope line lets a mover below the top through", kOffSides, {2048, 3072, 0}, {4096, 0, 0}, 0,
     {}, {}},
    // Slope off, RoofSlope on: the line at the bottom, y rect [0 - 0.5, 0]; P.y = -0.25.
    {"RoofSlope line stops a mover straddling the bottom", kOffSides | kOffSlope, {2048, 1024, 0},
     {4096, 0, 0}, 4, {1024, 0, 0}, {-1, 0, 0}},
    // Neither: the range (top 2048, bottom 6144) takes no part.
    {"sides off without shape switches pass", kOffSides | kOffSlope | kOffRoofSlope,
     {2048, 5120, 0}, {4096, 0, 0}, 0, {}, {}},
    {"Top off lets a falling mover through", kOffTop, {6144, 8192, 0}, {0, -4096, 0}, 0, {}, {}},
};

void PrintTo(const SweepRow& row, std::ostream* os)
{
    *os << row.name;
}

class SweptBoxTable : public ::testing::TestWithParam<SweepRow> {};

} // namespace

TEST_P(SweptBoxTable, AnswersTheFaceTheMoveAndTheNormal)
{
    const SweepRow& row = GetParam();
    CCollisionBox box;
    MakeVolume(&box);
    for (int which = 0; which < CCollision::kSwitchCount; ++which) {
        box.SetSwitch(which, (row.off & (1u << which)) ? 0 : 1);
    }
    CDoubleVector outMove(-7, -7, -7);
    CDoubleVector outNormal(-7, -7, -7);
    double top = -1.0;
    const BYTE bit = box.Collide(row.position, kMover, row.move, outMove, outNormal, &top, 0);
    EXPECT_EQ(bit, row.bit) << row.name;
    EXPECT_EQ(top, kTopHeight) << row.name;
    if (row.bit != 0) {
        ExpectVector(outMove, row.allowed, 1e-9, std::string(row.name) + ": move");
        ExpectVector(outNormal, row.normal, 0.0, std::string(row.name) + ": normal");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SweptBoxTable, ::testing::ValuesIn(kSweepRows),
                         [](const ::testing::TestParamInfo<SweepRow>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST(CollisionBoxTest, CollisionSwitchOffAnswersNothingUnlessForced)
{
    CCollisionBox box;
    MakeVolume(&box);
    box.SetSwitch(CCollision::kSwitchCollision, 0);
    CDoubleVector outMove, outNormal;
    double top = -1.0;
    EXPECT_EQ(box.Collide({6144, 8192, 0}, kMover, {0, -4096, 0}, outMove, outNormal, &top, 0), 0);
    EXPECT_EQ(top, -1.0) << "a test that does not run writes no height";

    EXPECT_EQ(box.Collide({6144, 8192, 0}, kMover, {0, -4096, 0}, outMove, outNormal, &top, 1), 1);
    ExpectVector(outMove, {0, -2048, 0}, 1e-9, "forced");
    EXPECT_EQ(top, kTopHeight);
}

TEST(CollisionBoxTest, UnitCubeFallMatchesTheWorkedExample)
{
    // Offset 0, size 1: off = 0, sz = 4096. The mover's bottom 8192 falls to the top 4096.
    CCollisionBox box;
    box.SetSizeVector({1, 1, 1});
    CDoubleVector outMove, outNormal;
    double top = 0.0;
    EXPECT_EQ(box.Collide({1024, 8192, 1024}, {1024, 1024, 1024}, {0, -8192, 0}, outMove,
                          outNormal, &top, 0),
              1);
    ExpectVector(outMove, {0, -4096, 0}, 0.0, "move");
    ExpectVector(outNormal, {0, 1, 0}, 0.0, "normal");
    EXPECT_EQ(top, 4096.0);
}

TEST(CollisionBoxTest, FlatVolumeNeverAnswersAContact)
{
    // A size of zero on an axis makes every unit value on it 2147483647; run as they are,
    // the sweeps would stop a mover anywhere in the volume's footprint (the Bottom sweep
    // then finds t = 0 for any move). A flat volume answers no contact instead.
    const CDoubleVector flatSizes[] = {{2, 0, 4}, {0, 1, 4}, {2, 1, 0.00000001}};
    const CDoubleVector moves[] = {{0, -4096, 0}, {0, 4096, 0}, {4096, 0, 0}, {0, 0, -4096}, {0, 0, 0}};
    for (const CDoubleVector& flat : flatSizes) {
        CCollisionBox box;
        box.SetOffset(kOffset);
        box.SetSizeVector(flat);
        for (const CDoubleVector& move : moves) {
            CDoubleVector outMove, outNormal;
            double top = 0.0;
            EXPECT_EQ(box.Collide({6144, 4096, 0}, kMover, move, outMove, outNormal, &top, 0), 0)
                << "size " << flat.x << ", " << flat.y << ", " << flat.z << " move " << move.x
                << ", " << move.y << ", " << move.z;
            EXPECT_EQ(top, (0.5 + flat.y) * 4096) << "the height is still written";
        }
    }
}

TEST(CollisionBoxTest, SideHeightsFollowTheShapeAndSideSwitches)
{
    // Y0 = 0.5 x 4096 = 2048; a height of +1 gives T = 6144, a height of -1 gives T = -2048.
    struct Row {
        double height;
        int slope, roofSlope, foreSwitch;
        double foreTop, foreBottom;
        bool takesPart;
    };
    const Row rows[] = {
        // A side that is on spans Y0..T whatever the shape switches.
        {1.0, 1, 1, 1, 6144, 2048, true},
        {1.0, 0, 0, 1, 6144, 2048, true},
        // Off: the line at the top with Slope (which wins over RoofSlope) ...
        {1.0, 1, 0, 0, 6144, 6144, true},
        {1.0, 1, 1, 0, 6144, 6144, true},
        // ... the line at the bottom with RoofSlope alone, nothing without either.
        {1.0, 0, 1, 0, 2048, 2048, true},
        {1.0, 0, 0, 0, 2048, 6144, false},
        // A negative height spans the whole height in every case.
        {-1.0, 0, 0, 0, 2048, -2048, true},
        {-1.0, 1, 0, 0, 2048, -2048, true},
        {-1.0, 0, 1, 0, 2048, -2048, true},
        {-1.0, 0, 0, 1, 2048, -2048, true},
    };
    for (const Row& row : rows) {
        CCollisionBox box;
        box.SetOffset({0, 0.5, 0});
        box.SetSizeVector({1, row.height, 1});
        box.SetSwitch(CCollision::kSwitchSlope, row.slope);
        box.SetSwitch(CCollision::kSwitchRoofSlope, row.roofSlope);
        box.SetSwitch(CCollision::kSwitchFore, row.foreSwitch);
        // The other sides stay on: each is set on its own.
        CCollision::TSideHeights h;
        box.CalcSideHeights(&h);
        const std::string what = "height " + std::to_string(row.height) + " slope " +
                                 std::to_string(row.slope) + " roof " +
                                 std::to_string(row.roofSlope) + " fore " +
                                 std::to_string(row.foreSwitch);
        EXPECT_EQ(h.foreTop, row.foreTop) << what;
        EXPECT_EQ(h.foreBottom, row.foreBottom) << what;
        EXPECT_EQ(CCollision::TSideHeights::TakesPart(h.foreTop, h.foreBottom), row.takesPart)
            << what;
        const double t = 2048 + row.height * 4096;
        EXPECT_EQ(h.backTop, std::max(2048.0, t)) << what;
        EXPECT_EQ(h.backBottom, std::min(2048.0, t)) << what;
        EXPECT_EQ(h.leftTop, h.backTop) << what;
        EXPECT_EQ(h.rightBottom, h.backBottom) << what;
    }
}

namespace {

// How far the mover's box reaches into the volume's box, in unit-box lengths: the smallest
// overlap of the three axes (at most 0 when they are apart).
double Penetration(const CDoubleVector& moverMin, const CDoubleVector& moverSize)
{
    const CDoubleVector lo(4096, 2048, -8192);
    const CDoubleVector sz(8192, 4096, 16384);
    auto axis = [](double a0, double a1, double b0, double b1, double scale) {
        return (std::min(a1, b1) - std::max(a0, b0)) / scale;
    };
    return std::min({axis(moverMin.x, moverMin.x + moverSize.x, lo.x, lo.x + sz.x, sz.x),
                      axis(moverMin.y, moverMin.y + moverSize.y, lo.y, lo.y + sz.y, sz.y),
                      axis(moverMin.z, moverMin.z + moverSize.z, lo.z, lo.z + sz.z, sz.z)});
}

} // namespace

TEST(CollisionBoxTest, RandomMovesNeverEndInsideAndNeverGoDeeper)
{
    CCollisionBox box;
    MakeVolume(&box);
    std::mt19937 random(20240610u);
    std::uniform_real_distribution<double> size(256.0, 6144.0);
    std::uniform_real_distribution<double> x(-4096.0, 20480.0);
    std::uniform_real_distribution<double> y(-6144.0, 14336.0);
    std::uniform_real_distribution<double> z(-16384.0, 16384.0);
    std::uniform_real_distribution<double> step(-12288.0, 12288.0);
    std::uniform_int_distribution<int> axisMask(0, 7);
    // A unit-box tolerance, as the sweeps accept contacts within it.
    const double tolerance = 4 * kNearlyEqualEpsilon;

    int contacts = 0;
    for (int i = 0; i < 20000; ++i) {
        const CDoubleVector moverSize(size(random), size(random), size(random));
        CDoubleVector start(x(random), y(random), z(random));
        if (Penetration(start, moverSize) > -kNearlyEqualEpsilon) {
            continue;   // only movers that start clear
        }
        // Some moves run along one or two axes only, so that grazing contacts occur.
        const int mask = axisMask(random);
        CDoubleVector move((mask & 1) ? 0.0 : step(random), (mask & 2) ? 0.0 : step(random),
                           (mask & 4) ? 0.0 : step(random));
        CDoubleVector outMove, outNormal;
        const BYTE bit = box.Collide(start, moverSize, move, outMove, outNormal, nullptr, 0);
        const CDoubleVector allowed = bit ? outMove : move;
        const CDoubleVector end = start + allowed;
        const double depth = Penetration(end, moverSize);
        ASSERT_LT(depth, tolerance) << "iteration " << i << " bit " << int(bit);
        if (bit) {
            ++contacts;
            const double along = outNormal.x * move.x + outNormal.y * move.y + outNormal.z * move.z;
            ASSERT_LE(along, 0.0) << "a face met while moving away, iteration " << i;
        }
        // The rest of the move from where the first sweep stopped goes no deeper.
        const CDoubleVector rest = move - allowed;
        CDoubleVector secondMove, secondNormal;
        const BYTE second = box.Collide(end, moverSize, rest, secondMove, secondNormal, nullptr, 0);
        const CDoubleVector end2 = end + (second ? secondMove : rest);
        ASSERT_LE(Penetration(end2, moverSize), std::max(depth, 0.0) + tolerance)
            << "iteration " << i;
    }
    EXPECT_GT(contacts, 1000) << "the random moves should meet the box often";
}

// ---------------------------------------------------------------- bounds and area tests

TEST(CollisionBoundsTest, QuarterTurnsGiveTheTurnedBox)
{
    // A turn maps (x, y, z) to (z, y, -x) at 90, (-z, y, x) at -90, (-x, y, -z) at 180.
    struct Row {
        CDoubleVector offset, size;
        float angle;
        CDoubleVector min, size2;
    };
    const CDoubleVector p(10, 20, 30);
    const Row rows[] = {
        {{0, 0, 0}, {2, 1, 1}, 90.0f, {10, 20, 28}, {1, 1, 2}},
        // offset (1, 2, 3) -> (3, 2, -1); size (2, 1, 4) -> (4, 1, -2): min z = -1 - 2.
        {{1, 2, 3}, {2, 1, 4}, 90.0f, {13, 22, 27}, {4, 1, 2}},
        // -90: offset -> (-3, 2, 1), size -> (-4, 1, 2): min x = -3 - 4.
        {{1, 2, 3}, {2, 1, 4}, -90.0f, {3, 22, 31}, {4, 1, 2}},
        // 180: offset -> (-1, 2, -3), size -> (-2, 1, -4).
        {{1, 2, 3}, {2, 1, 4}, 180.0f, {7, 22, 23}, {2, 1, 4}},
        {{1, 2, 3}, {2, 1, 4}, -180.0f, {7, 22, 23}, {2, 1, 4}},
        // A negative size spans offset + size .. offset.
        {{1, 2, 3}, {-2, -1, 4}, 0.0f, {9, 21, 33}, {2, 1, 4}},
    };
    for (const Row& row : rows) {
        CCollisionBox box;
        box.SetOffset(row.offset);
        box.SetSizeVector(row.size);
        const std::string what = "angle " + std::to_string(row.angle);
        ExpectVector(box.GetMin(p, row.angle), row.min, 0.0, what + " min");
        ExpectVector(box.GetSize(row.angle), row.size2, 0.0, what + " size");
        ExpectVector(box.GetMax(p, row.angle), row.min + row.size2, 0.0, what + " max");
        ExpectVector(box.GetCenter(p, row.angle), row.min + row.size2 * 0.5, 0.0, what + " centre");
    }
}

TEST(CollisionBoundsTest, OtherAnglesHoldAllEightTurnedCorners)
{
    CCollisionBox box;
    box.SetOffset({1, 0.5, -2});
    box.SetSizeVector({2, 1, 4});
    const CDoubleVector p(5, 0, 5);
    for (float angle : {45.0f, -30.0f, 135.0f, 10.0f}) {
        const CDoubleVector lo = box.GetMin(p, angle);
        const CDoubleVector hi = box.GetMax(p, angle);
        CDoubleVector seenLo(1e9, 1e9, 1e9), seenHi(-1e9, -1e9, -1e9);
        for (int corner = 0; corner < 8; ++corner) {
            const CDoubleVector c(1 + ((corner & 1) ? 2 : 0), 0.5 + ((corner & 2) ? 1 : 0),
                                  -2 + ((corner & 4) ? 4 : 0));
            const double r = angle * 0.017453292519943295;
            // The D3DX turn of a row vector: (x cos + z sin, y, -x sin + z cos).
            const CDoubleVector t = p + CDoubleVector(c.x * std::cos(r) + c.z * std::sin(r), c.y,
                                                      -c.x * std::sin(r) + c.z * std::cos(r));
            EXPECT_GE(t.x, lo.x - 1e-5) << angle;
            EXPECT_GE(t.z, lo.z - 1e-5) << angle;
            EXPECT_LE(t.x, hi.x + 1e-5) << angle;
            EXPECT_LE(t.z, hi.z + 1e-5) << angle;
            seenLo = CDoubleVector(std::min(seenLo.x, t.x), 0, std::min(seenLo.z, t.z));
            seenHi = CDoubleVector(std::max(seenHi.x, t.x), 0, std::max(seenHi.z, t.z));
        }
        // Tight: each side of the bounds touches a corner.
        EXPECT_NEAR(lo.x, seenLo.x, 1e-5) << angle;
        EXPECT_NEAR(lo.z, seenLo.z, 1e-5) << angle;
        EXPECT_NEAR(hi.x, seenHi.x, 1e-5) << angle;
        EXPECT_NEAR(hi.z, seenHi.z, 1e-5) << angle;
        EXPECT_EQ(lo.y, 0.5);
        EXPECT_EQ(hi.y, 1.5);
        ExpectVector(box.GetSize(angle), hi - lo, 1e-9, "size");
    }
    // The unit box at 45 degrees: its bounds have the depth of its diagonal, not zero.
    CCollisionBox unit;
    unit.SetSizeVector({1, 1, 1});
    EXPECT_NEAR(unit.GetSize(45.0f).z, std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(unit.GetSize(45.0f).x, std::sqrt(2.0), 1e-5);
}

TEST(CollisionBoundsTest, FunctionAreaTurnsOnlyItsTwoCornersAndAnEmptyAreaStillCounts)
{
    CCollisionBox box;
    box.SetSizeVector({1, 1, 1});
    box.SetFunctionAreaSizeVector({1, 1, 1});
    // Two corners (0, 0, 0) and (1.414, 1, 0) at 45 degrees: no depth.
    EXPECT_NEAR(box.GetFunctionAreaSize(45.0f).z, 0.0, 1e-5);
    EXPECT_NEAR(box.GetFunctionAreaSize(45.0f).x, std::sqrt(2.0), 1e-5);

    CCollisionBox empty;
    empty.SetOffset({0, 0, 0});
    empty.SetSizeVector({1, 1, 1});
    empty.SetFunctionAreaOffset({5, -3, 0.5});
    const CDoubleVector p(100, 0, 0);
    ExpectVector(empty.GetBoundsMin(p, 0.0f), {100, -3, 0}, 0.0, "bounds min");
    ExpectVector(empty.GetBoundsMax(p, 0.0f), {105, 1, 1}, 0.0, "bounds max");
    // At 90 the point (5, -3, 0.5) turns to (0.5, -3, -5).
    ExpectVector(empty.GetBoundsMin(p, 90.0f), {100, -3, -5}, 0.0, "turned bounds min");
    EXPECT_FALSE(empty.IsFunctionAreaHit(p, 0.0f, {-1e6, -1e6, -1e6}, {1e6, 1e6, 1e6}));
}

TEST(CollisionBoundsTest, FunctionAreaHitIsStrict)
{
    CCollisionBox box;
    box.SetFunctionAreaOffset({1, 0, 1});
    box.SetFunctionAreaSizeVector({2, 2, 2});   // at (10, 0, 0): x 11..13, y 0..2, z 1..3
    const CDoubleVector p(10, 0, 0);
    struct Row {
        CDoubleVector lo, hi;
        bool hit;
    };
    const Row rows[] = {
        {{12, 1, 2}, {12.5, 1.5, 2.5}, true},
        {{13, 0, 1}, {14, 2, 3}, false},            // touches the +x side
        {{9, 0, 1}, {11, 2, 3}, false},             // touches the -x side
        {{12.9999, 1, 2}, {14, 2, 3}, true},        // overlaps by a hair
        {{12, 2, 2}, {12.5, 3, 2.5}, false},        // sits on the top
        {{12, 1, 3.5}, {12.5, 1.5, 4}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(box.IsFunctionAreaHit(p, 0.0f, row.lo, row.hi), row.hit)
            << row.lo.x << " " << row.lo.y << " " << row.lo.z;
    }
    // At 180 the area turns to x 7..9, z -3..-1.
    EXPECT_TRUE(box.IsFunctionAreaHit(p, 180.0f, {8, 1, -2}, {8.5, 1.5, -1.5}));
    EXPECT_FALSE(box.IsFunctionAreaHit(p, 180.0f, {12, 1, 2}, {12.5, 1.5, 2.5}));
}

TEST(CollisionOverlapTest, BoxesMustOverlapByTheToleranceAndTheNormalShowsTheStraddledFaces)
{
    CCollisionBox box;
    const CDoubleVector aMin(0, 0, 0), aMax(2, 1, 4);
    struct Row {
        const char* name;
        CDoubleVector bMin, bMax;
        BOOL overlap;
        CDoubleVector normal;   // before normalising
    };
    const Row rows[] = {
        {"inside", {0.5, 0.2, 1}, {1.5, 0.8, 2}, TRUE, {0, 0, 0}},
        {"shares the +x face", {2, 0.2, 1}, {3, 0.8, 2}, FALSE, {0, 0, 0}},
        {"overlaps +x by less than eps", {1.9999, 0.2, 1}, {3, 0.8, 2}, FALSE, {1, 0, 0}},
        {"overlaps +x by more than eps", {1.999, 0.2, 1}, {3, 0.8, 2}, TRUE, {1, 0, 0}},
        {"straddles the -z face", {0.5, 0.2, -1}, {1.5, 0.8, 1}, TRUE, {0, 0, -1}},
        {"straddles the bottom", {0.5, -0.5, 1}, {1.5, 0.5, 2}, TRUE, {0, -1, 0}},
        // Wider than the volume on y: the maximum wins over the minimum.
        {"straddles top and bottom", {0.5, -1, 1}, {1.5, 2, 2}, TRUE, {0, 1, 0}},
        {"straddles a corner", {1.5, 0.5, 3.5}, {2.5, 1.5, 4.5}, TRUE, {1, 1, 1}},
        // Apart on x but straddling z: the normal is built all the same.
        {"apart, straddling -z", {5, 0.2, -1}, {6, 0.8, 1}, FALSE, {0, 0, -1}},
    };
    for (const Row& row : rows) {
        CDoubleVector normal(9, 9, 9);
        EXPECT_EQ(box.Overlap(aMin, aMax, row.bMin, row.bMax, nullptr, &normal), row.overlap)
            << row.name;
        CDoubleVector expected = row.normal;
        expected.Normalize();
        ExpectVector(normal, expected, 1e-6, row.name);
        EXPECT_EQ(box.Overlap(aMin, aMax, row.bMin, row.bMax, nullptr, nullptr), row.overlap)
            << row.name << " without a normal";
    }
}

TEST(CollisionOverlapTest, CollisionSwitchOffNeedsForce)
{
    CCollisionBox box;
    box.SetSwitch(CCollision::kSwitchCollision, 0);
    const int off = 0, on = 1;
    CDoubleVector normal(9, 9, 9);
    EXPECT_EQ(box.Overlap({0, 0, 0}, {1, 1, 1}, {0.2, 0.2, 0.2}, {0.5, 0.5, 0.5}, &off, &normal),
              FALSE);
    EXPECT_EQ(normal.x, 9.0) << "an answer that is not computed leaves the normal";
    EXPECT_EQ(box.Overlap({0, 0, 0}, {1, 1, 1}, {0.2, 0.2, 0.2}, {0.5, 0.5, 0.5}, &on, &normal),
              TRUE);
}

TEST(CollisionRayTest, SweepsAgainstTheTurnedBoundsAndNeedsASizeAndTheSwitch)
{
    CCollisionBox box;
    box.SetOffset({1, 0, 0});
    box.SetSizeVector({1, 1, 2});
    const CDoubleVector p(10, 0, 0);   // bounds x 11..12, y 0..1, z 0..2
    CDoubleVector contact, normal;
    // A segment (mover of size 0) along +x from (0, 0.5, 0.5): gap 11 of 20.
    EXPECT_EQ(box.HitTestRay(p, 0.0f, {0, 0.5, 0.5}, {0, 0, 0}, {20, 0, 0}, &contact, &normal,
                             nullptr),
              kFaceLeft);
    ExpectVector(contact, {11, 0, 0}, 1e-9, "contact");
    ExpectVector(normal, {-1, 0, 0}, 0.0, "normal");

    // Turned by 90 the bounds are x 10..12, z -2..-1: the same segment passes in front.
    EXPECT_EQ(box.HitTestRay(p, 90.0f, {0, 0.5, 0.5}, {0, 0, 0}, {20, 0, 0}, &contact, &normal,
                             nullptr),
              0);
    EXPECT_EQ(box.HitTestRay(p, 90.0f, {0, 0.5, -1.5}, {0, 0, 0}, {20, 0, 0}, &contact, &normal,
                             nullptr),
              kFaceLeft);
    ExpectVector(contact, {10, 0, 0}, 1e-9, "turned contact");

    const int off = 0, on = 1;
    box.SetSwitch(CCollision::kSwitchCollision, 0);
    EXPECT_EQ(box.HitTestRay(p, 0.0f, {0, 0.5, 0.5}, {0, 0, 0}, {20, 0, 0}, &contact, &normal, &off),
              0);
    EXPECT_EQ(box.HitTestRay(p, 0.0f, {0, 0.5, 0.5}, {0, 0, 0}, {20, 0, 0}, &contact, &normal, &on),
              kFaceLeft);

    CCollisionBox flat;
    flat.SetSizeVector({0.005, 0.005, 0.005});   // squared length below 0.000125
    EXPECT_EQ(flat.HitTestRay({0, 0, 0}, 0.0f, {-1, 0, 0}, {0.1, 0.1, 0.1}, {5, 0, 0}, &contact,
                              &normal, &on),
              0);
}

// ---------------------------------------------------------------- debug drawing

namespace {

class CollisionDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_device = new CRecordingDevice();
        CGeneral::GetInstance()->SetDevice(m_device);
    }
    void TearDown() override
    {
        CGeneral::GetInstance()->SetDevice(nullptr);
        m_device->Release();
    }
    bool Traced(const std::string& line) const
    {
        const auto& trace = m_device->Trace();
        return std::find(trace.begin(), trace.end(), line) != trace.end();
    }
    CRecordingDevice* m_device = nullptr;
};

} // namespace

TEST_F(CollisionDrawTest, VolumeIsOrangeWithoutDepthWritesAndRestoresTheStates)
{
    CCollisionBox box;
    box.SetSizeVector({1, 2, 3});
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_device->ClearTrace();

    box.RenderVolume({1, 2, 3}, {0, 0, 0}, 0.0f);

    EXPECT_TRUE(Traced("SetRenderState ZWRITEENABLE 0")) << m_device->TraceText();
    const D3DMATERIAL9& m = m_device->State().Material();
    EXPECT_FLOAT_EQ(m.Emissive.r, 1.0f);
    EXPECT_FLOAT_EQ(m.Emissive.g, 0.8f);
    EXPECT_FLOAT_EQ(m.Emissive.b, 0.0f);
    EXPECT_FLOAT_EQ(m.Diffuse.a, 0.2f);
    EXPECT_EQ(m_device->State().GetRenderState(D3DRS_ZWRITEENABLE), DWORD(TRUE));
    EXPECT_EQ(m_device->State().GetRenderState(D3DRS_ZENABLE), DWORD(TRUE));

    // A pass that had depth writes off gets them back off.
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    box.RenderVolume({1, 2, 3}, {0, 0, 0}, 90.0f);
    EXPECT_EQ(m_device->State().GetRenderState(D3DRS_ZWRITEENABLE), DWORD(FALSE));
}

TEST_F(CollisionDrawTest, FunctionAreaIsPinkAndAnEmptyAreaDrawsNothing)
{
    CCollisionBox box;
    box.RenderFunctionArea({0, 0, 0}, {0, 0, 0}, 0.0f);
    EXPECT_TRUE(m_device->Trace().empty()) << m_device->TraceText();

    box.SetFunctionAreaSizeVector({1, 1, 1});
    box.RenderFunctionArea({0, 0, 0}, {0, 0, 0}, 0.0f);
    const D3DMATERIAL9& m = m_device->State().Material();
    EXPECT_FLOAT_EQ(m.Emissive.r, 1.0f);
    EXPECT_FLOAT_EQ(m.Emissive.g, 0.0f);
    EXPECT_FLOAT_EQ(m.Emissive.b, 0.5f);
    EXPECT_TRUE(Traced("SetTransform WORLD")) << m_device->TraceText();
    EXPECT_FALSE(Traced("SetRenderState ZWRITEENABLE 0"));
}
