/*
 * Saves, loads and draws one text whose position and size are kept relative to the back buffer.
 */
#include "mission/TImageFontMessage.h"

#include "engine/CGeneral.h"
#include "render/CImageFont.h"

#include "platform/d3d/D3D9.h"
#include "platform/mfc/CArchive.h"

TImageFontMessage::~TImageFontMessage() = default;

BOOL TImageFontMessage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strText << m_fX << m_fWidth << m_fY << m_fHeight << m_fAlpha << m_dwColor;
        return !ar.IsFailed();
    }
    // Read into a temporary, in the order written above, so that a failed load leaves this message
    // unchanged.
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
    const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc();
    if (!desc)
        return;
    const float width = static_cast<float>(desc->Width);
    const float height = static_cast<float>(desc->Height);
    // Fractions become pixels here: an m_fX of 0.5 on a back buffer 640 wide gives 320.
    CImageFont::GetInstance()->DrawText(m_fX * width, m_fWidth * width, m_fY * height, m_fHeight * height,
                                        m_strText, m_fAlpha, m_dwColor);
}
