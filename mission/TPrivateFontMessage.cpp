#include "mission/TPrivateFontMessage.h"

#include "platform/mfc/CArchive.h"

TPrivateFontMessage::~TPrivateFontMessage() = default;

BOOL TPrivateFontMessage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strText << m_fLeft << m_fWidth << m_fTop << m_fHeight << m_fSmallFontScale
           << m_dwColor << m_strAlign << m_bBold << m_bItalic;
        return !ar.IsFailed();
    }
    TPrivateFontMessage in;
    ar >> in.m_strText >> in.m_fLeft >> in.m_fWidth >> in.m_fTop >> in.m_fHeight >>
        in.m_fSmallFontScale >> in.m_dwColor >> in.m_strAlign >> in.m_bBold >> in.m_bItalic;
    if (ar.IsFailed())
        return FALSE;
    *this = in;
    return TRUE;
}

int TPrivateFontMessage::GetAlignment() const
{
    if (m_strAlign == "Right")
        return 2;
    if (m_strAlign == "Center")
        return 1;
    return 0;
}

void TPrivateFontMessage::Render(float /*lineSpacing*/) const {}
CString TPrivateFontMessage::AddFontFile(const char* /*fileName*/) { return CString(); }
void TPrivateFontMessage::RemoveFontFile(const char* /*path*/) {}
BOOL TPrivateFontMessage::RestoreFontFile(CString& path) { path.Empty(); return FALSE; }
void TPrivateFontMessage::BeginFont(const char* /*faceName*/, int /*charSet*/) {}
void TPrivateFontMessage::EndFont() {}
