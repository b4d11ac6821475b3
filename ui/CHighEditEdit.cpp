#include "ui/CHighEditEdit.h"

#include "core/DataLine.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "engine/CGeneral.h"
#include "render/CTextFont.h"
#include "render/TTextFont.h"

namespace {

constexpr int kVkBack = 8;
constexpr int kVkReturn = 13;
constexpr int kVkDelete = 46;
constexpr int kVkPeriod = 190;

}  // namespace

CString CHighEditEdit::GetShownText() const
{
    if (active && TruncateToInt(CGeneral::GetInstance()->GetGameClock() * 2.0) % 2 != 0) {
        CString shown;
        shown.Format("%s|", static_cast<const char*>(text));
        return shown;
    }
    return text;
}

void CHighEditEdit::Render()
{
    const float alpha = enabled ? 1.0f : 0.5f;
    DrawFrame(x, y, width, height, alpha);
    if (active)
        DrawImage("solid_white.bmp", x + 0.2f * height, y + 0.1f * height, width - 0.4f * height,
                  height - 0.2f * height, 0.5f);

    const TTextFont box(x + 0.2f * height, x + width - 0.2f * height, y + 0.1f * height,
                        y + height - 0.1f * height, GetShownText(), TTextFont::ALIGN_LEFT, GetTextColor(),
                        0.8f * height, FALSE, FALSE);
    CTextFont::GetInstance()->DrawTextBox(box);
}

void CHighEditEdit::Update(float /*dt*/)
{
    if (!active)
        return;

    // Every change goes through SetText, so the linked widget sees each keystroke. The
    // length is checked once: one frame may add several characters past the limit.
    auto append = [this](char ch) {
        CString typed;
        typed.Format("%s%c", static_cast<const char*>(text), ch);
        SetText(typed);
    };
    if (text.GetLength() < kMaxLength) {
        if (IsKeyHit(kVkPeriod))
            append('.');
        for (char digit = '0'; digit <= '9'; ++digit)
            if (IsKeyHit(digit))
                append(digit);
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            if (IsKeyHit(letter))
                append(letter);
    }

    // Both keys are asked, so a hit of the other one is not left over for the next frame.
    const BOOL back = IsKeyHit(kVkBack);
    const BOOL del = IsKeyHit(kVkDelete);
    if ((back || del) && !text.IsEmpty())
        SetText(text.Left(text.GetLength() - 1));

    if (IsKeyHit(kVkReturn))
        Deactivate();
}

void CHighEditEdit::Deactivate()
{
    SetValue(ParseFloat(text));
    PropagateText();
    active = 0;
}
