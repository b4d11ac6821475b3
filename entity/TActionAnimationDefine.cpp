/*
 * Stores and loads four texts; both branches must keep the same field order.
 */
#include "entity/TActionAnimationDefine.h"

#include "platform/mfc/CArchive.h"

void TActionAnimationDefine::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << Name << Category << Motion << NextAction;
    else
        ar >> Name >> Category >> Motion >> NextAction;
}
