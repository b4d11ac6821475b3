/*
 * Archives a text macro's name and then its lines; loading must read them in the order storing
 * wrote them.
 */
#include "mission/CFramedMessageMacro.h"

#include "platform/mfc/CArchive.h"

BOOL CFramedMessageMacro::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName;
        m_lines.Serialize(ar);
        return TRUE;
    }
    ar >> m_strName;
    m_lines.Serialize(ar);
    return ar.IsFailed() ? FALSE : TRUE;
}
