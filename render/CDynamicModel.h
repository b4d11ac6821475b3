#pragma once
// A run-time mesh of the world: vertices made while the game runs, in the lit form of the
// pieces (position, normal, u, v), with a vertex buffer and a texture of its own. The
// dynamic-model manager owns every model, draws them and deletes the unused ones. Abstract:
// each kind of model draws itself.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class IDirect3DVertexBuffer9;

class CDynamicModel {
public:
    CDynamicModel() = default;
    // Releases the vertex buffer.
    virtual ~CDynamicModel();
    CDynamicModel(const CDynamicModel&) = delete;
    CDynamicModel& operator=(const CDynamicModel&) = delete;

    // Draws the model; the manager has set the states, the lit format and the texture.
    virtual void Draw() = 0;

    // Releases the buffer, then makes a managed, write-only one of vertex count x 32 bytes
    // when there is a device. A failed creation leaves none.
    void CreateBuffer();
    // Releases the buffer; none afterwards.
    void ReleaseBuffer();

    // The holders that still use the model; at 0 or below an unkept model is removed.
    int32_t GetUserCount() const { return m_nUserCount; }
    // Kept models stay however few use them.
    BOOL IsKept() const { return m_bKeep; }
    int32_t GetVertexCount() const { return m_nVertexCount; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_pVertexBuffer; }
    CString GetTextureName() const { return m_strTextureName; }

protected:
    int32_t m_nUserCount = 0;
    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
    BOOL m_bKeep = FALSE;
    int32_t m_nVertexCount = 0;
    CString m_strTextureName;
};
