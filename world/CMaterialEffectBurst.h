#pragma once
// The kinds that throw one burst of billboards from a generator: their values are the same,
// only the keyword and the generator differ.
// Values: texture, size, speed, life, count, spread, horizontal, additive.

#include "world/CMaterialEffect.h"

class CMaterialEffectBurst : public CMaterialEffect {
public:
    void Parse(const CStringArray& fields) override;
    CString ToString() const override;
    const CString& GetFileName() const override { return m_strTexture; }
    // Size, speed and spread grow with the strength; a count of none fires nothing.
    void Execute(float x, float y, float z, float parameter, CEntity* entity) const override;

    CString m_strTexture;
    float m_fSize = 1.0f;
    float m_fSpeed = 1.0f;
    float m_fLife = 1.0f;
    WORD m_wCount = 1;                 // 0: fires nothing
    float m_fSpread = 0.5f;
    float m_fHorizontal = 1.0f;
    BOOL m_bAdditive = TRUE;

protected:
    virtual const char* GetKeyword() const = 0;
    // Runs the kind's generator with the values, size, speed and spread already scaled.
    virtual void Spawn(float x, float y, float z, float size, float speed, float spread) const = 0;
};
