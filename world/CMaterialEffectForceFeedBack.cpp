/*
 * Loads a force definition by its stored name when the acting entity is the player's living;
 * position and strength play no part.
 */
#include "world/CMaterialEffectForceFeedBack.h"

#include "core/DataLine.h"
#include "engine/CForceManager.h"
#include "entity/CEntityLiving.h"

namespace {
const char kKeyword[] = "[ForceFeedBack]";
const int kMinimumFields = 4;
}

void CMaterialEffectForceFeedBack::Parse(const CStringArray& fields)
{
    // Too short a line keeps the former name.
    if (fields.GetSize() < kMinimumFields)
        return;
    m_strName = fields[3];
}

CString CMaterialEffectForceFeedBack::ToString() const
{
    CString text;
    text.Format("%s, %s", kKeyword, QuoteString(m_strName).GetString());
    return text;
}

void CMaterialEffectForceFeedBack::Execute(float /*x*/, float /*y*/, float /*z*/, float /*parameter*/,
                                           CEntity* entity) const
{
    // The cast gives null both for no entity and for one that is not a living, so one test covers
    // both.
    const CEntityLiving* living = dynamic_cast<const CEntityLiving*>(entity);
    if (living == nullptr || !living->IsPlayer())
        return;
    CForceManager::GetInstance()->LoadDefinitions(m_strName);
}
