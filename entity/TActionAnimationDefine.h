#pragma once
// One action of a living type as its runner's table is built from it: four texts.

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

struct TActionAnimationDefine {
    virtual ~TActionAnimationDefine() = default;
    // Name, category, motion name, next action. A short load answers FALSE.
    virtual BOOL Serialize(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ar << Name << Category << Motion << NextAction;
            return TRUE;
        }
        ar >> Name >> Category >> Motion >> NextAction;
        return !ar.IsFailed();
    }

    CString Name;
    CString Category;
    CString Motion;
    CString NextAction;
};
