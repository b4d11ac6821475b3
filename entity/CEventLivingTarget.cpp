/*
 * Answers questions about the owner's surroundings and leaves the results in its LivingState,
 * where later lines can read them by key. ExecuteLiving handles one keyword per line and keeps
 * nothing in the event itself. Target and home positions go through StorePosition into three
 * number keys, while the item search stores a name.
 */
#include "entity/CEventLivingTarget.h"

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "entity/CEntityLiving.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <vector>

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[Targeting]",
    "[UnTargeting]",
    "[RegistHome]",
    "[ItemDistance]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

// The position is held in doubles but the state in floats, so each coordinate is narrowed here.
void StorePosition(CActionLiving& state, const char* x, const char* y, const char* z, const CDoubleVector& p)
{
    state.SetStateFloat(x, static_cast<float>(p.x));
    state.SetStateFloat(y, static_cast<float>(p.y));
    state.SetStateFloat(z, static_cast<float>(p.z));
}

}  // namespace

int CEventLivingTarget::ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/)
{
    if (m_pOwnerLiving == nullptr)
        return 1;
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    CActionLiving& state = m_pOwnerLiving->GetActionLiving();

    if (count >= 2 && keyword == K("[Targeting]")) {
        m_pOwnerLiving->FindTarget(ParseFloat(fields[1]));
        const CEntity* target = m_pOwnerLiving->GetTarget();
        // Written whether or not a target was found. When none was, the position keys keep their
        // earlier values, so "_bTargeting" has to be read before them.
        state.SetStateBool("_bTargeting", target != nullptr);
        if (target != nullptr) {
            StorePosition(state, "_fTargetPosX", "_fTargetPosY", "_fTargetPosZ", target->GetPosition());
            m_pOwnerLiving->ClearTarget();
        }
    } else if (keyword == K("[UnTargeting]")) {
        state.SetStateBool("_bTargeting", FALSE);
    } else if (keyword == K("[RegistHome]")) {
        StorePosition(state, "_fHomePosX", "_fHomePosY", "_fHomePosZ", m_pOwnerLiving->GetPosition());
    } else if (count >= 3 && keyword == K("[ItemDistance]")) {
        // Only objects the map editor named ("__" and a number) are items; hand-named
        // ones and hidden ones are not.
        const double range = state.GetStateFloat(fields[2]);
        std::vector<CObjParts*> objects;
        CCompositeField::GetInstance()->CollectObjectsByName("", objects);
        double best = 3.4028234663852886e+38;
        CString nearest;
        const CDoubleVector centre = m_pOwnerLiving->GetCenter();
        for (const CObjParts* object : objects) {
            // A digit anywhere in the name is what lets a visible object through.
            if (!object->IsVisible() || !ContainsDigit(object->GetName()))
                continue;
            const double distance = DoubleVectorLength(object->GetCollisionCenter() - centre);
            // Both tests are strict: an object exactly at the range is left out, and of two
            // equally near the first one stays. With range 100, distances of 120, 80, 80 and 60
            // pick the second object, then the fourth.
            if (distance < best && range > distance) {
                best = distance;
                nearest = object->GetName();
            }
        }
        // Stored even when nothing qualified, so a name from an earlier search does not linger.
        state.SetStateString(fields[1], nearest);
    }
    return 1;
}

std::span<const char* const> CEventLivingTarget::Keywords()
{
    return kKeywords.All();
}
