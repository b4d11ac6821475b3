/*
 * Builds and archives a path key; loading reads straight into the members, so after FALSE the
 * key's earlier values can't be relied on.
 */
#include "render/TSmoothPathKey.h"

#include "core/MathUtil.h"
#include "platform/mfc/CArchive.h"

TSmoothPathKey::TSmoothPathKey(const D3DXVECTOR3& position, const D3DXVECTOR3& tangent, float length)
    : m_vecPosition(position), m_vecTangent(tangent), m_fLength(length)
{
}

TSmoothPathKey::~TSmoothPathKey() = default;

BOOL TSmoothPathKey::Serialize(CArchive& ar)
{
    SerializeVector3(ar, m_vecPosition);
    SerializeVector3(ar, m_vecTangent);
    if (ar.IsStoring())
        ar << m_fLength;
    else
        ar >> m_fLength;
    return !ar.IsFailed();
}
