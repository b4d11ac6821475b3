#pragma once
// The scene base. Completed by the scene subsystem; until then it holds only what the
// developer switches set: the left time and the result lines.

#include "engine/TResultLine.h"
#include "platform/win32/WinTypes.h"

class CScene {
public:
    CScene() = default;
    virtual ~CScene() = default;
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    float GetLeftTime() const { return 0.0f; }
    void SetLeftTime(float /*seconds*/) {}
    // Replaces the line of the same kind.
    void AddResultLine(const TResultLine& /*line*/) {}
    void RemoveResultLine(int /*kind*/) {}
};
