#pragma once
// One storm layer of the framed-message overlay: a texture scrolled and zoomed over the
// whole screen, strongest when the camera looks its way, with an alpha that swings over a
// period. It has no state of its own over time: everything follows the game clock.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CArchive;

class TStorm {
public:
    TStorm() = default;
    TStorm(const TStorm& other) = default;
    TStorm& operator=(const TStorm& other) = default;
    virtual ~TStorm();

    // texture, then the thirteen floats in field order. A short load answers FALSE and
    // leaves the layer as it was.
    virtual BOOL Serialize(CArchive& ar);

    // The zoom at the clock (seconds): from start zoom up to the peak over the rise time,
    // back over the fall time.
    float GetZoom(float clock) const;
    // The layer's own alpha at the clock: end alpha at the ends of the period, middle alpha
    // at its middle.
    float GetPeriodAlpha(float clock) const;
    // 0..1: how much the camera (yaw and pitch in degrees) looks the layer's way.
    float GetDirectionFactor(float yaw, float pitch) const;
    // The position in the cycle, in seconds, for a cycle length: counted in whole
    // ten-thousandths of a second in 64 bits; a length below 0.0001 s counts as 0.0001 s.
    static float GetCyclePosition(float clock, float length);

    // Binds the layer's texture (a failure is ignored) and draws it over the whole screen.
    // stormAlpha is the overlay's storm alpha, visibleStorm the VISIBLESTORM value.
    void Render(float clock, float yaw, float pitch, float stormAlpha, int visibleStorm) const;

    CString m_strTexture;
    float m_fRangeH = 0.0f;      // degrees
    float m_fRangeV = 0.0f;      // degrees
    float m_fOffsetYaw = 0.0f;   // degrees
    float m_fOffsetPitch = 0.0f; // degrees
    float m_fSpeedH = 0.0f;      // texture widths per second
    float m_fSpeedV = 0.0f;
    float m_fZoomRise = 0.0f;    // seconds
    float m_fZoomFall = 0.0f;    // seconds
    float m_fZoomStart = 0.0f;
    float m_fZoomPeak = 0.0f;
    float m_fAlphaEnd = 0.0f;
    float m_fAlphaMiddle = 0.0f;
    float m_fAlphaPeriod = 0.0f; // seconds
};
