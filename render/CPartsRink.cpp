#include "render/CPartsRink.h"

#include "engine/CDoubleVector.h"
#include "engine/CGeneral.h"
#include "engine/MathUtil.h"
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
    m_vertices.clear();
    const int rows = m_wRows;
    const int columns = m_wColumns;
    if (!IsGridSizeValid(rows, columns)) {
        return;
    }
    const float clock = CGeneral::GetInstance()->GetGameClock();
    std::vector<GRADIENTVERTEX> points;
    BuildGridPoints(points, rows, columns, GetGridWaveWeight(clock, m_fSpeed));

    // The picture slides towards the viewing direction, less as the camera looks down or up.
    float yaw = 0.0f;
    float pitch = 0.0f;
    GetGridViewAngles(&yaw, &pitch);
    const float length = 0.25f * (1.0f - std::fabs(pitch) / 90.0f);
    CDoubleVector shift;
    RotateAroundY(&shift, CDoubleVector(0.0, 0.0, length), WrapAngle180(yaw));
    const float shiftU = static_cast<float>(shift.x) + 0.25f;
    const float shiftV = static_cast<float>(shift.z) + 0.25f;
    size_t index = 0;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            GRADIENTVERTEX& p = points[index++];
            p.tu = static_cast<float>(c) * 0.5f / static_cast<float>(columns) + shiftU;
            p.tv = static_cast<float>(r) * 0.5f / static_cast<float>(rows) + shiftV;
        }
    }
    BuildGridTriangles(m_vertices, points, rows, columns);
}

void CPartsRink::FrameMove(float)
{
    ReleaseBuffer();
    BuildGeometry();
    CreateBuffer();
}
