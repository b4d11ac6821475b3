#include "render/CPartsWater.h"

#include "engine/CGeneral.h"
#include "render/PartsGrid.h"

#include "platform/mfc/CArchive.h"

CPartsWater::CPartsWater() = default;

CPartsWater::~CPartsWater() = default;

CString CPartsWater::GetTypeName() const
{
    return CString("water");
}

int CPartsWater::Setup(const char* name, const std::vector<GRADIENTVERTEX>&, const D3DXVECTOR3& first,
                       const D3DXVECTOR3& second)
{
    return SetupBuilt(name, first, second);
}

BOOL CPartsWater::Serialize(CArchive& ar)
{
    if (!CParts::Serialize(ar)) {
        return FALSE;
    }
    if (ar.IsStoring()) {
        ar << m_nSlope << m_wRows << m_wColumns << m_fAmplitude << m_fSpeed << m_fScrollU << m_fScrollV;
        return TRUE;
    }
    int32_t slope = 0;
    WORD rows = 0;
    WORD columns = 0;
    float amplitude = 0.0f, speed = 0.0f, scrollU = 0.0f, scrollV = 0.0f;
    ar >> slope >> rows >> columns >> amplitude >> speed >> scrollU >> scrollV;
    if (ar.IsFailed()) {
        m_vertices.clear();
        return FALSE;
    }
    if (!IsGridSizeValid(rows, columns)) {
        // A damaged saved game: the piece draws nothing, which is said here once rather than
        // in every frame's rebuild.
        CString message;
        message.Format("Invalid Data : %s", m_strName.GetString());
        CGeneral::GetInstance()->AddMessage(message);
    }
    m_nSlope = slope;
    m_wRows = rows;
    m_wColumns = columns;
    m_fAmplitude = amplitude;
    m_fSpeed = speed;
    m_fScrollU = scrollU;
    m_fScrollV = scrollV;
    return TRUE;
}

void CPartsWater::BuildGeometry()
{
    m_vertices.clear();
    const int rows = m_wRows;
    const int columns = m_wColumns;
    // Counts that no piece name can give (a damaged saved game) build nothing rather than a
    // grid of billions of vertices.
    if (!IsGridSizeValid(rows, columns)) {
        return;
    }
    const float clock = CGeneral::GetInstance()->GetGameClock();
    std::vector<GRADIENTVERTEX> points;
    BuildGridPoints(points, rows, columns, GetGridWaveWeight(clock, m_fSpeed));
    const float shiftU = clock * m_fScrollU;
    const float shiftV = clock * m_fScrollV;
    size_t index = 0;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            GRADIENTVERTEX& p = points[index++];
            p.y *= m_fAmplitude;
            if (m_nSlope) {
                p.y += p.z;
            }
            p.tu = static_cast<float>(c) / static_cast<float>(columns) + shiftU;
            p.tv = 1.0f - (static_cast<float>(r) / static_cast<float>(rows) + shiftV);
        }
    }
    BuildGridTriangles(m_vertices, points, rows, columns);
}

void CPartsWater::FrameMove(float)
{
    ReleaseBuffer();
    BuildGeometry();
    CreateBuffer();
}
