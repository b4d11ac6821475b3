#pragma once
// Draws ImGui's draw lists with OpenGL 2.1 fixed function, through epoxy like the device.
// Private to platform/dialog. (The GL back end inside libimgui.a wants libGL linked
// directly; this one goes through the same loader as the rest of the program.)

#include <epoxy/gl.h>

struct ImDrawData;

class CImGuiGlRenderer {
public:
    CImGuiGlRenderer() = default;
    ~CImGuiGlRenderer();
    CImGuiGlRenderer(const CImGuiGlRenderer&) = delete;
    CImGuiGlRenderer& operator=(const CImGuiGlRenderer&) = delete;

    // Uploads the current ImGui context's font atlas. The context must be current.
    bool CreateFontTexture();
    void DestroyFontTexture();
    // Draws over whatever is in the back buffer; GL state is put back as it was, except
    // the bindings the caller must take as unknown afterwards.
    void Render(ImDrawData* data, int framebufferWidth, int framebufferHeight);

private:
    GLuint m_fontTexture = 0;
};
