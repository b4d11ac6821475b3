#include "mission/TMangaImage.h"

#include "core/MathUtil.h"
#include "platform/mfc/CArchive.h"

TMangaImage::~TMangaImage() = default;

BOOL TMangaImage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << m_strTexture << m_fStartX << m_fStartY << m_fStartSize << m_fStartAlpha
           << m_fStartAngle << m_fTargetX << m_fTargetY << m_fTargetSize << m_fTargetAlpha
           << m_fTargetAngle << m_fTime << m_fElapsed << m_bStretch << m_bReverse;
        return !ar.IsFailed();
    }
    TMangaImage in;
    ar >> in.m_strName >> in.m_strTexture >> in.m_fStartX >> in.m_fStartY >> in.m_fStartSize >>
        in.m_fStartAlpha >> in.m_fStartAngle >> in.m_fTargetX >> in.m_fTargetY >> in.m_fTargetSize >>
        in.m_fTargetAlpha >> in.m_fTargetAngle >> in.m_fTime >> in.m_fElapsed >> in.m_bStretch >>
        in.m_bReverse;
    if (ar.IsFailed())
        return FALSE;
    *this = in;
    return TRUE;
}

void TMangaImage::FrameMove(float dt)
{
    m_fElapsed += dt;
    if (m_fElapsed > m_fTime)
        m_fElapsed = m_fTime;
}

float TMangaImage::GetProgress() const
{
    float t = static_cast<float>(SafeDivide(m_fElapsed, m_fTime));
    return t > 1.0f ? 1.0f : t;
}

float TMangaImage::GetX() const { return m_fStartX + (m_fTargetX - m_fStartX) * GetProgress(); }
float TMangaImage::GetY() const { return m_fStartY + (m_fTargetY - m_fStartY) * GetProgress(); }
float TMangaImage::GetSize() const { return m_fStartSize + (m_fTargetSize - m_fStartSize) * GetProgress(); }
float TMangaImage::GetAlpha() const { return m_fStartAlpha + (m_fTargetAlpha - m_fStartAlpha) * GetProgress(); }
float TMangaImage::GetAngle() const { return m_fStartAngle + (m_fTargetAngle - m_fStartAngle) * GetProgress(); }

void TMangaImage::Render() const
{
}
