/*
 * Keeps a GL copy of the vertex bytes in step with the system-memory bytes. An unlock either
 * converts at once or marks the copy stale, and BindFor converts again only when the copy is stale
 * or was made for another layout. Conversion works on a temporary, so the memory bytes stay as the
 * caller wrote them.
 */
#include "platform/d3d/CGlVertexBuffer9.h"

#include <vector>

#include "platform/d3d/GlVertexConversion.h"

CGlVertexBuffer9::CGlVertexBuffer9(std::shared_ptr<CGlContext> gl, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : CMemoryVertexBuffer9(length, usage, fvf, pool), m_gl(std::move(gl))
{
    m_gl->AssertCurrent();
    glGenBuffers(1, &m_name);
    const CFvfLayout layout(fvf);
    m_defaultStride = (fvf != 0 && layout.IsSupported()) ? layout.Size() : 0;
}

CGlVertexBuffer9::~CGlVertexBuffer9()
{
    m_gl->DeleteBuffer(m_name);
}

void CGlVertexBuffer9::OnUnlock()
{
    // Convert now when the buffer says what it holds; otherwise at the first draw.
    if (m_defaultStride != 0) {
        m_gl->AssertCurrent();
        Convert(Fvf(), m_defaultStride, 0);
    } else {
        m_uploaded = false;
    }
}

bool CGlVertexBuffer9::BindFor(DWORD fvf, UINT stride, UINT offset)
{
    // Only the remainder of the offset matters: with stride 24, offsets 0 and 48 both give 0, so
    // their vertices lie on the same grid and one conversion serves both.
    if (!m_uploaded || m_uploadedFvf != fvf || m_uploadedStride != stride || m_uploadedOffset != offset % stride) {
        Convert(fvf, stride, offset % stride);
    } else {
        m_gl->BindArrayBuffer(m_name);
    }
    return true;
}

void CGlVertexBuffer9::Convert(DWORD fvf, UINT stride, UINT offset)
{
    std::vector<BYTE> converted(Data(), Data() + Length());
    const CFvfLayout layout(fvf);
    if (stride != 0 && Length() > offset) {
        const size_t count = (Length() - offset) / stride;
        ConvertVerticesForGl(converted.data() + offset, count, stride, layout);
    }
    m_gl->BindArrayBuffer(m_name);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(converted.size()), converted.data(), GL_STATIC_DRAW);
    m_uploaded = true;
    m_uploadedFvf = fvf;
    m_uploadedStride = stride;
    m_uploadedOffset = offset;
}
