#pragma once
// Conversions shared by the sound layer's classes (private to platform/sound).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/sound/DSound.h"

// A DirectSound volume in hundredths of a decibel as a linear gain in [0, 1].
// port: a volume above 0 fails on DirectSound; here it is clamped to full level.
inline float GainFromMillibels(LONG volume)
{
    if (volume <= DSBVOLUME_MIN) {
        return 0.0f;
    }
    return std::clamp(static_cast<float>(std::pow(10.0, volume / 2000.0)), 0.0f, 1.0f);
}

// "(x,y,z)" for the call recording, in the game's left-handed frame.
inline std::string VectorText(const D3DVECTOR& v)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%g,%g,%g)", v.x, v.y, v.z);
    return text;
}
