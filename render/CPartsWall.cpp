#include "render/CPartsWall.h"

CPartsWall::CPartsWall() = default;

CPartsWall::~CPartsWall() = default;

void CPartsWall::ParseParameters(const char*) {}

int CPartsWall::Setup(const char* name, const std::vector<GRADIENTVERTEX>&, const D3DXVECTOR3& first,
                      const D3DXVECTOR3& second)
{
    return SetupBuilt(name, first, second);
}

void CPartsWall::BuildGeometry()
{
    m_vertices.clear();
}
