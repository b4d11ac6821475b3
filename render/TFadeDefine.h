#pragma once
// One timed phase of a billboard: how long it lasts, how fast the billboard moves meanwhile
// and the scale it grows or shrinks through.

#include "platform/d3dx/D3DXVECTOR3.h"

class TFadeDefine {
public:
    TFadeDefine() = default;
    TFadeDefine(float duration, float from, float to) : fDuration(duration), fFrom(from), fTo(to) {}
    virtual ~TFadeDefine() = default;
    TFadeDefine(const TFadeDefine&) = default;
    TFadeDefine& operator=(const TFadeDefine&) = default;

    float fDuration = 0.0f;                        // seconds; a negative keep lasts for ever
    D3DXVECTOR3 vecVelocity{0.0f, 0.0f, 0.0f};     // units per second added to the position
    float fFrom = 1.0f;                            // scale at the start of the phase
    float fTo = 1.0f;                              // scale at its end
};
