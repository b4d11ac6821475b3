#include "render/CPartsWater.h"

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
}

void CPartsWater::FrameMove(float)
{
    ReleaseBuffer();
    BuildGeometry();
    CreateBuffer();
}
