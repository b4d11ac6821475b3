#pragma once
// One camera shake: its amplitude runs from start to end over the duration.

class TVibration {
public:
    TVibration() = default;
    TVibration(float startAmplitude, float endAmplitude, float duration)
        : m_fStartAmplitude(startAmplitude), m_fEndAmplitude(endAmplitude), m_fDuration(duration)
    {
    }
    TVibration(const TVibration&) = default;
    TVibration& operator=(const TVibration&) = default;
    virtual ~TVibration() = default;

    float m_fStartAmplitude = 0.0f;
    float m_fEndAmplitude = 0.0f;
    float m_fDuration = 0.0f;   // seconds
    float m_fElapsed = 0.0f;    // seconds
};
