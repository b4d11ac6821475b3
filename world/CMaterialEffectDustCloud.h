#pragma once
// "[DustCloud]": Dust spreading low over the ground; size, speed and spread grow with the strength.

#include "world/CMaterialEffectBurst.h"

class CMaterialEffectDustCloud : public CMaterialEffectBurst {
protected:
    const char* GetKeyword() const override { return "[DustCloud]"; }
    void Spawn(float x, float y, float z, float size, float speed, float spread) const override;
};
