#pragma once
// One drawable mesh of the world: a map piece built from its piece name (the piece kinds
// derive from this class) or a mesh of a model file (a plain CParts). The triangles stay in
// memory as a list of GRADIENTVERTEX, three a triangle, and are copied into a managed vertex
// buffer in one of two forms: lit (position, normal, u, v; the device lights it) or vertex
// coloured (the same with the colour, brightened by VISIBLEGAMMA). An emptied list rebuilds
// itself at the next Render.

#include "render/GRADIENTVERTEX.h"
#include "render/TLine.h"

#include "platform/d3d/D3D9Enums.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <list>
#include <vector>

class CArchive;
class IDirect3DVertexBuffer9;

class CParts {
public:
    // Only pieces of this type are built into a buffer, drawn and shadowed.
    static constexpr int32_t kDrawableType = 5;
    static constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    static constexpr UINT kLitStride = 32;
    static constexpr DWORD kColoredFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    static constexpr UINT kColoredStride = 36;

    CParts();
    // Releases the vertex buffer.
    virtual ~CParts();
    CParts(const CParts&) = delete;
    CParts& operator=(const CParts&) = delete;

    // --- Virtual operations (the piece kinds replace some of them).
    // Written before the piece in saved games; "" for all but the water piece.
    virtual CString GetTypeName() const;
    // Name, type 5, buffer released, the vertices appended, buffer built, the two vectors
    // stored. Answers 0.
    virtual int Setup(const char* name, const std::vector<GRADIENTVERTEX>& vertices,
                      const D3DXVECTOR3& first, const D3DXVECTOR3& second);
    // The saved-game record: mode, diagonal flag, name, vertex count, the vertices, type and
    // the two vectors. Loading releases the buffer and empties the list first; a short or
    // corrupt record answers FALSE and leaves the piece empty.
    virtual BOOL Serialize(CArchive& ar);
    // Fills the vertex list from the piece's own parameters; the base has none.
    virtual void BuildGeometry();
    virtual void ReleaseBuffer();
    // The buffer in the form the mode selects (0 lit, else vertex coloured).
    virtual void CreateBuffer();
    // Rebuilds an empty piece, then draws it as a triangle list. The caller has set the world
    // transform, the texture and the material.
    virtual void Render();
    // Per-frame hook; the base does nothing.
    virtual void FrameMove(float timeStep);

    // --- The two buffer forms and their drawing. No device, another type than 5 or a failed
    // creation leave the piece without a buffer; every draw tries again.
    void CreateLitBuffer();
    void CreateColoredBuffer();
    void DrawLit();
    void DrawColored();

    // Appends the silhouette edges of the triangles turned away from the light (in world
    // coordinates, the world matrix applied) to `edges`. `light` is the direction in which the
    // light travels.
    void BuildShadowEdges(const D3DXMATRIX& world, const D3DXVECTOR3& light,
                          std::list<TLine>& edges) const;

    // 0: lit form; anything else: vertex-colour form.
    int32_t GetMode() const { return m_nMode; }
    void SetMode(int32_t mode) { m_nMode = mode; }
    // Which diagonal splits a quad; set and read by the piece kinds.
    int32_t GetDiagonal() const { return m_nDiagonal; }
    void SetDiagonal(int32_t diagonal) { m_nDiagonal = diagonal; }
    const CString& GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    int32_t GetType() const { return m_nType; }
    void SetType(int32_t type) { m_nType = type; }
    const std::vector<GRADIENTVERTEX>& GetVertices() const { return m_vertices; }
    std::vector<GRADIENTVERTEX>& GetVertices() { return m_vertices; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_pVertexBuffer; }
    // Stored and saved for entities that take the piece as their model; unused here.
    const D3DXVECTOR3& GetFirstVector() const { return m_vecFirst; }
    const D3DXVECTOR3& GetSecondVector() const { return m_vecSecond; }

    // The colour as the vertex-colour buffer writes it: red, green and blue times the gamma
    // factor (VISIBLEGAMMA x 0.01 while enabled, else 1), truncated and limited to 255.
    // Worked in double: in float, 100 x (80 x 0.01) comes out just below 80 and truncates to 79.
    static DWORD ApplyGamma(DWORD color, double gamma);
    // The gamma factor the vertex-colour buffers use now.
    static double GetGammaFactor();

protected:
    // The Setup of the procedural kinds: name, type 5, buffer released, geometry built and
    // buffer created through the virtual table, the two vectors stored. Answers 0.
    int SetupBuilt(const char* name, const D3DXVECTOR3& first, const D3DXVECTOR3& second);

    int32_t m_nMode = 0;
    int32_t m_nDiagonal = 1;
    CString m_strName;
    std::vector<GRADIENTVERTEX> m_vertices;
    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
    int32_t m_nType = kDrawableType;
    D3DXVECTOR3 m_vecFirst{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vecSecond{1.0f, 1.0f, 1.0f};

private:
    void CreateBufferOfForm(bool colored);
    void Draw(bool colored);

    // The form the current buffer was built in.
    bool m_bColoredBuffer = false;
};

// Adds the edge (a, b) to `edges`, unless an edge with the same two ends (in either
// direction, each coordinate within 0.000125) is already there: that one is removed
// instead, so an edge shared by two selected triangles cancels out.
void AddShadowEdge(std::list<TLine>& edges, const D3DXVECTOR3& a, const D3DXVECTOR3& b);
