/*
 * Answers one condition line about the owner living. Evaluate splits the line and tries the
 * keywords in turn, each together with the number of arguments it needs. Number tests apply the
 * line's operator to a measured value, and yes-or-no probes are usually checked against the
 * expected value by Matches. A line that fits no branch falls through to the TRUE at the end.
 * Besides answering, "[OneShot]" sets a flag on this condition.
 */
#include "entity/CConditionLivingOwner.h"

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CCheat.h"
#include "engine/CSceneManager.h"
#include "entity/CEntityLiving.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[ActionTimePassed]",
    "[Hp]",
    "[IsSwitchArea]",
    "[IsWater]",
    "[InertialY]",
    "[InertialXZ]",
    "[InertialZ]",
    "[IsGround]",
    "[IsTouched]",
    "[IsCriff]",
    "[IsEnableJumpHang]",
    "[IsEnableCriffHang]",
    "[IsEnableHang]",
    "[IsEnableHangRoof]",
    "[IsEnableHangWall]",
    "[IsEnableClimb]",
    "[IsEnableCriffUp]",
    "[IsEnableSpace]",
    "[IsEnableSlip]",
    "[OneShot]",
    "[IsEnablePush]",
    "[IsEnablePull]",
    "[IsAction]",
    "[IsCheat]",
    "[Grip]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

// Serves two tests below: an upward inertia under it counts as not rising, and a time step under
// it counts as no step.
constexpr double kEps = 0.000125;

// A probe's answer against the expected TRUE or FALSE of the line.
BOOL Matches(BOOL answer, const CString& expected)
{
    // Both sides are reduced to 0 or 1 first, since a BOOL may carry any nonzero value: an answer
    // of 4 against TRUE still matches as 1 == 1.
    return (answer ? 1 : 0) == (ParseBool(expected) ? 1 : 0) ? TRUE : FALSE;
}

}  // namespace

BOOL CConditionLivingOwner::Evaluate(float dt)
{
    CEntityLiving* owner = m_pOwnerLiving;
    if (owner == nullptr)
        return FALSE;
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    // Arguments present after the keyword.
    auto has = [count](int arguments) { return count - 1 >= arguments; };
    // Reads fields 1 and 2 unchecked, so a branch must have passed has(2) before calling it.
    auto compare = [&fields](double measured) {
        return CompareByOperator(measured, ParseFloat(fields[1]), fields[2]);
    };

    if (keyword == K("[ActionTimePassed]") && has(2)) {
        const CActionLiving& brain = owner->GetActionLiving();
        // The limit is looked up in the LivingState, whereas compare parses its value as a
        // literal.
        return CompareByOperator(brain.GetActionClock(), brain.GetStateFloat(fields[1]), fields[2]);
    }
    // The value is a fraction and not points: 30 HP of 120 measures 0.25.
    if (keyword == K("[Hp]") && has(2))
        return compare(SafeDivide(owner->GetHp(), owner->GetMaxHp()));
    if (keyword == K("[IsSwitchArea]") && has(1)) {
        const CDoubleVector lo = owner->GetPosition() + owner->GetBoxOffset();
        std::vector<CObjParts*> objects;
        CCompositeField::GetInstance()->CollectAreaHits(lo, lo + owner->GetBoxSize(), &objects);
        BOOL found = FALSE;
        for (const CObjParts* object : objects) {
            if (object->HasFunction("[SwitchedFunction]")) {
                found = TRUE;
                break;
            }
        }
        return Matches(found, fields[1]);
    }
    if (keyword == K("[IsWater]") && has(3)) {
        // A band of the box's height range: from its bottom + low, `height` high.
        CDoubleVector lo = owner->GetPosition() + owner->GetBoxOffset();
        CDoubleVector hi = lo + owner->GetBoxSize();
        // The band keeps the box's x and z and replaces only its height. With the box bottom at y
        // 100, low 20 and height 30 it runs from 120 to 150; both numbers are in position units,
        // without the 4096 factor used further down.
        lo.y += ParseFloat(fields[1]);
        hi.y = lo.y + ParseFloat(fields[2]);
        std::vector<CObjParts*> objects;
        CCompositeField::GetInstance()->CollectAreaHits(lo, hi, &objects);
        // Stays 0 when nothing is hit or no hit object has a type.
        int type = 0;
        for (const CObjParts* object : objects) {
            type = object->GetAreaType();
            if (type != 0)
                break;
        }
        // TRUE asks for type 1 and FALSE for type 0, so a first typed area of type 2 fails both.
        return type == (ParseBool(fields[3]) ? 1 : 0) ? TRUE : FALSE;
    }
    if (keyword == K("[InertialY]") && has(2))
        return compare(owner->GetInertia().y);
    if (keyword == K("[InertialXZ]") && has(2)) {
        const CDoubleVector inertia = owner->GetInertia();
        // A length has no sign, so x 3 and z -4 measure 5.
        return compare(DoubleVectorLength(CDoubleVector(inertia.x, 0.0, inertia.z)));
    }
    if (keyword == K("[InertialZ]") && has(2))
        return compare(owner->GetInertia().z);
    if (keyword == K("[IsGround]") && has(1))
        return Matches(owner->IsGround(), fields[1]);
    if (keyword == K("[IsTouched]") && has(1))
        return Matches(owner->IsTouched(), fields[1]);
    if (keyword == K("[IsCriff]") && has(1))
        return Matches(owner->IsCriff(), fields[1]);
    if (keyword == K("[IsEnableJumpHang]") && has(1)) {
        // Stays FALSE while the living rises; the probe is then not called.
        BOOL able = FALSE;
        const double rise = owner->GetInertia().y;
        if (!(rise >= kEps)) {
            // Without a step of its own the frame is the slowest the switches allow.
            double t = dt;
            if (std::fabs(dt) < kEps) {
                const CCheat* cheat = CCheat::GetInstance();
                double fps = cheat->GetValue(CheatId::FPS);
                // The lower rate wins because it gives the longer frame: 60 and 30 lead to t =
                // 1/30.
                if (cheat->IsEnabled(CheatId::FLEXIBLEFPS))
                    fps = std::min(fps, static_cast<double>(cheat->GetValue(CheatId::FLEXIBLEFPS)));
                t = SafeDivide(1.0, fps);
            }
            // How far the living falls in the coming step.
            const double depth = -(rise + GetGravity() * t) * t * 4096.0;
            // The depth is positive when the speed after a step of gravity points down: a rise of
            // -2, a gravity step of -1 and t 0.5 give 3 * 0.5 * 4096 = 6144. The vector is only
            // there for the probe to write to; the condition drops it.
            CDoubleVector delta;
            able = owner->IsEnableJumpHang(depth, &delta);
        }
        return Matches(able, fields[1]);
    }
    if (keyword == K("[IsEnableCriffHang]") && has(1)) {
        CDoubleVector delta;
        // While the living rises the probe is skipped and the answer is FALSE.
        const BOOL able = !(owner->GetInertia().y >= kEps) && owner->IsEnableCriffHang(&delta);
        return Matches(able, fields[1]);
    }
    if (keyword == K("[IsEnableHang]") && has(1))
        return Matches(owner->IsEnableHang(), fields[1]);
    if (keyword == K("[IsEnableHangRoof]") && has(1))
        return Matches(owner->IsEnableHangRoof(), fields[1]);
    if (keyword == K("[IsEnableHangWall]") && has(1))
        return Matches(owner->IsEnableHangWall(), fields[1]);
    if (keyword == K("[IsEnableClimb]") && has(1))
        return Matches(owner->IsEnableClimb(nullptr), fields[1]);
    if (keyword == K("[IsEnableCriffUp]") && has(2)) {
        CDoubleVector delta;
        // The line's depth is scaled by 4096, so 0.5 becomes 2048.
        return Matches(owner->IsEnableCriffUp(&delta, ParseFloat(fields[1]) * 4096.0), fields[2]);
    }
    if (keyword == K("[IsEnableSpace]") && has(7)) {
        // The expected value comes first in this line, so the offset sits in fields 2 to 4 and the
        // size in fields 5 to 7.
        auto number = [&fields](int i) { return static_cast<double>(ParseFloat(fields[i])) * 4096.0; };
        const BOOL free = owner->IsEnableSpace(CDoubleVector(number(2), number(3), number(4)),
                                               CDoubleVector(number(5), number(6), number(7)));
        return Matches(free, fields[1]);
    }
    if (keyword == K("[IsEnableSlip]") && has(1)) {
        CDoubleVector slide;
        return Matches(owner->TestSlip(&slide), fields[1]);
    }
    if (keyword == K("[OneShot]")) {
        SetOneShot(TRUE);
        return TRUE;
    }
    if ((keyword == K("[IsEnablePush]") || keyword == K("[IsEnablePull]")) && has(1)) {
        std::vector<CObjParts*> objects;
        CDoubleVector normal;
        // The two keywords share this branch, so the keyword is tested again to pick the probe.
        // The objects and the normal are outputs that go unused here.
        const BOOL able = keyword == K("[IsEnablePush]") ? owner->IsEnablePush(&objects, &normal)
                                                       : owner->IsEnablePull(&objects, &normal);
        return Matches(able, fields[1]);
    }
    // Quotes are removed from the line's text only; the owner's category is compared as it is.
    if (keyword == K("[IsAction]") && has(1))
        return owner->GetActionCategory() == StripQuotes(fields[1]) ? TRUE : FALSE;
    if (keyword == K("[IsCheat]") && has(2)) {
        const CCheat* cheat = CCheat::GetInstance();
        const int id = cheat->FindId(StripQuotes(fields[1]));
        // An unknown switch name gives a negative id, which must not reach IsEnabled. It counts as
        // disabled, so such a line holds when FALSE is expected.
        return Matches(id >= 0 && cheat->IsEnabled(id), fields[2]);
    }
    if (keyword == K("[Grip]") && has(2))
        return compare(owner->GetGrip());
    return TRUE;
}

std::span<const char* const> CConditionLivingOwner::Keywords()
{
    return kKeywords.All();
}
