#include "engine/CScene.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CMp3.h"
#include "engine/CSceneManager.h"
#include "engine/CStateManager.h"
#include "entity/CEntityManager.h"
#include "platform/d3dx/D3DXVECTOR2.h"
#include "platform/mfc/CArchive.h"
#include "render/CCamera.h"
#include "render/CTextureManager.h"

#include <algorithm>

namespace {

constexpr DWORD kResultLineColour = 0x80FFFFFF;

// One screen quad from fractions of the screen, with its texture cell.
void DrawFractionQuad(float left, float top, float width, float height, float u, float v, float du,
                      float dv)
{
    const CGeneral* general = CGeneral::GetInstance();
    const float sw = static_cast<float>(general->GetScreenWidth());
    const float sh = static_cast<float>(general->GetScreenHeight());
    const float x0 = left * sw;
    const float x1 = (left + width) * sw;
    const float y0 = top * sh;
    const float y1 = (top + height) * sh;
    CTextureManager::GetInstance()->DrawScreenQuad(
        D3DXVECTOR2(x0, y0), D3DXVECTOR2(x1, y0), D3DXVECTOR2(x0, y1), D3DXVECTOR2(x1, y1),
        D3DXVECTOR2(u, v), D3DXVECTOR2(u + du, v), D3DXVECTOR2(u, v + dv), D3DXVECTOR2(u + du, v + dv),
        kResultLineColour, 2);
}

}  // namespace

void CScene::Release()
{
    m_resultLines.clear();
}

BOOL CScene::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << m_strSubName << m_fPassedTime << m_fLeftTime << m_nFrameCounter;
        return TRUE;
    }
    CString name;
    CString subName;
    float passed = 0.0f;
    float left = 0.0f;
    int32_t frames = 0;
    ar >> name >> subName >> passed >> left >> frames;
    if (ar.IsFailed())
        return FALSE;
    m_strName = name;
    m_strSubName = subName;
    m_fPassedTime = passed;
    m_fLeftTime = left;
    m_nFrameCounter = frames;
    return TRUE;
}

int CScene::Init()
{
    return 1;
}

void CScene::Render()
{
    CGeneral::GetInstance()->SetDefaultRenderStates();
}

void CScene::RenderWallpaper()
{
    const CString wallpaper = CSceneManager::GetInstance()->GetWallpaper();
    if (!CTextureManager::GetInstance()->SetTexture(wallpaper))
        return;
    const CGeneral* general = CGeneral::GetInstance();
    const float w = static_cast<float>(general->GetScreenWidth());
    const float h = static_cast<float>(general->GetScreenHeight());
    CTextureManager::GetInstance()->DrawScreenQuad(
        D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(w, 0.0f), D3DXVECTOR2(0.0f, h), D3DXVECTOR2(w, h),
        D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(1.0f, 0.0f), D3DXVECTOR2(0.0f, 1.0f), D3DXVECTOR2(1.0f, 1.0f),
        0xFFFFFFFF, 2);
}

void CScene::UpdateStatistics(float step)
{
    if (!CCheat::GetInstance()->IsEnabled(CheatId::STATISTIC))
        return;
    m_fPassedTime += step;
    m_fLeftTime = std::max(m_fLeftTime - step, 0.0f);
    CStateManager::GetInstance()->SetFloat("@_fLeftTime", m_fLeftTime);
}

void CScene::FrameMove(float step)
{
    UpdateStatistics(step);
    CMp3::GetInstance()->FrameMove(step);
    CEntityManager::GetInstance()->FrameMove(step);
    CCamera::GetInstance()->FrameMove(step);
}

void CScene::AddResultLine(const TResultLine& line)
{
    RemoveResultLine(line.m_nKind);
    m_resultLines.push_back(line);
}

void CScene::RemoveResultLine(int kind)
{
    const auto it = std::find_if(m_resultLines.begin(), m_resultLines.end(),
                                 [kind](const TResultLine& line) { return line.m_nKind == kind; });
    if (it != m_resultLines.end())
        m_resultLines.erase(it);
}

CString CScene::FormatResultValue(int kind) const
{
    CString text;
    switch (kind) {
    case 0:
        text.Format("%03d", 100);
        break;
    case 1: {
        const int t = static_cast<int>(m_fLeftTime * 100.0f);
        text.Format("%02d%c%02d%c%02d", t / 6000, ':', (t % 6000) / 100, ';', t % 100);
        break;
    }
    case 2:
        text.Format("%02d%c%02d%c%02d", 0, ':', 1, ';', 0);
        break;
    case 3:
        text.Format("%02d%c%02d", 100, '?', 100);
        break;
    case 4:
        text.Format("%02d", CCheat::GetInstance()->GetValue(CheatId::VISIBLECOMBO));
        break;
    default:
        break;
    }
    return text;
}

void CScene::DrawResultLines() const
{
    CTextureManager* textures = CTextureManager::GetInstance();
    float y = 0.99f;
    for (const TResultLine& line : m_resultLines) {
        const float h = line.m_fHeight;
        y -= h;

        float glyphHeight = h;
        float glyphWidth = h * 0.7f;
        if (line.m_nKind >= 1 && line.m_nKind <= 4) {
            glyphHeight *= 0.5f;
            glyphWidth *= 0.5f;
        }
        const CString value = FormatResultValue(line.m_nKind);
        const int n = value.GetLength();
        const float start = 1.0f - static_cast<float>(n) * glyphWidth - (glyphHeight - glyphWidth);
        if (textures->SetTexture("font_numeric.dds")) {
            for (int i = 0; i < n; ++i) {
                const int index = static_cast<unsigned char>(value[i]) - '0';
                if (index < 0 || index > 15)
                    continue;
                DrawFractionQuad(start + static_cast<float>(i) * glyphWidth, y, glyphWidth, glyphHeight,
                                 static_cast<float>(index % 4) * 0.25f, static_cast<float>(index / 4) * 0.25f,
                                 0.25f, 0.25f);
            }
        }

        // The label ends where the line is anchored, at x 0.65.
        const int kind = line.m_nKind;
        if (kind >= 0 && kind < 8 && textures->SetTexture("font_result.dds")) {
            DrawFractionQuad(0.65f - h, y + 0.3f * h, h, 0.7f * h, static_cast<float>(kind / 4) * 0.5f,
                             static_cast<float>(kind % 4) * 0.25f, 0.5f, 0.25f);
        }
    }
}
