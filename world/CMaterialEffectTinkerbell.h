#pragma once
// "[Tinkerbell]": Glitter falling from a disc above the point; size, fall speed and spread grow with
// the strength.

#include "world/CMaterialEffectBurst.h"

class CMaterialEffectTinkerbell : public CMaterialEffectBurst {
protected:
    const char* GetKeyword() const override { return "[Tinkerbell]"; }
    void Spawn(float x, float y, float z, float size, float speed, float spread) const override;
};
