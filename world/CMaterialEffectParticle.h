#pragma once
// "[Particle]": one billboard whose every phase is given; the strength changes nothing.
// Values: texture, velocity x, y, z, start scale, start jitter, direction jitter, in scale,
// live scale, out scale, in time span, live time span, out time span, additive.

#include "platform/d3dx/D3DXVECTOR3.h"
#include "world/CMaterialEffect.h"

class CMaterialEffectParticle : public CMaterialEffect {
public:
    void Parse(const CStringArray& fields) override;
    CString ToString() const override;
    const CString& GetFileName() const override { return m_strTexture; }
    void Execute(float x, float y, float z, float parameter, CEntity* entity) const override;

    CString m_strTexture;
    D3DXVECTOR3 m_vecVelocity{0.0f, 0.0f, 0.0f};
    float m_fStartScale = 1.0f;
    float m_fStartJitter = 0.5f;
    float m_fDirectionJitter = 1.0f;
    float m_fInScale = 1.0f;
    float m_fLiveScale = 1.0f;
    float m_fOutScale = 1.0f;
    float m_fInTimeSpan = 1.0f;
    float m_fLiveTimeSpan = 1.0f;
    float m_fOutTimeSpan = 1.0f;
    BOOL m_bAdditive = TRUE;
};
