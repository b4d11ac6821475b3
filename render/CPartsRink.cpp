#include "render/CPartsRink.h"

CPartsRink::CPartsRink() = default;

CPartsRink::~CPartsRink() = default;

int CPartsRink::Setup(const char* name, const std::vector<GRADIENTVERTEX>&, const D3DXVECTOR3& first,
                      const D3DXVECTOR3& second)
{
    return SetupBuilt(name, first, second);
}

void CPartsRink::BuildGeometry()
{
    m_vertices.clear();
}

void CPartsRink::FrameMove(float)
{
    ReleaseBuffer();
    BuildGeometry();
    CreateBuffer();
}
