/*
 * Uploads ImGui font atlases as alpha textures and draws ImGui's draw lists with fixed-function
 * OpenGL straight from client memory. CreateFontTexture stores the texture's name in the atlas, so
 * it has to run before a frame that uses that font is rendered; the draw commands then hand the
 * name back to Render. Render saves the GL state it is about to change, sets up a pixel-style
 * projection, draws the clipped commands and unwinds in a fixed order. The methods that issue GL
 * calls need the context to be current, while the destructor issues none.
 */
#include "platform/dialog/CImGuiGlRenderer.h"

#include <imgui.h>

#include <cstdint>

CImGuiGlRenderer::~CImGuiGlRenderer()
{
    // The textures die with the context when the host goes away without a current context.
    m_fontTextures.clear();
}

// The atlas is remembered by pointer so that DestroyFontTextures can clear its texture name; it
// must therefore stay alive until that call.
bool CImGuiGlRenderer::CreateFontTexture(ImFontAtlas& atlas)
{
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    // Failing here leaves nothing to undo, because no GL object exists yet.
    if (!pixels)
        return false;
    GLint previous = 0;
    GLint unpackAlignment = 4;
    GLint unpackRowLength = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &unpackRowLength);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The picture has one byte a pixel and no padding, so a row need not be a multiple of four
    // bytes. With the default alignment of 4, a 510-pixel row would be read as 512 bytes and the
    // glyphs would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Coverage alone: modulated, an alpha texture gives the vertex colour with the coverage
    // as its alpha, as white with that alpha would, at a quarter of the upload.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, unpackRowLength);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)));
    // The pixels belong to the atlas, so they may be freed only after glTexImage2D has copied
    // them.
    atlas.ClearTexData();
    m_fontTextures.push_back(texture);
    m_atlases.push_back(&atlas);
    return true;
}

void CImGuiGlRenderer::DestroyFontTextures()
{
    if (!m_fontTextures.empty())
        glDeleteTextures(static_cast<GLsizei>(m_fontTextures.size()), m_fontTextures.data());
    m_fontTextures.clear();
    // The atlases forget their names too, so that none goes on naming a deleted texture.
    for (ImFontAtlas* atlas : m_atlases)
        atlas->SetTexID(nullptr);
    m_atlases.clear();
}

void CImGuiGlRenderer::Render(ImDrawData* data, int fbWidth, int fbHeight)
{
    if (!data || fbWidth <= 0 || fbHeight <= 0)
        return;

    // The early return above stands before this push, which keeps it paired with the glPopAttrib
    // at the end.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT | GL_TEXTURE_BIT | GL_SCISSOR_BIT |
                 GL_VIEWPORT_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT |
                 GL_FOG_BIT | GL_STENCIL_BUFFER_BIT);
    // Buffer bindings are not among the pushed attributes, so this one is read here and put back
    // by hand.
    GLint arrayBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    GLint activeTexture = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    // Client arrays: no vertex buffer may stay bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_FOG);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_TEXTURE_2D);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);

    glViewport(0, 0, fbWidth, fbHeight);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const ImVec2 pos = data->DisplayPos;
    const ImVec2 size = data->DisplaySize;
    // Bottom and top are swapped because ImGui's y grows downwards: for a display of 800x600 at
    // 0,0, y = 0 lands on the top edge and y = 600 on the bottom one.
    glOrtho(pos.x, pos.x + size.x, pos.y + size.y, pos.y, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();

    const ImVec2 scale = data->FramebufferScale;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        const auto* base = reinterpret_cast<const char*>(vertices);
        glVertexPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, pos));
        glTexCoordPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, uv));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ImDrawVert), base + offsetof(ImDrawVert, col));
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                cmd.UserCallback(list, &cmd);
                continue;
            }
            // Clip rectangles come in display coordinates and the scissor wants framebuffer
            // pixels: with a scale of 2 and an origin of 0, x = 10 becomes 20.
            const float x1 = (cmd.ClipRect.x - pos.x) * scale.x;
            const float y1 = (cmd.ClipRect.y - pos.y) * scale.y;
            const float x2 = (cmd.ClipRect.z - pos.x) * scale.x;
            const float y2 = (cmd.ClipRect.w - pos.y) * scale.y;
            // A negative size would make glScissor fail and leave the previous command's rectangle
            // in force.
            if (x2 <= x1 || y2 <= y1)
                continue;
            // GL counts scissor rows from the bottom: in a framebuffer 600 high, a clip from y1 =
            // 100 to y2 = 150 starts at 450 and is 50 high.
            glScissor(static_cast<GLint>(x1), static_cast<GLint>(fbHeight - y2), static_cast<GLsizei>(x2 - x1),
                      static_cast<GLsizei>(y2 - y1));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, indices + cmd.IdxOffset);
        }
    }

    // The texture matrix stack belongs to the active unit, so it is popped while unit 0 is still
    // selected, before the caller's unit returns.
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // Client arrays are not pushed: the owners of GL state re-apply theirs after a dialog frame.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glPopAttrib();
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
}
