#pragma once
// One key of a smooth path: a point, the curve's tangent there and the length of the segment
// that ends at the key. Kept by value in the path's array.

#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/win32/WinTypes.h"

class CArchive;

class TSmoothPathKey {
public:
    TSmoothPathKey() = default;
    // A negative length asks the path to measure the segment from its last key.
    TSmoothPathKey(const D3DXVECTOR3& position, const D3DXVECTOR3& tangent, float length);
    TSmoothPathKey(const TSmoothPathKey&) = default;
    TSmoothPathKey& operator=(const TSmoothPathKey&) = default;
    virtual ~TSmoothPathKey();

    // Position, tangent (three floats each) and length. FALSE when a load ran short.
    virtual BOOL Serialize(CArchive& ar);

    D3DXVECTOR3 m_vecPosition;
    D3DXVECTOR3 m_vecTangent;   // the Hermite handle at the key
    float m_fLength = 0.0f;     // from the previous key to this one; 0 for the first
};
