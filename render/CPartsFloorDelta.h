#pragma once
// A right-triangle floor ("floor_delta", and "roof_delta" with the roof flag).
// The geometry itself is not built yet: BuildGeometry leaves the vertex list empty.

#include "render/CPartsFloor.h"

class CPartsFloorDelta : public CPartsFloor {
public:
    CPartsFloorDelta();
    ~CPartsFloorDelta() override;

    void BuildGeometry() override;
};
