/*
 * Draws the button from the state flags of CHighEdit and feeds a held Enter key into the same
 * handler as a mouse press.
 */
#include "ui/CHighEditButton.h"

#include "core/DebugUtil.h"
#include "render/CTextFont.h"
#include "render/TTextFont.h"

namespace {

constexpr int kVkReturn = 13;

}  // namespace

void CHighEditButton::Render()
{
    const float alpha = enabled ? 1.0f : 0.5f;
    DrawFrame(x, y, width, height, alpha);

    const TTextFont caption(x + 0.1f * width, x + width - 0.1f * width, y + 0.05f * height,
                            y + height - 0.05f * height, text, TTextFont::ALIGN_LEFT, GetTextColor(),
                            0.9f * height, FALSE, TRUE);
    const float lineSpacing = 0.0f;
    CTextFont::GetInstance()->DrawTextBox(caption, &lineSpacing);
}

void CHighEditButton::Update(float /*dt*/)
{
    // The base handler ignores the coordinates; a toggle button under the pointer therefore flips
    // on each frame.
    if (IsActive() && IsKeyDown(kVkReturn))
        OnLButtonDown(x, y);
}
