// Vectors, matrices and projections of the D3DX math. Expected values were
// worked out by hand or with an independent double-precision script.
#include "platform/d3dx/D3DX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace {

constexpr float kPi = 3.14159265358979f;
// The float value is not exactly half of pi, so its cosine is tiny but not zero. Quarter turns are
// therefore compared with a tolerance.
constexpr float kHalfPi = kPi / 2.0f;

void ExpectVec3Near(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual, float tol)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

// A tolerance of 0 asks for equal values in all 16 entries, though -0 still counts as equal to 0.
void ExpectMatrixNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual, float tol)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(expected.m[r][c], actual.m[r][c], tol) << "at [" << r << "][" << c << "]";
        }
    }
}

// TransformCoord divides by w, so for a projection matrix this returns the point after the
// perspective division.
D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& p, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// A default-constructed D3DXMATRIX is all zeros, so the identity has to be asked for.
D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

} // namespace

TEST(D3DXMatrixTest, StorageIsRowMajorWithTranslationInTheFourthRow)
{
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 7.0f, 8.0f, 9.0f);
    // The matrix converts to a pointer to its first float, which lets the test look at the memory
    // order directly.
    const float* f = t;
    // Archives store the 16 floats in memory order, _11 first; _41.._43 are floats 12..14.
    EXPECT_EQ(7.0f, f[12]);
    EXPECT_EQ(8.0f, f[13]);
    EXPECT_EQ(9.0f, f[14]);
    EXPECT_EQ(&t._12, &t.m[0][1]);
    EXPECT_EQ(&t._41, &t.m[3][0]);
    // The call operator counts rows and columns from 0, the member names from 1: t(2, 3) is _34.
    EXPECT_EQ(&t._34, &t(2, 3));
    EXPECT_EQ(8.0f, t(3, 1));

    // The array fills the matrix row by row, so the fifth value, 5, starts the second row as _21.
    const float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const D3DXMATRIX fromArray(values);
    EXPECT_EQ(2.0f, fromArray._12);
    EXPECT_EQ(5.0f, fromArray._21);
    EXPECT_EQ(16.0f, fromArray._44);
}

TEST(D3DXMatrixTest, NinetyDegreeRotationsMapAxesLeftHanded)
{
    using Rotation = D3DXMATRIX* (*)(D3DXMATRIX*, float);
    struct Case {
        const char* name;
        Rotation rotate;
        D3DXVECTOR3 in;
        D3DXVECTOR3 expected;
    };
    // Points are row vectors multiplied from the left. Each matrix gets both axes it moves and the
    // one it keeps, so a transposed matrix or a reversed angle fails.
    const Case cases[] = {
        {"X: y -> z", D3DXMatrixRotationX, {0, 1, 0}, {0, 0, 1}},
        {"X: z -> -y", D3DXMatrixRotationX, {0, 0, 1}, {0, -1, 0}},
        {"X: x fixed", D3DXMatrixRotationX, {1, 0, 0}, {1, 0, 0}},
        {"Y: x -> -z", D3DXMatrixRotationY, {1, 0, 0}, {0, 0, -1}},
        {"Y: z -> x", D3DXMatrixRotationY, {0, 0, 1}, {1, 0, 0}},
        {"Y: y fixed", D3DXMatrixRotationY, {0, 1, 0}, {0, 1, 0}},
        {"Z: x -> y", D3DXMatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
        {"Z: y -> -x", D3DXMatrixRotationZ, {0, 1, 0}, {-1, 0, 0}},
        {"Z: z fixed", D3DXMatrixRotationZ, {0, 0, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX m;
        // The functions return their out pointer, which lets callers nest them.
        EXPECT_EQ(&m, c.rotate(&m, kHalfPi));
        ExpectVec3Near(c.expected, TransformPoint(c.in, m), 1e-6f);
        // A pure rotation leaves the fourth row and column alone.
        EXPECT_EQ(0.0f, m._14);
        EXPECT_EQ(0.0f, m._41);
        EXPECT_EQ(1.0f, m._44);
    }
}

TEST(D3DXMatrixTest, RotationAxisNormalisesTheAxisAndTurnsTheSameWayAsTheAxisRotations)
{
    // The axis need not be unit length.
    D3DXMATRIX fromAxis;
    D3DXMATRIX fromY;
    // With a length of 2.5, an axis used without normalising would give a matrix that is no longer
    // a rotation.
    const D3DXVECTOR3 longY(0.0f, 2.5f, 0.0f);
    D3DXMatrixRotationAxis(&fromAxis, &longY, 0.4f);
    D3DXMatrixRotationY(&fromY, 0.4f);
    ExpectMatrixNear(fromY, fromAxis, 1e-6f);

    // A third of a turn about (1, 1, 1) cycles x -> y -> z -> x.
    D3DXMATRIX cycle;
    const D3DXVECTOR3 diagonal(3.0f, 3.0f, 3.0f);
    // 2 * pi / 3 is 120 degrees, the angle at which a turn about the diagonal carries each axis
    // onto the next.
    D3DXMatrixRotationAxis(&cycle, &diagonal, 2.0f * kPi / 3.0f);
    ExpectVec3Near({0, 1, 0}, TransformPoint({1, 0, 0}, cycle), 1e-6f);
    ExpectVec3Near({0, 0, 1}, TransformPoint({0, 1, 0}, cycle), 1e-6f);
    ExpectVec3Near({1, 0, 0}, TransformPoint({0, 0, 1}, cycle), 1e-6f);

    // Skew axes against Rodrigues' formula evaluated in doubles.
    const D3DXVECTOR3 axis1(1.0f, 2.0f, 3.0f);
    // For _11: the squared axis length is 14 and cos 0.7 = 0.76484, so 1/14 * (1 - 0.76484) +
    // 0.76484 = 0.78164.
    D3DXMatrixRotationAxis(&cycle, &axis1, 0.7f);
    ExpectMatrixNear(D3DXMATRIX(0.78163917f, 0.55011723f, -0.29395788f, 0,
                                -0.48292928f, 0.83203013f, 0.27295634f, 0,
                                0.39473980f, -0.07139250f, 0.91601507f, 0,
                                0, 0, 0, 1),
                     cycle, 2e-6f);
    const D3DXVECTOR3 axis2(-2.0f, 0.5f, 1.0f);
    // A negative component together with a negative angle beyond a quarter turn checks the signs
    // of sine and cosine.
    D3DXMatrixRotationAxis(&cycle, &axis2, -2.1f);
    ExpectMatrixNear(D3DXMATRIX(0.64170331f, -0.66337281f, -0.38490698f, 0,
                                0.09009810f, -0.43318677f, 0.89678958f, 0,
                                -0.76164243f, -0.61015223f, -0.21820875f, 0,
                                0, 0, 0, 1),
                     cycle, 2e-6f);
}

TEST(D3DXMatrixTest, YawPitchRollRollsFirstThenPitchesThenYaws)
{
    struct Case {
        const char* name;
        float yaw, pitch, roll;
        D3DXVECTOR3 in;
        D3DXVECTOR3 expected;
    };
    // Each case that combines two angles uses a point whose result depends on the order, so a
    // swapped order cannot pass by luck.
    const Case cases[] = {
        // pitch takes y to z, then yaw takes z to x (yaw first would leave y to pitch into z)
        {"pitch then yaw", kHalfPi, kHalfPi, 0, {0, 1, 0}, {1, 0, 0}},
        // roll takes x to y, which yaw leaves alone (yaw first would send x to -z)
        {"roll then yaw", kHalfPi, 0, kHalfPi, {1, 0, 0}, {0, 1, 0}},
        // roll takes x to y, then pitch takes y to z
        {"roll then pitch", 0, kHalfPi, kHalfPi, {1, 0, 0}, {0, 0, 1}},
        {"yaw alone", kHalfPi, 0, 0, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX m;
        // The arguments come as yaw, pitch, roll, the reverse of the order in which the turns are
        // applied.
        D3DXMatrixRotationYawPitchRoll(&m, c.yaw, c.pitch, c.roll);
        ExpectVec3Near(c.expected, TransformPoint(c.in, m), 1e-6f);
    }

    // Arbitrary angles: the same as the product of the three axis rotations.
    D3DXMATRIX rz, rx, ry, product, ypr;
    D3DXMatrixRotationZ(&rz, -0.9f);
    D3DXMatrixRotationX(&rx, 0.35f);
    D3DXMatrixRotationY(&ry, 2.2f);
    // With row vectors the leftmost factor acts first, so roll (Z) stands before pitch (X) and yaw
    // (Y).
    product = rz * rx * ry;
    D3DXMatrixRotationYawPitchRoll(&ypr, 2.2f, 0.35f, -0.9f);
    ExpectMatrixNear(product, ypr, 1e-6f);
}

TEST(D3DXMatrixTest, LookAtLHBuildsTheViewBasis)
{
    struct Case {
        const char* name;
        D3DXVECTOR3 eye, at, up;
        D3DXVECTOR3 world;
        D3DXVECTOR3 view;
    };
    // View x, y and z are the distances from the eye along right, up and forward. From (5, 0, 0)
    // looking at the origin, forward is -x and right is up x forward = +z, so the point (10, 0, 0)
    // has depth -5.
    const Case cases[] = {
        {"eye behind origin: origin 5 ahead", {0, 0, -5}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 5}},
        {"eye behind origin: +x is right", {0, 0, -5}, {0, 0, 0}, {0, 1, 0}, {2, 3, 1}, {2, 3, 6}},
        {"eye on +x: +z is right", {5, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 5}},
        {"eye on +x: behind the eye", {5, 0, 0}, {0, 0, 0}, {0, 1, 0}, {10, 0, 0}, {0, 0, -5}},
        {"eye on +x: up stays up", {5, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 3, 0}, {0, 3, 5}},
        {"up vector need not be unit", {0, 0, -5}, {0, 0, 0}, {0, 7, 0}, {1, 1, 0}, {1, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX v;
        D3DXMatrixLookAtLH(&v, &c.eye, &c.at, &c.up);
        ExpectVec3Near(c.view, TransformPoint(c.world, v), 1e-5f);
    }

    // The exact matrix for the usual camera.
    D3DXMATRIX v;
    const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&v, &eye, &at, &up);
    // The fourth row holds the negated dot products of the eye with the three view axes: -(-5) = 5
    // for depth. The inputs are simple enough to ask for exact equality.
    ExpectMatrixNear(D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1), v, 0.0f);
}

TEST(D3DXMatrixTest, PerspectiveFovLHEntries)
{
    D3DXMATRIX p;
    // The angle is the vertical one. _22 = cot(pi / 8) = 2.41421, _11 = _22 / (4/3) = 1.81066, _33
    // = 100 / (100 - 1) = 1.01010 and _43 = -1 * _33.
    D3DXMatrixPerspectiveFovLH(&p, kPi / 4.0f, 4.0f / 3.0f, 1.0f, 100.0f);
    ExpectMatrixNear(D3DXMATRIX(1.81066017f, 0, 0, 0,
                                0, 2.41421356f, 0, 0,
                                0, 0, 1.01010101f, 1,
                                0, 0, -1.01010101f, 0),
                     p, 2e-6f);
    // Near and far planes land on depth 0 and 1.
    EXPECT_NEAR(0.0f, TransformPoint({0, 0, 1}, p).z, 1e-6f);
    // _34 = 1 puts the view depth into w. At z = 100 that gives (100 * 1.010101 - 1.010101) / 100
    // = 1.
    EXPECT_NEAR(1.0f, TransformPoint({0, 0, 100}, p).z, 1e-6f);
}

TEST(D3DXMatrixTest, OrthographicProjectionsMapTheBoxToClipSpace)
{
    D3DXMATRIX o;
    // Width and height are full extents centred on the axis, so x = 5 is the right edge: 5 * 2 /
    // 10 = 1. Depth runs from the near plane at 1 to the far plane at 11.
    D3DXMatrixOrthoLH(&o, 10.0f, 20.0f, 1.0f, 11.0f);
    ExpectVec3Near({1, 1, 1}, TransformPoint({5, 10, 11}, o), 1e-6f);
    ExpectVec3Near({-1, -1, 0}, TransformPoint({-5, -10, 1}, o), 1e-6f);

    // Screen-style: top-left origin, y down.
    D3DXMatrixOrthoOffCenterLH(&o, 0.0f, 640.0f, 480.0f, 0.0f, 0.0f, 1.0f);
    // The four edges are passed as left, right, bottom, top. A bottom of 480 and a top of 0 flip
    // y, so the pixel origin lands at the upper left corner (-1, 1).
    ExpectVec3Near({-1, 1, 0}, TransformPoint({0, 0, 0}, o), 1e-6f);
    ExpectVec3Near({1, -1, 1}, TransformPoint({640, 480, 1}, o), 1e-6f);
    ExpectVec3Near({0, 0, 0.5f}, TransformPoint({320, 240, 0.5f}, o), 1e-6f);
}

TEST(D3DXMatrixTest, MultiplyAppliesTheLeftFactorFirstAndMayAlias)
{
    D3DXMATRIX t, r;
    D3DXMatrixTranslation(&t, 1.0f, 0.0f, 0.0f);
    D3DXMatrixRotationY(&r, kHalfPi);

    // Translate then turn: the origin moves to x = 1, then turns to -z.
    D3DXMATRIX tr;
    EXPECT_EQ(&tr, D3DXMatrixMultiply(&tr, &t, &r));
    ExpectVec3Near({0, 0, -1}, TransformPoint({0, 0, 0}, tr), 1e-6f);
    // Turn then translate: the origin only moves.
    ExpectVec3Near({1, 0, 0}, TransformPoint({0, 0, 0}, r * t), 1e-6f);
    // The operator must give the very same floats as the function, hence a tolerance of 0.
    ExpectMatrixNear(tr, t * r, 0.0f);

    D3DXMATRIX a = t;
    // The result may overwrite either factor. Writing entries straight into the output would spoil
    // values that later entries still need.
    D3DXMatrixMultiply(&a, &a, &r);
    ExpectMatrixNear(tr, a, 0.0f);
    D3DXMATRIX b = r;
    D3DXMatrixMultiply(&b, &t, &b);
    ExpectMatrixNear(tr, b, 0.0f);
    D3DXMATRIX c = t;
    c *= r;
    ExpectMatrixNear(tr, c, 0.0f);

    // A square of a non-symmetric matrix, computed in place.
    D3DXMATRIX s(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1);
    // Both factors and the result are one object here. The last row becomes 3 * (1, 2, 0, 0) + (3,
    // 0, 0, 1) = (6, 6, 0, 1).
    D3DXMatrixMultiply(&s, &s, &s);
    ExpectMatrixNear(D3DXMATRIX(1, 4, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 6, 6, 0, 1), s, 0.0f);

    D3DXMATRIX mt;
    // The product is taken first and then transposed, so the translation row ends up in the fourth
    // column.
    D3DXMatrixMultiplyTranspose(&mt, &t, &r);
    D3DXMATRIX expected;
    D3DXMatrixTranspose(&expected, &tr);
    ExpectMatrixNear(expected, mt, 0.0f);
    EXPECT_EQ(tr._41, mt._14);
    EXPECT_EQ(tr._43, mt._34);
}

TEST(D3DXMatrixTest, InverseOfACompositeUndoesIt)
{
    D3DXMATRIX s, r, t, p;
    D3DXMatrixScaling(&s, 2.0f, 3.0f, 4.0f);
    D3DXMatrixRotationYawPitchRoll(&r, 0.3f, 0.5f, 0.7f);
    D3DXMatrixTranslation(&t, 1.0f, -2.0f, 3.0f);
    D3DXMatrixPerspectiveFovLH(&p, kPi / 3.0f, 1.5f, 0.5f, 50.0f);
    // The second product ends in a projection, so its fourth column is not (0, 0, 0, 1). An
    // inverse that handled only affine matrices would fail on it.
    const D3DXMATRIX composites[] = {s * r * t, t * r * s * p};
    for (const D3DXMATRIX& m : composites) {
        D3DXMATRIX inv;
        ASSERT_EQ(&inv, D3DXMatrixInverse(&inv, nullptr, &m));
        // Multiplying from both sides checks that the result is a left and a right inverse.
        ExpectMatrixNear(Identity(), m * inv, 1e-5f);
        ExpectMatrixNear(Identity(), inv * m, 1e-5f);
    }

    // The determinant comes out too, and scaling by 2 * 3 * 4 gives 24.
    float det = 0.0f;
    D3DXMATRIX inv;
    const D3DXMATRIX srt = s * r * t;
    // The determinant pointer is optional; the calls above pass null for it.
    D3DXMatrixInverse(&inv, &det, &srt);
    // Rotation and translation each have determinant 1, so just the scaling counts.
    EXPECT_NEAR(24.0f, det, 1e-4f);

    // In place.
    D3DXMATRIX inPlace = srt;
    // The source may also be the destination, with the same floats as the result computed into a
    // separate matrix.
    ASSERT_NE(nullptr, D3DXMatrixInverse(&inPlace, nullptr, &inPlace));
    ExpectMatrixNear(inv, inPlace, 0.0f);

    // A translation inverts exactly.
    D3DXMatrixInverse(&inv, nullptr, &t);
    D3DXMATRIX back;
    D3DXMatrixTranslation(&back, -1.0f, 2.0f, -3.0f);
    ExpectMatrixNear(back, inv, 0.0f);
}

TEST(D3DXMatrixTest, SingularMatrixHasNoInverse)
{
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1.0f, 0.0f, 1.0f);
    // Rows one and three are equal, so the determinant is 0 although no row or column is zero.
    const D3DXMATRIX repeatedRow(1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 0, 1);
    const D3DXMATRIX zero;
    const D3DXMATRIX singular[] = {flat, repeatedRow, zero};
    for (const D3DXMATRIX& m : singular) {
        D3DXMATRIX out = Identity();
        // A marker in an otherwise plain matrix shows whether a failed call has written to its
        // output.
        out._41 = 42.0f;
        float det = 99.0f;
        EXPECT_EQ(nullptr, D3DXMatrixInverse(&out, &det, &m));
        // The determinant is written even when the inverse fails, replacing the 99. A caller can
        // read it, but must test the returned pointer before using the matrix.
        EXPECT_EQ(0.0f, det);
        EXPECT_EQ(42.0f, out._41) << "a failed inverse leaves out untouched";
    }
}

TEST(D3DXMatrixTest, Determinant)
{
    struct Case {
        const char* name;
        D3DXMATRIX m;
        float det;
    };
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, 2.0f, 3.0f, 4.0f);
    // Swapping two rows flips the sign of the identity's determinant. The dense case, expanded
    // along its first row, is 2 * -16 + 1 * -29 - 3 * -11 = -28.
    const Case cases[] = {
        {"identity", Identity(), 1.0f},
        {"scaling", scaling, 24.0f},
        {"row swap", D3DXMATRIX(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), -1.0f},
        {"dense", D3DXMATRIX(2, 0, 1, 3, 1, -1, 0, 2, 0, 3, 1, 1, 4, 1, -2, 0), -28.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.det, D3DXMatrixDeterminant(&c.m));
    }
}

TEST(D3DXMatrixTest, IsIdentityRejectsAnySingleChangedEntry)
{
    const D3DXMATRIX id = Identity();
    EXPECT_TRUE(D3DXMatrixIsIdentity(&id));
    for (int i = 0; i < 16; ++i) {
        D3DXMATRIX m = id;
        // Entry i is row i / 4, column i % 4, so the loop turns diagonal ones into 1.5 and the
        // zeros elsewhere into 0.5.
        static_cast<float*>(m)[i] += 0.5f;
        EXPECT_FALSE(D3DXMatrixIsIdentity(&m)) << "entry " << i;
    }
}

TEST(D3DXMatrixTest, AffineTransformationScalesTurnsAboutTheCentreAndTranslates)
{
    D3DXQUATERNION turn;
    const D3DXVECTOR3 yAxis(0, 1, 0);
    // A quarter turn about y, which takes +x to -z and -x to +z.
    D3DXQuaternionRotationAxis(&turn, &yAxis, kHalfPi);
    const D3DXVECTOR3 centre(1, 0, 0);
    const D3DXVECTOR3 move(0, 0, 5);

    // (p * 2 - c) turned, + c, + t: (1,0,0) -> (2,0,0) -> (1,0,0) -> (0,0,-1) -> (1,0,-1) -> (1,0,4)
    D3DXMATRIX m;
    D3DXMatrixAffineTransformation(&m, 2.0f, &centre, &turn, &move);
    ExpectVec3Near({1, 0, 4}, TransformPoint({1, 0, 0}, m), 1e-6f);
    // The origin shows that the centre is subtracted after scaling: (0,0,0) -> (-1,0,0) -> turned
    // (0,0,1) -> (1,0,1) -> (1,0,6).
    ExpectVec3Near({1, 0, 6}, TransformPoint({0, 0, 0}, m), 1e-6f);

    // Null pointers leave their step out.
    D3DXMATRIX expected;
    D3DXMatrixAffineTransformation(&m, 3.0f, nullptr, nullptr, nullptr);
    D3DXMatrixScaling(&expected, 3.0f, 3.0f, 3.0f);
    ExpectMatrixNear(expected, m, 0.0f);
    // Without a turn the centre is subtracted and added back, so only the translation is left.
    D3DXMatrixAffineTransformation(&m, 1.0f, &centre, nullptr, &move);
    D3DXMatrixTranslation(&expected, 0.0f, 0.0f, 5.0f);
    ExpectMatrixNear(expected, m, 0.0f);
    D3DXMatrixAffineTransformation(&m, 1.0f, nullptr, &turn, nullptr);
    D3DXMatrixRotationY(&expected, kHalfPi);
    // This one needs a tolerance, because the matrix made from the quaternion rounds differently
    // from the one made from the angle.
    ExpectMatrixNear(expected, m, 1e-6f);

    // Posing a bone: bind * affine(1, c, q, pos - c) keeps bind's 3x3 times the
    // turn, and its translation row is exactly pos.
    D3DXMATRIX bind;
    D3DXMatrixRotationX(&bind, 0.3f);
    bind._41 = 2.0f;
    bind._42 = -1.0f;
    bind._43 = 0.5f;
    const D3DXVECTOR3 c(bind._41, bind._42, bind._43);
    const D3DXVECTOR3 pos(4.0f, 1.0f, -3.0f);
    // The bone's origin sits at c, so the turn about c leaves it there and the offset then carries
    // it to pos: c + (pos - c) = pos.
    const D3DXVECTOR3 offset = pos - c;
    D3DXMatrixAffineTransformation(&m, 1.0f, &c, &turn, &offset);
    const D3DXMATRIX posed = bind * m;
    EXPECT_NEAR(pos.x, posed._41, 1e-5f);
    EXPECT_NEAR(pos.y, posed._42, 1e-5f);
    EXPECT_NEAR(pos.z, posed._43, 1e-5f);
    D3DXMATRIX rotX, rotY;
    D3DXMatrixRotationX(&rotX, 0.3f);
    D3DXMatrixRotationY(&rotY, kHalfPi);
    const D3DXMATRIX linear = rotX * rotY;
    // Just the upper 3x3 is compared, since the translation row was checked against pos above.
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) {
            EXPECT_NEAR(linear.m[r][col], posed.m[r][col], 1e-6f);
        }
    }
}

TEST(D3DXMatrixTest, MatrixOperators)
{
    // The results below are small whole numbers or halves, which floats hold exactly, so the
    // operators can be compared with ==.
    const D3DXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    D3DXMATRIX twice = a * 2.0f;
    EXPECT_EQ(32.0f, twice._44);
    EXPECT_TRUE(twice == 2.0f * a);
    EXPECT_TRUE(twice == a + a);
    EXPECT_TRUE(a == twice / 2.0f);
    EXPECT_TRUE(a == twice - a);
    // The right side is a default-constructed matrix, that is, all zeros.
    EXPECT_TRUE(-a + a == D3DXMATRIX());
    EXPECT_TRUE(a != twice);
    twice -= a;
    EXPECT_TRUE(twice == a);
    // Adding a gives 2a again and the division below brings it back, so both compound operators
    // are covered by one comparison.
    twice += a;
    twice /= 2.0f;
    EXPECT_TRUE(twice == a);
    twice(1, 2) = -1.0f;
    EXPECT_EQ(-1.0f, twice._23);
    EXPECT_TRUE(twice != a);
}

TEST(D3DXVectorTest, TransformCoordDividesByWWhileTransformDoesNot)
{
    // A projection-like matrix: w takes z.
    D3DXMATRIX m = Identity();
    // With _34 = 1 and _44 = 0 the fourth column yields w = z, which is 8 for the point used here.
    m._34 = 1.0f;
    m._44 = 0.0f;
    const D3DXVECTOR3 p(2.0f, 4.0f, 8.0f);

    D3DXVECTOR4 full;
    EXPECT_EQ(&full, D3DXVec3Transform(&full, &p, &m));
    EXPECT_EQ(D3DXVECTOR4(2.0f, 4.0f, 8.0f, 8.0f), full);

    D3DXVECTOR3 coord;
    EXPECT_EQ(&coord, D3DXVec3TransformCoord(&coord, &p, &m));
    // (2, 4, 8) divided by w = 8.
    EXPECT_EQ(D3DXVECTOR3(0.25f, 0.5f, 1.0f), coord);

    // Transform takes w = 1, so the translation row counts; TransformNormal drops it.
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 5.0f, 6.0f, 7.0f);
    // Doubling y gives the upper 3x3 a visible effect, so a normal transform that ignored the
    // matrix would be noticed.
    t._22 = 2.0f;
    const D3DXVECTOR3 x(1.0f, 1.0f, 0.0f);
    D3DXVec3Transform(&full, &x, &t);
    // x = 1 + 5, y = 1 * 2 + 6, z = 0 + 7, and w stays 1.
    EXPECT_EQ(D3DXVECTOR4(6.0f, 8.0f, 7.0f, 1.0f), full);
    D3DXVECTOR3 normal;
    D3DXVec3TransformNormal(&normal, &x, &t);
    EXPECT_EQ(D3DXVECTOR3(1.0f, 2.0f, 0.0f), normal);

    // A 4-vector keeps its own w: w = 0 is a direction.
    const D3DXVECTOR4 dir(1.0f, 1.0f, 0.0f, 0.0f);
    D3DXVec4Transform(&full, &dir, &t);
    EXPECT_EQ(D3DXVECTOR4(1.0f, 2.0f, 0.0f, 0.0f), full);

    // In place.
    D3DXVECTOR3 q = p;
    // Output and input may be the same vector, so x must not be overwritten before y, z and w have
    // been computed from it.
    D3DXVec3TransformCoord(&q, &q, &m);
    EXPECT_EQ(coord, q);
    D3DXVECTOR3 n = x;
    D3DXVec3TransformNormal(&n, &n, &t);
    EXPECT_EQ(normal, n);
}

TEST(D3DXVectorTest, ProjectMapsIntoTheViewport)
{
    D3DXMATRIX view, proj;
    const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, kPi / 4.0f, 4.0f / 3.0f, 1.0f, 100.0f);

    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 eye2(3, 2, -4), at2(0, 1, 0);
    D3DXMATRIX view2;
    D3DXMatrixLookAtLH(&view2, &eye2, &at2, &up);

    struct Case {
        const char* name;
        D3DXVECTOR3 point;
        D3DVIEWPORT9 viewport;
        const D3DXMATRIX* view;
        const D3DXMATRIX* world;
        D3DXVECTOR3 expected;
    };
    // For (1, 1, 0) the view depth is 5. Clip x = 1.81066 / 5 = 0.36213 gives (1 + 0.36213) * 320
    // = 435.88, and clip y = 2.41421 / 5 = 0.48284 gives (1 - 0.48284) * 240 = 124.12, because
    // screen y runs down. In the offset case depth 0.88384 is mapped into 0.25..0.75: 0.25 + 0.5 *
    // 0.88384 = 0.69192.
    const Case cases[] = {
        {"full screen", {1, 1, 0}, {0, 0, 640, 480, 0.0f, 1.0f}, &view, nullptr,
         {435.882251f, 124.117749f, 0.808080808f}},
        {"offset viewport and depth range", {-2, 0.5f, 3}, {10, 20, 640, 480, 0.25f, 0.75f}, &view, nullptr,
         {185.147186f, 223.786797f, 0.691919192f}},
        {"world before view", {0, 1, 0}, {0, 0, 640, 480, 0.0f, 1.0f}, &view2, &world,
         {422.762758f, 255.115076f, 0.786165151f}},
        {"centre of the view", {0, 0, 0}, {0, 0, 640, 480, 0.0f, 1.0f}, &view, nullptr,
         {320.0f, 240.0f, 0.808080808f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 screen;
        EXPECT_EQ(&screen, D3DXVec3Project(&screen, &c.point, &c.viewport, &proj, c.view, c.world));
        // The tolerance is mostly in pixels, where values reach into the hundreds and a float has
        // fewer digits left after the point.
        ExpectVec3Near(c.expected, screen, 2e-4f);

        // Unproject brings the screen point back.
        D3DXVECTOR3 back;
        // The call takes the same viewport and matrices as the projection; with different ones the
        // point would not come back.
        ASSERT_EQ(&back, D3DXVec3Unproject(&back, &screen, &c.viewport, &proj, c.view, c.world));
        ExpectVec3Near(c.point, back, 1e-4f);
    }

    // Null matrices count as identity: clip space maps straight onto the viewport.
    const D3DVIEWPORT9 vp{0, 0, 640, 480, 0.0f, 1.0f};
    const D3DXVECTOR3 clip(0.5f, -0.5f, 0.25f);
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &clip, &vp, nullptr, nullptr, nullptr);
    // (0.5 + 1) * 320 = 480 and (1 - -0.5) * 240 = 360; a depth range of 0..1 leaves z as it is.
    ExpectVec3Near({480.0f, 360.0f, 0.25f}, screen, 1e-4f);
    D3DXVECTOR3 back;
    D3DXVec3Unproject(&back, &screen, &vp, nullptr, nullptr, nullptr);
    ExpectVec3Near(clip, back, 1e-6f);
}

TEST(D3DXVectorTest, UnprojectFailsWhenItCannotInvert)
{
    // Scaling z to 0 makes the matrix singular. The two viewports below fail in their own way:
    // undoing the viewport mapping would mean dividing by a width or a depth range of 0.
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1.0f, 1.0f, 0.0f);
    const D3DVIEWPORT9 good{0, 0, 640, 480, 0.0f, 1.0f};
    const D3DVIEWPORT9 noWidth{0, 0, 0, 480, 0.0f, 1.0f};
    const D3DVIEWPORT9 noDepth{0, 0, 640, 480, 0.5f, 0.5f};
    const D3DXVECTOR3 p(100.0f, 100.0f, 0.5f);
    // Not a result that any of the calls should give; it has to survive all three failures.
    D3DXVECTOR3 out(7.0f, 7.0f, 7.0f);
    EXPECT_EQ(nullptr, D3DXVec3Unproject(&out, &p, &good, &flat, nullptr, nullptr));
    EXPECT_EQ(nullptr, D3DXVec3Unproject(&out, &p, &noWidth, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, D3DXVec3Unproject(&out, &p, &noDepth, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DXVECTOR3(7.0f, 7.0f, 7.0f), out);
}

TEST(D3DXVectorTest, HermiteMeetsItsEndpointsAndTangents)
{
    // The arguments alternate between position and tangent: p1, t1, p2, t2. Swapping p2 and t1
    // compiles just as well, since they share a type.
    const D3DXVECTOR3 p1(0, 0, 0), t1(1, 0, 0), p2(1, 1, 0), t2(0, 2, 0);
    D3DXVECTOR3 out;
    EXPECT_EQ(&out, D3DXVec3Hermite(&out, &p1, &t1, &p2, &t2, 0.0f));
    EXPECT_EQ(p1, out);
    D3DXVec3Hermite(&out, &p1, &t1, &p2, &t2, 1.0f);
    EXPECT_EQ(p2, out);
    // Weights at s = 0.5: 1/2, 1/8, 1/2, -1/8.
    D3DXVec3Hermite(&out, &p1, &t1, &p2, &t2, 0.5f);
    // x = 1/8 * 1 + 1/2 * 1 = 0.625 and y = 1/2 * 1 - 1/8 * 2 = 0.25.
    EXPECT_EQ(D3DXVECTOR3(0.625f, 0.25f, 0.0f), out);

    // The slope at each end is the tangent given there.
    const float h = 1.0f / 1024.0f;
    D3DXVECTOR3 a, b;
    D3DXVec3Hermite(&a, &p1, &t1, &p2, &t2, 0.0f);
    D3DXVec3Hermite(&b, &p1, &t1, &p2, &t2, h);
    // A difference quotient is off by about h times half the second derivative. That is (1, 1) * h
    // at the start and, in size, (2, 1) * h at the end, both inside the 4h allowed.
    ExpectVec3Near(t1, (b - a) / h, 4.0f * h);
    D3DXVec3Hermite(&a, &p1, &t1, &p2, &t2, 1.0f - h);
    D3DXVec3Hermite(&b, &p1, &t1, &p2, &t2, 1.0f);
    ExpectVec3Near(t2, (b - a) / h, 4.0f * h);

    // 2- and 4-vectors share the weights.
    const D3DXVECTOR2 q1(0, 0), u1(1, 0), q2(1, 1), u2(0, 2);
    D3DXVECTOR2 o2;
    D3DXVec2Hermite(&o2, &q1, &u1, &q2, &u2, 0.5f);
    EXPECT_EQ(D3DXVECTOR2(0.625f, 0.25f), o2);
    // The start point's w of 8 has a zero tangent and a zero end value, so it comes out as 8 / 2 =
    // 4. This shows that w is interpolated like the other components.
    const D3DXVECTOR4 r1(0, 0, 0, 8), v1(1, 0, 0, 0), r2(1, 1, 0, 0), v2(0, 2, 0, 0);
    D3DXVECTOR4 o4;
    D3DXVec4Hermite(&o4, &r1, &v1, &r2, &v2, 0.5f);
    EXPECT_EQ(D3DXVECTOR4(0.625f, 0.25f, 0.0f, 4.0f), o4);
}

TEST(D3DXVectorTest, NormalizeGivesUnitLengthAndLeavesZeroAtZero)
{
    D3DXVECTOR3 v(3.0f, 4.0f, 0.0f);
    // Works in place, so the length has to be taken before the first component is overwritten. (3,
    // 4, 0) has length 5.
    EXPECT_EQ(&v, D3DXVec3Normalize(&v, &v));
    EXPECT_EQ(D3DXVECTOR3(0.6f, 0.8f, 0.0f), v);
    const D3DXVECTOR3 skew(-2.0f, 7.0f, 0.5f);
    D3DXVec3Normalize(&v, &skew);
    EXPECT_NEAR(1.0f, D3DXVec3Length(&v), 1e-6f);
    // The length is sqrt(4 + 49 + 0.25) = 7.29726.
    EXPECT_NEAR(-2.0f / 7.29726f, v.x, 1e-5f);

    const D3DXVECTOR3 zero3;
    // Filled with nines, so that the zero result must have been written by the call. Dividing by
    // the zero length instead would give NaN.
    D3DXVECTOR3 out3(9, 9, 9);
    D3DXVec3Normalize(&out3, &zero3);
    EXPECT_EQ(zero3, out3);
    EXPECT_FALSE(std::isnan(out3.x));

    const D3DXVECTOR2 zero2;
    D3DXVECTOR2 out2(9, 9);
    D3DXVec2Normalize(&out2, &zero2);
    EXPECT_EQ(zero2, out2);
    const D3DXVECTOR2 v2(0.0f, -5.0f);
    D3DXVec2Normalize(&out2, &v2);
    EXPECT_EQ(D3DXVECTOR2(0.0f, -1.0f), out2);

    const D3DXVECTOR4 zero4;
    D3DXVECTOR4 out4(9, 9, 9, 9);
    D3DXVec4Normalize(&out4, &zero4);
    EXPECT_EQ(zero4, out4);
    const D3DXVECTOR4 v4(1.0f, 1.0f, 1.0f, 1.0f);
    D3DXVec4Normalize(&out4, &v4);
    EXPECT_EQ(D3DXVECTOR4(0.5f, 0.5f, 0.5f, 0.5f), out4);
}

TEST(D3DXVectorTest, ComponentwiseHelpers)
{
    const D3DXVECTOR3 a(1.0f, -2.0f, 3.0f), b(-4.0f, 5.0f, 0.5f);
    D3DXVECTOR3 out;
    // The helpers return their out pointer, so each result can be compared straight away and out
    // reused for the next.
    EXPECT_EQ(D3DXVECTOR3(-4.0f, -2.0f, 0.5f), *D3DXVec3Minimize(&out, &a, &b));
    EXPECT_EQ(D3DXVECTOR3(1.0f, 5.0f, 3.0f), *D3DXVec3Maximize(&out, &a, &b));
    EXPECT_EQ(D3DXVECTOR3(-3.0f, 3.0f, 3.5f), *D3DXVec3Add(&out, &a, &b));
    EXPECT_EQ(D3DXVECTOR3(5.0f, -7.0f, 2.5f), *D3DXVec3Subtract(&out, &a, &b));
    EXPECT_EQ(D3DXVECTOR3(2.0f, -4.0f, 6.0f), *D3DXVec3Scale(&out, &a, 2.0f));
    EXPECT_EQ(D3DXVECTOR3(-1.5f, 1.5f, 1.75f), *D3DXVec3Lerp(&out, &a, &b, 0.5f));
    // 1 * -4 + -2 * 5 + 3 * 0.5 = -12.5.
    EXPECT_EQ(-12.5f, D3DXVec3Dot(&a, &b));
    EXPECT_EQ(14.0f, D3DXVec3LengthSq(&a));

    // Cross follows (x, y, z) -> z = x * y, even when out is an input.
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
    EXPECT_EQ(D3DXVECTOR3(0, 0, 1), *D3DXVec3Cross(&out, &x, &y));
    D3DXVECTOR3 c = a;
    // Here c is both output and left factor. x = -2 * 0.5 - 3 * 5 = -16, y = 3 * -4 - 1 * 0.5 =
    // -12.5, z = 1 * 5 - -2 * -4 = -3; storing x early would spoil y and z.
    D3DXVec3Cross(&c, &c, &b);
    EXPECT_EQ(D3DXVECTOR3(-16.0f, -12.5f, -3.0f), c);

    const D3DXVECTOR2 p(3.0f, 4.0f), q(-1.0f, 2.0f);
    EXPECT_EQ(5.0f, D3DXVec2Length(&p));
    EXPECT_EQ(5.0f, D3DXVec2Dot(&p, &q));
    // The z component of the 2D cross product: 3 * 2 - 4 * -1 = 10. It is positive when the second
    // vector lies counter-clockwise from the first, with y up.
    EXPECT_EQ(10.0f, D3DXVec2CCW(&p, &q));

    const D3DXVECTOR4 r(1, 2, 3, 4), s(4, 3, 2, 1);
    D3DXVECTOR4 o;
    EXPECT_EQ(D3DXVECTOR4(1, 2, 2, 1), *D3DXVec4Minimize(&o, &r, &s));
    EXPECT_EQ(D3DXVECTOR4(4, 3, 3, 4), *D3DXVec4Maximize(&o, &r, &s));
    EXPECT_EQ(20.0f, D3DXVec4Dot(&r, &s));
}

TEST(D3DXVectorTest, VectorOperators)
{
    D3DXVECTOR3 v(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(D3DXVECTOR3(2.0f, 4.0f, 6.0f), v * 2.0f);
    EXPECT_EQ(D3DXVECTOR3(2.0f, 4.0f, 6.0f), 2.0f * v);
    EXPECT_EQ(D3DXVECTOR3(0.5f, 1.0f, 1.5f), v / 2.0f);
    EXPECT_EQ(D3DXVECTOR3(-1.0f, -2.0f, -3.0f), -v);
    EXPECT_EQ(D3DXVECTOR3(0.0f, 0.0f, 0.0f), v - v);
    // The four compound steps give (2, 3, 4), (6, 9, 12), (6, 8, 10) and then (3, 4, 5).
    v += D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    v *= 3.0f;
    v -= D3DXVECTOR3(0.0f, 1.0f, 2.0f);
    v /= 2.0f;
    EXPECT_EQ(D3DXVECTOR3(3.0f, 4.0f, 5.0f), v);
    EXPECT_TRUE(v != D3DXVECTOR3(3.0f, 4.0f, 5.5f));
    const float* f = v;
    EXPECT_EQ(5.0f, f[2]);
    // The vector converts to the plain Direct3D struct and back without losing anything.
    const D3DVECTOR plain = v;
    EXPECT_EQ(4.0f, plain.y);
    EXPECT_EQ(v, D3DXVECTOR3(plain));
    const D3DXVECTOR4 w(v, 1.0f);
    EXPECT_EQ(D3DXVECTOR4(3.0f, 4.0f, 5.0f, 1.0f), w);
    // w is added like the other components and not held at 1.
    EXPECT_EQ(D3DXVECTOR4(6.0f, 8.0f, 10.0f, 2.0f), w + w);
    EXPECT_EQ(D3DXVECTOR2(1.0f, 1.0f), D3DXVECTOR2(3.0f, 2.0f) - D3DXVECTOR2(2.0f, 1.0f));
    // Default construction gives zero.
    EXPECT_EQ(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3());
}

TEST(D3DXVectorTest, DegreeConversions)
{
    EXPECT_FLOAT_EQ(kHalfPi, D3DXToRadian(90.0f));
    EXPECT_FLOAT_EQ(180.0f, D3DXToDegree(D3DX_PI));
    // Checked at compile time: the result keeps the type of its argument, so a double is not
    // narrowed to float.
    static_assert(std::is_same_v<decltype(D3DXToRadian(1.0)), double>);
    static_assert(std::is_same_v<decltype(D3DXToRadian(1.0f)), float>);
}
