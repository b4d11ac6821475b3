/*
 * Runs lines that act on the owner living itself and on the control that is stepping through its
 * events. Each branch of ExecuteLiving handles one keyword and returns at once, with 1 to go on to
 * what follows or 0 to stay on this line. "[Wait]" and "[MotionContinue]" need several calls to
 * finish and keep their progress in the event's members between them. "[Continue]" and
 * "[MotionContinue]" steer the control by moving its event cursor back to 0.
 */
#include "entity/CEventLivingOwner.h"

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CCheat.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CLivingActionControl.h"

#include <algorithm>
#include <cmath>

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[SWPush]",
    "[PlayerInput]",
    "[ChangeAction]",
    "[JudgeAction]",
    "[Fire]",
    "[Continue]",
    "[MotionContinue]",
    "[Wait]",
    "[Dead]",
    "[Play3DSoundEx]",
    "[PlaySound]",
    "[SetCollision]",
    "[SetCollisionEx]",
    "[ModelScale]",
    "[DemoExecute]",
    "[Shadow]",
    "[Immotal]",
    "[Ghost]",
    "[Invisible]",
    "[CockpitParts]",
    "[MaxHp]",
    "[Hp]",
    "[AddHp]",
    "[Damage]",
    "[DistanceTransparent]",
    "[CameraReset]",
    "[Rename]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

// Serves two tests: a motion mark this close to 0 counts as not set, and a wait with less than
// this left counts as over.
constexpr float kEps = 0.000125f;

}  // namespace

int CEventLivingOwner::ExecuteLiving(float dt, CLivingActionControl* control)
{
    CEntityLiving* owner = m_pOwnerLiving;
    if (owner == nullptr)
        return 1;
    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    // The keyword is not an argument, hence count - 1: "[Wait], 2" splits into two fields and
    // satisfies has(1).
    auto has = [count](int arguments) { return count - 1 >= arguments; };
    CActionLiving& brain = owner->GetActionLiving();
    // LivingState values: the state of that key, or the token itself.
    auto stateNumber = [&brain, &fields](int i) { return brain.GetStateFloat(fields[i]); };
    // Branches that use ParseFloat, ParseBool or the mission store instead do not look their
    // argument up in the LivingState.
    auto stateText = [&brain, &fields](int i) { return brain.GetStateString(fields[i]); };

    if (keyword == K("[SWPush]")) {
        owner->CallSwitchedFunctions();
        return 1;
    }
    if (keyword == K("[PlayerInput]") && has(1)) {
        owner->SetPlayer(ParseBool(fields[1]));
        return 1;
    }
    if (keyword == K("[ChangeAction]") && has(1)) {
        brain.SetAction(fields[1]);
        return 0;
    }
    if (keyword == K("[JudgeAction]") && has(1)) {
        brain.SetAction(fields[1]);
        return 1;
    }
    if (keyword == K("[Fire]") && has(5)) {
        // Accepted for the content that names a projectile; nothing is fired.
        return 1;
    }
    if (keyword == K("[Continue]")) {
        // Checked again next frame and started over: a control that acts every frame.
        if (control != nullptr) {
            // Both steps are needed: the cursor returns to the first event, and clearing the
            // trigger makes the control's conditions count anew. "[MotionContinue]" resets only
            // the cursor.
            control->SetEventCursor(0);
            control->SetTriggered(FALSE);
        }
        return 0;
    }
    if (keyword == K("[MotionContinue]")) {
        const float clock = brain.GetAnimationClock();
        // A mark of 0 means no clock has been seen yet, so the first run only stores the clock and
        // stays. Clocks of 0.2, 0.5, 0.9 and 0.1 set the mark to 0.2, 0.5 and 0.9; then 0.1 is
        // lower than 0.9, which is taken as the loop.
        if (std::fabs(m_fMotionMark) < kEps) {
            m_fMotionMark = clock;
            return 0;
        }
        if (control == nullptr)
            return 1;
        // An equal clock is no loop, so a motion that stands still just keeps this line waiting.
        if (!(clock < m_fMotionMark)) {
            m_fMotionMark = clock;
            return 0;
        }
        // The motion looped: the events before this one run again, without a new check.
        control->SetEventCursor(0);
        // Clearing the mark makes the next pass start by storing a fresh clock; the old high mark
        // would otherwise report a loop again at once.
        m_fMotionMark = 0.0f;
        return 0;
    }
    if (keyword == K("[Wait]") && has(1)) {
        // Without a control the wait neither starts nor counts down; the answer is simply to stay.
        if (control == nullptr)
            return 0;
        if (!m_bWaiting) {
            // The frame the wait starts in does not count.
            m_fWaitLeft = ParseFloat(fields[1]);
            m_bWaiting = TRUE;
            return 0;
        }
        // A wait of 0.5 with a dt of 0.2 stores 0.5 in its first run, then leaves 0.3, 0.1 and 0,
        // and goes on in the fourth. Even a wait of 0 therefore stays for one run.
        m_fWaitLeft = std::max(m_fWaitLeft - dt, 0.0f);
        if (m_fWaitLeft < kEps) {
            // Cleared so that the same line, when reached again, reads its time anew.
            m_bWaiting = FALSE;
            return 1;
        }
        return 0;
    }
    if (keyword == K("[Dead]")) {
        owner->Deactivate();
        return 1;
    }
    if (keyword == K("[Play3DSoundEx]") && has(2)) {
        // The cheat only silences the sound; the line still answers 1, so the events after it run
        // the same either way.
        if (!CCheat::GetInstance()->IsEnabled(CheatId::MUTELIVINGSOUND))
            CSoundEffect::GetInstance()->Play3D(stateText(1), owner->GetPosition().GetD3DXVector(), stateNumber(2), 0,
                                                nullptr, nullptr);
        return 1;
    }
    if (keyword == K("[PlaySound]") && has(1)) {
        if (!CCheat::GetInstance()->IsEnabled(CheatId::MUTELIVINGSOUND))
            CSoundEffect::GetInstance()->Play2D(stateText(1), 0, -1);
        return 1;
    }
    if (keyword == K("[SetCollision]") && has(6)) {
        owner->SetBox(CDoubleVector(stateNumber(1), stateNumber(2), stateNumber(3)),
                      CDoubleVector(stateNumber(4), stateNumber(5), stateNumber(6)));
        return 1;
    }
    if (keyword == K("[SetCollisionEx]") && has(2)) {
        const double width = stateNumber(1);
        // The first vector is the box's offset, the second its size. Width 40 and height 90 give
        // (-20, 0, -20) and (40, 90, 40), centred on the position in x and z with its base at the
        // position's height.
        owner->SetBox(CDoubleVector(-width / 2.0, 0.0, -width / 2.0), CDoubleVector(width, stateNumber(2), width));
        return 1;
    }
    if (keyword == K("[ModelScale]") && has(1)) {
        const double scale = ParseFloat(fields[1]);
        owner->SetModelScale(CDoubleVector(scale, scale, scale));
        return 1;
    }
    if (keyword == K("[DemoExecute]") && has(1)) {
        // A script that runs this line on its own living restarts itself: the runner's
        // step budget ends that frame.
        brain.Stop();
        brain.LoadScript(fields[1]);
        brain.RunScript();
        return 1;
    }
    if (keyword == K("[Shadow]") && has(1)) {
        owner->SetShadow(ParseBool(fields[1]), FALSE);
        return 1;
    }
    if (keyword == K("[Immotal]") && has(1)) {
        owner->SetImmortal(ParseBool(fields[1]));
        return 1;
    }
    if (keyword == K("[Ghost]") && has(1)) {
        owner->SetGhost(ParseBool(fields[1]));
        return 1;
    }
    if (keyword == K("[Invisible]") && has(1)) {
        owner->SetInvisible(ParseBool(fields[1]));
        return 1;
    }
    if (keyword == K("[CockpitParts]") && has(4)) {
        owner->SetCockpitParts(fields[1],
                               CDoubleVector(ParseFloat(fields[2]), ParseFloat(fields[3]), ParseFloat(fields[4])));
        return 1;
    }
    if (keyword == K("[MaxHp]") && has(1)) {
        // The argument is a key of the mission store, not of the LivingState. Maximum and current
        // HP get the same value, which leaves the owner at full health.
        const float hp = CStateManager::GetInstance()->GetFloat(fields[1]);
        owner->SetMaxHp(hp);
        owner->SetHp(hp);
        return 1;
    }
    if (keyword == K("[Hp]") && has(1)) {
        owner->SetHp(std::min(CStateManager::GetInstance()->GetFloat(fields[1]), owner->GetMaxHp()));
        return 1;
    }
    if (keyword == K("[AddHp]") && has(1)) {
        const float max = owner->GetMaxHp();
        // The argument is a share of the maximum: with 150 of 200 HP, 0.1 adds 20 and gives 170,
        // while 0.5 would give 250 and is held at 200.
        owner->SetHp(std::min(owner->GetHp() + ParseFloat(fields[1]) * max, max));
        return 1;
    }
    if (keyword == K("[Damage]") && has(1)) {
        // A copy of the name is kept because the damage may switch the action. Only names are
        // compared, so a restart of an action with the same name counts as no change and goes on.
        const CString before = brain.GetActionName();
        owner->TakeDamage(stateNumber(1));
        return brain.GetActionName() == before ? 1 : 0;
    }
    if (keyword == K("[DistanceTransparent]") && has(1)) {
        owner->SetDistanceTransparent(ParseBool(fields[1]));
        return 1;
    }
    if (keyword == K("[CameraReset]")) {
        owner->ResetCamera();
        return 1;
    }
    if (keyword == K("[Rename]") && has(1)) {
        owner->SetName(stateText(1));
        return 1;
    }
    // Reached by an unknown keyword or by a known one with too few arguments.
    return 1;
}

std::span<const char* const> CEventLivingOwner::Keywords()
{
    return kKeywords.All();
}
