#include "render/CPartsMirror.h"

#include "core/CDoubleVector.h"
#include "core/MathUtil.h"
#include "render/PartsGrid.h"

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
    // The picture slides along u twice as fast as the camera turns and along v as it tilts.
    float yaw = 0.0f;
    float pitch = 0.0f;
    GetGridViewAngles(&yaw, &pitch);
    CDoubleVector turned;
    RotateAroundY(&turned, CDoubleVector(0.0, 0.0, 0.25), WrapAngle180(2.0f * (yaw + 180.0f)));
    const float shiftU = 0.75f + static_cast<float>(turned.x);
    const float shiftV = -pitch / 180.0f;
    BuildPictureGrid(m_vertices, m_wRows, m_wColumns, m_fSpeed, 0.75f, shiftU, shiftV);
}

void CPartsMirror::FrameMove(float)
{
    ReleaseBuffer();
    BuildGeometry();
    CreateBuffer();
}
