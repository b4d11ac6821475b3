#pragma once
// One action of a living type as its runner keeps it: the four texts the action table is
// built from.

#include "platform/mfc/CString.h"

class CArchive;

struct TActionAnimationDefine {
    virtual ~TActionAnimationDefine() = default;
    // Name, category, motion name, next action: four archive strings.
    virtual void Serialize(CArchive& ar);

    CString Name;
    CString Category;
    CString Motion;
    CString NextAction;
};
