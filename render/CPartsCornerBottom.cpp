#include "render/CPartsCornerBottom.h"

CPartsCornerBottom::CPartsCornerBottom() = default;

CPartsCornerBottom::~CPartsCornerBottom() = default;

void CPartsCornerBottom::BuildGeometry()
{
    m_vertices.clear();
}
