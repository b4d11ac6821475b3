#pragma once
// A vertex buffer of the GL device: the memory copy plus a GL buffer object holding the
// vertices in the form GL draws (colours as R, G, B, A bytes; pre-transformed positions
// made homogeneous). The copy is converted and uploaded on Unlock, or at the draw when the
// buffer is drawn with another format than the one it was converted for.

#include <memory>

#include "platform/d3d/CGlContext.h"
#include "platform/d3d/CMemoryVertexBuffer9.h"

class CGlVertexBuffer9 : public CMemoryVertexBuffer9 {
public:
    CGlVertexBuffer9(std::shared_ptr<CGlContext> gl, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    // Binds the GL buffer with its contents converted for this format, stride and offset.
    bool BindFor(DWORD fvf, UINT stride, UINT offset);

protected:
    ~CGlVertexBuffer9() override;
    void OnUnlock() override;

private:
    void Convert(DWORD fvf, UINT stride, UINT offset);

    std::shared_ptr<CGlContext> m_gl;
    GLuint m_name = 0;
    bool m_uploaded = false;
    DWORD m_uploadedFvf = 0;
    UINT m_uploadedStride = 0;
    UINT m_uploadedOffset = 0;
    UINT m_defaultStride = 0;
};
