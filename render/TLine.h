#pragma once
// One silhouette edge of a shadow caster, in world coordinates: start point, end point.

#include "platform/d3dx/D3DXVECTOR3.h"

struct TLine {
    D3DXVECTOR3 start;
    D3DXVECTOR3 end;
};
static_assert(sizeof(TLine) == 24, "TLine is two points of three floats");
