#pragma once
// The scene base. Completed by the scene subsystem; until then it holds only what the
// developer switches set and the frame loop counts, and its update and drawing do nothing.

#include "engine/TResultLine.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class CScene {
public:
    CScene() = default;
    virtual ~CScene() = default;
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    // One frame of the scene with the time step (seconds).
    virtual void FrameMove(float /*step*/) {}
    virtual void Render() {}

    float GetLeftTime() const { return 0.0f; }
    void SetLeftTime(float /*seconds*/) {}
    // Replaces the line of the same kind.
    void AddResultLine(const TResultLine& /*line*/) {}
    void RemoveResultLine(int /*kind*/) {}

    // Counted by the frame loop before each FrameMove.
    int GetFrameCounter() const { return m_nFrameCounter; }
    void SetFrameCounter(int count) { m_nFrameCounter = count; }

private:
    int32_t m_nFrameCounter = 0;
};
