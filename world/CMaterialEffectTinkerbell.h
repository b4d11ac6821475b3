#pragma once
// "[Tinkerbell]": Glitter falling from a disc above the point; size, fall speed and spread grow with
// the strength.
// Values: texture, size, speed, life, count, spread, horizontal, additive.

#include "world/CMaterialEffect.h"

class CMaterialEffectTinkerbell : public CMaterialEffect {
public:
    void Parse(const CStringArray& fields) override;
    CString ToString() const override;
    void Execute(float x, float y, float z, float parameter, CEntity* entity) const override;

    CString m_strTexture;
    float m_fSize = 1.0f;
    float m_fSpeed = 1.0f;
    float m_fLife = 1.0f;
    WORD m_wCount = 1;                 // 0: fires nothing
    float m_fSpread = 0.5f;
    float m_fHorizontal = 1.0f;
    BOOL m_bAdditive = TRUE;
};
