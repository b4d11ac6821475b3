#pragma once
// A visual effect an action runner emits at a part of its owner's model: the effect's own
// interval, lifetime (negative: forever) and elapsed time say when it emits and how long
// the record lives.

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"
#include "render/CVisualEffect.h"

#include <cstdint>

struct TDemoEffect {
    virtual ~TDemoEffect() = default;
    // Name, part name, the visual effect's record, the spare word. A short load answers
    // FALSE.
    virtual BOOL Serialize(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ar << strName << strPartName;
            effect.Serialize(ar);
            ar << static_cast<uint32_t>(dwReserved);
            return TRUE;
        }
        ar >> strName >> strPartName;
        if (!effect.Serialize(ar))
            return FALSE;
        uint32_t word = 0;
        ar >> word;
        dwReserved = word;
        return !ar.IsFailed();
    }

    CString strName;         // removal key (a demo effect script puts its file name here)
    CString strPartName;     // the model part it is emitted at
    CVisualEffect effect;
    DWORD dwReserved = 0;    // kept and saved, never read
};
