/*
 * Reads the count of an effect line into a WORD within fixed bounds.
 */
#include "world/CMaterialEffect.h"

#include "core/DataLine.h"
#include "engine/CGeneral.h"
#include "render/CVisualEffect.h"

WORD CMaterialEffect::ParseCount(const CStringArray& fields, int index)
{
    const LONG value = ParseInt(fields[index]);
    // Both bounds are tested on the LONG, before the cast: -1 would otherwise turn into 65535, and
    // 65537 into 1.
    if (value < 0)
        return 0;
    if (value > kMaxEffectBillboards) {
        CString line;
        line.Format("Effect count clamped to %d : %s, %s, %s", kMaxEffectBillboards, fields[0].GetString(),
                    fields[1].GetString(), fields[2].GetString());
        CGeneral::GetInstance()->AddMessageOnce(line);
        return static_cast<WORD>(kMaxEffectBillboards);
    }
    return static_cast<WORD>(value);
}
