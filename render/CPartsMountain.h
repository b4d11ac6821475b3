#pragma once
// A square with its far left corner raised ("mountain", and "roof_mountain" with the roof
// flag), drawn as two triangles of different slope split along P1-P3: (P1, P3, P4) facing
// (0, 1, -1) and (P1, P2, P3) facing (1, 1, 0). Always sloped: the constructor sets the slope
// flag. The second triangle's texture gives the tile digits swapped roles.

#include "render/CPartsFloor.h"

class CPartsMountain : public CPartsFloor {
public:
    CPartsMountain();
    ~CPartsMountain() override;

    void BuildGeometry() override;
};
