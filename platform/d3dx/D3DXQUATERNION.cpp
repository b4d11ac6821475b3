/*
 * Composes, inverts and interpolates rotation quaternions and converts them from and to matrices,
 * axis-angle pairs and yaw/pitch/roll. The multiply operators go through D3DXQuaternionMultiply,
 * which fixes the composition order for them. Results are computed in full before being stored, so
 * an output quaternion may also be an input. Zero-length input is tested for before dividing,
 * while interpolation and the angle conversion expect unit quaternions.
 */
#include "platform/d3dx/D3DXQUATERNION.h"

#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR3.h"

#include <algorithm>

D3DXQUATERNION& D3DXQUATERNION::operator*=(const D3DXQUATERNION& q)
{
    // Passing this as both output and first operand works because the product is built in a local
    // first.
    D3DXQuaternionMultiply(this, this, &q);
    return *this;
}

D3DXQUATERNION D3DXQUATERNION::operator*(const D3DXQUATERNION& q) const
{
    D3DXQUATERNION r;
    D3DXQuaternionMultiply(&r, this, &q);
    return r;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    const float len = D3DXQuaternionLength(q);
    if (len == 0.0f) {
        *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f);
        return out;
    }
    *out = D3DXQUATERNION(q->x / len, q->y / len, q->z / len, q->w / len);
    return out;
}

// Dividing by the squared length makes q times its inverse the identity even when q is not unit:
// (0, 0, 0, 2) has lenSq 4 and inverts to w = 0.5.
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    const float lenSq = D3DXQuaternionLengthSq(q);
    if (lenSq == 0.0f) {
        *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f);
        return out;
    }
    *out = D3DXQUATERNION(-q->x / lenSq, -q->y / lenSq, -q->z / lenSq, q->w / lenSq);
    return out;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2)
{
    // The operands are swapped here because the formula below is the plain Hamilton product a b,
    // in which the right-hand factor rotates first.
    const D3DXQUATERNION& a = *q2;
    const D3DXQUATERNION& b = *q1;
    const D3DXQUATERNION r(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                           a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                           a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                           a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    *out = r;
    return out;
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2,
                                    float t)
{
    float cosAngle = D3DXQuaternionDot(q1, q2);
    // q and -q are the same rotation; going to the one on q1's side takes the shorter arc.
    float sign = 1.0f;
    if (cosAngle < 0.0f) {
        cosAngle = -cosAngle;
        sign = -1.0f;
    }
    float w1;
    float w2;
    // Close to 1 the sine would be a near-zero divisor, and rounding can push the dot product
    // above 1, where acosf yields NaN; both cases take the linear branch. For inputs 90 degrees
    // apart on the arc and t = 0.5, both weights are sin 45 / sin 90, about 0.707.
    if (1.0f - cosAngle > 1e-5f) {
        const float angle = acosf(cosAngle);
        const float sinAngle = sinf(angle);
        w1 = sinf((1.0f - t) * angle) / sinAngle;
        w2 = sinf(t * angle) / sinAngle;
    } else {
        // Nearly the same rotation: the arc is a straight line to float precision.
        w1 = 1.0f - t;
        w2 = t;
    }
    // Only q2's weight is flipped, so t = 0 still returns q1, while t = 1 returns -q2 when the dot
    // product was negative.
    w2 *= sign;
    const D3DXQUATERNION r(w1 * q1->x + w2 * q2->x, w1 * q1->y + w2 * q2->y,
                           w1 * q1->z + w2 * q2->z, w1 * q1->w + w2 * q2->w);
    *out = r;
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m)
{
    const float trace = m->_11 + m->_22 + m->_33;
    D3DXQUATERNION r;
    // Solve through the largest of w, x, y, z to keep the divisor away from zero.
    if (trace > 0.0f) {
        // For a rotation the trace is 4w^2 - 1, so the root is 2w. Identity has trace 3, giving s
        // = 4 and w = 1. Each off-diagonal difference is 4w times one component, hence the
        // division by s.
        const float s = sqrtf(trace + 1.0f) * 2.0f; // 4w
        r.w = 0.25f * s;
        r.x = (m->_23 - m->_32) / s;
        r.y = (m->_31 - m->_13) / s;
        r.z = (m->_12 - m->_21) / s;
    } else if (m->_11 >= m->_22 && m->_11 >= m->_33) {
        // A half turn about x has diagonal (1, -1, -1) and w = 0, so the branch above could not
        // divide by 4w; here s = 4 and x = 1.
        const float s = sqrtf(1.0f + m->_11 - m->_22 - m->_33) * 2.0f; // 4x
        r.x = 0.25f * s;
        r.y = (m->_12 + m->_21) / s;
        r.z = (m->_13 + m->_31) / s;
        r.w = (m->_23 - m->_32) / s;
    } else if (m->_22 >= m->_33) {
        const float s = sqrtf(1.0f + m->_22 - m->_11 - m->_33) * 2.0f; // 4y
        r.x = (m->_12 + m->_21) / s;
        r.y = 0.25f * s;
        r.z = (m->_23 + m->_32) / s;
        r.w = (m->_31 - m->_13) / s;
    } else {
        const float s = sqrtf(1.0f + m->_33 - m->_11 - m->_22) * 2.0f; // 4z
        r.x = (m->_13 + m->_31) / s;
        r.y = (m->_23 + m->_32) / s;
        r.z = 0.25f * s;
        r.w = (m->_12 - m->_21) / s;
    }
    *out = r;
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    // Half the angle goes in because a quaternion acts on a vector from both sides, turning it
    // twice: a half turn about z gives about (0, 0, 1, 0).
    const float s = sinf(angle * 0.5f);
    const float c = cosf(angle * 0.5f);
    *out = D3DXQUATERNION(v.x * s, v.y * s, v.z * s, c);
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll)
{
    const float cy = cosf(yaw * 0.5f), sy = sinf(yaw * 0.5f);
    const float cp = cosf(pitch * 0.5f), sp = sinf(pitch * 0.5f);
    const float cr = cosf(roll * 0.5f), sr = sinf(roll * 0.5f);
    // roll, then pitch, then yaw, multiplied out.
    *out = D3DXQUATERNION(cy * sp * cr + sy * cp * sr,
                          sy * cp * cr - cy * sp * sr,
                          cy * cp * sr - sy * sp * cr,
                          cy * cp * cr + sy * sp * sr);
    return out;
}

// Either output may be null. The axis is the raw vector part, not normalised: for a unit
// quaternion its length is the sine of half the angle, so it is zero for the identity.
void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float* angle)
{
    if (axis != nullptr) {
        *axis = D3DXVECTOR3(q->x, q->y, q->z);
    }
    // Rounding can leave w slightly beyond 1, where acosf would return NaN, hence the clamp. The
    // angle falls between 0 and 2 pi.
    if (angle != nullptr) {
        *angle = 2.0f * acosf(std::clamp(q->w, -1.0f, 1.0f));
    }
}
