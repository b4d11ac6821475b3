/*
 * Interprets one event line as a change to the owner living's looks or to the camera. The line is
 * split into fields, the first is compared with the keywords in turn, and the matching branch
 * checks its argument count before it converts the fields and calls the living or the camera.
 * Nothing is kept between runs, so a line that runs again applies its change again.
 */
#include "entity/CEventLivingEffect.h"

#include "core/DataLine.h"
#include "core/TKeywordList.h"
#include "entity/CEntityLiving.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[MaterialEffectGround]",
    "[MaterialEffectGroundEx]",
    "[Alpha]",
    "[Illusion]",
    "[Speed]",
    "[BaseSpeed]",
    "[AddSubParts]",
    "[RemoveSubParts]",
    "[RemoveAllSubParts]",
    "[ActionSubParts]",
    "[SubPartsState]",
    "[DemoSubParts]",
    "[AddDemoEffect]",
    "[CameraVibration]",
    "[ShadowEx]",
    "[RootModel]",
    "[FollowView]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

}  // namespace

int CEventLivingEffect::ExecuteLiving(float dt, CLivingActionControl* /*control*/)
{
    CEntityLiving* living = m_pOwnerLiving;
    if (living == nullptr)
        return 1;
    CStringArray fields;
    const int count = SplitText(fields);
    // An empty line gives an empty keyword, which matches no branch and falls through to the
    // return.
    const CString keyword = count > 0 ? fields[0] : CString();
    // The keyword's row lists `n` arguments.
    auto has = [count](int n) { return count >= n + 1; };
    // Reads the field without a check of its own, so a call belongs behind has(n) with n at least
    // as large as the highest index used.
    auto number = [&fields](int i) { return ParseFloat(fields[i]); };

    if (keyword == K("[MaterialEffectGround]")) {
        if (has(2))
            living->ExecuteMaterialEffect(fields[1], number(2), CDoubleVector());
    } else if (keyword == K("[MaterialEffectGroundEx]")) {
        if (has(5))
            living->ExecuteMaterialEffect(fields[1], number(2), CDoubleVector(number(3), number(4), number(5)));
    } else if (keyword == K("[Alpha]")) {
        if (has(2))
            living->StartFade(number(1), number(2));
    } else if (keyword == K("[Illusion]")) {
        if (has(1))
            living->SetIllusion(ParseBool(fields[1]));
    } else if (keyword == K("[Speed]")) {
        if (has(1))
            living->SetTimeFactor(number(1));
    } else if (keyword == K("[BaseSpeed]")) {
        if (has(5)) {
            // The posture's enumerator doubles as the argument offset: posture 2 reads fields[3].
            // Renumbering the postures would therefore change which argument of existing lines
            // each one takes.
            for (int which = CEntity::kStand; which < CEntity::kPostureFactorCount; ++which)
                living->SetPostureTimeFactor(which, number(1 + which));
        }
    } else if (keyword == K("[AddSubParts]")) {
        if (has(6))
            living->AddSubParts(fields[1], fields[2], fields[3], CDoubleVector(number(4), number(5), number(6)));
    } else if (keyword == K("[RemoveSubParts]")) {
        if (has(1))
            living->RemoveSubParts(fields[1]);
    } else if (keyword == K("[RemoveAllSubParts]")) {
        // Takes no arguments, so there is no count to check.
        living->RemoveAllSubParts();
    } else if (keyword == K("[ActionSubParts]")) {
        if (has(2))
            living->ActionSubParts(fields[1], fields[2]);
    } else if (keyword == K("[SubPartsState]")) {
        if (has(3))
            living->SubPartsState(fields[1], fields[2], fields[3]);
    } else if (keyword == K("[DemoSubParts]")) {
        if (has(2))
            living->DemoSubParts(fields[1], fields[2]);
    } else if (keyword == K("[AddDemoEffect]")) {
        if (has(1))
            living->GetDemoEffects().Add(fields[1]);
    } else if (keyword == K("[CameraVibration]")) {
        if (has(3))
            CCamera::GetInstance()->AddVibration(number(1), number(2), number(3));
    } else if (keyword == K("[ShadowEx]")) {
        if (has(2))
            living->SetShadow(ParseBool(fields[1]), ParseBool(fields[2]));
    } else if (keyword == K("[RootModel]")) {
        // The living gets both the model's name and the parts id looked up from that same name.
        if (has(1))
            living->SetRootModel(fields[1], CPartsManager::GetInstance()->GetPartsId(fields[1]));
    } else if (keyword == K("[FollowView]")) {
        // The one keyword that uses the time step: at a step of 0.02 seconds the value passed is
        // 0.1, so it follows the length of the frame.
        living->SetFollowView(5.0f * dt);
    }
    return 1;
}

std::span<const char* const> CEventLivingEffect::Keywords()
{
    return kKeywords.All();
}
