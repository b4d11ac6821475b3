#include "render/CPartsWallDelta.h"

CPartsWallDelta::CPartsWallDelta() = default;

CPartsWallDelta::~CPartsWallDelta() = default;

void CPartsWallDelta::BuildGeometry()
{
    m_vertices.clear();
}
