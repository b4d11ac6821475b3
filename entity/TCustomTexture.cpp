/*
 * Archives a piece id and texture name, loading through temporaries so a short load changes
 * neither member.
 */
#include "entity/TCustomTexture.h"

#include "platform/mfc/CArchive.h"

BOOL TCustomTexture::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << wPartsId << strTextureName;
        return TRUE;
    }
    WORD id = 0;
    CString name;
    ar >> id >> name;
    if (ar.IsFailed())
        return FALSE;
    wPartsId = id;
    strTextureName = name;
    return TRUE;
}
