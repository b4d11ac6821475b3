/*
 * Steps through a texture's frames by time spent; file and duration share an index, so AddFrame
 * extends both arrays together.
 */
#include "render/TMultiTexture.h"

#include "core/MathUtil.h"

TMultiTexture::TMultiTexture(const char* name, const char* frameFile, float frameTime)
    : m_strName(name)
{
    AddFrame(frameFile, frameTime);
}

void TMultiTexture::AddFrame(const char* frameFile, float frameTime)
{
    m_frameFiles.Add(CString(frameFile));
    m_frameTimes.push_back(frameTime);
}

void TMultiTexture::Advance(float seconds)
{
    // Catches an index past the end; with no frames the time is dropped.
    if (m_wCurrentFrame >= m_frameTimes.size()) {
        m_wCurrentFrame = 0;
        if (m_frameTimes.empty())
            return;
    }
    const float spent = seconds + m_fElapsed;
    const float frameTime = m_frameTimes[m_wCurrentFrame];
    if (spent > static_cast<double>(frameTime) - kNearlyEqualEpsilon) {
        ++m_wCurrentFrame;
        // The overshoot carries over: 0.25 s spent on a 0.1 s frame moves one frame on and keeps
        // 0.15 s.
        m_fElapsed = spent - frameTime;
        if (m_wCurrentFrame >= m_frameTimes.size())
            m_wCurrentFrame = 0;
    } else {
        m_fElapsed = spent;
    }
}

CString TMultiTexture::GetCurrentFile() const
{
    if (m_wCurrentFrame >= m_frameFiles.GetSize())
        return CString();
    return m_frameFiles[m_wCurrentFrame];
}
