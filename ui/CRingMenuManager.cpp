/*
 * Owns the rings of a menu and moves them on a vertical wheel, with one ring current at a time.
 * Update turns key presses into NextRing or PreviousRing, which change the index at once and set
 * an offset that later frames run down to 0; RingPlacement uses that offset to make the jump look
 * like a smooth turn. Render then places each ring afresh from index and offset. Removing rings
 * leaves the index alone, so it is checked against the ring count before it is used as a
 * subscript.
 */
#include "ui/CRingMenuManager.h"

#include "core/CDoubleVector.h"
#include "core/CFloatRect.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSoundEffect.h"
#include "render/CCamera.h"
#include "render/CTextureManager.h"
#include "ui/CRingMenu.h"

#include "platform/d3d/D3D9.h"

#include <algorithm>
#include <cmath>

namespace {

// Both the offset a switch starts from and the divisor in RingPlacement; they must be equal for a
// switch to start exactly one step away.
constexpr float kSwitchTime = CRingMenu::kTurnTime;
constexpr double kWheelRadius = 10.0;
constexpr double kPi = 3.14159265358979323846;
// The arrows' square, in pixels.
constexpr LONG kArrowSize = 40;

}  // namespace

CRingMenuManager::~CRingMenuManager()
{
    // The rings are held by plain pointers, so the vector alone would not delete them.
    RemoveAllRings();
    // A manager that never had a wallpaper (the radio-button menu of the message overlay,
    // which can outlive the texture manager) leaves the texture manager alone.
    if (!m_wallpaper.IsEmpty())
        CTextureManager::GetInstance()->ReleaseTextureByName(m_wallpaper);
}

CRingMenu* CRingMenuManager::CreateRing(const char* name)
{
    auto* ring = new CRingMenu(name);
    m_rings.push_back(ring);
    return ring;
}

void CRingMenuManager::RemoveRing(CRingMenu* ring)
{
    // A pointer that is not in the list is ignored. After a removal the caller's pointer is
    // dangling, and the rings behind it move down one index.
    const auto found = std::find(m_rings.begin(), m_rings.end(), ring);
    if (found == m_rings.end())
        return;
    delete *found;
    m_rings.erase(found);
}

void CRingMenuManager::RemoveAllRings()
{
    for (CRingMenu* ring : m_rings)
        delete ring;
    // Emptied at once, so that no deleted ring can be reached or deleted again.
    m_rings.clear();
}

void CRingMenuManager::Update(float step)
{
    // As the rings' turns: a press is one switch, a press during a switch waits for it, and
    // a key held on switches again once a switch has finished.
    const BOOL draw = IsActionDown(ActionSlot::DRAW);
    if (draw) {
        m_next.Drop();
        m_previous.Drop();
    } else {
        // Taken on every frame without "draw", also during a switch; behind the IsSettled test
        // below, presses made in that time would be missed.
        m_next.Take();
        m_previous.Take();
    }
    BOOL switched = FALSE;
    if (IsSettled() && !draw) {
        if (m_next.Step()) {
            NextRing();
            switched = TRUE;
        }
        if (m_previous.Step()) {
            PreviousRing();
            switched = TRUE;
        }
    }
    // Timed from the frame that starts it, as a ring's turn.
    if (!switched)
        m_fSwitchOffset = CRingMenu::SettleOffset(m_fSwitchOffset, step);
    // Only the current ring is updated, and after the switch, so a new ring gets this frame's
    // input. A ring left in the middle of a turn keeps its offset and finishes when it is current
    // again.
    if (m_nCurrent < m_rings.size())
        m_rings[m_nCurrent]->Update(step);
}

BOOL CRingMenuManager::IsSettled() const
{
    return CRingMenu::IsSettledOffset(m_fSwitchOffset);
}

void CRingMenuManager::NextRing()
{
    const size_t count = m_rings.size();
    if (count <= 1)
        return;
    CSoundEffect::GetInstance()->Play2D("menu_change.wav", 0, -1);
    // A removed ring can leave the index past the end.
    if (m_nCurrent >= count)
        m_nCurrent = 0;
    // Otherwise presses still waiting in the ring being left would turn it when it comes back.
    m_rings[m_nCurrent]->DropPresses();
    // Wraps at the end: with three rings, 2 goes to 0. The negative offset puts the new ring where
    // it stood before the switch, one step on, and lets it run in from there.
    m_nCurrent = static_cast<WORD>(m_nCurrent + 1u >= count ? 0 : m_nCurrent + 1);
    m_fSwitchOffset = -kSwitchTime;
}

void CRingMenuManager::PreviousRing()
{
    const size_t count = m_rings.size();
    if (count <= 1)
        return;
    CSoundEffect::GetInstance()->Play2D("menu_change.wav", 0, -1);
    if (m_nCurrent >= count)
        m_nCurrent = 0;
    m_rings[m_nCurrent]->DropPresses();
    m_nCurrent = static_cast<WORD>(m_nCurrent == 0 ? count - 1 : m_nCurrent - 1);
    m_fSwitchOffset = kSwitchTime;
}

CString CRingMenuManager::GetSelectedName() const
{
    if (m_nCurrent >= m_rings.size())
        return CString();
    return m_rings[m_nCurrent]->GetCurrentName();
}

WORD CRingMenuManager::GetSelectedIndex() const
{
    if (m_nCurrent >= m_rings.size())
        return 0xFFFF;
    return m_rings[m_nCurrent]->GetCurrentIndex();
}

// The wheel lies in the y-z plane. At 225 degrees c and s are both -7.07, which puts the current
// ring at y 0, z -14.14, the point nearest the camera. With four rings the next one is at 315
// degrees, so y 14.14, z 0. A switch offset of -0.3 adds one whole step, 0.3 takes one off.
void CRingMenuManager::RingPlacement(int i, int current, int n, float switchOffset, float centre[3],
                                     float* scale)
{
    const double step = n > 0 ? 360.0 / n : 0.0;
    const double degrees = (i - current) * step + 225.0 - switchOffset * (1.0 / kSwitchTime) * step;
    const double radians = degrees * kPi / 180.0;
    const double c = kWheelRadius * std::cos(radians);
    const double s = kWheelRadius * std::sin(radians);
    centre[0] = 0.0f;
    centre[1] = static_cast<float>(c - s);
    centre[2] = static_cast<float>(c + s);
    *scale = static_cast<float>(std::clamp(-0.1 * (c + s), 0.0, 1.0));
}

BOOL CRingMenuManager::CoversScreen() const
{
    // Render draws the wallpaper at alpha 1 from (0, 0) to the back buffer's size, with the
    // default states' blending: opaque texels replace what lies under them.
    if (m_wallpaper.IsEmpty() || !CGeneral::GetInstance()->GetBackBufferDesc())
        return FALSE;
    CTextureManager* textures = CTextureManager::GetInstance();
    if (!textures->GetTexture(textures->GetTextureId(m_wallpaper)))
        return FALSE;
    // Asked last, once the texture is known to be there; a single translucent texel would let the
    // picture below show through.
    return textures->HasTranslucentTexels(m_wallpaper) ? FALSE : TRUE;
}

void CRingMenuManager::Render()
{
    CGeneral* general = CGeneral::GetInstance();
    CCamera* camera = CCamera::GetInstance();
    // The front item of the current ring stands at about z -19.1 (-14.14 less the ring radius of
    // 5), close to the point looked at.
    camera->SetEye(CDoubleVector(0.0, 2.0, -30.0));
    camera->SetLookAt(CDoubleVector(0.0, 0.0, -20.0));
    camera->UpdateView();
    general->SetDefaultRenderStates();

    if (const D3DSURFACE_DESC* desc = general->GetBackBufferDesc()) {
        const LONG width = static_cast<LONG>(desc->Width);
        const LONG height = static_cast<LONG>(desc->Height);
        CTextureManager* textures = CTextureManager::GetInstance();
        if (!m_wallpaper.IsEmpty() && textures->SetTexture(m_wallpaper))
            textures->DrawScreenRect(0, 0, width, height, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f,
                                     1.0f, 1.0f, 0xFFFFFF);
        // Arrows are left out during a switch and when there is no other ring to go to.
        if (IsSettled() && m_rings.size() > 1 && textures->SetTexture("arrow.dds")) {
            const LONG middle = width / 2;
            textures->DrawScreenRectUV(middle - kArrowSize, 0, middle + kArrowSize, kArrowSize,
                                       CFloatRect(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0xFFFFFF);
            // The lower arrow is the same image upside down.
            textures->DrawScreenRectUV(middle - kArrowSize, height - kArrowSize, middle + kArrowSize,
                                       height, CFloatRect(0.0f, 1.0f, 1.0f, 0.0f), 1.0f, 0xFFFFFF);
        }
    }

    // Title and texts belong to the current ring only, so they wait until the wheel stands still.
    if (IsSettled() && m_nCurrent < m_rings.size()) {
        m_rings[m_nCurrent]->DrawTitle();
        m_rings[m_nCurrent]->DrawTexts();
    }

    const int count = GetRingCount();
    for (int i = 0; i < count; ++i) {
        float centre[3];
        float scale = 0.0f;
        // Centre and scale must be set before ring->Render(), which places its items from them.
        // The scale ends up in the items' alpha: it is 1 up to 45 degrees from the front and falls
        // to 0 at 90, so rings on the far side are fully transparent.
        RingPlacement(i, m_nCurrent, count, m_fSwitchOffset, centre, &scale);
        CRingMenu* ring = m_rings[static_cast<size_t>(i)];
        ring->SetCentre(centre[0], centre[1], centre[2]);
        ring->SetScale(scale);
        ring->Render();
    }
}
