/*
 * Animates one spinning model and draws it with the scene state already in place. FrameMove drives
 * two separate clocks, the endless spin and the timed move, and Render derives position, scale and
 * alpha from the second one each time it draws. Both clocks are saved, so a loaded model goes on
 * where it was.
 */
#include "mission/TMangaModel.h"

#include "core/MathUtil.h"
#include "engine/CGeneral.h"
#include "mission/MessageTween.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"

#include "platform/d3dx/D3DX.h"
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
    // The scratch model takes the partly read fields of a failed load; the read order must mirror
    // the write order above.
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
    // The spin goes on after the move has reached its targets. At 90 degrees per second a step of
    // 0.1 s takes 175 to 184, kept as -176.
    m_fSpinAngle = WrapAngle180(m_fSpinAngle + dt * m_fSpinSpeed);
    m_fElapsed = AdvanceTween(m_fElapsed, dt, m_fTime);
}

float TMangaModel::GetProgress() const
{
    return TweenProgress(m_fElapsed, m_fTime);
}

void TMangaModel::Render() const
{
    const float t = GetProgress();
    const float x = TweenValue(m_fStartX, m_fTargetX, t);
    const float y = TweenValue(m_fStartY, m_fTargetY, t);
    const float z = TweenValue(m_fStartZ, m_fTargetZ, t);
    const float scale = TweenValue(m_fStartScale, m_fTargetScale, t);
    const float alpha = TweenValue(m_fStartAlpha, m_fTargetAlpha, t);

    CTextureManager::GetInstance()->SetTexture(m_strTexture);

    D3DXMATRIX scaling;
    D3DXMATRIX spin;
    D3DXMATRIX translation;
    D3DXMatrixScaling(&scaling, scale, scale, scale);
    D3DXMatrixRotationY(&spin, D3DXToRadian(m_fSpinAngle));
    D3DXMatrixTranslation(&translation, x, y, z);
    // D3DX matrices apply from left to right: the model is sized and spun about its own origin,
    // then moved. With the translation first it would circle the scene's origin instead.
    const D3DXMATRIX world = scaling * spin * translation;
    CGeneral* general = CGeneral::GetInstance();
    general->SetWorldTransform(world);
    general->SetMaterial(alpha, 0.7f, 0.0f, 0.0f, 0.0f, 0.0f);

    if (CParts* parts = CPartsManager::GetInstance()->FindParts(m_strParts))
        parts->Render();
}
