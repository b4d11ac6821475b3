#include "render/CPartsSlant.h"

CPartsSlant::CPartsSlant() = default;

CPartsSlant::~CPartsSlant() = default;

void CPartsSlant::BuildGeometry()
{
    m_vertices.clear();
}
