#pragma once
// One key of a motion track.

#include "platform/d3dx/D3DXQUATERNION.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/win32/WinTypes.h"

struct TMotionFrame {
    WORD wTime = 0;                                  // frames of 1/60 s
    D3DXQUATERNION qRotation{0.0f, 0.0f, 0.0f, 1.0f};
    D3DXVECTOR3 vScale{1.0f, 1.0f, 1.0f};            // kept as read; sampling ignores it
    D3DXVECTOR3 vPosition{0.0f, 0.0f, 0.0f};         // already times the model's scale
};
