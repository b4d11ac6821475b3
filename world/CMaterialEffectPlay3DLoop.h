#pragma once
// "[Play3DLoop]": a looping 3D sound at the point, asked for this frame only; silent under
// MUTELIVINGSOUND. Value: the sound file name.

#include "world/CMaterialEffect.h"

class CMaterialEffectPlay3DLoop : public CMaterialEffect {
public:
    void Parse(const CStringArray& fields) override;
    CString ToString() const override;
    const CString& GetFileName() const override { return m_strName; }
    void Execute(float x, float y, float z, float parameter, CEntity* entity) const override;

    CString m_strName;
};
