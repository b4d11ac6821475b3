/*
 * Draws one menu item as a lit, textured model and lays out its two texts. The ring hands over
 * position, brightness and alpha just before it calls Render, which binds the texture, sets the
 * world matrix and material on the device, and only then draws the part. The texts are drawn by
 * separate calls, with variables expanded and colours read from the switches on each draw, so a
 * changed value shows the next time.
 */
#include "ui/CRingMenuItem.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "render/CBoneManager.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "render/TTextFont.h"

#include "platform/d3d/D3D9.h"
#include "platform/d3dx/D3DX.h"

#include <algorithm>
#include <cstdint>

namespace {

// The GDI colour of three switch values, red in the lowest byte.
DWORD SwitchColour(int red, int green, int blue)
{
    // Each value is cut to its low byte, so 256 counts as 0 and cannot spill into the next
    // channel: 255, 128, 0 gives 0x0080FF.
    CCheat* cheat = CCheat::GetInstance();
    const DWORD r = static_cast<DWORD>(cheat->GetValue(red)) & 0xFF;
    const DWORD g = static_cast<DWORD>(cheat->GetValue(green)) & 0xFF;
    const DWORD b = static_cast<DWORD>(cheat->GetValue(blue)) & 0xFF;
    return r | (g << 8) | (b << 16);
}

// The bottom of the caption's box, a fraction of the screen height.
constexpr float kCaptionBottom = 0.7f;

}  // namespace

void CRingMenuItem::SetPosition(float x, float y, float z)
{
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
}

void CRingMenuItem::Spin(float amount)
{
    // The sum is kept in quarter turns and the angle derived from it, so the two stay in step: two
    // calls with 0.5 give 1 and 90 degrees. The sum is not wrapped at a full turn.
    m_fSpin += amount;
    m_fSpinAngle = m_fSpin * 90.0f;
}

void CRingMenuItem::Render(float zoom)
{
    // A texture that cannot be bound would show whatever was bound last.
    if (!CTextureManager::GetInstance()->SetTexture(m_textureName))
        return;
    // Matrix and material are device state that the part is drawn with, so both have to be set
    // before parts->Render().
    SetTransform(zoom);
    SetMaterial();
    if (CParts* parts = CPartsManager::GetInstance()->FindParts(m_partName)) {
        parts->Render();
    } else if (!m_partName.IsEmpty() && !CBoneManager::GetInstance()->IsListUnusable()) {
        // Nothing stands in its place: named once a stage, with the item that wants it
        // (a damaged model list is named once for every model it lacks).
        CString line;
        line.Format("Model not found : %s (%s)", m_partName.GetString(), m_name.GetString());
        CGeneral::GetInstance()->AddMessageOnce(line);
    }
}

D3DXMATRIX CRingMenuItem::BuildTransform(float zoom) const
{
    // Stays zero when no part has the name, so the matrix is still valid without a model.
    D3DXVECTOR3 offset(0.0f, 0.0f, 0.0f);
    if (const CParts* parts = CPartsManager::GetInstance()->FindParts(m_partName))
        offset = parts->GetFirstVector();

    const float size = zoom * m_fScale;
    D3DXMATRIX scaling;
    D3DXMATRIX shift;
    D3DXMATRIX spin;
    D3DXMATRIX place;
    D3DXMatrixScaling(&scaling, size, size, size);
    D3DXMatrixTranslation(&shift, offset.x, offset.y, offset.z);
    D3DXMatrixRotationY(&spin, D3DXToRadian(m_fSpinAngle));
    D3DXMatrixTranslation(&place, m_position[0], m_position[1], m_position[2]);
    // Applied from left to right. The offset comes after the scaling, so zoom does not stretch it,
    // and before the spin, so the model turns about the shifted origin; the position comes last,
    // or the spin would swing the item round the world's y axis.
    return scaling * shift * spin * place;
}

void CRingMenuItem::SetTransform(float zoom)
{
    CGeneral::GetInstance()->SetWorldTransform(BuildTransform(zoom));
}

void CRingMenuItem::SetMaterial()
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device)
        return;
    CCheat* cheat = CCheat::GetInstance();
    float gamma = 1.0f;
    // The switch value is a percentage: 120 gives gamma 1.2, and with brightness 0.5 a diffuse of
    // 0.6 and an ambient of 0.36. Without the switch gamma is 1.
    if (cheat->IsEnabled(CheatId::VISIBLEGAMMA))
        gamma = static_cast<float>(cheat->GetValue(CheatId::VISIBLEGAMMA)) * 0.01f;

    D3DMATERIAL9 material{};
    const float lit = gamma * m_fBrightness;
    material.Diffuse = {lit, lit, lit, m_fAlpha};
    // Not scaled by brightness, so items at the back of the ring keep the same ambient share as
    // the front one.
    const float ambient = 0.3f * gamma;
    material.Ambient = {ambient, ambient, ambient, 0.0f};
    material.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Emissive = {0.0f, 0.0f, 0.0f, 0.0f};
    material.Power = 0.0f;
    device->SetMaterial(&material);
}

CString CRingMenuItem::GetCaptionText() const
{
    const CString caption = CStateManager::GetInstance()->ExpandVariables(m_caption);
    if (m_nCount <= 1)
        return caption;
    CString text;
    // The cast is needed because a variadic call cannot convert the CString itself. The caption
    // goes in as an argument, so a percent sign in it is printed as it is.
    text.Format("%s x %d", static_cast<const char*>(caption), m_nCount);
    return text;
}

void CRingMenuItem::DrawCaption()
{
    if (m_caption.IsEmpty())
        return;
    const TTextFont box(0.0f, 1.0f, 0.6f, kCaptionBottom, GetCaptionText(), TTextFont::ALIGN_CENTER,
                        SwitchColour(CheatId::MENUITEMCOLORR, CheatId::MENUITEMCOLORG,
                                     CheatId::MENUITEMCOLORB),
                        0.06f, FALSE, TRUE);
    const float lineSpacing = 0.5f;
    const float annotationRatio = 0.4f;
    CTextFont::GetInstance()->DrawTextBox(box, &lineSpacing, &annotationRatio, TRUE, FALSE, FALSE);
}

void CRingMenuItem::DrawDescription()
{
    if (m_description.IsEmpty())
        return;
    TTextFont box(0.1f, 0.9f, 0.73f, 1.0f, CStateManager::GetInstance()->ExpandVariables(m_description),
                  TTextFont::ALIGN_LEFT,
                  SwitchColour(CheatId::MENUDESCRIPTIONCOLORR, CheatId::MENUDESCRIPTIONCOLORG,
                               CheatId::MENUDESCRIPTIONCOLORB),
                  0.06f, FALSE, TRUE);
    const float lineSpacing = 0.5f;
    const float annotationRatio = 0.4f;
    CTextFont* font = CTextFont::GetInstance();
    if (const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc()) {
        // Laid out where it would be drawn, the text's lowest pixel row; past the bottom edge
        // the box moves up by the difference.
        const float width = static_cast<float>(desc->Width);
        const float height = static_cast<float>(desc->Height);
        const int top = static_cast<int>(height * box.m_fTop);
        SIZE extent = {0, 0};
        // A measuring pass: it has to use the same box, spacing, ratio and markup as the final
        // draw below, or the height found would not match the text drawn.
        font->DrawTextWrapped(&extent, FALSE, box, static_cast<int16_t>(width * box.m_fLeft),
                              static_cast<int16_t>(width * box.m_fRight), static_cast<int16_t>(top),
                              &lineSpacing, &annotationRatio, m_bDescriptionMarkup, FALSE, TRUE);
        // With 480 rows the top is row 350; text reaching 490 is 10 over, so the new top is 340.5
        // / 480 = 0.709, which truncates back to row 340.
        const LONG over = extent.cy - static_cast<LONG>(desc->Height);
        if (over > 0) {
            // Half a pixel into the row, so that the truncation lands on it.
            const float lifted = (static_cast<float>(top - over) + 0.5f) / height;
            // The larger fraction is the lower edge on screen, so the box stops rising at 0.7,
            // where the caption's box ends.
            box.m_fTop = std::max(lifted, kCaptionBottom);
        }
    }
    font->DrawTextBox(box, &lineSpacing, &annotationRatio, m_bDescriptionMarkup, FALSE, TRUE);
}
