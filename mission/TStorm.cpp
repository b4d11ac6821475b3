/*
 * Computes one full-screen storm layer from the clock and the camera angles and draws it as a
 * single quad. Zoom and period alpha both take their place in a repeating cycle from
 * GetCyclePosition, while the scroll follows the clock directly. Render multiplies the period
 * alpha by the direction factor and the caller's two strengths. Since nothing is advanced per
 * frame, the same clock and camera give the same picture.
 */
#include "mission/TStorm.h"

#include "core/MathUtil.h"
#include "engine/CGeneral.h"
#include "render/CTextureManager.h"

#include "platform/d3d/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "platform/mfc/CArchive.h"

#include <cmath>
#include <cstdint>

namespace {

// The shortest cycle: its count of ten-thousandths of a second is a divisor.
constexpr float kShortestCycle = 0.0001f;

// Whole ten-thousandths of a second, saturated to what 64 bits hold.
int64_t Ticks(float seconds)
{
    // In double: a float product drops the fraction of a clock of some days.
    const double value = std::floor(static_cast<double>(seconds) * 10000.0);
    // Casting a double outside the 64-bit range is undefined, so both ends are cut off at 9.0e18,
    // a little below 2^63. NaN fails the comparison too and becomes 0.
    if (!(value > -9.0e18))
        return value != value ? 0 : INT64_MIN;
    if (value >= 9.0e18)
        return INT64_MAX;
    return static_cast<int64_t>(value);
}

DWORD AlphaByte(float alpha)
{
    const float value = alpha * 255.0f;
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255u : static_cast<DWORD>(value);
}

float Direction(float range, float angle)
{
    // Wrapped angles never lie further than 180 degrees away, so such a range means no fading by
    // direction.
    if (range >= 180.0f)
        return 1.0f;
    // Falls off linearly: with a range of 90, an angle of 45 gives 0.5, and 90 or more gives 0.
    const float factor =
        1.0f - static_cast<float>(AbsValue(SafeDivide(WrapAngle180(angle), range)));
    return factor > 0.0f ? factor : 0.0f;
}

}  // namespace

TStorm::~TStorm() = default;

BOOL TStorm::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strTexture << m_fRangeH << m_fRangeV << m_fOffsetYaw << m_fOffsetPitch << m_fSpeedH
           << m_fSpeedV << m_fZoomRise << m_fZoomFall << m_fZoomStart << m_fZoomPeak << m_fAlphaEnd
           << m_fAlphaMiddle << m_fAlphaPeriod;
        return !ar.IsFailed();
    }
    TStorm in;
    ar >> in.m_strTexture >> in.m_fRangeH >> in.m_fRangeV >> in.m_fOffsetYaw >> in.m_fOffsetPitch >>
        in.m_fSpeedH >> in.m_fSpeedV >> in.m_fZoomRise >> in.m_fZoomFall >> in.m_fZoomStart >>
        in.m_fZoomPeak >> in.m_fAlphaEnd >> in.m_fAlphaMiddle >> in.m_fAlphaPeriod;
    if (ar.IsFailed())
        return FALSE;
    *this = in;
    return TRUE;
}

float TStorm::GetCyclePosition(float clock, float length)
{
    // A zero period used to divide by zero, and ten-thousandths of the clock overflowed
    // 32 bits after some 59 hours: counted in 64 bits with a cycle of at least one tick.
    int64_t cycle = length < kShortestCycle ? 1 : Ticks(length);
    if (cycle < 1)
        cycle = 1;
    int64_t position = Ticks(clock) % cycle;
    // The remainder takes the sign of the clock. With a cycle of 30000 ticks, -5000 becomes 25000,
    // so the cycle also runs forward through negative times.
    if (position < 0)
        position += cycle;
    return static_cast<float>(static_cast<double>(position) * 0.0001);
}

float TStorm::GetZoom(float clock) const
{
    const float p = GetCyclePosition(clock, m_fZoomRise + m_fZoomFall);
    const float range = m_fZoomPeak - m_fZoomStart;
    // With start 1, peak 3, rise 2 s and fall 1 s, position 1 gives 2 on the way up and 2.5 gives
    // 2 on the way down. A rise time of 0 goes straight to the fall.
    if (p < m_fZoomRise)
        return m_fZoomStart + range * static_cast<float>(SafeDivide(p, m_fZoomRise));
    return m_fZoomStart + range * (1.0f - static_cast<float>(SafeDivide(p - m_fZoomRise, m_fZoomFall)));
}

float TStorm::GetPeriodAlpha(float clock) const
{
    // The same lower limit as in GetCyclePosition keeps half above zero. For a period of 4 s,
    // positions 1 and 3 both give s = 0.5.
    const float period = m_fAlphaPeriod < kShortestCycle ? kShortestCycle : m_fAlphaPeriod;
    const float q = GetCyclePosition(clock, period);
    const float half = period * 0.5f;
    const float s = static_cast<float>(q <= half ? SafeDivide(q, half) : SafeDivide(period - q, half));
    return m_fAlphaEnd + (m_fAlphaMiddle - m_fAlphaEnd) * s;
}

float TStorm::GetDirectionFactor(float yaw, float pitch) const
{
    // The offsets are added to the camera angles, so the layer is strongest at a yaw of minus
    // m_fOffsetYaw. Both axes must be in range, as one zero factor hides it.
    return Direction(m_fRangeH, yaw + m_fOffsetYaw) * Direction(m_fRangeV, pitch + m_fOffsetPitch);
}

void TStorm::Render(float clock, float yaw, float pitch, float stormAlpha, int visibleStorm) const
{
    const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc();
    if (!desc)
        return;
    const float width = static_cast<float>(desc->Width);
    const float height = static_cast<float>(desc->Height);

    CTextureManager* textures = CTextureManager::GetInstance();
    textures->SetTexture(m_strTexture);

    const float zoom = GetZoom(clock);
    // The part of the texture shown is the inverse of the zoom: a zoom of 2 shows 0.25 to 0.75 at
    // clock 0, magnified about the centre. Scrolling carries the coordinates past 0..1, so the
    // layer relies on a repeating texture.
    const float window = static_cast<float>(SafeDivide(1.0, zoom));
    const float left = 0.5f - 0.5f * window + clock * m_fSpeedH;
    const float top = 0.5f - 0.5f * window + clock * m_fSpeedV;
    const float right = left + window;
    const float bottom = top + window;

    // A percentage: 100 leaves the alpha unchanged. Values above 100 strengthen it until AlphaByte
    // caps the result at 255.
    float strength = static_cast<float>(visibleStorm) * 0.01f;
    if (strength < 0.0f)
        strength = 0.0f;
    const float alpha = strength * GetPeriodAlpha(clock) * stormAlpha * GetDirectionFactor(yaw, pitch);
    textures->DrawScreenQuad(D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(width, 0.0f), D3DXVECTOR2(0.0f, height),
                             D3DXVECTOR2(width, height), D3DXVECTOR2(left, top), D3DXVECTOR2(right, top),
                             D3DXVECTOR2(left, bottom), D3DXVECTOR2(right, bottom),
                             (AlphaByte(alpha) << 24) | 0xFFFFFF, 2);
}
