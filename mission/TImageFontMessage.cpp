#include "mission/TImageFontMessage.h"

#include "platform/mfc/CArchive.h"

TImageFontMessage::~TImageFontMessage() = default;

BOOL TImageFontMessage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strText << m_fX << m_fWidth << m_fY << m_fHeight << m_fAlpha << m_dwColor;
        return !ar.IsFailed();
    }
    TImageFontMessage in;
    ar >> in.m_strText >> in.m_fX >> in.m_fWidth >> in.m_fY >> in.m_fHeight >> in.m_fAlpha >>
        in.m_dwColor;
    if (ar.IsFailed())
        return FALSE;
    *this = in;
    return TRUE;
}

void TImageFontMessage::Render() const
{
}
