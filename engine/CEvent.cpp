/*
 * Shared base behaviour of script events: copying, archiving, writing and splitting the command
 * text, with the running left to derived classes.
 */
#include "engine/CEvent.h"

#include "core/DataLine.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStdioFile.h"

void CEvent::CopyFrom(const CEvent& other)
{
    m_pOwner = other.m_pOwner;
    m_strText = other.m_strText;
    m_bSkip = other.m_bSkip;
}

CEvent* CEvent::Clone() const
{
    return nullptr;
}

BOOL CEvent::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strText << static_cast<int32_t>(m_bSkip);
    } else {
        int32_t skip = 0;
        // The read order must match the storing branch; derived classes' added fields follow these
        // two.
        ar >> m_strText >> skip;
        m_bSkip = skip;
    }
    return !ar.IsFailed();
}

CString CEvent::GetCategory() const
{
    return CString();
}

void CEvent::Write(CStdioFile& file) const
{
    CString line;
    // An empty category still writes the comma, giving ", text".
    line.Format("%s, %s\n", GetCategory().GetString(), m_strText.GetString());
    file.WriteString(line);
}

int CEvent::SplitText(CStringArray& fields) const
{
    return SplitFields(m_strText, fields, ";,", TRUE);
}
