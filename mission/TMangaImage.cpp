/*
 * Moves one picture from its start values to its targets and draws it as a turned quad. FrameMove
 * advances the elapsed time, the getters blend each start and target pair by the share GetProgress
 * derives from it, and Render reads those getters, so no blended value is stored. Serialize keeps
 * the elapsed time too, which lets a loaded picture go on from the middle of its move.
 */
#include "mission/TMangaImage.h"

#include "core/MathUtil.h"
#include "engine/CGeneral.h"
#include "mission/MessageTween.h"
#include "render/CTextureManager.h"

#include "platform/d3d/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "platform/mfc/CArchive.h"

#include <cmath>

namespace {

// alpha x 255 as the top byte of a colour, kept to 0..255.
DWORD AlphaByte(float alpha)
{
    const float value = alpha * 255.0f;
    // Written as a negated test so that NaN also ends here: converting NaN to an integer is
    // undefined. An alpha of 0.5 gives 127.5 and is cut to 127.
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255u : static_cast<DWORD>(value);
}

}  // namespace

TMangaImage::~TMangaImage() = default;

BOOL TMangaImage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << m_strTexture << m_fStartX << m_fStartY << m_fStartSize << m_fStartAlpha
           << m_fStartAngle << m_fTargetX << m_fTargetY << m_fTargetSize << m_fTargetAlpha
           << m_fTargetAngle << m_fTime << m_fElapsed << m_bStretch << m_bReverse;
        return !ar.IsFailed();
    }
    // Read into a scratch picture, in exactly the order written above, and copied over only once
    // the archive reports no failure; a field added to one list must go into the other at the same
    // place.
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
    m_fElapsed = AdvanceTween(m_fElapsed, dt, m_fTime);
}

float TMangaImage::GetProgress() const
{
    return TweenProgress(m_fElapsed, m_fTime);
}

float TMangaImage::GetX() const { return TweenValue(m_fStartX, m_fTargetX, GetProgress()); }
float TMangaImage::GetY() const { return TweenValue(m_fStartY, m_fTargetY, GetProgress()); }
float TMangaImage::GetSize() const { return TweenValue(m_fStartSize, m_fTargetSize, GetProgress()); }
float TMangaImage::GetAlpha() const { return TweenValue(m_fStartAlpha, m_fTargetAlpha, GetProgress()); }
float TMangaImage::GetAngle() const { return TweenValue(m_fStartAngle, m_fTargetAngle, GetProgress()); }

void TMangaImage::Render() const
{
    CTextureManager* textures = CTextureManager::GetInstance();
    if (!textures->SetTexture(m_strTexture))
        return;
    const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc();
    if (!desc)
        return;
    const float width = static_cast<float>(desc->Width);
    const float height = static_cast<float>(desc->Height);

    const float x = GetX();
    const float y = GetY();
    const float size = GetSize();
    const float alpha = GetAlpha();
    const float angle = GetAngle();

    // Half extents as fractions of the screen width (a) and height (b).
    const float b = size * 0.5f;
    float a = b;
    if (!m_bStretch) {
        UINT imageWidth = 0;
        UINT imageHeight = 0;
        textures->GetImageSize(m_strTexture, &imageWidth, &imageHeight);
        // In floating point: an integer ratio would stretch every landscape image.
        const double aspect = SafeDivide(static_cast<double>(imageHeight), static_cast<double>(imageWidth));
        // b / aspect is the half width measured in screen heights, and the factor height / width
        // below turns it into a share of the screen width. A 200x100 image of size 0.5 on a
        // 1600x800 screen has b 0.25 and aspect 0.5, so a is 0.5, then 0.25: 400 by 200 pixels
        // from the centre.
        a = static_cast<float>(SafeDivide(b, aspect));
        if (a > width * 0.5f)
            a = width * 0.5f;
        a *= static_cast<float>(SafeDivide(height, width));
    }

    const float theta = angle * kDegreeToRadian;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // Turns an offset from the centre while it is still in screen fractions, then adds the centre
    // and scales to pixels.
    auto corner = [&](float dx, float dy) {
        const float rx = dx * c - dy * s;
        const float ry = dx * s + dy * c;
        return D3DXVECTOR2((x + rx) * width, (y + ry) * height);
    };
    const D3DXVECTOR2 topLeft = corner(-a, -b);
    const D3DXVECTOR2 topRight = corner(a, -b);
    const D3DXVECTOR2 bottomLeft = corner(-a, b);
    const D3DXVECTOR2 bottomRight = corner(a, b);

    // Mirroring swaps only the texture's u coordinates; the corners stay put, so the angle turns a
    // mirrored picture the same way.
    const float left = m_bReverse ? 1.0f : 0.0f;
    const float right = m_bReverse ? 0.0f : 1.0f;
    textures->DrawScreenQuad(topLeft, topRight, bottomLeft, bottomRight, D3DXVECTOR2(left, 0.0f),
                             D3DXVECTOR2(right, 0.0f), D3DXVECTOR2(left, 1.0f), D3DXVECTOR2(right, 1.0f),
                             (AlphaByte(alpha) << 24) | 0xFFFFFF, 2);
}
