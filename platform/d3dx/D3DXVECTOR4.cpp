/*
 * Unit scaling, Hermite interpolation and the matrix product for four-component vectors. All four
 * components are treated alike: w counts towards the length, is interpolated, and multiplies the
 * matrix's fourth row. Out may be one of the input vectors.
 */
#include "platform/d3dx/D3DXVECTOR4.h"

#include "platform/d3dx/D3DXMATRIX.h"

D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v)
{
    const float len = D3DXVec4Length(v);
    // Avoids 0 / 0, which would fill the result with NaN.
    if (len == 0.0f) {
        *out = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
        return out;
    }
    out->x = v->x / len;
    out->y = v->y / len;
    out->z = v->z / len;
    out->w = v->w / len;
    return out;
}

D3DXVECTOR4* D3DXVec4Hermite(D3DXVECTOR4* out, const D3DXVECTOR4* p1, const D3DXVECTOR4* t1,
                             const D3DXVECTOR4* p2, const D3DXVECTOR4* t2, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    // The position weights h1 and h3 sum to 1 for any s; at s = 0.5 both are 0.5, and the tangent
    // weights are 0.125 and -0.125.
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = -2.0f * s3 + 3.0f * s2;
    const float h4 = s3 - s2;
    const D3DXVECTOR4 r(h1 * p1->x + h2 * t1->x + h3 * p2->x + h4 * t2->x,
                        h1 * p1->y + h2 * t1->y + h3 * p2->y + h4 * t2->y,
                        h1 * p1->z + h2 * t1->z + h3 * p2->z + h4 * t2->z,
                        h1 * p1->w + h2 * t1->w + h3 * p2->w + h4 * t2->w);
    *out = r;
    return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    // The caller's w decides the translation: 1 adds row 4 in full, 0 leaves it out. No divide
    // follows.
    const D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + v->w * m->_41,
                        v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + v->w * m->_42,
                        v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + v->w * m->_43,
                        v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + v->w * m->_44);
    *out = r;
    return out;
}
