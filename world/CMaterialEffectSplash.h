#pragma once
// "[Splash]": drops flying out from the point; size and speed grow with the strength.
// Values: texture, size, speed, life, count, additive.

#include "world/CMaterialEffect.h"

class CMaterialEffectSplash : public CMaterialEffect {
public:
    void Parse(const CStringArray& fields) override;
    CString ToString() const override;
    const CString& GetFileName() const override { return m_strTexture; }
    void Execute(float x, float y, float z, float parameter, CEntity* entity) const override;

    CString m_strTexture;
    float m_fSize = 1.0f;
    float m_fSpeed = 1.0f;
    float m_fLife = 1.0f;
    WORD m_wCount = 1;                 // 0: fires nothing
    BOOL m_bAdditive = TRUE;
};
