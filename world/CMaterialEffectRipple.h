#pragma once
// "[Ripple]": a ring lying on the floor, made with a chance; its size grows with the
// strength. Values: texture, size, speed (kept and written, moves nothing), life,
// probability, additive.

#include "world/CMaterialEffect.h"

class CMaterialEffectRipple : public CMaterialEffect {
public:
    void Parse(const CStringArray& fields) override;
    CString ToString() const override;
    const CString& GetFileName() const override { return m_strTexture; }
    void Execute(float x, float y, float z, float parameter, CEntity* entity) const override;

    CString m_strTexture;
    float m_fSize = 1.0f;
    float m_fSpeed = 1.0f;
    float m_fLife = 1.0f;
    float m_fProbability = 1.0f;
    BOOL m_bAdditive = TRUE;
};
