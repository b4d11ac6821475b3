#pragma once
// A square with one raised corner drawn as two triangles of different slope ("mountain",
// and "roof_mountain" with the roof flag). Always sloped: the constructor sets the slope flag.
// The geometry itself is not built yet: BuildGeometry leaves the vertex list empty.

#include "render/CPartsFloor.h"

class CPartsMountain : public CPartsFloor {
public:
    CPartsMountain();
    ~CPartsMountain() override;

    void BuildGeometry() override;
};
