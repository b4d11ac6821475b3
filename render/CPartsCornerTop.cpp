#include "render/CPartsCornerTop.h"

CPartsCornerTop::CPartsCornerTop() = default;

CPartsCornerTop::~CPartsCornerTop() = default;

void CPartsCornerTop::BuildGeometry()
{
    m_vertices.clear();
}
