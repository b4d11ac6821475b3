/*
 * Saves and loads a name and id, in the same order both ways.
 */
#include "core/CIdentify.h"

#include "platform/mfc/CArchive.h"

void CIdentify::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_name << m_id;
    } else {
        ar >> m_name >> m_id;
    }
}
