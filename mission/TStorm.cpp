#include "mission/TStorm.h"

#include "platform/mfc/CArchive.h"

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

float TStorm::GetZoom(float /*clock*/) const { return 1.0f; }
float TStorm::GetPeriodAlpha(float /*clock*/) const { return 0.0f; }
float TStorm::GetDirectionFactor(float /*yaw*/, float /*pitch*/) const { return 0.0f; }
float TStorm::GetCyclePosition(float /*clock*/, float /*length*/) { return 0.0f; }

void TStorm::Render(float /*clock*/, float /*yaw*/, float /*pitch*/, float /*stormAlpha*/,
                    int /*visibleStorm*/) const
{
}
