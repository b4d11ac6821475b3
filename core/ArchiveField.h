#pragma once
// One field of a record read or written by the same line, whichever way the archive runs.

#include "platform/mfc/CArchive.h"
#include "platform/win32/WinTypes.h"

inline void SerializeFlag(CArchive& ar, BOOL& flag)
{
    if (ar.IsStoring())
        ar << flag;
    else
        ar >> flag;
}

template <class T>
void SerializeValue(CArchive& ar, T& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}
