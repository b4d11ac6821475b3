#pragma once
// Draws ImGui's draw lists with OpenGL 2.1 fixed function, through epoxy like the device.
// Private to platform/dialog. (The GL back end inside libimgui.a wants libGL linked
// directly; this one goes through the same loader as the rest of the program.)

#include <epoxy/gl.h>

#include <vector>

struct ImDrawData;
struct ImFontAtlas;

class CImGuiGlRenderer {
public:
    CImGuiGlRenderer() = default;
    ~CImGuiGlRenderer();
    CImGuiGlRenderer(const CImGuiGlRenderer&) = delete;
    CImGuiGlRenderer& operator=(const CImGuiGlRenderer&) = delete;

    // Uploads a font atlas's picture as a texture of its own and gives the atlas its name;
    // the picture's memory is given back once it is uploaded.
    bool CreateFontTexture(ImFontAtlas& atlas);
    void DestroyFontTextures();
    // Draws over whatever is in the back buffer; GL state is put back as it was, except
    // the bindings the caller must take as unknown afterwards.
    void Render(ImDrawData* data, int framebufferWidth, int framebufferHeight);

private:
    std::vector<GLuint> m_fontTextures;
    std::vector<ImFontAtlas*> m_atlases;
};
