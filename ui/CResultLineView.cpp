/*
 * Turns a scene's result lines into textured quads placed by fractions of the screen. Draw keeps a
 * running y that moves up by each line's height, has the scene format the value, then sends digits
 * and label through DrawFractionQuad, which scales the fractions to pixels. A font texture is
 * bound before its quads, since the quad call names no texture.
 */
#include "ui/CResultLineView.h"

#include "engine/CGeneral.h"
#include "engine/CScene.h"
#include "platform/d3dx/D3DXVECTOR2.h"
#include "render/CTextureManager.h"

namespace {

constexpr DWORD kResultLineColour = 0x80FFFFFF;

// One screen quad from fractions of the screen, with its texture cell.
void DrawFractionQuad(float left, float top, float width, float height, float u, float v, float du,
                      float dv)
{
    const CGeneral* general = CGeneral::GetInstance();
    const float sw = static_cast<float>(general->GetScreenWidth());
    const float sh = static_cast<float>(general->GetScreenHeight());
    const float x0 = left * sw;
    const float x1 = (left + width) * sw;
    const float y0 = top * sh;
    const float y1 = (top + height) * sh;
    CTextureManager::GetInstance()->DrawScreenQuad(
        D3DXVECTOR2(x0, y0), D3DXVECTOR2(x1, y0), D3DXVECTOR2(x0, y1), D3DXVECTOR2(x1, y1),
        D3DXVECTOR2(u, v), D3DXVECTOR2(u + du, v), D3DXVECTOR2(u, v + dv), D3DXVECTOR2(u + du, v + dv),
        kResultLineColour, 2);
}

}  // namespace

void CResultLineView::Draw(const CScene& scene)
{
    CTextureManager* textures = CTextureManager::GetInstance();
    float y = 0.99f;
    for (const TResultLine& line : scene.GetResultLines()) {
        const float h = line.m_fHeight;
        y -= h;

        float glyphHeight = h;
        float glyphWidth = h * 0.7f;
        // Kinds 1 to 4 get half-size digits in the upper half of the line, as y stays its top
        // edge.
        if (line.m_nKind >= 1 && line.m_nKind <= 4) {
            glyphHeight *= 0.5f;
            glyphWidth *= 0.5f;
        }
        const CString value = scene.FormatResultValue(line.m_nKind);
        const int n = value.GetLength();
        // Right-aligned, with a margin of glyphHeight - glyphWidth: full-size digits with h 0.1
        // and three characters start at 1 - 0.21 - 0.03 = 0.76 and end at 0.97.
        const float start = 1.0f - static_cast<float>(n) * glyphWidth - (glyphHeight - glyphWidth);
        if (textures->SetTexture("font_numeric.dds")) {
            for (int i = 0; i < n; ++i) {
                const int index = static_cast<unsigned char>(value[i]) - '0';
                // '0' to '?' fill the 16 cells row by row: ':' is 10, so u 0.5, v 0.5. Other
                // characters draw nothing but keep their width.
                if (index < 0 || index > 15)
                    continue;
                DrawFractionQuad(start + static_cast<float>(i) * glyphWidth, y, glyphWidth, glyphHeight,
                                 static_cast<float>(index % 4) * 0.25f, static_cast<float>(index / 4) * 0.25f,
                                 0.25f, 0.25f);
            }
        }

        // The label ends where the line is anchored, at x 0.65.
        const int kind = line.m_nKind;
        // Label cells run down the columns instead: kind 6 gives u 0.5, v 0.5.
        if (kind >= 0 && kind < 8 && textures->SetTexture("font_result.dds")) {
            DrawFractionQuad(0.65f - h, y + 0.3f * h, h, 0.7f * h, static_cast<float>(kind / 4) * 0.5f,
                             static_cast<float>(kind % 4) * 0.25f, 0.5f, 0.25f);
        }
    }
}
