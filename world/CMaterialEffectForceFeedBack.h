#pragma once
// "[ForceFeedBack]": the forces of a force-feedback definition, started only for the player's
// living. Value: the definition name.

#include "world/CMaterialEffect.h"

class CMaterialEffectForceFeedBack : public CMaterialEffect {
public:
    void Parse(const CStringArray& fields) override;
    CString ToString() const override;
    const CString& GetFileName() const override { return m_strName; }
    void Execute(float x, float y, float z, float parameter, CEntity* entity) const override;

    CString m_strName;
};
