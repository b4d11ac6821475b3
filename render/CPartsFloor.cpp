#include "render/CPartsFloor.h"

CPartsFloor::CPartsFloor() = default;

CPartsFloor::~CPartsFloor() = default;

void CPartsFloor::BuildGeometry()
{
    m_vertices.clear();
}
