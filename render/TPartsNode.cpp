/*
 * Sets up and archives a piece instance; the storing and loading halves must list the same fields
 * in the same order.
 */
#include "render/TPartsNode.h"

#include "platform/mfc/CArchive.h"

TPartsNode::TPartsNode()
{
    D3DXMatrixIdentity(&matWorld);
}

BOOL TPartsNode::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << strPartsName;
        for (int i = 0; i < 16; ++i)
            ar << static_cast<const float*>(matWorld)[i];
        ar << wPartsId;
        // Signed flags travel as unsigned 32-bit values: -1 is stored as 0xFFFFFFFF and cast back
        // on loading.
        ar << static_cast<uint32_t>(nAdditive);
        ar << strTextureName;
        ar << static_cast<uint32_t>(nDraw);
        ar << fDistance;
        return TRUE;
    }

    // Values gather here and reach this node only after the archive check.
    TPartsNode loaded;
    uint32_t additive = 0;
    uint32_t draw = 0;
    ar >> loaded.strPartsName;
    for (int i = 0; i < 16; ++i)
        ar >> static_cast<float*>(loaded.matWorld)[i];
    ar >> loaded.wPartsId >> additive >> loaded.strTextureName >> draw >> loaded.fDistance;
    if (ar.IsFailed())
        return FALSE;
    loaded.nAdditive = static_cast<int32_t>(additive);
    loaded.nDraw = static_cast<int32_t>(draw);
    *this = loaded;
    return TRUE;
}
