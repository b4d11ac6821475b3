#include "render/CPartsMirror.h"

CPartsMirror::CPartsMirror() = default;

CPartsMirror::~CPartsMirror() = default;

int CPartsMirror::Setup(const char* name, const std::vector<GRADIENTVERTEX>&, const D3DXVECTOR3& first,
                        const D3DXVECTOR3& second)
{
    // Built at the first FrameMove or draw, when the camera and the clock are current.
    m_strName = name;
    m_nType = kDrawableType;
    ReleaseBuffer();
    m_vecFirst = first;
    m_vecSecond = second;
    return 0;
}

void CPartsMirror::BuildGeometry()
{
    m_vertices.clear();
}

void CPartsMirror::FrameMove(float)
{
    ReleaseBuffer();
    BuildGeometry();
    CreateBuffer();
}
