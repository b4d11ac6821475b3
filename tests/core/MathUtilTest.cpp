// The numeric helpers: tolerances, the guarded division, angles, turns, random numbers,
// script comparisons, the plane and box tests of collision, and the archive forms.

#include "core/MathUtil.h"

#include "core/CDoubleVector.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "platform/win32/WinRandom.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kMax = 2147483647.0;

::testing::AssertionResult VectorNear(const CDoubleVector& actual, const CDoubleVector& expected,
                                      double tolerance)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tolerance
           << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

bool IsExactly(const CDoubleVector& v, double x, double y, double z)
{
    return v.x == x && v.y == y && v.z == z;
}

// The switch registry writes tarvin.ini into the program folder when it goes away, so the
// program folder of this test program is a temporary one.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

}  // namespace

TEST(MathUtilScalars, SafeDivideGuardsBothEnds)
{
    struct Case {
        double a, b, expected;
    };
    const Case cases[] = {
        {1.0, 0.0001, kMax},        // near 0: the guard, whatever the numerator
        {-5.0, -0.0001, kMax},      // the guard has no sign
        {0.0, 0.0, kMax},
        {1.0, kMax, 0.0},           // near the guard value itself: nothing
        {7.0, kMax - 0.0001, 0.0},
        {6.0, 3.0, 2.0},
        {1.0, 0.000125, 8000.0},    // exactly the tolerance away from 0 divides
        {-6.0, 4.0, -1.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeDivide(c.a, c.b), c.expected) << c.a << " / " << c.b;
    }
}

TEST(MathUtilScalars, TolerancesAndSmallHelpers)
{
    EXPECT_TRUE(IsNearlyEqual(1.0, 1.0001));
    EXPECT_FALSE(IsNearlyEqual(1.0, 1.001));
    EXPECT_TRUE(IsNearlyEqual(0.0, 0.5, 1.0));
    EXPECT_FALSE(IsNearlyEqual(0.0, -2.0, 1.0));
    EXPECT_FALSE(IsNearlyEqual(0.0, 1.0, 1.0));  // the bound itself is not near

    const double huge[] = {1.8e38, -1.8e38, 3.4e38};
    for (double v : huge) {
        EXPECT_TRUE(IsHugeValue(&v)) << v;
    }
    const double ordinary[] = {1.7014117331926443e38, -1.7014117331926443e38, 1e38, 0.0};
    for (double v : ordinary) {
        EXPECT_FALSE(IsHugeValue(&v)) << v;
    }

    EXPECT_DOUBLE_EQ(Lerp(2.0, 6.0, 0.25), 3.0);
    EXPECT_DOUBLE_EQ(Lerp(2.0, 6.0, 1.5), 8.0);  // no clamping
    EXPECT_EQ(AbsValue(-2.5), 2.5);
}

// Counts, pixels and switch values of the content files all cut through this one
// function, from floats as well as doubles: the ends of the int range saturate.
TEST(MathUtilScalars, TruncateToIntCutsTowardZeroAndSaturates)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int expected;
    };
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.9, 0},
        {std::nan(""), 0},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        {2147483646.9, 2147483646},
        {kMax, INT_MAX},
        {-2147483647.9, -2147483647},
        {-2147483648.0, INT_MIN},
        {-3e9, INT_MIN},
        // The floats nearest the ends: the largest below 2^31 still converts, 2^31 saturates.
        {static_cast<double>(2147483520.0f), 2147483520},
        {static_cast<double>(2147483648.0f), INT_MAX},
        {static_cast<double>(-2147483648.0f), INT_MIN},
        {static_cast<double>(std::nanf("")), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TruncateToInt(c.value), c.expected) << c.value;
    }
}

// Fog, tint and gauge colours: a channel scaled to 0..255 never runs into its neighbour.
TEST(MathUtilScalars, ClampChannelByteKeepsTheByte)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Inside the byte, cut toward zero; a unit channel scaled in floats as the fog and tint are.
    for (const double scaled : {127.5, 0.99, 254.99, 1.0, double(0.5f * 255.0f)})
        EXPECT_EQ(ClampChannelByte(scaled), static_cast<DWORD>(std::trunc(scaled))) << scaled;
    // At 255 and beyond: 255.
    for (const double scaled : {255.0, 1e30, inf, double(1.0f * 255.0f), double(2.0f * 255.0f)})
        EXPECT_EQ(ClampChannelByte(scaled), 255u) << scaled;
    // Not above 0, NaN too: 0.
    for (const double scaled : {0.0, -0.0, -0.5, -300.0, -inf, std::nan("")})
        EXPECT_EQ(ClampChannelByte(scaled), 0u) << scaled;
}

TEST(MathUtilAngles, WrapAngle180TakesOneStep)
{
    struct Case {
        float in, out;
    };
    const Case cases[] = {
        {540.0f, 180.0f}, {-190.0f, 170.0f}, {190.0f, -170.0f}, {180.0f, 180.0f},
        {-180.0f, -180.0f}, {-540.0f, -180.0f}, {45.5f, 45.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapAngle180(c.in), c.out) << c.in;
    }
}

TEST(MathUtilAngles, GetAngle2DMeasuresFromTheSecondAxis)
{
    // The constants are pi and pi/2 as floats, widened: exact answers.
    const double pi = 3.1415927410125732;
    const double halfPi = 1.5707963705062866;
    EXPECT_EQ(GetAngle2D(0.0, 0.0), pi);
    EXPECT_EQ(GetAngle2D(0.0, 5.0), 0.0);
    EXPECT_EQ(GetAngle2D(1.0, 0.0), halfPi);
    EXPECT_EQ(GetAngle2D(-1.0, 0.0), -halfPi);
    EXPECT_EQ(GetAngle2D(0.0, -5.0), pi);
    // Within the tolerance of the b axis counts as on it.
    EXPECT_EQ(GetAngle2D(0.0001, -5.0), pi);
    EXPECT_EQ(GetAngle2D(-0.0001, 5.0), 0.0);

    // Elsewhere it is atan2(a, b), up to the float pi/2.
    const double points[][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {3, 0.5}, {-0.2, -7}};
    for (const auto& p : points) {
        EXPECT_NEAR(GetAngle2D(p[0], p[1]), std::atan2(p[0], p[1]), 1e-6) << p[0] << ", " << p[1];
    }
}

TEST(MathUtilAngles, Rotate2DTurnsCounterClockwise)
{
    const D3DXVECTOR2 quarter = Rotate2D(90.0f, 1.0f, 0.0f);
    EXPECT_NEAR(quarter.x, 0.0f, 1e-6);
    EXPECT_NEAR(quarter.y, 1.0f, 1e-6);
    const D3DXVECTOR2 half = Rotate2D(180.0f, 1.0f, 2.0f);
    EXPECT_NEAR(half.x, -1.0f, 1e-6);
    EXPECT_NEAR(half.y, -2.0f, 1e-6);
}

TEST(MathUtilAngles, GetAngleBetweenInDegreesNeverNaN)
{
    EXPECT_NEAR(GetAngleBetween(D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 0, 5)), 90.0f, 1e-4);
    EXPECT_NEAR(GetAngleBetween(D3DXVECTOR3(1, 1, 0), D3DXVECTOR3(1, 0, 0)), 45.0f, 1e-4);
    // These directions normalise to a float dot product of 1.00000012 with themselves;
    // unclamped, acos would answer NaN.
    const D3DXVECTOR3 rounding[] = {{1, 0, 4}, {1, 4, 1}, {1, 7, 3}, {1, 8, 6}};
    for (const D3DXVECTOR3& v : rounding) {
        EXPECT_EQ(GetAngleBetween(v, v), 0.0f) << v.x << " " << v.y << " " << v.z;
        EXPECT_NEAR(GetAngleBetween(v, -v), 180.0f, 1e-3) << v.x << " " << v.y << " " << v.z;
    }
}

TEST(MathUtilAngles, GetYawPitchRollRoundTrips)
{
    const float angles[][3] = {
        {0.0f, 0.0f, 0.0f},    {0.5f, 0.0f, 0.0f},   {0.0f, 0.7f, 0.0f},  {0.0f, 0.0f, -1.2f},
        {1.0f, -0.4f, 2.5f},   {-2.8f, 1.3f, 0.3f},  {3.0f, -1.4f, -3.0f}, {-0.1f, 0.05f, 1.5f},
    };
    for (const auto& a : angles) {
        D3DXMATRIX m;
        D3DXMatrixRotationYawPitchRoll(&m, a[0], a[1], a[2]);
        float pitch = 99.0f, yaw = 99.0f, roll = 99.0f;
        GetYawPitchRoll(m, &pitch, &yaw, &roll);
        EXPECT_NEAR(yaw, a[0], 1e-4) << a[0] << " " << a[1] << " " << a[2];
        EXPECT_NEAR(pitch, a[1], 1e-4) << a[0] << " " << a[1] << " " << a[2];
        EXPECT_NEAR(roll, a[2], 1e-4) << a[0] << " " << a[1] << " " << a[2];
    }

    // Straight up or down snaps to +-pi/2 (as floats); a sine rounded past 1 is not NaN.
    D3DXMATRIX up;
    D3DXMatrixRotationX(&up, 1.5707964f);
    up._32 = -1.0000001f;
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    GetYawPitchRoll(up, &pitch, &yaw, &roll);
    EXPECT_EQ(pitch, 1.5707964f);
    EXPECT_FALSE(std::isnan(yaw));
    EXPECT_FALSE(std::isnan(roll));
}

TEST(MathUtilAngles, GetMatrixDirectionIsTheUnitFacing)
{
    D3DXMATRIX rotation, scale, translation, m;
    D3DXMatrixRotationY(&rotation, 1.5707964f);
    D3DXMatrixScaling(&scale, 3.0f, 3.0f, 3.0f);
    D3DXMatrixTranslation(&translation, 5.0f, 6.0f, 7.0f);
    D3DXMatrixMultiply(&m, &scale, &rotation);
    D3DXMatrixMultiply(&m, &m, &translation);

    CDoubleVector facing;
    GetMatrixDirection(&facing, m);
    // (0, 0, -1) turned a quarter about y is (-1, 0, 0); the scale and the move do not count.
    EXPECT_TRUE(VectorNear(facing, CDoubleVector(-1.0, 0.0, 0.0), 1e-6));
}

TEST(MathUtilRotation, BuildRotationBetweenTurnsFromIntoTo)
{
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> component(-1.0, 1.0);
    const auto randomVector = [&] {
        return CDoubleVector(component(rng), component(rng), component(rng));
    };

    const auto check = [](const CDoubleVector& from, const CDoubleVector& to) {
        D3DXMATRIX m;
        BuildRotationBetween(&m, from, to);
        for (int i = 0; i < 16; ++i) {
            ASSERT_FALSE(std::isnan(static_cast<const float*>(m)[i])) << "element " << i;
        }
        CDoubleVector f(from), t(to);
        f.Normalize();
        t.Normalize();
        const D3DXVECTOR3 in = f.GetD3DXVector();
        D3DXVECTOR3 turned;
        D3DXVec3TransformNormal(&turned, &in, &m);
        // The angle is the arc cosine of a float-normalised dot product: near a cosine of +-1
        // its rounding shows as a few 1e-4 of a turn, far below what a posture can show.
        EXPECT_TRUE(VectorNear(CDoubleVector(turned), t, 1e-3))
            << "from (" << from.x << ", " << from.y << ", " << from.z << ") to (" << to.x << ", "
            << to.y << ", " << to.z << ")";
    };

    for (int i = 0; i < 500; ++i) {
        check(randomVector(), randomVector());
    }
    // Nearly parallel and nearly opposite: the angle comes from a cosine near +-1.
    const double nudges[] = {1e-3, 1e-5, 1e-7, 1e-9};
    for (double nudge : nudges) {
        for (int i = 0; i < 200; ++i) {
            const CDoubleVector from = randomVector();
            const CDoubleVector offset = randomVector() * nudge;
            check(from, from * 2.5 + offset);
            check(from, -from + offset);
        }
    }

    // Exactly parallel gives the identity; exactly opposite a half turn about y, which is
    // what the horizontal directions of the callers need.
    D3DXMATRIX m, identity;
    D3DXMatrixIdentity(&identity);
    BuildRotationBetween(&m, CDoubleVector(0, 0, 1), CDoubleVector(0, 0, 1));
    EXPECT_TRUE(m == identity);
    check(CDoubleVector(0, 0, 1), CDoubleVector(0, 0, -1));
    check(CDoubleVector(0.6, 0, -0.8), CDoubleVector(-0.6, 0, 0.8));
}

TEST(MathUtilRotation, RotateAroundYExactTurnsStayInDoubles)
{
    // Components no float can hold: an exact turn keeps them exactly.
    const CDoubleVector v(0.1, 0.2, 0.3);
    struct Case {
        float degrees;
        double x, y, z;
    };
    const Case cases[] = {
        {0.0f, 0.1, 0.2, 0.3},     {90.0f, 0.3, 0.2, -0.1},    {-90.0f, -0.3, 0.2, 0.1},
        {180.0f, -0.1, 0.2, -0.3}, {-180.0f, -0.1, 0.2, -0.3}, {90.0001f, 0.3, 0.2, -0.1},
    };
    for (const Case& c : cases) {
        CDoubleVector out;
        RotateAroundY(&out, v, c.degrees);
        EXPECT_TRUE(IsExactly(out, c.x, c.y, c.z))
            << c.degrees << ": (" << out.x << ", " << out.y << ", " << out.z << ")";
    }
    CDoubleVector unitX;
    RotateAroundY(&unitX, CDoubleVector(1, 0, 0), 90.0f);
    EXPECT_TRUE(IsExactly(unitX, 0.0, 0.0, -1.0));

    // Any other angle goes through a float matrix.
    CDoubleVector out;
    RotateAroundY(&out, v, 45.0f);
    const float r = 45.0f * 0.017453292f;
    const float x = 0.1f, z = 0.3f;
    EXPECT_FLOAT_EQ(static_cast<float>(out.x), x * std::cos(r) + z * std::sin(r));
    EXPECT_EQ(out.y, static_cast<double>(0.2f));
    EXPECT_FLOAT_EQ(static_cast<float>(out.z), -x * std::sin(r) + z * std::cos(r));

    // The out vector may be the input.
    CDoubleVector same(1, 2, 3);
    RotateAroundY(&same, same, 90.0f);
    EXPECT_TRUE(IsExactly(same, 3, 2, -1));
}

// A placed object's visible turns: the pivot stays where it is, and each axis turns as
// the rotation about it does.
TEST(MathUtilRotation, AppendPivotRotationTurnsAboutThePivot)
{
    const CDoubleVector pivot(1.0, 2.0, 3.0);
    const D3DXVECTOR3 centre(1.0f, 2.0f, 3.0f);
    for (int axis = 0; axis < 3; ++axis) {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        AppendPivotRotation(m, pivot, axis, 90.0f);
        D3DXVECTOR3 moved;
        D3DXVec3TransformCoord(&moved, &centre, &m);
        EXPECT_NEAR(moved.x, 1.0f, 1e-5f) << axis;
        EXPECT_NEAR(moved.y, 2.0f, 1e-5f) << axis;
        EXPECT_NEAR(moved.z, 3.0f, 1e-5f) << axis;

        // One unit beyond the pivot along the next axis turns a quarter about this one.
        D3DXVECTOR3 beside = centre;
        (&beside.x)[(axis + 1) % 3] += 1.0f;
        D3DXVec3TransformCoord(&moved, &beside, &m);
        D3DXVECTOR3 expected = centre;
        (&expected.x)[(axis + 2) % 3] += 1.0f;
        EXPECT_NEAR(moved.x, expected.x, 1e-5f) << axis;
        EXPECT_NEAR(moved.y, expected.y, 1e-5f) << axis;
        EXPECT_NEAR(moved.z, expected.z, 1e-5f) << axis;
    }

    // Appended after what the matrix held: a translation first, then the turn.
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 0.0f, 0.0f, 1.0f);
    AppendPivotRotation(m, CDoubleVector(), 1, 180.0f);
    const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 moved;
    D3DXVec3TransformCoord(&moved, &origin, &m);
    EXPECT_NEAR(moved.x, 0.0f, 1e-5f);
    EXPECT_NEAR(moved.z, -1.0f, 1e-5f);
}

TEST(MathUtilRotation, RotateByViewPositionTurnsByQuarters)
{
    struct Case {
        int value;
        double x, y, z;
    };
    const Case cases[] = {
        {0, 1, 2, 3}, {1, -3, 2, 1}, {2, -1, 2, -3}, {3, 3, 2, -1}, {4, 0, 0, 0}, {-1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CDoubleVector out(9, 9, 9);
        RotateByViewPosition(&out, CDoubleVector(1, 2, 3), c.value);
        EXPECT_TRUE(IsExactly(out, c.x, c.y, c.z))
            << c.value << ": (" << out.x << ", " << out.y << ", " << out.z << ")";
    }
}

TEST(MathUtilRandom, SequenceIsSeededWithZeroOnFirstUse)
{
    // This is the only test of this program that draws random numbers, so the first
    // GetRandom of the process happens here whatever order the tests run in.
    unsigned state = 0;
    const auto reference = [&state] {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };

    const int golden[] = {38, 7719, 21238, 2437, 8855};
    for (int expected : golden) {
        EXPECT_EQ(GetRandom(), expected);
        reference();
    }
    // Later calls do not seed again: the sequence goes on.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(GetRandom(), reference());
    }
    // The fraction is the next number's last two decimal digits, as hundredths.
    for (int i = 0; i < 200; ++i) {
        const int next = reference();
        EXPECT_EQ(GetRandomFraction(), (next % 100) * 0.01);
    }
    // It is the one shared generator: a reseed elsewhere steers it.
    WinSRand(77);
    state = 77;
    EXPECT_EQ(GetRandom(), reference());
}

TEST(MathUtilCompare, CompareByOperatorTable)
{
    struct Case {
        double a, b;
        const char* op;
        BOOL expected;
    };
    const Case cases[] = {
        {1.0, 1.0001, "Equal", TRUE},  // within the tolerance
        {1.0, 1.001, "Equal", FALSE},
        {1.0, 1.0001, "NotEqual", FALSE},
        {1.0, 1.001, "NotEqual", TRUE},
        {1.0, 1.0001, "Less", TRUE},   // no tolerance: strictly smaller
        {1.0, 1.0, "Less", FALSE},
        {1.0001, 1.0, "LessEqual", TRUE},
        {1.001, 1.0, "LessEqual", FALSE},
        {0.5, 1.0, "LessEqual", TRUE},
        {1.0001, 1.0, "More", TRUE},
        {1.0, 1.0, "More", FALSE},
        {1.0, 1.0001, "MoreEqual", TRUE},
        {1.0, 1.001, "MoreEqual", FALSE},
        {2.0, 1.0, "MoreEqual", TRUE},
        {1.0, 1.0, "equal", FALSE},    // names are exact and case-sensitive
        {1.0, 2.0, "less", FALSE},
        {1.0, 1.0, "", FALSE},
        {1.0, 1.0, "Equal ", FALSE},
        {1.0, 1.0, "==", FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareByOperator(c.a, c.b, c.op), c.expected)
            << c.a << " " << c.op << " " << c.b;
    }
    EXPECT_EQ(CompareByOperator(1.0, 1.0, nullptr), FALSE);
}

TEST(MathUtilCompare, CompareFloatDescendingSortsFarthestFirst)
{
    const float a = 1.0f, b = 5.0f, c = 5.0001f;
    EXPECT_EQ(CompareFloatDescending(&a, &b), 1);
    EXPECT_EQ(CompareFloatDescending(&b, &a), -1);
    EXPECT_EQ(CompareFloatDescending(&b, &c), 0);

    std::vector<float> distances = {3.0f, 10.0f, 0.5f, 7.0f};
    std::qsort(distances.data(), distances.size(), sizeof(float), CompareFloatDescending);
    EXPECT_EQ(distances, (std::vector<float>{10.0f, 7.0f, 3.0f, 0.5f}));
}

TEST(MathUtilGeometry, IntersectSegmentPlaneTable)
{
    const CDoubleVector up(0, 1, 0);
    struct Case {
        const char* what;
        CDoubleVector start, end, planePoint;
        BOOL hits;
        CDoubleVector hit;
    };
    const Case cases[] = {
        {"straight through", {1, 2, 3}, {1, -2, 3}, {0, 0, 0}, TRUE, {1, 0, 3}},
        {"slanted through", {0, 1, 0}, {2, -1, 0}, {0, 0, 0}, TRUE, {1, 0, 0}},
        {"through a raised plane", {0, 6, 0}, {0, 4, 0}, {7, 5, -7}, TRUE, {0, 5, 0}},
        {"starting on the plane, going in", {0, 0, 0}, {0, -2, 0}, {0, 0, 0}, TRUE, {0, 0, 0}},
        {"ending on the plane", {4, 2, 0}, {4, 0, 0}, {0, 0, 0}, TRUE, {4, 0, 0}},
        {"stopping short", {0, 3, 0}, {0, 1, 0}, {0, 0, 0}, FALSE, {}},
        // An end within the tolerance above the plane reaches it only from close by:
        // the long segment's reach falls short by more than the tolerance allows.
        {"short, ending just above", {0, 0.3, 0}, {0, 0.0001, 0}, {0, 0, 0}, TRUE, {0, 0.0001, 0}},
        {"long, ending just above", {0, 2, 0}, {0, 0.0001, 0}, {0, 0, 0}, FALSE, {}},
        // A step shorter than the tolerance across a plane above the origin lands at its end.
        {"tiny step across", {0, 5.00005, 0}, {0, 4.99995, 0}, {0, 5, 0}, TRUE, {0, 4.99995, 0}},
        {"already behind, going deeper", {0, -1, 0}, {0, -3, 0}, {0, 0, 0}, FALSE, {}},
        {"moving away", {0, -1, 0}, {0, 3, 0}, {0, 0, 0}, FALSE, {}},
        {"parallel above", {0, 1, 0}, {5, 1, 0}, {0, 0, 0}, FALSE, {}},
        {"parallel on the plane", {0, 0, 0}, {5, 0, 0}, {0, 0, 0}, FALSE, {}},
        {"no length", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, FALSE, {}},
    };
    for (const Case& c : cases) {
        CDoubleVector hit(-9, -9, -9);
        EXPECT_EQ(IntersectSegmentPlane(c.start, c.end, c.planePoint, up, &hit), c.hits) << c.what;
        if (c.hits) {
            EXPECT_TRUE(VectorNear(hit, c.hit, 1e-9)) << c.what;
        }
    }

    // Leaving a slanted plane along its normal: the float-normalised direction gives a
    // cosine a hair above 1, which must still read as "moving away".
    const CDoubleVector slants[] = {{1, 0, 1}, {1, 0, -4}, {1, 0, 5}, {1, 0, -7}};
    for (CDoubleVector n : slants) {
        n.Normalize();
        EXPECT_FALSE(IntersectSegmentPlane(CDoubleVector(), n * 2.0, CDoubleVector(), n, nullptr))
            << n.x << " " << n.y << " " << n.z;
    }
}

TEST(MathUtilGeometry, SlideOnPlaneKeepsTheEndInFront)
{
    struct Case {
        const char* what;
        CDoubleVector normal, start, move, expected;
    };
    const Case cases[] = {
        // A move into the plane ends on it, 0.512 (1/4096 units) in front of the start.
        {"into the floor", {0, 1, 0}, {0, 0, 0}, {3, -5, 2}, {3, 0.512, 2}},
        {"into a raised floor", {0, 1, 0}, {1, 100, 1}, {3, -5, 2}, {4, 100.512, 3}},
        // Along the plane: pushed out to the margin as well.
        {"along the floor", {0, 1, 0}, {0, 0, 0}, {3, 0, 2}, {3, 0.512, 2}},
        // Away from it: untouched.
        {"off the floor", {0, 1, 0}, {0, 0, 0}, {3, 5, 2}, {3, 5, 2}},
        // A slanted wall: the normal part of the move becomes the margin, the rest stays.
        {"into a slanted wall", {0.6, 0.8, 0}, {10, 10, 10}, {-6, -8, 5}, {10.3072, 10.4096, 15}},
    };
    for (const Case& c : cases) {
        CDoubleVector out(-1, -1, -1);
        SlideOnPlane(&out, c.normal, c.start, c.move);
        EXPECT_TRUE(VectorNear(out, c.expected, 1e-6)) << c.what;
    }
}

TEST(MathUtilGeometry, IsPointEnteringRectTable)
{
    // x from 0 to 10, y from 0 to 10: a holds the small x and the large y.
    const D3DXVECTOR2 a(0.0f, 10.0f);
    const D3DXVECTOR2 b(10.0f, 0.0f);
    struct Case {
        const char* what;
        D3DXVECTOR2 p, d;
        BOOL expected;
    };
    const Case cases[] = {
        {"inside, standing", {5, 5}, {0, 0}, TRUE},
        {"inside, leaving", {5, 5}, {-3, 0}, TRUE},
        {"left of it", {-1, 5}, {1, 0}, FALSE},
        {"right of it", {11, 5}, {-1, 0}, FALSE},
        {"above it", {5, 11}, {0, -1}, FALSE},
        {"below it", {5, -1}, {0, 1}, FALSE},
        {"left edge, inward", {0, 5}, {1, 0}, TRUE},
        {"left edge, outward", {0, 5}, {-1, 0}, FALSE},
        {"left edge, along", {0, 5}, {0, 1}, FALSE},
        {"right edge, inward", {10, 5}, {-1, 0}, TRUE},
        {"right edge, outward", {10, 5}, {1, 0}, FALSE},
        {"top edge, inward", {5, 10}, {0, -1}, TRUE},
        {"top edge, outward", {5, 10}, {0, 1}, FALSE},
        {"bottom edge, inward", {5, 0}, {0, 1}, TRUE},
        {"bottom edge, outward", {5, 0}, {0, -1}, FALSE},
        {"corner, inward on both", {0, 0}, {1, 1}, TRUE},
        {"corner, inward on one", {0, 0}, {1, -1}, FALSE},
        {"just outside, within tolerance, inward", {-0.0001f, 5}, {1, 0}, TRUE},
        {"just inside, within tolerance, standing", {0.0001f, 5}, {0, 0}, FALSE},
        {"left edge, inward by less than the tolerance", {0, 5}, {0.0001f, 0}, FALSE},
        {"right edge, inward by less than the tolerance", {10, 5}, {-0.0001f, 0}, FALSE},
        {"top edge, inward by less than the tolerance", {5, 10}, {0, -0.0001f}, FALSE},
        {"bottom edge, inward by less than the tolerance", {5, 0}, {0, 0.0001f}, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPointEnteringRect(c.p, a, b, c.d), c.expected) << c.what;
    }
}

TEST(MathUtilGeometry, SweepBoxAgainstBoxTable)
{
    // The still box spans (0, 0, 0) to (10, 10, 10); the mover is a 2-unit cube.
    const CDoubleVector boxMin(0, 0, 0);
    const CDoubleVector boxSize(10, 10, 10);
    const CDoubleVector cube(2, 2, 2);
    struct Case {
        const char* what;
        CDoubleVector position, size, velocity;
        BYTE flag;
        CDoubleVector move, normal;
    };
    const Case cases[] = {
        {"already inside", {4, 4, 4}, cube, {1, -2, 3}, 255, {0, 0, 0}, {-1, 2, -3}},
        {"resting on top, falling", {4, 10, 4}, cube, {0, -1, 0}, 1, {0, 0, 0}, {0, 1, 0}},
        {"against the right face, pushing", {10, 4, 4}, cube, {-2, 0, 0}, 8, {0, 0, 0}, {2, 0, 0}},
        {"onto the right face", {14, 4, 4}, cube, {-8, 2, 1}, 8, {-4, 1, 0.5}, {1, 0, 0}},
        {"onto the left face", {-6, 4, 4}, cube, {8, -2, 1}, 4, {4, -1, 0.5}, {-1, 0, 0}},
        {"onto the top", {4, 14, 4}, cube, {1, -8, 2}, 1, {0.5, -4, 1}, {0, 1, 0}},
        {"onto the bottom", {4, -6, 4}, cube, {1, 8, -2}, 2, {0.5, 4, -1}, {0, -1, 0}},
        {"onto the back", {4, 4, 14}, cube, {2, 1, -8}, 32, {1, 0.5, -4}, {0, 0, 1}},
        {"onto the fore", {4, 4, -6}, cube, {-2, 1, 8}, 16, {-1, 0.5, 4}, {0, 0, -1}},
        {"a point onto the right face", {14, 5, 5}, {0, 0, 0}, {-8, 0, 0}, 8, {-4, 0, 0}, {1, 0, 0}},
        // The x face is swept before the y face.
        {"onto the top right edge", {12, 12, 4}, cube, {-4, -4, 0}, 8, {-2, -2, 0}, {1, 0, 0}},
        // The x face is reached above the box; the top is reached later.
        {"past the right face onto the top", {11, 14, 4}, cube, {-4, -8, 0}, 1, {-2, -4, 0}, {0, 1, 0}},
        // Only touching the edge of the face still meets it.
        {"grazing the top edge of the right face", {14, 10, 4}, cube, {-8, 0, 0}, 8, {-4, 0, 0}, {1, 0, 0}},
        {"grazing the bottom edge of the right face", {14, -2, 4}, cube, {-8, 0, 0}, 8, {-4, 0, 0}, {1, 0, 0}},
        {"grazing the fore edge of the top", {4, 14, -2}, cube, {0, -8, 0}, 1, {0, -4, 0}, {0, 1, 0}},
        {"missing the top by a little", {4, 14, -2.01}, cube, {0, -8, 0}, 0, {0, -8, 0}, {0, 0, 1}},
        {"resting on top, sliding", {4, 10, 4}, cube, {3, 0, 0}, 0, {3, 0, 0}, {0, 0, 1}},
        {"passing beside", {14, 4, 4}, cube, {0, 8, 0}, 0, {0, 8, 0}, {0, 0, 1}},
        {"passing above", {14, 14, 4}, cube, {-8, 0, 0}, 0, {-8, 0, 0}, {0, 0, 1}},
        {"stopping short", {14, 4, 4}, cube, {-3, 0, 0}, 0, {-3, 0, 0}, {0, 0, 1}},
        {"moving away", {14, 4, 4}, cube, {5, 0, 0}, 0, {5, 0, 0}, {0, 0, 1}},
        // Touching a face with a drift inside the tolerance is no contact: the drift cannot
        // carry the box into it, and the time to the face is meaningless.
        {"touching the right face, drifting", {10, 4, 4}, cube, {-0.00001, 0, 0}, 0,
         {-0.00001, 0, 0}, {0, 0, 1}},
        {"touching the top, drifting", {4, 10, 4}, cube, {0, -0.00001, 0.5}, 0,
         {0, -0.00001, 0.5}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        CDoubleVector move(-9, -9, -9), normal(-9, -9, -9);
        EXPECT_EQ(SweepBoxAgainstBox(c.position, c.size, c.velocity, boxMin, boxSize, &move, &normal),
                  c.flag)
            << c.what;
        EXPECT_TRUE(VectorNear(move, c.move, 1e-9)) << c.what;
        EXPECT_TRUE(VectorNear(normal, c.normal, 0.0)) << c.what;
    }

    // The outs are optional.
    EXPECT_EQ(SweepBoxAgainstBox(CDoubleVector(14, 4, 4), cube, CDoubleVector(-8, 0, 0), boxMin, boxSize),
              8);
}

TEST(MathUtilArchive, VectorsAndMatricesAreFloatsInMemoryOrder)
{
    D3DXVECTOR3 v3(1.0f, -2.0f, 0.5f);
    D3DXVECTOR4 v4(0.25f, 0.0f, -1.0f, 2.0f);
    D3DXMATRIX m;
    for (int i = 0; i < 16; ++i) {
        static_cast<float*>(m)[i] = static_cast<float>(i) + 0.5f;
    }

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SerializeVector3(ar, v3);
        SerializeVector4(ar, v4);
        SerializeMatrix(ar, m);
    }
    const std::vector<BYTE>& bytes = file.Data();
    ASSERT_EQ(bytes.size(), 12u + 16u + 64u);
    const std::vector<BYTE> head(bytes.begin(), bytes.begin() + 12);
    EXPECT_EQ(head, (std::vector<BYTE>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F}));
    // Matrix element _12 (1.5) is the second float: row by row.
    const std::vector<BYTE> m12(bytes.begin() + 32, bytes.begin() + 36);
    EXPECT_EQ(m12, (std::vector<BYTE>{0x00, 0x00, 0xC0, 0x3F}));

    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    D3DXVECTOR3 r3;
    D3DXVECTOR4 r4;
    D3DXMATRIX rm;
    SerializeVector3(ar, r3);
    SerializeVector4(ar, r4);
    SerializeMatrix(ar, rm);
    EXPECT_FALSE(ar.IsFailed());
    EXPECT_TRUE(r3 == v3);
    EXPECT_TRUE(r4 == v4);
    EXPECT_TRUE(rm == m);
}
