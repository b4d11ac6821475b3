#include "mission/TMangaModel.h"

#include "core/MathUtil.h"
#include "platform/mfc/CArchive.h"

TMangaModel::~TMangaModel() = default;

BOOL TMangaModel::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << m_strTexture << m_strParts << m_fSpinSpeed << m_fStartX << m_fStartY
           << m_fStartZ << m_fStartScale << m_fStartAlpha << m_fTargetX << m_fTargetY << m_fTargetZ
           << m_fTargetScale << m_fTargetAlpha << m_fTime << m_fElapsed << m_fSpinAngle;
        return !ar.IsFailed();
    }
    TMangaModel in;
    ar >> in.m_strName >> in.m_strTexture >> in.m_strParts >> in.m_fSpinSpeed >> in.m_fStartX >>
        in.m_fStartY >> in.m_fStartZ >> in.m_fStartScale >> in.m_fStartAlpha >> in.m_fTargetX >>
        in.m_fTargetY >> in.m_fTargetZ >> in.m_fTargetScale >> in.m_fTargetAlpha >> in.m_fTime >>
        in.m_fElapsed >> in.m_fSpinAngle;
    if (ar.IsFailed())
        return FALSE;
    *this = in;
    return TRUE;
}

void TMangaModel::FrameMove(float dt)
{
    m_fSpinAngle = WrapAngle180(m_fSpinAngle + dt * m_fSpinSpeed);
    m_fElapsed += dt;
    if (m_fElapsed > m_fTime)
        m_fElapsed = m_fTime;
}

float TMangaModel::GetProgress() const
{
    float t = static_cast<float>(SafeDivide(m_fElapsed, m_fTime));
    return t > 1.0f ? 1.0f : t;
}

void TMangaModel::Render() const
{
}
