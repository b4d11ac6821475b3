#pragma once
// "[WaterColumn]": Water thrown up from the point; size, speed and spread grow with the strength.

#include "world/CMaterialEffectBurst.h"

class CMaterialEffectWaterColumn : public CMaterialEffectBurst {
protected:
    const char* GetKeyword() const override { return "[WaterColumn]"; }
    void Spawn(float x, float y, float z, float size, float speed, float spread) const override;
};
