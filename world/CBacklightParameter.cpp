/*
 * Saves and loads the five glow values as one group and reaches them by position, using the same
 * order in the archive as in the index switches.
 */
#include "world/CBacklightParameter.h"

#include "platform/mfc/CArchive.h"

BOOL CBacklightParameter::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << fSize << fRed << fGreen << fBlue << fExtent;
        return TRUE;
    }

    // Reading into a temporary keeps the current values whole when the archive runs short partway
    // through the five.
    CBacklightParameter loaded;
    ar >> loaded.fSize >> loaded.fRed >> loaded.fGreen >> loaded.fBlue >> loaded.fExtent;
    if (ar.IsFailed())
        return FALSE;
    *this = loaded;
    return TRUE;
}

float CBacklightParameter::GetValue(int index) const
{
    switch (index) {
    case 0: return fSize;
    case 1: return fRed;
    case 2: return fGreen;
    case 3: return fBlue;
    case 4: return fExtent;
    default: return 0.0f;
    }
}

void CBacklightParameter::SetValue(int index, float value)
{
    switch (index) {
    case 0: fSize = value; break;
    case 1: fRed = value; break;
    case 2: fGreen = value; break;
    case 3: fBlue = value; break;
    case 4: fExtent = value; break;
    default: break;
    }
}
