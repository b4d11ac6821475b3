/*
 * Wraps one GL context: it reads the driver's limits once, filters repeated binds through the
 * state shadow, and sorts deletions by whether the calling thread holds the context. Names
 * released on another thread wait in two lists under a mutex until FlushDeletes runs.
 */
#include "platform/d3d/CGlContext.h"

#include <cassert>

CGlContext::CGlContext(SDL_Window* window, SDL_GLContext context) : m_window(window), m_context(context)
{
    AssertCurrent();
    m_hasS3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    m_hasFogDistance = epoxy_has_gl_extension("GL_NV_fog_distance");
    // Fences are core from GL 3.2, which epoxy reports as 32; older contexts need the extension.
    m_hasSync = epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_ARB_sync");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    glGetIntegerv(GL_STENCIL_BITS, &m_stencilBits);
    glGetIntegerv(GL_SUBPIXEL_BITS, &m_subpixelBits);
}

bool CGlContext::IsCurrent() const
{
    return SDL_GL_GetCurrentContext() == m_context;
}

void CGlContext::AssertCurrent() const
{
    assert(IsCurrent() && "GL called from a thread that does not hold the context");
}

void CGlContext::BindTexture(GLuint name)
{
    if (m_shadow.Update(CGlStateShadow::BoundTexture, name)) {
        glBindTexture(GL_TEXTURE_2D, name);
    }
}

void CGlContext::BindArrayBuffer(GLuint name)
{
    if (m_shadow.Update(CGlStateShadow::ArrayBuffer, name)) {
        glBindBuffer(GL_ARRAY_BUFFER, name);
    }
}

void CGlContext::DeleteTexture(GLuint name)
{
    if (name == 0) {
        return;
    }
    if (IsCurrent()) {
        // A deleted name may come back from glGenTextures: bind 0 so the shadow stays true.
        m_shadow.Update(CGlStateShadow::BoundTexture, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &name);
        return;
    }
    std::lock_guard<std::mutex> lock(m_deleteMutex);
    m_deadTextures.push_back(name);
}

void CGlContext::DeleteBuffer(GLuint name)
{
    if (name == 0) {
        return;
    }
    if (IsCurrent()) {
        // Same reason as for textures: a reused buffer name must not look already bound.
        m_shadow.Update(CGlStateShadow::ArrayBuffer, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &name);
        return;
    }
    std::lock_guard<std::mutex> lock(m_deleteMutex);
    m_deadBuffers.push_back(name);
}

void CGlContext::FlushDeletes()
{
    std::vector<GLuint> textures;
    std::vector<GLuint> buffers;
    {
        // Swapped out under the lock and deleted after it is released, because DeleteTexture and
        // DeleteBuffer lock the same non-recursive mutex when the context is not current.
        std::lock_guard<std::mutex> lock(m_deleteMutex);
        textures.swap(m_deadTextures);
        buffers.swap(m_deadBuffers);
    }
    for (GLuint name : textures) {
        DeleteTexture(name);
    }
    for (GLuint name : buffers) {
        DeleteBuffer(name);
    }
}
