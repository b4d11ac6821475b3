#include "engine/CCondition.h"

#include "core/DataLine.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStdioFile.h"

void CCondition::CopyFrom(const CCondition& other)
{
    m_strText = other.m_strText;
    m_bSkip = other.m_bSkip;
    m_bOneShot = other.m_bOneShot;
}

CCondition* CCondition::Clone() const
{
    // The plain class is what unknown tags become; a copied mission must keep it (a
    // dropped condition would let the copy run where the original never does).
    auto* copy = new CCondition;
    copy->CopyFrom(*this);
    return copy;
}

BOOL CCondition::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strText << static_cast<int32_t>(m_bSkip) << static_cast<int32_t>(m_bOneShot);
    } else {
        int32_t skip = 0;
        int32_t oneShot = 0;
        ar >> m_strText >> skip >> oneShot;
        m_bSkip = skip;
        m_bOneShot = oneShot;
    }
    return !ar.IsFailed();
}

CString CCondition::GetCategory() const
{
    return CString();
}

BOOL CCondition::Evaluate(float /*dt*/)
{
    return FALSE;
}

void CCondition::Write(CStdioFile& file) const
{
    CString line;
    line.Format("%s, %s\n", GetCategory().GetString(), m_strText.GetString());
    file.WriteString(line);
}

int CCondition::SplitText(CStringArray& fields) const
{
    return SplitFields(m_strText, fields, ";,", TRUE);
}
