/*
 * Moves a scene's clock and music on by a frame, saves and restores its names and counters, and
 * turns result kinds into HUD text. FrameMove updates the statistics first, then the music with
 * the same step. The left time it counts down is the value that kind 1 of FormatResultValue shows.
 * Result lines are not part of the saved record.
 */
#include "engine/CScene.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CMp3.h"
#include "engine/CStateManager.h"
#include "platform/mfc/CArchive.h"

#include <algorithm>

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
    // Read into locals, in the order they were stored, so a failed read changes no member.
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

void CScene::UpdateStatistics(float step)
{
    if (!CCheat::GetInstance()->IsEnabled(CheatId::STATISTIC))
        return;
    m_fPassedTime += step;
    // Clamped, so a step longer than the time left ends at 0 and not below it.
    m_fLeftTime = std::max(m_fLeftTime - step, 0.0f);
    CStateManager::GetInstance()->SetFloat("@_fLeftTime", m_fLeftTime);
}

void CScene::FrameMove(float step)
{
    UpdateStatistics(step);
    CMp3::GetInstance()->FrameMove(step);
}

void CScene::AddResultLine(const TResultLine& line)
{
    // Removing first keeps at most one line of a kind, which is why RemoveResultLine can stop at
    // the first match.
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
        // Hundredths of a second, cut and not rounded: 83.5 s gives 8350, so 1 minute, 23 seconds
        // and 50 hundredths, shown as "01:23;50".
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
