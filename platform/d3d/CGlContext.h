#pragma once
// The GL context that a device and the textures and buffers it made share: the state
// shadow, what the driver offers, and GL objects whose deletion waits for the context.
// Resources hold it by shared pointer, so a texture released after its device still finds it.

#include <SDL.h>
#include <epoxy/gl.h>

#include <mutex>
#include <vector>

#include "platform/d3d/CGlStateShadow.h"

class CGlContext {
public:
    // The context must be current on the calling thread.
    CGlContext(SDL_Window* window, SDL_GLContext context);

    SDL_Window* Window() const { return m_window; }
    SDL_GLContext Context() const { return m_context; }
    // The calling thread holds this context.
    bool IsCurrent() const;
    // Debug builds stop when GL is about to be called from a thread that does not hold it.
    void AssertCurrent() const;

    CGlStateShadow& Shadow() { return m_shadow; }
    bool HasS3tc() const { return m_hasS3tc; }
    bool HasFogDistance() const { return m_hasFogDistance; }
    // Fences (glFenceSync) are offered.
    bool HasSync() const { return m_hasSync; }
    GLint MaxTextureSize() const { return m_maxTextureSize; }
    GLint StencilBits() const { return m_stencilBits; }
    // Bits of sub-pixel precision the rasteriser snaps vertex positions to (4 at least).
    GLint SubpixelBits() const { return m_subpixelBits; }

    void BindTexture(GLuint name);
    void BindArrayBuffer(GLuint name);

    // Deletes at once when the context is current here, else at the next FlushDeletes.
    void DeleteTexture(GLuint name);
    void DeleteBuffer(GLuint name);
    void FlushDeletes();

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
    CGlStateShadow m_shadow;
    bool m_hasS3tc = false;
    bool m_hasFogDistance = false;
    bool m_hasSync = false;
    GLint m_maxTextureSize = 1024;
    GLint m_stencilBits = 0;
    GLint m_subpixelBits = 4;
    std::mutex m_deleteMutex;
    std::vector<GLuint> m_deadTextures;
    std::vector<GLuint> m_deadBuffers;
};
