#include "ui/CHighEdit.h"

#include "core/CFloatRect.h"
#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "engine/CGeneral.h"
#include "mission/CFramedMessage.h"
#include "render/CTextureManager.h"

#include <algorithm>
#include <vector>

namespace {

// How far outside its edges a widget still counts as under the pointer.
constexpr double kHitSlack = 0.000125;
// The frame's tint while keyboard-selected: blue (0x4040FF as RGB). The screen quads read red
// from the lowest byte, so the bytes are given in that order.
constexpr DWORD kActiveFrameColour = 0xFF4040;
constexpr DWORD kIdleFrameColour = 0xFFFFFF;

void BackBufferSize(float* w, float* h)
{
    const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc();
    *w = desc ? static_cast<float>(desc->Width) : 0.0f;
    *h = desc ? static_cast<float>(desc->Height) : 0.0f;
}

}  // namespace

int CHighEdit::ActivateNext()
{
    const int was = active;
    active = 0;
    return was;
}

int CHighEdit::ActivatePrevious()
{
    const int was = active;
    active = 0;
    return was;
}

void CHighEdit::SetRect(float left, float top, float w, float h)
{
    x = left;
    y = top;
    width = w;
    height = h;
}

void CHighEdit::SetEnabled(int flag)
{
    enabled = flag;
}

void CHighEdit::ClearActive()
{
    active = 0;
}

void CHighEdit::ActivateFirst(int flag)
{
    active = flag;
}

void CHighEdit::ActivateLast(int flag)
{
    active = flag;
}

int CHighEdit::IsActive()
{
    return active;
}

void CHighEdit::SetValue(float value)
{
    CString formatted;
    formatted.Format("%0.03f", static_cast<double>(value));
    SetText(formatted);
}

void CHighEdit::SetText(const char* value)
{
    // Copied first: the text may be this widget's own or the linked one's.
    const CString copy(value);
    text = copy;
    if (linked != nullptr) {
        linked->text = copy;
    }
}

int CHighEdit::HasFocus()
{
    return (focus && enabled && visible) ? 1 : 0;
}

void CHighEdit::SetFocus()
{
    focus = 1;
}

void CHighEdit::KillFocus()
{
    focus = 0;
}

void CHighEdit::Render() {}

void CHighEdit::Update(float /*dt*/) {}

void CHighEdit::Deactivate()
{
    active = 0;
}

void CHighEdit::OnMouseMove(float px, float py)
{
    const double mx = px;
    const double my = py;
    const double left = x;
    const double top = y;
    hover = 0;
    if (left - mx - kHitSlack < 0.0 && top - my - kHitSlack < 0.0 &&
        mx - (left + static_cast<double>(width)) - kHitSlack < 0.0 &&
        my - (top + static_cast<double>(height)) - kHitSlack < 0.0) {
        hover = 1;
    }
}

int CHighEdit::OnLButtonDown(float /*px*/, float /*py*/)
{
    if (hover) {
        down = toggle ? (down ? 0 : 1) : 1;
        held = 1;
        clicked = 1;
        active = 1;
        return 1;
    }
    if (active) {
        Deactivate();
    }
    return 0;
}

void CHighEdit::OnLButtonUp(float /*px*/, float /*py*/)
{
    if (!toggle) {
        down = 0;
    }
    held = 0;
}

int CHighEdit::OnLButtonDblClk(float /*px*/, float /*py*/)
{
    return hover;
}

int CHighEdit::OnRButtonDown(float /*px*/, float /*py*/)
{
    if (hover) {
        rightHeld = 1;
        rightClicked = 1;
        active = 1;
        return 1;
    }
    if (active) {
        Deactivate();
    }
    return 0;
}

void CHighEdit::OnRButtonUp(float /*px*/, float /*py*/)
{
    rightHeld = 0;
}

void CHighEdit::CreateChildren() {}

float CHighEdit::GetTextAsFloat() const
{
    return ParseFloat(text);
}

void CHighEdit::PropagateText()
{
    // A chain that comes back on itself would walk for ever; each widget passes it on once.
    std::vector<const CHighEdit*> seen{this};
    CHighEdit* from = this;
    CHighEdit* to = linked;
    while (to != nullptr && std::find(seen.begin(), seen.end(), to) == seen.end()) {
        to->SetText(from->text);
        seen.push_back(to);
        from = to;
        to = to->linked;
    }
}

DWORD CHighEdit::GetTextColor() const
{
    return enabled ? 0xFFFFFF : 0x808080;
}

const CString& CHighEdit::GetFrameTexture() const
{
    if (down || held || rightHeld) {
        return pushedTexture;
    }
    if (hover) {
        return standbyTexture;
    }
    return normalTexture;
}

void CHighEdit::DrawFrame(float left, float top, float w, float h, float alpha)
{
    const float corner = std::min(w, h) * 0.3f;
    if (!CTextureManager::GetInstance()->SetTexture(GetFrameTexture())) {
        // Nothing of ours is bound: the last texture would stand in for the frame.
        return;
    }
    const DWORD colour = active ? kActiveFrameColour : kIdleFrameColour;
    CFramedMessage::DrawFrameBox(left, top, left + w, top + h, corner, corner, alpha, &colour);
}

void CHighEdit::DrawImage(const char* textureName, float left, float top, float w, float h, float alpha)
{
    float screenW = 0.0f;
    float screenH = 0.0f;
    BackBufferSize(&screenW, &screenH);
    const LONG x0 = TruncateToInt(static_cast<double>(left * screenW));
    const LONG y0 = TruncateToInt(static_cast<double>(top * screenH));
    const LONG x1 = TruncateToInt(static_cast<double>((left + w) * screenW));
    const LONG y1 = TruncateToInt(static_cast<double>((top + h) * screenH));
    // A quad without width would stretch to the screen's corner.
    if (x1 - x0 <= 0 || y1 - y0 <= 0) {
        return;
    }
    CTextureManager* textures = CTextureManager::GetInstance();
    if (!textures->SetTexture(textureName)) {
        return;
    }
    textures->DrawScreenRectUV(x0, y0, x1, y1, CFloatRect(0.0f, 1.0f, 0.0f, 1.0f), alpha, 0xFFFFFF);
}

int CHighEdit::TakeClicked()
{
    const int was = clicked;
    clicked = 0;
    return was;
}

int CHighEdit::TakeRightClicked()
{
    const int was = rightClicked;
    rightClicked = 0;
    return was;
}

void CHighEdit::SetTextures(const char* normal, const char* pushed, const char* standby)
{
    normalTexture = normal;
    pushedTexture = pushed;
    standbyTexture = standby;
}
