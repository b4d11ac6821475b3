#pragma once
// One result line of the play HUD (lower right corner), kept by value in the scene.

#include "platform/win32/WinTypes.h"

#include <cstdint>

struct TResultLine {
    int32_t m_nKind = 0;       // 0 kill count, 1 left time, 2 passed time, 3 secrets, 4 combo
    float m_fHeight = 0.0f;    // a fraction of the screen height
    DWORD m_dwColor = 0;       // carried with the line
};
