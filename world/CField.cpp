/*
 * Stores and loads a node's origin; a failed load leaves both the old origin and the box revision
 * untouched.
 */
#include "world/CField.h"

#include "platform/mfc/CArchive.h"

BOOL CField::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_vecOrigin.x << m_vecOrigin.y << m_vecOrigin.z;
        return TRUE;
    }
    CDoubleVector origin;
    ar >> origin.x >> origin.y >> origin.z;
    if (ar.IsFailed())
        return FALSE;
    m_vecOrigin = origin;
    NoteBoxChanged();
    return TRUE;
}
