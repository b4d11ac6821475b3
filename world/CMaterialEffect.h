#pragma once
// One effect of a material action, made from one field material line and written back as
// the same text: the effect keyword and its values, separated by ", ", names in double
// quotes, floats with four decimals.

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

class CEntity;

class CMaterialEffect {
public:
    CMaterialEffect() = default;
    virtual ~CMaterialEffect() = default;
    CMaterialEffect(const CMaterialEffect&) = delete;
    CMaterialEffect& operator=(const CMaterialEffect&) = delete;

    // Reads the values from the fields of a file line (0 material, 1 action, 2 keyword, the
    // values from 3 on). A line with fewer fields than the kind needs changes nothing.
    virtual void Parse(const CStringArray& /*fields*/) {}
    // The keyword and the values.
    virtual CString ToString() const = 0;
    // The file the effect names (texture, sound or force file): the one text of its line,
    // written between quotes.
    virtual const CString& GetFileName() const = 0;
    // Fires the effect at (x, y, z) with the strength `parameter`; `entity` is the living
    // that acts, or none.
    virtual void Execute(float /*x*/, float /*y*/, float /*z*/, float /*parameter*/, CEntity* /*entity*/) const {}

protected:
    // The count value of field `index`: below 0 it is 0 (a negative count is no burst of
    // 65535). Above kMaxEffectBillboards it is that bound, and the message line "Effect count
    // clamped to %d : %s, %s, %s" names the line by its material, action and keyword (once a
    // stage): one line must not bury a frame under billboards. The kinds with a count fire
    // nothing for a count of 0, so a negative count still fires nothing once an editor has
    // written it back as 0.
    static WORD ParseCount(const CStringArray& fields, int index);
};
