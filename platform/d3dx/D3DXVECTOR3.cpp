/*
 * Unit scaling, Hermite interpolation and matrix products for three-component vectors, and the
 * mapping between object space and viewport pixels. Projecting combines the matrices, transforms
 * with the divide by w, then scales to the viewport; unprojecting inverts the combined matrix and
 * undoes those steps in reverse order. Both share one helper for the matrix product, so they agree
 * on its order and on how null matrices count.
 */
#include "platform/d3dx/D3DXVECTOR3.h"

#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR4.h"

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float len = D3DXVec3Length(v);
    // Only an exactly zero length is caught here; very short vectors are still divided by their
    // length.
    if (len == 0.0f) {
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return out;
    }
    out->x = v->x / len;
    out->y = v->y / len;
    out->z = v->z / len;
    return out;
}

D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* t1,
                             const D3DXVECTOR3* p2, const D3DXVECTOR3* t2, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    // The weights make the curve start at p1 (s = 0: 1, 0, 0, 0) and end at p2 (s = 1: 0, 0, 1,
    // 0), with t1 and t2 as the tangents there.
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = -2.0f * s3 + 3.0f * s2;
    const float h4 = s3 - s2;
    const D3DXVECTOR3 r(h1 * p1->x + h2 * t1->x + h3 * p2->x + h4 * t2->x,
                        h1 * p1->y + h2 * t1->y + h3 * p2->y + h4 * t2->y,
                        h1 * p1->z + h2 * t1->z + h3 * p2->z + h4 * t2->z);
    *out = r;
    return out;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    // Through a temporary, so the inputs are fully read before out is written.
    const D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41,
                        v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42,
                        v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43,
                        v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44);
    *out = r;
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, v, m);
    // An affine matrix leaves w at 1 and the divide changes nothing; a perspective matrix makes w
    // vary with the point, and this divide gives the foreshortening.
    out->x = r.x / r.w;
    out->y = r.y / r.w;
    out->z = r.z / r.w;
    return out;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    // Translation is skipped and the length is not restored: a matrix that scales by 2 doubles the
    // vector.
    const D3DXVECTOR3 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31,
                        v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                        v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
    *out = r;
    return out;
}

namespace {

// world * view * projection, a null matrix counting as identity.
D3DXMATRIX CombineWorldViewProjection(const D3DXMATRIX* projection, const D3DXMATRIX* view,
                                      const D3DXMATRIX* world)
{
    D3DXMATRIX m;
    // Start from identity so that skipped matrices have no effect.
    D3DXMatrixIdentity(&m);
    if (world != nullptr) {
        m = *world;
    }
    if (view != nullptr) {
        // Row vectors meet the leftmost matrix first, so world must come before view and view
        // before projection. The product is written over its own left operand.
        D3DXMatrixMultiply(&m, &m, view);
    }
    if (projection != nullptr) {
        D3DXMatrixMultiply(&m, &m, projection);
    }
    return m;
}

} // namespace

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    const D3DXMATRIX m = CombineWorldViewProjection(projection, view, world);
    D3DXVECTOR3 r;
    D3DXVec3TransformCoord(&r, v, &m);
    if (viewport != nullptr) {
        const float w = static_cast<float>(viewport->Width);
        const float h = static_cast<float>(viewport->Height);
        // Maps x from -1..1 to the viewport's width: with X = 0 and Width = 640, x = 0 lands on
        // 320.
        r.x = static_cast<float>(viewport->X) + (1.0f + r.x) * w * 0.5f;
        // Clip space y points up and viewport y down, hence the minus: with Y = 0 and Height =
        // 480, y = 1 lands on 0 and y = -1 on 480.
        r.y = static_cast<float>(viewport->Y) + (1.0f - r.y) * h * 0.5f;
        // Depth 0..1 is stretched over MinZ..MaxZ.
        r.z = viewport->MinZ + r.z * (viewport->MaxZ - viewport->MinZ);
    }
    *out = r;
    return out;
}

D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    D3DXMATRIX m = CombineWorldViewProjection(projection, view, world);
    // The determinant is not wanted, so null is passed; a null answer means there is no inverse.
    if (D3DXMatrixInverse(&m, nullptr, &m) == nullptr) {
        return nullptr;
    }
    D3DXVECTOR3 r = *v;
    if (viewport != nullptr) {
        const float w = static_cast<float>(viewport->Width);
        const float h = static_cast<float>(viewport->Height);
        const float depth = viewport->MaxZ - viewport->MinZ;
        // These three are divisors below, so they are checked before out is written.
        if (w == 0.0f || h == 0.0f || depth == 0.0f) {
            return nullptr;
        }
        // Undoes the viewport scaling: x = 320 in a 640 wide viewport at X = 0 gives 320 * 2 / 640
        // - 1 = 0.
        r.x = (v->x - static_cast<float>(viewport->X)) * 2.0f / w - 1.0f;
        r.y = 1.0f - (v->y - static_cast<float>(viewport->Y)) * 2.0f / h;
        r.z = (v->z - viewport->MinZ) / depth;
    }
    // The inverse of a projection generally yields w other than 1, so the divide is needed here as
    // well.
    D3DXVec3TransformCoord(out, &r, &m);
    return out;
}
