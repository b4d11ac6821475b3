#pragma once
// Where each element of a flexible-vertex-format vertex lies.

#include "platform/d3d/D3D9Enums.h"

class CFvfLayout {
public:
    static constexpr int kAbsent = -1;

    explicit CFvfLayout(DWORD fvf);

    // False for position kinds and bits the device does not draw (blend weights, point size).
    bool IsSupported() const { return m_supported; }
    bool IsPretransformed() const { return m_rhw; }
    UINT Size() const { return m_size; }
    UINT TexCoordCount() const { return m_texCount; }
    int NormalOffset() const { return m_normal; }
    int DiffuseOffset() const { return m_diffuse; }
    int SpecularOffset() const { return m_specular; }
    int TexCoordOffset(UINT set) const { return set < m_texCount ? m_tex[set] : kAbsent; }

    // Vertices drawn for a primitive count.
    static UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount);

private:
    bool m_supported = false;
    bool m_rhw = false;
    UINT m_size = 0;
    UINT m_texCount = 0;
    int m_normal = kAbsent;
    int m_diffuse = kAbsent;
    int m_specular = kAbsent;
    int m_tex[8] = {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};
};
