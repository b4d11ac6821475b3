#include "render/CPartsMountain.h"

CPartsMountain::CPartsMountain()
{
    m_nSlope = 1;
}

CPartsMountain::~CPartsMountain() = default;

void CPartsMountain::BuildGeometry()
{
    m_vertices.clear();
}
