/*
 * Implements the 4x4 matrix operators and the functions that build, multiply, transpose and invert
 * matrices. Vectors are rows multiplied from the left, so translation sits in the fourth row and
 * in a product the left matrix takes effect first. The binary operators copy and reuse the
 * compound ones, and the matrix product goes through D3DXMatrixMultiply. Most builders start from
 * the identity and overwrite only the elements that differ. Functions that read a matrix while
 * producing another work in a local, so out may be one of the inputs.
 */
#include "platform/d3dx/D3DXMATRIX.h"

#include "platform/d3dx/D3DXQUATERNION.h"
#include "platform/d3dx/D3DXVECTOR3.h"

#include <cmath>
#include <cstring>

D3DXMATRIX::D3DXMATRIX() : D3DMATRIX{}
{
}

D3DXMATRIX::D3DXMATRIX(const float* f) : D3DMATRIX{}
{
    // Copies 16 floats, row by row.
    std::memcpy(m, f, sizeof(m));
}

D3DXMATRIX::D3DXMATRIX(const D3DMATRIX& mat) : D3DMATRIX(mat)
{
}

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14,
                       float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34,
                       float f41, float f42, float f43, float f44)
    : D3DMATRIX{}
{
    _11 = f11; _12 = f12; _13 = f13; _14 = f14;
    _21 = f21; _22 = f22; _23 = f23; _24 = f24;
    _31 = f31; _32 = f32; _33 = f33; _34 = f34;
    _41 = f41; _42 = f42; _43 = f43; _44 = f44;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& mat)
{
    // this is both input and output here, which works because D3DXMatrixMultiply writes its result
    // only at the end.
    D3DXMatrixMultiply(this, this, &mat);
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& mat)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] += mat.m[r][c];
        }
    }
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& mat)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] -= mat.m[r][c];
        }
    }
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator*=(float f)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] *= f;
        }
    }
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator/=(float f)
{
    // Multiplies by the reciprocal, so results can differ in the last bit from dividing each
    // element.
    return *this *= 1.0f / f;
}

D3DXMATRIX D3DXMATRIX::operator+() const
{
    return *this;
}

D3DXMATRIX D3DXMATRIX::operator-() const
{
    return *this * -1.0f;
}

// The product applies *this first and mat second to a row vector; swapping the operands generally
// gives another transform.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& mat) const
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &mat);
    return r;
}

D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX& mat) const
{
    D3DXMATRIX r(*this);
    return r += mat;
}

D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX& mat) const
{
    D3DXMATRIX r(*this);
    return r -= mat;
}

D3DXMATRIX D3DXMATRIX::operator*(float f) const
{
    D3DXMATRIX r(*this);
    return r *= f;
}

D3DXMATRIX D3DXMATRIX::operator/(float f) const
{
    D3DXMATRIX r(*this);
    return r /= f;
}

D3DXMATRIX operator*(float f, const D3DXMATRIX& mat)
{
    return mat * f;
}

// Exact comparison: 0 equals -0, and a matrix containing NaN is unequal to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& mat) const
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (m[r][c] != mat.m[r][c]) {
                return false;
            }
        }
    }
    return true;
}

bool D3DXMATRIX::operator!=(const D3DXMATRIX& mat) const
{
    return !(*this == mat);
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1.0f, 0.0f, 0.0f, 0.0f,
                      0.0f, 1.0f, 0.0f, 0.0f,
                      0.0f, 0.0f, 1.0f, 0.0f,
                      0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// No tolerance is applied, so a matrix times its computed inverse may fail this test through
// rounding alone.
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (m->m[r][c] != (r == c ? 1.0f : 0.0f)) {
                return FALSE;
            }
        }
    }
    return TRUE;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    // Collected in a local because out may be m1 or m2; writing in place would overwrite elements
    // that later sums still need.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = m1->m[i][0] * m2->m[0][j] + m1->m[i][1] * m2->m[1][j] +
                        m1->m[i][2] * m2->m[2][j] + m1->m[i][3] * m2->m[3][j];
        }
    }
    *out = r;
    return out;
}

// Gives the transpose of m1 * m2. The second step works in place on out, which D3DXMatrixTranspose
// allows by using a local.
D3DXMATRIX* D3DXMatrixMultiplyTranspose(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    D3DXMatrixMultiply(out, m1, m2);
    return D3DXMatrixTranspose(out, out);
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = m->m[j][i];
        }
    }
    *out = r;
    return out;
}

namespace {

// The 2x2 minors of the top two and bottom two rows, from which both the
// determinant and the adjugate are built.
struct Minors {
    // s comes from rows 0 and 1, c from rows 2 and 3. Index 0 to 5 stands for the column pairs 01,
    // 02, 03, 12, 13, 23 in both arrays.
    float s[6];
    float c[6];
};

Minors ComputeMinors(const D3DXMATRIX& a)
{
    const auto& m = a.m;
    Minors r;
    r.s[0] = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    r.s[1] = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    r.s[2] = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    r.s[3] = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    r.s[4] = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    r.s[5] = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    r.c[5] = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    r.c[4] = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    r.c[3] = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    r.c[2] = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    r.c[1] = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    r.c[0] = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    return r;
}

// Expands along the top two rows: each s is paired with the c of the two remaining columns, so the
// indices add up to 5. For a diagonal of 2, 3, 4, 1 only s[0] = 6 and c[5] = 4 count, giving 24.
float DeterminantFromMinors(const Minors& n)
{
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] +
           n.s[3] * n.c[2] - n.s[4] * n.c[1] + n.s[5] * n.c[0];
}

} // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m)
{
    return DeterminantFromMinors(ComputeMinors(*m));
}

// Divides the adjugate by the determinant. For a singular matrix it returns null and leaves out
// untouched, but the determinant is still stored when asked for, so callers must test the returned
// pointer.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* mat)
{
    const Minors n = ComputeMinors(*mat);
    const float det = DeterminantFromMinors(n);
    if (determinant != nullptr) {
        *determinant = det;
    }
    // The division precedes the zero test; with IEEE floats it yields infinity, which is refused
    // below. A determinant of 1e-39 is refused too, since 1e39 exceeds the float range.
    const float inv = 1.0f / det;
    // A determinant so small that its reciprocal overflows is as singular as zero.
    if (det == 0.0f || !std::isfinite(inv) || !std::isfinite(det)) {
        return nullptr;
    }
    const auto& m = mat->m;
    const float* s = n.s;
    const float* c = n.c;
    D3DXMATRIX r;
    // The first two columns of the result use the minors of the bottom rows, the last two those of
    // the top rows. For a diagonal of 2, 3, 4, 1 this element is 3 * 4 / 24 = 0.5. Signs and
    // indices must change together with ComputeMinors.
    r.m[0][0] = ( m[1][1] * c[5] - m[1][2] * c[4] + m[1][3] * c[3]) * inv;
    r.m[0][1] = (-m[0][1] * c[5] + m[0][2] * c[4] - m[0][3] * c[3]) * inv;
    r.m[0][2] = ( m[3][1] * s[5] - m[3][2] * s[4] + m[3][3] * s[3]) * inv;
    r.m[0][3] = (-m[2][1] * s[5] + m[2][2] * s[4] - m[2][3] * s[3]) * inv;
    r.m[1][0] = (-m[1][0] * c[5] + m[1][2] * c[2] - m[1][3] * c[1]) * inv;
    r.m[1][1] = ( m[0][0] * c[5] - m[0][2] * c[2] + m[0][3] * c[1]) * inv;
    r.m[1][2] = (-m[3][0] * s[5] + m[3][2] * s[2] - m[3][3] * s[1]) * inv;
    r.m[1][3] = ( m[2][0] * s[5] - m[2][2] * s[2] + m[2][3] * s[1]) * inv;
    r.m[2][0] = ( m[1][0] * c[4] - m[1][1] * c[2] + m[1][3] * c[0]) * inv;
    r.m[2][1] = (-m[0][0] * c[4] + m[0][1] * c[2] - m[0][3] * c[0]) * inv;
    r.m[2][2] = ( m[3][0] * s[4] - m[3][1] * s[2] + m[3][3] * s[0]) * inv;
    r.m[2][3] = (-m[2][0] * s[4] + m[2][1] * s[2] - m[2][3] * s[0]) * inv;
    r.m[3][0] = (-m[1][0] * c[3] + m[1][1] * c[1] - m[1][2] * c[0]) * inv;
    r.m[3][1] = ( m[0][0] * c[3] - m[0][1] * c[1] + m[0][2] * c[0]) * inv;
    r.m[3][2] = (-m[3][0] * s[3] + m[3][1] * s[1] - m[3][2] * s[0]) * inv;
    r.m[3][3] = ( m[2][0] * s[3] - m[2][1] * s[1] + m[2][2] * s[0]) * inv;
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    D3DXMatrixIdentity(out);
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

// The offsets go in the fourth row, where a row vector with w = 1 picks them up; with w = 0 a
// direction is unaffected.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

// The angle is in radians. A quarter turn takes +Y to +Z, as row 2 becomes (0, 0, 1).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    const float c = cosf(angle);
    const float s = sinf(angle);
    D3DXMatrixIdentity(out);
    out->_22 = c;
    out->_23 = s;
    out->_32 = -s;
    out->_33 = c;
    return out;
}

// The minus sign is on _13, unlike in the X and Z rotations where it lies below the diagonal: a
// quarter turn takes +Z to +X.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    const float c = cosf(angle);
    const float s = sinf(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_13 = -s;
    out->_31 = s;
    out->_33 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    const float c = cosf(angle);
    const float s = sinf(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_12 = s;
    out->_21 = -s;
    out->_22 = c;
    return out;
}

// The axis is normalised into a local, so it may have any non-zero length and the caller's vector
// stays as it was. For the axis (0, 0, 1) the elements reduce to those of D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    const float c = cosf(angle);
    const float s = sinf(angle);
    const float t = 1.0f - c;
    D3DXMatrixIdentity(out);
    out->_11 = t * v.x * v.x + c;
    out->_12 = t * v.x * v.y + s * v.z;
    out->_13 = t * v.x * v.z - s * v.y;
    out->_21 = t * v.x * v.y - s * v.z;
    out->_22 = t * v.y * v.y + c;
    out->_23 = t * v.y * v.z + s * v.x;
    out->_31 = t * v.x * v.z + s * v.y;
    out->_32 = t * v.y * v.z - s * v.x;
    out->_33 = t * v.z * v.z + c;
    return out;
}

// Roll is applied first, then pitch, then yaw, although the parameters come in the opposite order.
// With yaw and pitch 0 the result equals D3DXMatrixRotationZ(roll).
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    const float cy = cosf(yaw), sy = sinf(yaw);
    const float cp = cosf(pitch), sp = sinf(pitch);
    const float cr = cosf(roll), sr = sinf(roll);
    D3DXMatrixIdentity(out);
    // Rz(roll) * Rx(pitch) * Ry(yaw) written out.
    out->_11 = cr * cy + sr * sp * sy;
    out->_12 = sr * cp;
    out->_13 = sr * sp * cy - cr * sy;
    out->_21 = cr * sp * sy - sr * cy;
    out->_22 = cr * cp;
    out->_23 = sr * sy + cr * sp * cy;
    out->_31 = cp * sy;
    out->_32 = -sp;
    out->_33 = cp * cy;
    return out;
}

// Expects a unit quaternion; nothing is normalised here, and another length would bring in scale
// or skew. For a quarter turn about Z, z and w are both about 0.7071, so _11 = 1 - 2 * 0.5 = 0 and
// _12 = 2 * 0.5 = 1.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    const float xx = q->x * q->x, yy = q->y * q->y, zz = q->z * q->z;
    const float xy = q->x * q->y, xz = q->x * q->z, yz = q->y * q->z;
    const float wx = q->w * q->x, wy = q->w * q->y, wz = q->w * q->z;
    D3DXMatrixIdentity(out);
    out->_11 = 1.0f - 2.0f * (yy + zz);
    out->_12 = 2.0f * (xy + wz);
    out->_13 = 2.0f * (xz - wy);
    out->_21 = 2.0f * (xy - wz);
    out->_22 = 1.0f - 2.0f * (xx + zz);
    out->_23 = 2.0f * (yz + wx);
    out->_31 = 2.0f * (xz + wy);
    out->_32 = 2.0f * (yz - wx);
    out->_33 = 1.0f - 2.0f * (xx + yy);
    return out;
}

// Scales about the origin, rotates about the centre, then translates. Rotation, centre and
// translation may each be null, and a centre without a rotation has no effect.
D3DXMATRIX* D3DXMatrixAffineTransformation(D3DXMATRIX* out, float scaling, const D3DXVECTOR3* rotationCenter,
                                           const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation)
{
    D3DXMATRIX r;
    D3DXMatrixScaling(&r, scaling, scaling, scaling);
    if (rotation != nullptr) {
        D3DXMATRIX rot;
        D3DXMatrixRotationQuaternion(&rot, rotation);
        if (rotationCenter != nullptr) {
            D3DXMATRIX shift;
            D3DXMatrixTranslation(&shift, -rotationCenter->x, -rotationCenter->y, -rotationCenter->z);
            D3DXMatrixMultiply(&r, &r, &shift);
        }
        D3DXMatrixMultiply(&r, &r, &rot);
        if (rotationCenter != nullptr) {
            // Adding to the fourth row equals multiplying by a translation, because the last
            // column is still 0, 0, 0, 1. With a quarter turn about Z and centre (1, 0, 0), the
            // origin goes to (-1, 0, 0), turns to (0, -1, 0) and ends at (1, -1, 0).
            r._41 += rotationCenter->x;
            r._42 += rotationCenter->y;
            r._43 += rotationCenter->z;
        }
    }
    if (translation != nullptr) {
        r._41 += translation->x;
        r._42 += translation->y;
        r._43 += translation->z;
    }
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    // Builds the view axes from the viewing direction. eye and at must differ, and up must not be
    // parallel to the view, since a zero vector would leave no axis to normalise.
    D3DXVECTOR3 zaxis = *at - *eye;
    D3DXVec3Normalize(&zaxis, &zaxis);
    D3DXVECTOR3 xaxis;
    D3DXVec3Cross(&xaxis, up, &zaxis);
    // up need not be perpendicular to the view, so this product can be shorter than 1. The y axis
    // below needs no such step, being the product of two perpendicular unit vectors.
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVECTOR3 yaxis;
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0.0f,
                      xaxis.y, yaxis.y, zaxis.y, 0.0f,
                      xaxis.z, yaxis.z, zaxis.z, 0.0f,
                      -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye), -D3DXVec3Dot(&zaxis, eye), 1.0f);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf)
{
    // fovY is the full vertical angle in radians, hence the half; dividing by aspect, width over
    // height, narrows x to match.
    const float yScale = 1.0f / tanf(fovY * 0.5f);
    const float xScale = yScale / aspect;
    *out = D3DXMATRIX();
    out->_11 = xScale;
    out->_22 = yScale;
    out->_33 = zf / (zf - zn);
    // Copies view z into w for the perspective divide; _44 stays 0 from the cleared matrix. With
    // zn = 1 and zf = 101, _33 is 1.01 and _43 is -1.01, so z = 1 maps to 0 and z = 101 to 101 /
    // 101 = 1.
    out->_34 = 1.0f;
    out->_43 = -zn * zf / (zf - zn);
    return out;
}

// Depth is linear and w stays 1. With zn = 1 and zf = 5, _33 is 0.25 and _43 is -0.25, taking z =
// 1 to 0 and z = 5 to 1. w, h and zf - zn must not be zero.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf)
{
    D3DXMatrixIdentity(out);
    out->_11 = 2.0f / w;
    out->_22 = 2.0f / h;
    out->_33 = 1.0f / (zf - zn);
    out->_43 = zn / (zn - zf);
    return out;
}

// Maps l..r and b..t to -1..1. For l = 0 and r = 800, _11 is 0.0025 and _41 is -1, so x = 800
// gives 1. Passing b = 600 and t = 0 makes _22 negative, so y grows downwards as in screen
// coordinates.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf)
{
    D3DXMatrixIdentity(out);
    out->_11 = 2.0f / (r - l);
    out->_22 = 2.0f / (t - b);
    out->_33 = 1.0f / (zf - zn);
    out->_41 = (l + r) / (l - r);
    out->_42 = (t + b) / (b - t);
    out->_43 = zn / (zn - zf);
    return out;
}
