#include "ui/CRingMenu.h"

#include "engine/CInput.h"
#include "engine/CSoundEffect.h"
#include "render/CTextFont.h"
#include "render/TTextFont.h"
#include "ui/CRingMenuItem.h"

#include <cmath>

namespace {

constexpr float kZoomGrowRate = 4.0f;
constexpr float kZoomShrinkRate = 1.0f;
constexpr float kZoomAfterTurn = 1.0f;
constexpr float kZoomRest = 1.5f;
constexpr float kZoomMax = 3.0f;
// Quarter turns per second while the model is turned by hand.
constexpr float kHandSpinRate = 2.0f;
constexpr float kItemRadius = 5.0f;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

CRingMenu::CRingMenu(const char* name) : m_name(name) {}

CRingMenu::~CRingMenu()
{
    for (CRingMenuItem* item : m_items)
        delete item;
}

CRingMenuItem* CRingMenu::AddItem(const char* name, const char* caption, int count,
                                  const char* partName, const char* textureName, WORD index,
                                  const char* description, float scale)
{
    auto* item = new CRingMenuItem;
    item->SetName(name);
    item->SetCaption(caption);
    item->SetCount(count);
    item->SetPartName(partName);
    item->SetTextureName(textureName);
    item->SetIndex(index);
    item->SetDescription(description);
    item->SetScale(scale);
    m_items.push_back(item);
    return item;
}

void CRingMenu::Update(float step)
{
    const BOOL draw = IsActionDown(ActionSlot::DRAW);
    // Every press is one turn, a tap that came and went between two polls too, and one made
    // while the ring still turns is carried out once that turn has finished. "draw" turns the
    // model instead, and drops what was still to come.
    if (draw) {
        DropPresses();
    } else {
        m_right.Take();
        m_left.Take();
    }
    BOOL turned = FALSE;
    if (m_nCurrent < m_items.size() && IsSettled()) {
        CRingMenuItem* item = m_items[m_nCurrent];
        if (draw) {
            if (IsActionDown(ActionSlot::RIGHT))
                item->Spin(-kHandSpinRate * step);
            if (IsActionDown(ActionSlot::LEFT))
                item->Spin(kHandSpinRate * step);
            m_fZoom += kZoomGrowRate * step;
            if (m_fZoom > kZoomMax)
                m_fZoom = kZoomMax;
        } else {
            item->Spin(step);
            if (m_fZoom > kZoomRest) {
                m_fZoom -= kZoomShrinkRate * step;
                if (m_fZoom <= kZoomRest)
                    m_fZoom = kZoomRest;
            } else {
                m_fZoom += kZoomGrowRate * step;
                if (m_fZoom >= kZoomRest)
                    m_fZoom = kZoomRest;
            }
            // A key still held once a turn has finished turns the ring again.
            if (m_right.Step()) {
                RotateRight();
                turned = TRUE;
            }
            if (m_left.Step()) {
                RotateLeft();
                turned = TRUE;
            }
        }
    }
    // A turn is timed from the frame that starts it: this frame's step is time that passed
    // before the key was seen, and counting it would let a key held a little under a turn
    // (or one whose release reached us a frame late) turn the ring a second time.
    if (!turned)
        m_fTurnOffset = SettleOffset(m_fTurnOffset, step);
}

void CRingMenu::RotateRight()
{
    const size_t count = m_items.size();
    if (count > 1) {
        CSoundEffect::GetInstance()->Play2D("menu_rotate.wav", 0, -1);
        m_nCurrent = static_cast<WORD>(m_nCurrent + 1u >= count ? 0 : m_nCurrent + 1);
        m_fTurnOffset = -kTurnTime;
    }
    m_fZoom = kZoomAfterTurn;
}

void CRingMenu::RotateLeft()
{
    const size_t count = m_items.size();
    if (count > 1) {
        CSoundEffect::GetInstance()->Play2D("menu_rotate.wav", 0, -1);
        m_nCurrent = static_cast<WORD>(m_nCurrent == 0 || m_nCurrent >= count ? count - 1 : m_nCurrent - 1);
        m_fTurnOffset = kTurnTime;
    }
    m_fZoom = kZoomAfterTurn;
}

std::vector<int> CRingMenu::DrawOrder(int n, int current)
{
    std::vector<int> order;
    if (n <= 0)
        return order;
    auto wrap = [n](int k) { return ((k % n) + n) % n; };
    const int half = n / 2;
    // The far half first, then back round the near side to the front; for an even count
    // the item before the current one closes both runs.
    for (int j = 0; j < half; ++j)
        order.push_back(wrap(current + half + j));
    for (int j = 0; j <= half; ++j)
        order.push_back(wrap(current + half - 1 - j));
    return order;
}

void CRingMenu::ItemPlacement(int k, int current, int n, float turnOffset, const float centre[3],
                              float ringScale, float position[3], float* brightness, float* alpha)
{
    // Item k stands (k - current) steps round from the front, to the right, less the part of
    // a turn still to run: a turn moves every item by the same fraction of a step.
    const double step = n > 0 ? 360.0 / n : 0.0;
    const double degrees = (k - current) * step - step * (static_cast<double>(turnOffset) / kTurnTime);
    const double radians = degrees * kPi / 180.0;
    const float x = static_cast<float>(kItemRadius * std::sin(radians));
    const float z = static_cast<float>(-kItemRadius * std::cos(radians));
    position[0] = centre[0] + x;
    position[1] = centre[1];
    position[2] = centre[2] + z;
    *brightness = 1.0f - (z + kItemRadius) * 0.1f;
    *alpha = (1.0f - (z + kItemRadius) / 15.0f) * ringScale;
}

void CRingMenu::Render()
{
    for (int k : DrawOrder(GetItemCount(), m_nCurrent))
        RenderItem(k);
}

void CRingMenu::RenderItem(int k)
{
    const int n = GetItemCount();
    if (k < 0 || k >= n)
        return;
    CRingMenuItem* item = m_items[static_cast<size_t>(k)];
    float position[3];
    float brightness = 0.0f;
    float alpha = 0.0f;
    ItemPlacement(k, m_nCurrent, n, m_fTurnOffset, m_centre, m_fScale, position, &brightness, &alpha);
    item->SetPosition(position[0], position[1], position[2]);
    item->SetBrightness(brightness);
    item->SetAlpha(alpha);
    item->Render(IsSettled() && k == m_nCurrent ? m_fZoom : 1.0f);
}

void CRingMenu::DrawTitle()
{
    if (m_name.IsEmpty())
        return;
    const TTextFont box(0.0f, 1.0f, 0.1f, 0.7f, m_name, TTextFont::ALIGN_CENTER, 0xFFFFFF, 0.15f,
                        FALSE, TRUE);
    const float lineSpacing = 0.5f;
    const float annotationRatio = 0.4f;
    CTextFont::GetInstance()->DrawTextBox(box, &lineSpacing, &annotationRatio, TRUE, FALSE, FALSE);
}

void CRingMenu::DrawTexts()
{
    if (m_nCurrent >= m_items.size() || !IsSettled())
        return;
    m_items[m_nCurrent]->DrawCaption();
    m_items[m_nCurrent]->DrawDescription();
}

void CRingMenu::SetCentre(float x, float y, float z)
{
    m_centre[0] = x;
    m_centre[1] = y;
    m_centre[2] = z;
}

BOOL CRingMenu::IsSettled() const
{
    return IsSettledOffset(m_fTurnOffset);
}

CString CRingMenu::GetCurrentName() const
{
    if (m_nCurrent >= m_items.size())
        return CString();
    return m_items[m_nCurrent]->GetName();
}

WORD CRingMenu::GetCurrentIndex() const
{
    if (m_nCurrent >= m_items.size())
        return 0xFFFF;
    return m_items[m_nCurrent]->GetIndex();
}
