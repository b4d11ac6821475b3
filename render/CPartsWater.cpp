#include "render/CPartsWater.h"

#include "engine/CGeneral.h"
#include "render/PartsGrid.h"

#include "platform/mfc/CArchive.h"

#include <cmath>
#include <cstring>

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
    if (ar.IsLoading()) {
        // The loaded vertex list is not a grid built here.
        m_bBuiltValid = false;
    }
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

bool CPartsWater::GridInputs::operator==(const GridInputs& other) const
{
    const auto same = [](auto a, auto b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    return slope == other.slope && rows == other.rows && columns == other.columns && same(amplitude, other.amplitude) &&
           same(weight, other.weight) && same(shiftU, other.shiftU) && same(shiftV, other.shiftV) &&
           mode == other.mode && same(gamma, other.gamma);
}

CPartsWater::GridInputs CPartsWater::GetGridInputs() const
{
    const float clock = CGeneral::GetInstance()->GetGameClock();
    GridInputs inputs;
    inputs.slope = m_nSlope ? 1 : 0;
    inputs.rows = m_wRows;
    inputs.columns = m_wColumns;
    inputs.amplitude = m_fAmplitude;
    inputs.weight = GetGridWaveWeight(clock, m_fSpeed);
    // A flat surface is flat at every phase: its heights are the amplitude's zero times
    // heights of 0 to 1.
    if (m_fAmplitude == 0.0f && std::isfinite(inputs.weight))
        inputs.weight = 0.0f;
    inputs.shiftU = clock * m_fScrollU;
    inputs.shiftV = clock * m_fScrollV;
    inputs.mode = m_nMode;
    inputs.gamma = m_nMode != 0 ? GetGammaFactor() : 0.0;
    return inputs;
}

void CPartsWater::BuildGeometry()
{
    m_bBuiltValid = false;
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
    // Most frames move the clock and so the grid; a standing clock or a still surface keeps it.
    const GridInputs inputs = GetGridInputs();
    if (m_bBuiltValid && m_pVertexBuffer != nullptr && inputs == m_built) {
        return;
    }
    ReleaseBuffer();
    BuildGeometry();
    CreateBuffer();
    m_built = inputs;
    m_bBuiltValid = true;
}
