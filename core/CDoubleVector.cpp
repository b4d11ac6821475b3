/*
 * Divides, compares, normalises and stores a vector of doubles. The divisor's type picks the
 * behaviour: a float divides plainly, while a double goes through operator/=, which holds the
 * guard.
 */
#include "core/CDoubleVector.h"

#include "core/MathUtil.h"
#include "platform/mfc/CArchive.h"

CDoubleVector CDoubleVector::operator/(float divisor) const
{
    const double d = divisor;
    return CDoubleVector(x / d, y / d, z / d);
}

CDoubleVector CDoubleVector::operator/(double divisor) const
{
    CDoubleVector result(*this);
    result /= divisor;
    return result;
}

CDoubleVector& CDoubleVector::operator/=(double divisor)
{
    // The guard decides for the whole vector, whatever each component holds.
    if (IsNearlyEqual(divisor, 0.0)) {
        x = y = z = kGuardedQuotient;
    } else if (IsNearlyEqual(divisor, kGuardedQuotient)) {
        x = y = z = 0.0;
    } else {
        x /= divisor;
        y /= divisor;
        z /= divisor;
    }
    return *this;
}

// Not transitive: 0 equals 0.0001 and 0.0001 equals 0.0002, yet 0 does not equal 0.0002.
bool CDoubleVector::operator==(const CDoubleVector& v) const
{
    return IsNearlyEqual(x, v.x) && IsNearlyEqual(y, v.y) && IsNearlyEqual(z, v.z);
}

void CDoubleVector::Normalize()
{
    const D3DXVECTOR3 in = GetD3DXVector();
    // Tested after narrowing, so a component such as 1e-60, too small for a float, counts as zero
    // here.
    if (in.x == 0.0f && in.y == 0.0f && in.z == 0.0f) {
        x = y = z = 0.0;
        return;
    }
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &in);
    x = out.x;
    y = out.y;
    z = out.z;
}

BOOL CDoubleVector::IsInRange() const
{
    // A NaN fails both comparisons, so it is out of range.
    const auto inside = [](double v) { return v > -10000.0 && v < 10000.0; };
    return (inside(x) && inside(y) && inside(z)) ? TRUE : FALSE;
}

D3DXVECTOR3 CDoubleVector::GetD3DXVector() const
{
    return D3DXVECTOR3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void CDoubleVector::Serialize(CArchive& ar)
{
    // Both branches must keep the same order, or saved vectors load with swapped components.
    if (ar.IsStoring()) {
        ar << x << y << z;
    } else {
        ar >> x >> y >> z;
    }
}
