#pragma once
// The scene base: what the frame loop updates and draws. It keeps the play statistics
// (passed and left time), the frame counter and the result lines of the HUD.

#include "engine/TResultLine.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <vector>

class CArchive;

class CScene {
public:
    CScene() = default;
    virtual ~CScene() = default;
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    // Empties the result lines.
    virtual void Release();
    // The two names, then passed time, left time and frame counter. A load that runs short
    // answers FALSE and leaves the scene as it was.
    virtual BOOL Serialize(CArchive& ar);
    // Answers 1.
    virtual int Init();
    virtual void Render();
    // One frame of the scene with the time step (seconds): the statistics and the music.
    // The game scene steps the world itself.
    virtual void FrameMove(float step);
    virtual void OpenMenu(int /*kind*/) {}
    virtual BOOL IsMenuOpen() const { return FALSE; }

    float GetPassedTime() const { return m_fPassedTime; }
    void SetPassedTime(float seconds) { m_fPassedTime = seconds; }
    float GetLeftTime() const { return m_fLeftTime; }
    void SetLeftTime(float seconds) { m_fLeftTime = seconds; }

    // Counted by the frame loop before each FrameMove.
    int GetFrameCounter() const { return m_nFrameCounter; }
    void SetFrameCounter(int count) { m_nFrameCounter = count; }

    // Replaces the line of the same kind (the new one goes last).
    void AddResultLine(const TResultLine& line);
    void RemoveResultLine(int kind);
    // ui/CResultLineView draws them.
    const std::vector<TResultLine>& GetResultLines() const { return m_resultLines; }
    // The value text a line of the kind shows now ("" for an unknown kind).
    CString FormatResultValue(int kind) const;

protected:
    // While STATISTIC is enabled: passed time grows, left time counts down to 0 and the
    // mission state "@_fLeftTime" follows it.
    void UpdateStatistics(float step);

private:
    CString m_strName;
    CString m_strSubName;
    float m_fPassedTime = 0.0f;
    float m_fLeftTime = 0.0f;
    int32_t m_nFrameCounter = 0;
    std::vector<TResultLine> m_resultLines;
};
