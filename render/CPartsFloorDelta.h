#pragma once
// A right-triangle floor ("floor_delta", and "roof_delta" with the roof flag): the far left
// half of the flat floor quad, cut along P2-P4. The sides text and the diagonal flag are not
// read.

#include "render/CPartsFloor.h"

class CPartsFloorDelta : public CPartsFloor {
public:
    CPartsFloorDelta();
    ~CPartsFloorDelta() override;

    void BuildGeometry() override;
};
