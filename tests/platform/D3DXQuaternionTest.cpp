// Quaternions, planes and colours of the D3DX math, and the plain D3D value types.
#include "platform/d3dx/D3DX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The nearest float lies slightly above pi, so the sine of kPi is about -8.7e-8 and not zero;
// results of half turns are therefore compared with a tolerance.
constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;

// Compares component by component, so q and -q fail here although they are the same rotation.
// Where the sign is free, the tests check that the absolute dot product is near 1 instead.
void ExpectQuatNear(const D3DXQUATERNION& expected, const D3DXQUATERNION& actual, float tol)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
    EXPECT_NEAR(expected.w, actual.w, tol);
}

void ExpectVec3Near(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual, float tol)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

// EXPECT lets the loop run on, so one failure lists all the differing cells, each with its row and
// column.
void ExpectMatrixNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual, float tol)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(expected.m[r][c], actual.m[r][c], tol) << "at [" << r << "][" << c << "]";
        }
    }
}

// The axis is taken by value so that callers can pass a braced list and its address can still be
// handed on. It need not be unit length: {0, 3, 0} is expected to give the same quaternion as {0,
// 1, 0}.
D3DXQUATERNION AxisAngle(D3DXVECTOR3 axis, float angle)
{
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    return q;
}

// Going through a matrix removes the sign ambiguity, since q and -q give the same matrix, and lets
// quaternion results be checked against the matrix functions.
D3DXMATRIX MatrixOf(const D3DXQUATERNION& q)
{
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    return m;
}

// Rotates v as a row vector times the matrix of q. The normal transform ignores the translation
// row, which a pure rotation leaves at zero anyway.
D3DXVECTOR3 Turn(const D3DXVECTOR3& v, const D3DXQUATERNION& q)
{
    const D3DXMATRIX m = MatrixOf(q);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}

} // namespace

TEST(D3DXQuaternionTest, RotationQuaternionAgreesWithRotationAxis)
{
    struct Case {
        D3DXVECTOR3 axis;
        float angle;
    };
    // Axes of other lengths than 1 and negative angles show whether both functions normalise the
    // axis and turn in the same direction.
    const Case cases[] = {
        {{1, 0, 0}, 0.3f}, {{0, 0, 5}, -1.2f}, {{1, 2, 3}, 0.7f}, {{-2, 0.5f, 1}, -2.1f}, {{0, 1, 0}, kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis (" << c.axis.x << ", " << c.axis.y << ", " << c.axis.z
                                        << ") angle " << c.angle);
        D3DXMATRIX fromAxis;
        D3DXMatrixRotationAxis(&fromAxis, &c.axis, c.angle);
        ExpectMatrixNear(fromAxis, MatrixOf(AxisAngle(c.axis, c.angle)), 2e-6f);
    }
    // A quarter turn about y as a quaternion: (0, sin 45, 0, cos 45).
    ExpectQuatNear({0.0f, 0.70710678f, 0.0f, 0.70710678f}, AxisAngle({0, 3, 0}, kHalfPi), 1e-7f);
}

TEST(D3DXQuaternionTest, YawPitchRollAgreesWithTheMatrixForm)
{
    // Each row is yaw, pitch, roll. The first two have a pitch of a quarter turn, where yaw and
    // roll turn about the same line, so matrices are compared rather than angles recovered from
    // them.
    const float angles[][3] = {
        {kHalfPi, kHalfPi, 0.0f}, {0.0f, kHalfPi, kHalfPi}, {0.3f, -0.8f, 1.9f}, {-2.5f, 0.1f, -0.4f},
    };
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << "yaw " << a[0] << " pitch " << a[1] << " roll " << a[2]);
        D3DXQUATERNION q;
        D3DXQuaternionRotationYawPitchRoll(&q, a[0], a[1], a[2]);
        D3DXMATRIX expected;
        D3DXMatrixRotationYawPitchRoll(&expected, a[0], a[1], a[2]);
        ExpectMatrixNear(expected, MatrixOf(q), 2e-6f);
        EXPECT_NEAR(1.0f, D3DXQuaternionLength(&q), 1e-6f);
    }
}

TEST(D3DXQuaternionTest, MultiplyAppliesTheFirstRotationFirst)
{
    const D3DXQUATERNION qx = AxisAngle({1, 0, 0}, kHalfPi);
    const D3DXQUATERNION qy = AxisAngle({0, 1, 0}, kHalfPi);

    D3DXQUATERNION xy;
    // The function returns its output pointer, which is what lets calls be nested or dereferenced
    // directly, as with the conjugate further down.
    EXPECT_EQ(&xy, D3DXQuaternionMultiply(&xy, &qx, &qy));
    // x's turn takes y to z, then y's turn takes z to x.
    ExpectVec3Near({1, 0, 0}, Turn({0, 1, 0}, xy), 1e-6f);

    D3DXMATRIX mx, my;
    D3DXMatrixRotationX(&mx, kHalfPi);
    D3DXMatrixRotationY(&my, kHalfPi);
    // With row vectors the left matrix acts first, so the quaternion product (qx, qy) must match
    // mx * my. The next check swaps both sides and goes through operator*, which has to keep the
    // same order as the function.
    ExpectMatrixNear(mx * my, MatrixOf(xy), 1e-6f);
    ExpectMatrixNear(my * mx, MatrixOf(qy * qx), 1e-6f);

    // Arbitrary pair, and in place.
    const D3DXQUATERNION a = AxisAngle({1, 2, 3}, 0.7f);
    const D3DXQUATERNION b = AxisAngle({-2, 0.5f, 1}, -2.1f);
    D3DXQUATERNION ab = a;
    // The output is also the first operand here and the second operand below. An implementation
    // that stored x before it had read all inputs would compute the remaining components from a
    // mixed quaternion.
    D3DXQuaternionMultiply(&ab, &ab, &b);
    ExpectMatrixNear(MatrixOf(a) * MatrixOf(b), MatrixOf(ab), 2e-6f);
    D3DXQUATERNION ab2 = b;
    D3DXQuaternionMultiply(&ab2, &a, &ab2);
    // Exact equality is meant: aliasing must not change the arithmetic, only where the result
    // lands.
    EXPECT_EQ(ab, ab2);
    D3DXQUATERNION ab3 = a;
    ab3 *= b;
    EXPECT_EQ(ab, ab3);
}

TEST(D3DXQuaternionTest, SlerpHalfwayToAQuarterTurnIsAnEighthTurn)
{
    D3DXQUATERNION id;
    D3DXQuaternionIdentity(&id);
    const D3DXQUATERNION quarter = AxisAngle({0, 1, 0}, kHalfPi);
    // A quaternion holds half the angle: a 45 degree turn about y is (0, sin 22.5, 0, cos 22.5).
    const D3DXQUATERNION eighth(0.0f, 0.38268343f, 0.0f, 0.92387953f);

    D3DXQUATERNION out;
    EXPECT_EQ(&out, D3DXQuaternionSlerp(&out, &id, &quarter, 0.5f));
    ExpectQuatNear(eighth, out, 1e-6f);
    // A quarter of the way to 90 degrees is 22.5 degrees, so the expected values are the sine and
    // cosine of 11.25 degrees.
    D3DXQuaternionSlerp(&out, &id, &quarter, 0.25f);
    ExpectQuatNear({0.0f, 0.19509032f, 0.0f, 0.98078528f}, out, 1e-6f);
    D3DXQuaternionSlerp(&out, &id, &quarter, 0.0f);
    ExpectQuatNear(id, out, 1e-6f);
    D3DXQuaternionSlerp(&out, &id, &quarter, 1.0f);
    ExpectQuatNear(quarter, out, 1e-6f);

    // -quarter is the same turn; going the long way would swing 135 degrees the other way.
    const D3DXQUATERNION negated = -quarter;
    D3DXQuaternionSlerp(&out, &id, &negated, 0.5f);
    // Either sign of the result is right, hence the absolute value. The midpoint of the long way
    // is a half turn away from the expected one and would give a dot product of 0.
    EXPECT_NEAR(1.0f, std::fabs(D3DXQuaternionDot(&out, &eighth)), 1e-6f);
    ExpectVec3Near({0.70710678f, 0.0f, -0.70710678f}, Turn({1, 0, 0}, out), 1e-6f);

    // In place.
    D3DXQUATERNION a = id;
    D3DXQuaternionSlerp(&a, &a, &quarter, 0.5f);
    ExpectQuatNear(eighth, a, 1e-6f);
}

TEST(D3DXQuaternionTest, SlerpBetweenNearlyEqualRotationsStaysFinite)
{
    // The squared length is 0.95 before normalising, so the in-place call really changes q.
    D3DXQUATERNION q(0.1f, 0.2f, 0.3f, 0.9f);
    D3DXQuaternionNormalize(&q, &q);
    const D3DXQUATERNION nearby[] = {
        q,                                   // dot may round to just above 1
        -q,                                  // same rotation, opposite sign
        AxisAngle({1, 2, 3}, 1e-4f) * q,     // a tiny turn further
    };
    for (const D3DXQUATERNION& r : nearby) {
        for (const float t : {0.0f, 0.3f, 1.0f}) {
            D3DXQUATERNION out;
            // The usual slerp weights divide by the sine of the angle between the inputs, which
            // goes to zero here, and the arc cosine of a dot product above 1 is NaN. Both have to
            // be avoided for these inputs.
            D3DXQuaternionSlerp(&out, &q, &r, t);
            ASSERT_FALSE(std::isnan(out.x) || std::isnan(out.y) || std::isnan(out.z) || std::isnan(out.w));
            // Holds for all three values of t: the furthest input is a turn of 1e-4 away, and
            // cos(0.5e-4) differs from 1 by only about 1.25e-9.
            EXPECT_NEAR(1.0f, std::fabs(D3DXQuaternionDot(&out, &q)), 1e-6f);
            EXPECT_NEAR(1.0f, D3DXQuaternionLength(&out), 1e-6f);
        }
    }
}

TEST(D3DXQuaternionTest, RotationMatrixRecoversTheQuaternion)
{
    // Small turns take the trace branch; half turns about each axis take the others.
    const D3DXQUATERNION cases[] = {
        AxisAngle({1, 2, 3}, 0.7f), AxisAngle({1, 0, 0}, kPi), AxisAngle({0, 1, 0}, kPi),
        AxisAngle({0, 0, 1}, kPi), AxisAngle({1, 2, 3}, 3.0f), AxisAngle({-3, 1, -2}, -2.9f),
        AxisAngle({0, 1, 0}, 0.0f),
    };
    for (const D3DXQUATERNION& q : cases) {
        SCOPED_TRACE(testing::Message() << "q = (" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")");
        const D3DXMATRIX m = MatrixOf(q);
        D3DXQUATERNION back;
        EXPECT_EQ(&back, D3DXQuaternionRotationMatrix(&back, &m));
        // q and -q are the same rotation.
        EXPECT_NEAR(1.0f, std::fabs(D3DXQuaternionDot(&back, &q)), 2e-6f);
        ExpectMatrixNear(m, MatrixOf(back), 2e-6f);
    }

    // From a matrix built another way.
    D3DXMATRIX ypr;
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.3f, -0.8f, 1.9f);
    D3DXQUATERNION fromMatrix, direct;
    D3DXQuaternionRotationMatrix(&fromMatrix, &ypr);
    D3DXQuaternionRotationYawPitchRoll(&direct, 0.3f, -0.8f, 1.9f);
    EXPECT_NEAR(1.0f, std::fabs(D3DXQuaternionDot(&fromMatrix, &direct)), 2e-6f);
}

TEST(D3DXQuaternionTest, InverseNormalizeAndConjugate)
{
    const D3DXQUATERNION q(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_FLOAT_EQ(5.47722558f, D3DXQuaternionLength(&q));
    EXPECT_EQ(30.0f, D3DXQuaternionLengthSq(&q));

    D3DXQUATERNION inv;
    D3DXQuaternionInverse(&inv, &q);
    // The inverse is the conjugate divided by the squared length, here 1 + 4 + 9 + 16 = 30. The
    // bare conjugate would give a product with w = 30 instead of the identity.
    ExpectQuatNear({-1.0f / 30.0f, -2.0f / 30.0f, -3.0f / 30.0f, 4.0f / 30.0f}, inv, 1e-7f);
    D3DXQUATERNION product;
    D3DXQuaternionMultiply(&product, &q, &inv);
    ExpectQuatNear({0, 0, 0, 1}, product, 1e-6f);
    D3DXQuaternionMultiply(&product, &inv, &q);
    ExpectQuatNear({0, 0, 0, 1}, product, 1e-6f);

    D3DXQUATERNION n;
    D3DXQuaternionNormalize(&n, &q);
    ExpectQuatNear({0.18257419f, 0.36514837f, 0.54772256f, 0.73029674f}, n, 1e-7f);

    D3DXQUATERNION c;
    EXPECT_EQ(D3DXQUATERNION(-1.0f, -2.0f, -3.0f, 4.0f), *D3DXQuaternionConjugate(&c, &q));

    // Zero stays zero rather than turning into NaN.
    const D3DXQUATERNION zero;
    // The nines make sure that zero was written by the call and not merely left there.
    D3DXQUATERNION out(9, 9, 9, 9);
    D3DXQuaternionNormalize(&out, &zero);
    EXPECT_EQ(zero, out);
    out = D3DXQUATERNION(9, 9, 9, 9);
    D3DXQuaternionInverse(&out, &zero);
    EXPECT_EQ(zero, out);

    D3DXQUATERNION id;
    D3DXQuaternionIdentity(&id);
    EXPECT_TRUE(D3DXQuaternionIsIdentity(&id));
    EXPECT_FALSE(D3DXQuaternionIsIdentity(&q));

    D3DXVECTOR3 axis;
    float angle = 0.0f;
    // Takes the normalised n, because the angle is 2 acos(w) and w must lie within -1 to 1; q has
    // w = 4. The result is about 1.504 radians.
    D3DXQuaternionToAxisAngle(&n, &axis, &angle);
    EXPECT_NEAR(2.0f * std::acos(0.73029674f), angle, 1e-6f);
}

TEST(D3DXPlaneTest, PlanesFromPointsAndNormals)
{
    D3DXPLANE p;
    // All three points have y = 2. Since a plane satisfies ax + by + cz + d = 0, the normal (0, 1,
    // 0) needs d = -2.
    const D3DXVECTOR3 a(0, 2, 0), b(0, 2, 1), c(1, 2, 0);
    EXPECT_EQ(&p, D3DXPlaneFromPoints(&p, &a, &b, &c));
    // (b - a) x (c - a) = (0, 0, 1) x (1, 0, 0) = (0, 1, 0)
    EXPECT_EQ(D3DXPLANE(0.0f, 1.0f, 0.0f, -2.0f), p);
    // Reversed winding flips the normal.
    D3DXPlaneFromPoints(&p, &a, &c, &b);
    EXPECT_EQ(D3DXPLANE(0.0f, -1.0f, 0.0f, 2.0f), p);
    // The normal is unit length even for a big triangle.
    const D3DXVECTOR3 d(0, 0, 10), e(10, 0, 0), f(0, 10, 0);
    // The cross product is (100, 100, 100); dividing by its length leaves 1/sqrt(3) in each
    // component, and d is minus the dot product of that normal with any of the points.
    D3DXPlaneFromPoints(&p, &d, &e, &f);
    const float k = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(k, p.a, 1e-6f);
    EXPECT_NEAR(k, p.b, 1e-6f);
    EXPECT_NEAR(k, p.c, 1e-6f);
    EXPECT_NEAR(-10.0f * k, p.d, 1e-5f);

    const D3DXVECTOR3 point(1, 2, 3), normal(0, 0, 2);
    // The normal is kept at its given length, so d = -(2 * 3) = -6. Normalising must divide all
    // four values by 2, or the plane would move.
    D3DXPlaneFromPointNormal(&p, &point, &normal);
    EXPECT_EQ(D3DXPLANE(0.0f, 0.0f, 2.0f, -6.0f), p);
    D3DXPlaneNormalize(&p, &p);
    EXPECT_EQ(D3DXPLANE(0.0f, 0.0f, 1.0f, -3.0f), p);

    const D3DXPLANE zero;
    D3DXPLANE out(9, 9, 9, 9);
    D3DXPlaneNormalize(&out, &zero);
    EXPECT_EQ(zero, out);
}

TEST(D3DXPlaneTest, DotsAndLineIntersection)
{
    const D3DXPLANE ground(0.0f, 1.0f, 0.0f, -2.0f); // y = 2
    const D3DXVECTOR3 v(5.0f, 7.0f, 3.0f);
    // The three dot products differ in the w they give v: 1 for a point (7 - 2 = 5), 0 for a
    // direction (7), and the vector's own 0.5 below (7 - 1 = 6).
    EXPECT_EQ(5.0f, D3DXPlaneDotCoord(&ground, &v));
    EXPECT_EQ(7.0f, D3DXPlaneDotNormal(&ground, &v));
    const D3DXVECTOR4 v4(5.0f, 7.0f, 3.0f, 0.5f);
    EXPECT_EQ(6.0f, D3DXPlaneDot(&ground, &v4));

    struct Case {
        const char* name;
        D3DXVECTOR3 from, to;
        D3DXVECTOR3 hit;
    };
    const Case cases[] = {
        {"through the plane", {0, 0, 0}, {0, 4, 0}, {0, 2, 0}},
        {"slanted", {0, 0, 0}, {2, 4, 6}, {1, 2, 3}},
        {"the line goes on past the segment", {3, 5, 0}, {3, 6, 0}, {3, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 out;
        // The slanted line meets the plane at half its length. In the last case y runs from 5 to
        // 6, so y = 2 lies at parameter -3, which still counts as a hit.
        ASSERT_EQ(&out, D3DXPlaneIntersectLine(&out, &ground, &c.from, &c.to));
        ExpectVec3Near(c.hit, out, 1e-6f);
    }

    const D3DXVECTOR3 p1(0, 5, 0), p2(4, 5, 1);
    D3DXVECTOR3 out(9, 9, 9);
    // Both points have y = 5, so the line never meets y = 2; the call returns null and leaves the
    // output as it was.
    EXPECT_EQ(nullptr, D3DXPlaneIntersectLine(&out, &ground, &p1, &p2)) << "parallel";
    EXPECT_EQ(D3DXVECTOR3(9, 9, 9), out);
}

TEST(D3DXColorTest, ConvertsToAndFromPackedColours)
{
    // Every byte survives a trip through floats, in every channel.
    for (DWORD v = 0; v < 256; ++v) {
        // As v runs from 0 to 255 each of the four expressions takes every byte value once (7 is
        // odd, so v * 7 modulo 256 repeats nothing). For v = 1 the colour is 0x01FE5B07, with
        // different bytes that show swapped channels.
        const D3DCOLOR packed = D3DCOLOR_ARGB(v, 255 - v, v ^ 0x5A, (v * 7) & 0xFF);
        const D3DXCOLOR c(packed);
        ASSERT_EQ(packed, static_cast<DWORD>(c)) << "byte " << v;
    }
    const D3DXCOLOR c(0x80FF4000u);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, c.a);
    EXPECT_EQ(1.0f, c.r);
    EXPECT_FLOAT_EQ(64.0f / 255.0f, c.g);
    EXPECT_EQ(0.0f, c.b);

    // Out-of-range channels saturate; halves round up.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The arguments are r, g, b, a: 1.2 clamps to FF, -0.3 to 00, and 0.5 * 255 = 127.5 rounds to
    // 0x80. The D3DCOLOR_COLORVALUE macro truncates the same value to 0x7F.
    EXPECT_EQ(0xFFFF0080u, static_cast<DWORD>(D3DXCOLOR(1.2f, -0.3f, 0.5f, 1.0f)));
    EXPECT_EQ(0x00000000u, static_cast<DWORD>(D3DXCOLOR(nan, 0.0f, 0.0f, -5.0f)));

    D3DXCOLOR out;
    const D3DXCOLOR black(0, 0, 0, 1), white(1, 1, 1, 0);
    EXPECT_EQ(D3DXCOLOR(0.25f, 0.25f, 0.25f, 0.75f), *D3DXColorLerp(&out, &black, &white, 0.25f));
    const D3DXCOLOR grey(0.5f, 0.25f, 1.0f, 0.5f);
    EXPECT_EQ(D3DXCOLOR(0.25f, 0.0625f, 1.0f, 0.25f), *D3DXColorModulate(&out, &grey, &grey));
    EXPECT_EQ(D3DXCOLOR(0.5f, 0.75f, 0.0f, 0.5f), *D3DXColorNegative(&out, &grey));
}

TEST(D3DTypesTest, PackedColourMacros)
{
    static_assert(D3DCOLOR_ARGB(0x12, 0x34, 0x56, 0x78) == 0x12345678u);
    // RGBA takes alpha last but still packs it into the top byte, and XRGB fills that byte with
    // FF.
    static_assert(D3DCOLOR_RGBA(0x34, 0x56, 0x78, 0x12) == 0x12345678u);
    static_assert(D3DCOLOR_XRGB(0x34, 0x56, 0x78) == 0xFF345678u);
    // Only the low byte of each channel counts.
    static_assert(D3DCOLOR_ARGB(0x112, 0x134, 0x156, 0x178) == 0x12345678u);
    struct Case {
        float r, g, b, a;
        D3DCOLOR expected;
    };
    const Case cases[] = {
        {1.0f, 0.5f, 0.0f, 1.0f, 0xFFFF7F00u}, // 127.5 truncates
        {0.0f, 0.0f, 1.0f, 0.2f, 0x330000FFu},
        {2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 0xFFFF0000u}, // saturates
    };
    for (const Case& c : cases) {
        // In the second row 0.2 * 255 = 51 gives the alpha 0x33. NaN has to come out as 0, which a
        // plain pair of comparisons does not guarantee.
        EXPECT_EQ(c.expected, D3DCOLOR_COLORVALUE(c.r, c.g, c.b, c.a));
    }
}

TEST(D3DTypesTest, MatrixAliasesAndViewportLayout)
{
    D3DMATRIX m{};
    // The underscore names count from 1 and the array from 0, so _23 and m[1][2] must share
    // storage.
    m._23 = 5.0f;
    m.m[3][1] = 6.0f;
    EXPECT_EQ(5.0f, m.m[1][2]);
    EXPECT_EQ(6.0f, m._42);
    const D3DVIEWPORT9 vp{1, 2, 640, 480, 0.0f, 1.0f};
    EXPECT_EQ(640u, vp.Width);
    EXPECT_EQ(1.0f, vp.MaxZ);
}
