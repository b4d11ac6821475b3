/*
 * Runs a living's actions frame by frame and keeps the LivingState, a text map through which
 * commands, conditions and the frame itself exchange values. A frame goes through the base runner,
 * the physics step and the current action's controls, then writes position and targeting values
 * back into the map. Reset builds the action table from m_define, so the type copy must be filled
 * first; SetAction then needs both the action in the type and its row in the table. Cached
 * pointers into the map hold only while m_nStateKeysRevision is unchanged, so code that adds,
 * clears or replaces keys must bump it.
 */
#include "entity/CActionLiving.h"

#include "core/DataLine.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "engine/CInput.h"
#include "entity/CEntityLiving.h"
#include "entity/CLivingAction.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace {

constexpr float kEps = 0.000125f;
// A floor snap moves down at most this many times.
constexpr int kMaxSnapMoves = 6;
// The grip of a surface whose material is unknown.
constexpr double kUnknownGrip = 100.0;

// The LivingState every living starts with, in the order they are set.
struct StateDefault {
    const char* key;
    const char* text;  // a flag's text, or nullptr for a number
    float number;
};

// SetDefaultParams walks these rows: a row with text is stored as it stands, and a row with
// nullptr stores its number through SetStateFloat. A flag row's 0.0f is not read.
const StateDefault kStateDefaults[] = {
    {"IsGravityFall", "TRUE", 0.0f},
    {"ParamGravityFactor", nullptr, 1.0f},
    {"IsHeadBackEnable", "TRUE", 0.0f},
    {"IsKnockBackEnable", "TRUE", 0.0f},
    {"IsRiseUpEnable", "TRUE", 0.0f},
    {"IsBlowOffEnable", "TRUE", 0.0f},
    {"ParamBurnInterval", nullptr, 0.5f},
    {"ParamBurnCurePower", nullptr, 1.0f},
    {"ParamBurnDamage", nullptr, 0.1f},
    {"ParamThunderInterval", nullptr, 0.5f},
    {"ParamThunderCurePower", nullptr, 1.0f},
    {"ParamThunderDamage", nullptr, 0.1f},
    {"ParamFreezInterval", nullptr, 0.5f},
    {"ParamFreezCurePower", nullptr, 1.0f},
    {"ParamFreezDamage", nullptr, 0.1f},
};

D3DXVECTOR3 ToVector3(const CDoubleVector& v)
{
    return D3DXVECTOR3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

CDoubleVector Normalized(CDoubleVector v)
{
    v.Normalize();
    return v;
}

}  // namespace

CActionLiving::CActionLiving()
{
    SetDefaultParams();
}

CActionLiving::~CActionLiving()
{
    SetDefaultParams();
}

// ================= Replaced operations.

void CActionLiving::CopyFrom(const CAction& other)
{
    // Defaults come first, so a source that is not a CActionLiving leaves this runner with the
    // default state and no action definitions.
    SetDefaultParams();
    CAction::CopyFrom(other);
    m_pOwnerLiving = dynamic_cast<CEntityLiving*>(m_pOwner);
    const auto* living = dynamic_cast<const CActionLiving*>(&other);
    if (living == nullptr)
        return;
    m_define.CopyFrom(living->m_define);
    m_states = living->m_states;
    // The assignment above replaces the map's contents, so pointers kept in m_flagEntries must be
    // looked up again.
    ++m_nStateKeysRevision;
    m_strTouchedLabel = living->m_strTouchedLabel;
    m_strGroundLabel = living->m_strGroundLabel;
    m_strHitAnyKeyLabel = living->m_strHitAnyKeyLabel;
    const int count = static_cast<WORD>(living->m_define.GetActionCount());
    // The list is sized by the type's action count, not by the source's list. With 5 actions and 3
    // definitions, rows 3 and 4 stay blank.
    m_actionDefines.assign(count, TActionAnimationDefine());
    for (int i = 0; i < count && i < static_cast<int>(living->m_actionDefines.size()); ++i)
        m_actionDefines[i] = living->m_actionDefines[i];
}

BOOL CActionLiving::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
        SetDefaultParams();
    if (!CAction::Serialize(ar))
        return FALSE;
    // The base record has just been read, so the typed owner is derived again from m_pOwner before
    // it is handed to the type copy.
    if (ar.IsLoading())
        m_pOwnerLiving = dynamic_cast<CEntityLiving*>(m_pOwner);
    if (!m_define.Serialize(ar))
        return FALSE;
    m_define.SetOwner(m_pOwnerLiving);

    if (ar.IsStoring()) {
        // The write order here must match the read order below: state count, key and value pairs,
        // three labels, definition count, definitions.
        ar << static_cast<uint32_t>(m_states.size());
        for (const auto& [key, value] : m_states)
            ar << key << value;
        ar << m_strTouchedLabel << m_strGroundLabel << m_strHitAnyKeyLabel;
        const int count = m_define.GetActionCount();
        ar << static_cast<uint32_t>(count);
        for (int i = 0; i < count; ++i) {
            // An action without a definition is written as a blank one, so that the number of
            // records equals the count already written.
            TActionAnimationDefine blank;
            (i < static_cast<int>(m_actionDefines.size()) ? m_actionDefines[i] : blank).Serialize(ar);
        }
        return TRUE;
    }

    uint32_t count = 0;
    // A string takes at least its one length byte.
    if (!ar.ReadCount(count, 2))
        return FALSE;
    for (uint32_t i = 0; i < count; ++i) {
        CString key, value;
        ar >> key >> value;
        if (ar.IsFailed())
            return FALSE;
        // Loaded entries go over the defaults set at the start, so a default key absent from the
        // archive keeps its default, and a repeated key keeps its last value.
        m_states[key] = value;
        ++m_nStateKeysRevision;
    }
    ar >> m_strTouchedLabel >> m_strGroundLabel >> m_strHitAnyKeyLabel;
    if (!ar.ReadCount(count, 4))
        return FALSE;
    m_actionDefines.assign(count, TActionAnimationDefine());
    for (TActionAnimationDefine& define : m_actionDefines) {
        if (!define.Serialize(ar))
            return FALSE;
    }
    return !ar.IsFailed();
}

void CActionLiving::Reset()
{
    // This also empties m_actionDefines, so the rows assigned below start blank and a null action
    // leaves its row blank. Row i therefore still belongs to action i.
    SetDefaultParams();
    const int count = static_cast<WORD>(m_define.GetActionCount());
    m_actionDefines.assign(count, TActionAnimationDefine());
    for (int i = 0; i < count; ++i) {
        const CLivingAction* action = m_define.GetAction(i);
        if (action == nullptr)
            continue;
        m_actionDefines[i].Name = action->GetName();
        m_actionDefines[i].Category = action->GetCategory();
        m_actionDefines[i].Motion = action->GetMotion();
        m_actionDefines[i].NextAction = action->GetNextAction();
    }
    BuildActionTable(m_actionDefines.data(), count);
    m_define.SetOwner(m_pOwnerLiving);
    m_define.ResetAllControls();
    // SetAction returns at once when the name is unchanged. Emptying it first makes a Reset during
    // "ActionNone" enter that action afresh, with its clocks back at zero.
    m_strAction.Empty();
    SetAction("ActionNone");
}

void CActionLiving::OnDead()
{
    // The dead action's controls may hurt the living again; that death does not start
    // another frame inside this one.
    if (m_bInOnDead)
        return;
    m_bInOnDead = TRUE;
    SetAction("ActionDead");
    // A frame of zero seconds lets the dead action's controls act at once without advancing time
    // or moving the living by its inertia.
    FrameMove(0.0f);
    m_bInOnDead = FALSE;
}

void CActionLiving::FrameMove(float dt)
{
    CAction::FrameMove(dt);
    MoveStep(dt);

    // A death inside the controls (OnDead's frame) runs none of them again from within:
    // the control that killed its living is still running.
    const CString before = m_strAction;
    CLivingAction* action = FindCurrentAction();
    if (action != nullptr && !m_bInControls) {
        m_bInControls = TRUE;
        action->RunControls(dt);
        if (m_strAction != before)
            action->RunExitControls(dt);
        m_bInControls = FALSE;
    }

    if (m_strAction == "ActionDemo" && !m_strHitAnyKeyLabel.IsEmpty() && CInput::GetInstance()->IsAnyActionPressed()) {
        // The label is copied and the member cleared before the jump, so one key press uses it up
        // and a command reached later can set a new one.
        const CString label = m_strHitAnyKeyLabel;
        m_strHitAnyKeyLabel.Empty();
        JumpToLabel(label);
    }

    if (m_pOwnerLiving == nullptr)
        return;
    // These mirrors are written after the controls, so the controls run above still saw the
    // position stored by an earlier frame.
    const CDoubleVector p = m_pOwnerLiving->GetPosition();
    SetStateFloat("_fEntityPosX", static_cast<float>(p.x));
    SetStateFloat("_fEntityPosY", static_cast<float>(p.y));
    SetStateFloat("_fEntityPosZ", static_cast<float>(p.z));

    if (GetStateBool("_bTargeting")) {
        const CDoubleVector target(GetStateFloat("_fTargetPosX"), GetStateFloat("_fTargetPosY"),
                                   GetStateFloat("_fTargetPosZ"));
        const CDoubleVector toTarget = Normalized(target - p);
        CDoubleVector facing;
        GetMatrixDirection(&facing, m_pOwnerLiving->GetMatrix());
        facing.Normalize();
        // Rounding can carry the dot product past 1; a zero direction gives 0 (90 degrees).
        float dot = static_cast<float>(facing.x * toTarget.x + facing.y * toTarget.y + facing.z * toTarget.z);
        dot = dot > 1.0f ? 1.0f : (dot < -1.0f ? -1.0f : dot);
        // The factor turns radians into degrees: a dot product of 1 gives 0, 0.5 gives 60 and -1
        // gives 180.
        SetStateFloat("_fTargetingBlurAngle", std::acos(dot) * 57.2957763671875f);
    }
}

CLivingAction* CActionLiving::FindCurrentAction()
{
    const uint32_t revision = m_define.GetActionListRevision();
    // A failed search is cached like a successful one, so a name the type lacks is not searched
    // for every frame. A new name or a new list revision starts the search again.
    if (!m_bFoundAction || revision != m_nFoundActionRevision || m_strFoundAction != m_strAction) {
        m_nFoundAction = m_define.FindActionIndex(m_strAction);
        m_nFoundActionRevision = revision;
        m_strFoundAction = m_strAction;
        m_bFoundAction = true;
    }
    CLivingAction* action = m_define.GetAction(m_nFoundAction);
    // An action renamed in place is no longer the one of that name.
    if (action != nullptr && action->GetName() != m_strAction) {
        // The list revision did not show the rename, so the cache is dropped and the next call
        // searches again.
        m_bFoundAction = false;
        return m_define.FindAction(m_strAction);
    }
    return action;
}

void CActionLiving::SetAction(const char* name)
{
    // The copy comes first because the name passed in may point into a string that Stop or the
    // assignments below change.
    const CString wanted(name);
    if (wanted == m_strAction)
        return;
    CLivingAction* action = m_define.FindAction(wanted);
    if (action == nullptr)
        return;
    // Leaving the demo action ends its script and removes its attacks. This has to be tested
    // before m_strAction takes the new name.
    if (m_strAction == "ActionDemo")
        Stop();
    const int row = FindActionAnimation(wanted);
    if (row >= 0) {
        const TActionAnimation& animation = m_actionTable[row];
        m_strAction = wanted;
        // An empty category in the table means the category in use stays.
        if (!animation.Category.IsEmpty())
            m_strCategory = animation.Category;
        m_wMotionId = static_cast<WORD>(animation.dwMotionId);
        m_fAnimationClock = 0.0f;
        m_fActionClock = 0.0f;
    }
    AddProfileLog(action->GetName());
    action->ResetControls();
}

void CActionLiving::Stop()
{
    CAction::Stop();
    RemoveAllDemoAttacks();
}

// Verbs with a leading colon pass their label through GetStateString, so it may be a state key or
// a literal. If Mode holds "Run", ":Jump,Mode" jumps to Run; if Mode was never set, it jumps to
// Mode. The "Is...Jump" verbs store the label unresolved. A line with too few fields for its verb
// falls through to the base commands.
BOOL CActionLiving::ExecuteCommand(const char* line)
{
    CStringArray fields;
    const int count = SplitFields(CString(line), fields, ",", TRUE);
    const CString verb = count > 0 ? fields[0] : CString();
    if (count >= 2) {
        if (verb == ":Jump") {
            JumpToLabel(GetStateString(fields[1]));
            return 1;
        }
        if (verb == ":JumpIfTouched") {
            if (m_pOwnerLiving && m_pOwnerLiving->IsTouched())
                JumpToLabel(GetStateString(fields[1]));
            return 1;
        }
        if (verb == ":JumpIfGround") {
            if (m_pOwnerLiving && m_pOwnerLiving->IsGround())
                JumpToLabel(GetStateString(fields[1]));
            return 1;
        }
        if (verb == ":JumpIfHitAnyKey") {
            if (CInput::GetInstance()->IsAnyActionPressed())
                JumpToLabel(GetStateString(fields[1]));
            return 1;
        }
        if (verb == "IsTouchedJump") {
            m_strTouchedLabel = fields[1];
            return 1;
        }
        if (verb == "IsGroundJump") {
            m_strGroundLabel = fields[1];
            return 1;
        }
        if (verb == "IsHitAnyKeyJump") {
            m_strHitAnyKeyLabel = fields[1];
            return 1;
        }
        if (verb == "ChangeAction") {
            const CString name = fields[1];
            // SetAction stops the script only when leaving "ActionDemo", so it is stopped here for
            // other actions too. It stays stopped even if the type has no action of the new name.
            Stop();
            SetAction(name);
            return 0;
        }
    }
    // Field 1 is the label, fields 2 and 3 are the texts compared and field 4 is the operator;
    // each may be a state key or a literal.
    if (count >= 5 && verb == ":JumpIfString") {
        if (m_pOwner != nullptr &&
            CompareTextByOperator(GetStateString(fields[2]), GetStateString(fields[3]), GetStateString(fields[4])))
            JumpToLabel(GetStateString(fields[1]));
        return 1;
    }
    return CAction::ExecuteCommand(line);
}

void CActionLiving::OnDamage(float /*amount*/)
{
    if (m_pOwnerLiving == nullptr || m_pOwnerLiving->GetHp() - kEps < 0.0f)
        return;
    // Other actions are not interrupted by damage. A second hit during "ActionDamage" changes
    // nothing, because SetAction returns early on the same name and the animation runs on.
    if (m_strAction == "ActionIdle" || m_strAction == "ActionDamage")
        SetAction("ActionDamage");
}

// ================= The physics step.

void CActionLiving::MoveStep(float dt)
{
    CEntityLiving* owner = m_pOwnerLiving;
    if (owner == nullptr)
        return;
    CDoubleVector inertia = owner->GetInertia();
    // The squared length is compared, so a speed below about 0.011 counts as standing still. The
    // floor snap is skipped then as well.
    if (std::fabs(DoubleVectorLengthSq(inertia)) < kEps)
        return;

    const CDoubleVector start = owner->GetFixedPosition();
    CDoubleVector step = inertia * static_cast<double>(dt);
    const D3DXVECTOR3 fi = ToVector3(inertia);
    // MoveWithCollision takes distances scaled by 4096, the scale GetFixedPosition is compared in
    // below. An inertia of 2 over 0.5 seconds is a step of 1 and a move of 4096.
    const CDoubleVector move(fi.x * 4096.0f * dt, fi.y * 4096.0f * dt, fi.z * 4096.0f * dt);
    CString material;
    const BYTE hit = owner->MoveWithCollision(move, &step, &material);
    if (hit) {
        const double speed = DoubleVectorLength(inertia);
        const CDoubleVector oldDirection = Normalized(inertia);
        const CDoubleVector slide = Normalized(step);
        // Both vectors in the sum have the old speed as length, so the result points halfway
        // between the old direction and the slide, again at the old speed.
        CDoubleVector d = Normalized(slide * speed + inertia) * speed;
        float a = std::fabs(GetAngleBetween(ToVector3(oldDirection), ToVector3(slide)));
        // The angle is folded into 0 to 90 degrees, so 120 counts as 60. The speed lost grows with
        // angle and grip: 45 degrees at grip 100 leaves half the speed, and at grip 50 three
        // quarters.
        if (a > 90.0f)
            a = 180.0f - a;
        double grip = kUnknownGrip;
        if (const CFieldMaterial* found = CFieldMaterialManager::GetInstance()->FindMaterial(material))
            grip = found->GetGripFactor();
        // A grip above 100 turns the factor negative and reverses the inertia on oblique
        // hits; materials are data, so this is kept.
        inertia = d * (1.0 - a * (1.0 / 90.0) * grip * 0.01);
        owner->SetInertia(inertia);
    }

    const double moved = DoubleVectorLength(start - owner->GetFixedPosition());
    // A living that could not move loses its inertia instead of pushing on against the obstacle.
    // The test on dt keeps a zero-length frame, such as the one OnDead runs, from being taken for
    // a blocked one.
    if (std::fabs(dt) >= kEps && moved < kEps)
        owner->SetInertia(CDoubleVector());

    // Floor snap: down a step the living walked off, in moves of 0.75 of its width.
    const double depth = 0.75 * owner->GetBoxSize().x;
    const CDoubleVector down(0.0, -depth * 4096.0, 0.0);
    const double y0 = owner->GetFixedPosition().y;
    CDoubleVector slide;
    if (m_bSnapping || !owner->TestSlip(&slide))
        return;
    for (int moves = 1;; ++moves) {
        m_bSnapping = TRUE;
        owner->MoveWithCollision(down, nullptr, nullptr);
        m_bSnapping = FALSE;
        if (moves >= kMaxSnapMoves)
            break;
        // Reaching the full depth means no floor stopped the move, so the living is really falling
        // and the snap ends. With a width of 1 the depth is 3072 scaled units, so a start at 10000
        // ends the loop at 6928.
        if (owner->GetFixedPosition().y - (y0 - depth * 4096.0) < kEps)
            break;
        if (!owner->TestSlip(&slide))
            break;
    }
}

// ================= LivingState.

void CActionLiving::SetStateString(const char* key, const char* value)
{
    const char* text = key != nullptr ? key : "";
    const auto found = m_states.find(text);
    if (found != m_states.end()) {
        // Changing the value in place keeps the map node, so cached pointers still see the current
        // text and the revision stays.
        found->second = value;
        return;
    }
    m_states.emplace(CString(text), CString(value));
    // A flag cached as not set holds a null pointer, and only a new revision makes GetStateFlag
    // find the key just added.
    ++m_nStateKeysRevision;
}

void CActionLiving::SetStateFloat(const char* key, float value)
{
    SetStateString(key, FormatFloat(value));
}

void CActionLiving::SetStateBool(const char* key, BOOL value)
{
    SetStateString(key, FormatBool(value));
}

const CString* CActionLiving::FindState(const char* key) const
{
    const auto found = m_states.find(key != nullptr ? key : "");
    return found != m_states.end() ? &found->second : nullptr;
}

CString CActionLiving::GetStateString(const char* key) const
{
    const CString* value = FindState(key);
    // Falling back to the key lets callers pass a literal wherever a state key is accepted.
    return value != nullptr ? *value : CString(key);
}

float CActionLiving::GetStateFloat(const char* key) const
{
    CString text = GetStateString(key);
    // A key that is set but empty is parsed by its own name, as an unset one is.
    // GetStateFloat("1.5") gives 1.5 when no such key exists.
    if (text.IsEmpty())
        text = key;
    return ParseFloat(text);
}

BOOL CActionLiving::GetStateBool(const char* key) const
{
    const CString* value = FindState(key);
    // Unlike GetStateFloat, a value that is set but empty is tested as it is, without falling back
    // to the key.
    return IsTrueText(value != nullptr ? value->View() : std::string_view(key != nullptr ? key : ""));
}

BOOL CActionLiving::GetStateFlag(StateFlag flag) const
{
    // The order must follow the StateFlag enum; the assertion below checks only the number of
    // keys, not their order.
    static const char* const kFlagKeys[] = {"_bGhost", "_bInvisible", "_bImmotal", "IsGhostFlight"};
    static_assert(std::size(kFlagKeys) == static_cast<size_t>(StateFlag::Count));
    const int index = static_cast<int>(flag);
    if (index < 0 || index >= static_cast<int>(StateFlag::Count))
        return FALSE;
    FlagEntry& entry = m_flagEntries[index];
    if (!entry.resolved || entry.revision != m_nStateKeysRevision) {
        // A null result is kept too, so a flag that was never set costs no search until the keys
        // change.
        entry.value = FindState(kFlagKeys[index]);
        entry.revision = m_nStateKeysRevision;
        entry.resolved = true;
    }
    return IsTrueText(entry.value != nullptr ? entry.value->View() : std::string_view(kFlagKeys[index]));
}

// For an owner named Goblin, "Door()" becomes "Door(Goblin)" and "()" becomes "Goblin". Without an
// owner the name is empty, so "Door()" stays as it is.
CString CActionLiving::ExpandOwnerName(const char* text) const
{
    const CString name = m_pOwnerLiving ? m_pOwnerLiving->GetName() : CString();
    CString expanded(text);
    if (expanded == "()")
        return name;
    expanded.Replace("()", CString("(") + name + ")");
    return expanded;
}

CString CActionLiving::GetOwnerStateString(const char* key) const
{
    return GetStateString(ExpandOwnerName(key));
}

void CActionLiving::SetDefaultParams()
{
    m_actionDefines.clear();
    m_states.clear();
    // Clearing the map frees the entries that m_flagEntries points to, so the revision must change
    // with it. The labels, the type copy and the current action are not touched here.
    ++m_nStateKeysRevision;
    for (const StateDefault& d : kStateDefaults) {
        if (d.text)
            SetStateString(d.key, d.text);
        else
            SetStateFloat(d.key, d.number);
    }
    m_profileLog.clear();
}

void CActionLiving::SetOwner(CEntityLiving* owner)
{
    m_pOwnerLiving = owner;
    // The base runner and the type copy hold their own owner pointers, so all three are set
    // together to stay in step.
    m_pOwner = owner;
    m_define.SetOwner(owner);
}
