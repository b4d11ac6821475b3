/*
 * Unit scaling, cubic curve interpolation and matrix products for two-component vectors, under the
 * row-vector convention. D3DXVec2TransformCoord runs D3DXVec2Transform first and then divides by
 * w. Out may be one of the input vectors: results either go through a temporary or read each
 * component before overwriting it.
 */
#include "platform/d3dx/D3DXVECTOR2.h"

#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR4.h"

D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v)
{
    const float len = D3DXVec2Length(v);
    // Dividing by a zero length would give NaN, so a zero vector stays zero.
    if (len == 0.0f) {
        out->x = 0.0f;
        out->y = 0.0f;
        return out;
    }
    out->x = v->x / len;
    out->y = v->y / len;
    return out;
}

D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* p1, const D3DXVECTOR2* t1,
                             const D3DXVECTOR2* p2, const D3DXVECTOR2* t2, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Weights of p1, t1, p2 and t2; at s = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = -2.0f * s3 + 3.0f * s2;
    const float h4 = s3 - s2;
    const D3DXVECTOR2 r(h1 * p1->x + h2 * t1->x + h3 * p2->x + h4 * t2->x,
                        h1 * p1->y + h2 * t1->y + h3 * p2->y + h4 * t2->y);
    *out = r;
    return out;
}

D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    // The input counts as (x, y, 0, 1): row 3 drops out and row 4 adds the translation.
    const D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + m->_41,
                        v->x * m->_12 + v->y * m->_22 + m->_42,
                        v->x * m->_13 + v->y * m->_23 + m->_43,
                        v->x * m->_14 + v->y * m->_24 + m->_44);
    *out = r;
    return out;
}

D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r;
    D3DXVec2Transform(&r, v, m);
    out->x = r.x / r.w;
    out->y = r.y / r.w;
    return out;
}

D3DXVECTOR2* D3DXVec2TransformNormal(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    // Row 4 is left out, so directions ignore translation.
    const D3DXVECTOR2 r(v->x * m->_11 + v->y * m->_21,
                        v->x * m->_12 + v->y * m->_22);
    *out = r;
    return out;
}
