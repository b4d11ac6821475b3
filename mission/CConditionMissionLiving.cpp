#include "mission/CConditionMissionLiving.h"

#include "core/CDoubleVector.h"
#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[Alive]",
    "[Position]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

// Strictly inside [low, low + extent], widened by the shared tolerance on both ends.
bool InsideSpan(double value, float low, float extent)
{
    const double from = static_cast<double>(low);
    const double to = from + static_cast<double>(extent);
    return from - kNearlyEqualEpsilon < value && value < to + kNearlyEqualEpsilon;
}

}  // namespace

CCondition* CConditionMissionLiving::Clone() const
{
    auto* copy = new CConditionMissionLiving;
    copy->CopyFrom(*this);
    return copy;
}

CString CConditionMissionLiving::GetCategory() const
{
    return "<Living>";
}

BOOL CConditionMissionLiving::Evaluate(float /*dt*/)
{
    CStringArray fields;
    const int count = SplitText(fields);
    CEntityManager* entities = CEntityManager::GetInstance();

    if (count >= 3 && fields[0] == K("[Alive]")) {
        const CEntity* entity = entities->FindEntity(fields[1]);
        // Content relies on this: with no such living the condition holds whatever it
        // expects, so "[Alive], name, TRUE" is not a presence test.
        if (entity == nullptr)
            return TRUE;
        const bool active = entity->IsActive() != FALSE;
        return active == (ParseBool(fields[2]) != FALSE) ? TRUE : FALSE;
    }
    if (count >= 8 && fields[0] == K("[Position]")) {
        const CEntity* entity = entities->FindEntity(fields[1]);
        if (entity == nullptr)
            return FALSE;
        const CDoubleVector p = entity->GetFixedPosition();
        const float x = ParseFloat(fields[2]);
        const float y = ParseFloat(fields[3]);
        const float z = ParseFloat(fields[4]);
        const float width = ParseFloat(fields[5]);
        const float height = ParseFloat(fields[6]);
        const float depth = ParseFloat(fields[7]);
        return InsideSpan(p.x, x, width) && InsideSpan(p.y, y, height) && InsideSpan(p.z, z, depth)
                   ? TRUE
                   : FALSE;
    }
    return TRUE;
}

std::span<const char* const> CConditionMissionLiving::Keywords()
{
    return kKeywords.All();
}
