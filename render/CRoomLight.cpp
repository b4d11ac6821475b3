/*
 * Compares lighting records field by field and moves them to and from an archive. Storing and
 * loading walk the fields in the same order through paired colour helpers, so a change to one side
 * needs the same change to the other.
 */
#include "render/CRoomLight.h"

#include "platform/mfc/CArchive.h"

namespace {

bool SameColour(const D3DXCOLOR& a, const D3DXCOLOR& b)
{
    // A NaN channel makes a colour unequal even to itself.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void StoreColour(CArchive& ar, const D3DXCOLOR& c)
{
    ar << c.r << c.g << c.b << c.a;
}

void LoadColour(CArchive& ar, D3DXCOLOR& c)
{
    ar >> c.r >> c.g >> c.b >> c.a;
}

} // namespace

BOOL CRoomLight::IsEqual(const CRoomLight& other) const
{
    return nStageLighting == other.nStageLighting && SameColour(colColour, other.colColour) &&
           nMode == other.nMode && nOwnLight == other.nOwnLight && SameColour(colLight, other.colLight) &&
           vecDirection.x == other.vecDirection.x && vecDirection.y == other.vecDirection.y &&
           vecDirection.z == other.vecDirection.z;
}

BOOL CRoomLight::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << nStageLighting << nMode;
        StoreColour(ar, colColour);
        ar << nOwnLight;
        StoreColour(ar, colLight);
        ar << vecDirection.x << vecDirection.y << vecDirection.z;
        return TRUE;
    }

    // The archive is checked once, after the last read, so the values go into a spare record until
    // then.
    CRoomLight loaded;
    ar >> loaded.nStageLighting >> loaded.nMode;
    LoadColour(ar, loaded.colColour);
    ar >> loaded.nOwnLight;
    LoadColour(ar, loaded.colLight);
    ar >> loaded.vecDirection.x >> loaded.vecDirection.y >> loaded.vecDirection.z;
    if (ar.IsFailed())
        return FALSE;
    *this = loaded;
    return TRUE;
}
