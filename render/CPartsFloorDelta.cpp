#include "render/CPartsFloorDelta.h"

CPartsFloorDelta::CPartsFloorDelta() = default;

CPartsFloorDelta::~CPartsFloorDelta() = default;

void CPartsFloorDelta::BuildGeometry()
{
    m_vertices.clear();
}
