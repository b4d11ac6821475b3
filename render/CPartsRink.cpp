/*
 * Rebuilds a rink piece's grid from the current view angles. Each frame step releases the old
 * buffer, refills the vertices and then creates the buffer again from them.
 */
#include "render/CPartsRink.h"

#include "core/CDoubleVector.h"
#include "core/MathUtil.h"
#include "render/PartsGrid.h"

#include <cmath>

CPartsRink::CPartsRink() = default;

CPartsRink::~CPartsRink() = default;

int CPartsRink::Setup(const char* name, const std::vector<GRADIENTVERTEX>&, const D3DXVECTOR3& first,
                      const D3DXVECTOR3& second)
{
    return SetupBuilt(name, first, second);
}

void CPartsRink::BuildGeometry()
{
    // The picture slides towards the viewing direction, less as the camera looks down or up.
    float yaw = 0.0f;
    float pitch = 0.0f;
    GetGridViewAngles(&yaw, &pitch);
    // Pitch 0 gives 0.25, 45 gives 0.125 and 90 gives 0. With the 0.25 added below, both shifts
    // stay between 0 and 0.5.
    const float length = 0.25f * (1.0f - std::fabs(pitch) / 90.0f);
    CDoubleVector shift;
    RotateAroundY(&shift, CDoubleVector(0.0, 0.0, length), WrapAngle180(yaw));
    const float shiftU = static_cast<float>(shift.x) + 0.25f;
    const float shiftV = static_cast<float>(shift.z) + 0.25f;
    BuildPictureGrid(m_vertices, m_wRows, m_wColumns, m_fSpeed, 0.5f, shiftU, shiftV);
}

void CPartsRink::FrameMove(float)
{
    ReleaseBuffer();
    BuildGeometry();
    CreateBuffer();
}
