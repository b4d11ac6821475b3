#pragma once
// The stencil shadows of the characters. A shadow volume is the silhouette edges of a caster
// pulled along the light into quads; the volumes are counted into the stencil buffer with
// the z-pass method (front faces up, back faces down) and the screen is darkened where the
// count is not zero. The entities keep their own volumes and draw them for the count.

#include "render/TLine.h"

#include "platform/d3d/D3D9Enums.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/win32/WinTypes.h"

#include <list>
#include <vector>

class CShadow {
public:
    // A volume's vertex count is 16 bits: six vertices an edge leave room for this many.
    static constexpr size_t kMaxEdges = 10922;
    // The volume's vertex format: the position only (12 bytes).
    static constexpr DWORD kVolumeFvf = D3DFVF_XYZ;
    static constexpr UINT kVolumeStride = 12;

    static CShadow* GetInstance()
    {
        static CShadow instance;
        return &instance;
    }

    virtual ~CShadow() = default;
    CShadow(const CShadow&) = delete;
    CShadow& operator=(const CShadow&) = delete;

    // Replaces `vertices` with the volume of the edges, a triangle list of six vertices an
    // edge: A, B, A' and A', B, B', where A' = A + L x VISIBLESHADOWLENGTH. Edges past the
    // first kMaxEdges are left out. `count` is the number of vertices written.
    void BuildVolume(const std::list<TLine>& edges, const D3DXVECTOR3& light, std::vector<D3DXVECTOR3>& vertices,
                     WORD& count) const;
    // Counts the entities' shadow volumes into the stencil buffer: in one pass with two-sided
    // stencil where the device has it, else front faces and back faces in two. The colour
    // buffer is left unchanged. Answers 0.
    int RenderVolumes();
    // Whether the last RenderVolumes drew any volume.
    BOOL HasDrawnVolumes() const { return m_bVolumesDrawn; }
    // Darkens the screen where the stencil count is not zero, by VISIBLESHADOWALPHA and the
    // stage ambient colour times VISIBLESHADOWFACTOR. After a RenderVolumes that drew no
    // volume the count is zero everywhere: the states are set all the same, but the
    // full-screen quad is left out.
    void RenderShade();

    // TRUE: the shade quad is drawn even when no volume was drawn (the frame's cost as it was,
    // for comparisons and measurements). FALSE by default.
    void SetShadeAlways(BOOL always) { m_bShadeAlways = always; }
    BOOL IsShadeAlways() const { return m_bShadeAlways; }

private:
    CShadow() = default;

    BOOL m_bVolumesDrawn = FALSE;
    BOOL m_bShadeAlways = FALSE;
};
