/*
 * Runs a living entity: its action state and damage, its bone pose with attached parts and carried
 * livings, its probes of the stage around it, and the camera that follows the player. FrameMove
 * advances the action, then the carried livings, and lets an uncarried living pose the whole group
 * through UpdateModel. UpdateModel puts the newest pose at the front of m_trail, where Render,
 * BuildShadow and GetCurrentParts read it. m_vecPosition is held in collision units while box
 * sizes and camera points are in world units, hence the kFixed factors in the probes. The target
 * is a counted reference, taken by FindTarget, CopyFrom or a load and given back by ClearTarget.
 */
#include "entity/CEntityLiving.h"

#include "core/ArchiveField.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "core/CRecordNesting.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "core/CIdentify.h"
#include "entity/CEntityManager.h"
#include "core/CFloatRect.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "platform/mfc/CArchive.h"
#include "render/CBoneManager.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"
#include "render/InitPartsAttachment.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjParts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kEps = kNearlyEqualEpsilon;
// Collision units per world unit.
constexpr double kFixed = 4096.0;
// Degrees to radians as turns have always been made: in single precision.
// The smallest record of a sub-part in an archive (its living's record is far larger).
constexpr uint32_t kMinSubPartsBytes = 64;
// The smallest custom part record: two ids, an empty name, the flag, the matrix, a tag.
constexpr uint32_t kMinCustomPartsBytes = 4 + 4 + 1 + 4 + 64 + 1;
// Levels of living records being read or written on this thread.
thread_local int g_recordDepth = 0;

// One routine serves both directions, so the order of these calls is the archive layout. The sum
// in kMinCustomPartsBytes mirrors it (4 + 4 + 1 + 4 + 64 + 1 = 78 bytes with empty strings) and
// has to change together with any field here.
void SerializeCustomParts(CArchive& ar, TCustomParts& record)
{
    SerializeValue(ar, record.dwBoneId);
    SerializeValue(ar, record.dwPartsId);
    SerializeValue(ar, record.strTextureName);
    SerializeValue(ar, record.dwAdditive);
    SerializeMatrix(ar, record.matrix);
    SerializeValue(ar, record.strTag);
}

// A counted array of custom part records; loading appends to what the caller emptied.
BOOL SerializeCustomPartsArray(CArchive& ar, std::vector<TCustomParts>& records)
{
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(records.size());
        for (TCustomParts& record : records)
            SerializeCustomParts(ar, record);
        return TRUE;
    }
    uint32_t count = 0;
    // The smallest record size goes in with the count, so the count can be judged against the
    // bytes that such records would need. A refusal leaves the caller's array untouched.
    if (!ar.ReadCount(count, kMinCustomPartsBytes))
        return FALSE;
    // Reading stops at the first failure, but the record being read at that moment is still
    // appended. On FALSE the array may therefore end in a half-filled record and the caller has to
    // give up the whole load, as Serialize does.
    for (uint32_t i = 0; i < count && !ar.IsFailed(); ++i) {
        TCustomParts record;
        SerializeCustomParts(ar, record);
        records.push_back(record);
    }
    return ar.IsFailed() ? FALSE : TRUE;
}

// SlipFallDegree of a field material; 90 for none.
double SlipFallDegree(const char* material)
{
    // A null name, an empty name and a material the manager does not know all fall through to 90
    // degrees. The probes compare this with the floor's tilt from upright, so such a floor counts
    // as slippery only once it is as steep as a wall.
    if (material != nullptr && *material != '\0') {
        if (const CFieldMaterial* found = CFieldMaterialManager::GetInstance()->FindMaterial(material))
            return found->GetSlipFallDegree();
    }
    return 90.0;
}

D3DXVECTOR3 Floats(const CDoubleVector& v)
{
    return D3DXVECTOR3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

CString Quoted(const CString& text)
{
    CString quoted;
    quoted.Format("\"%s\"", text.GetString());
    return quoted;
}

}  // namespace

// ================= Fields, frame, damage, drawing, records.

CEntityLiving::CEntityLiving()
{
    m_strTextureName = "";
    m_action.SetOwner(this);
    m_pAction = &m_action;
    // Set before any load: a loading manager keeps its owner rather than finding one by
    // name (two livings may share a name).
    m_demoEffects.SetOwner(this);
}

CEntityLiving::~CEntityLiving()
{
    Clear();
    m_pAction = nullptr;
}

// Drops what ties this living to others and its drawn poses: the target reference, the trail and
// the carried livings. Custom, hidden and shadow parts stay; ResetCustomParts or a load empties
// those.
void CEntityLiving::Clear()
{
    ClearTarget();
    m_trail.clear();
    RemoveAllSubParts();
}

// Gives back the one reference this living holds and forgets the pointer, so a second call does
// nothing. Every path that replaces m_pTarget has to come through here first, or the old target
// would stay counted.
void CEntityLiving::ClearTarget()
{
    if (m_pTarget != nullptr)
        m_pTarget->Release();
    m_pTarget = nullptr;
}

// The old target is released before the search, so a search that finds nothing leaves the living
// without a target. The manager takes squared distances: a range of 5 is passed as 25.
void CEntityLiving::FindTarget(float range)
{
    ClearTarget();
    m_pTarget = CEntityManager::GetInstance()->FindNearestEntity(GetCenter(), m_dwTargetMask, 0.0f, range * range);
    if (m_pTarget != nullptr)
        m_pTarget->AddRef();
}

// Null until the first UpdateModel. The pointer refers to an element of m_trail, which UpdateModel
// changes at its front, so fetch it again after posing instead of keeping it.
TPartsNodeList* CEntityLiving::GetCurrentParts()
{
    return m_trail.empty() ? nullptr : &m_trail.front();
}

const TPartsNodeList* CEntityLiving::GetCurrentParts() const
{
    return m_trail.empty() ? nullptr : &m_trail.front();
}

void CEntityLiving::Turn(float a, float b)
{
    D3DXMATRIX rotation;
    D3DXMatrixRotationY(&rotation, a * b * kLivingDegreeToRadian);
    m_matWorld = m_matWorld * rotation;
}

CString CEntityLiving::GetActionCategory() const
{
    return m_action.GetCategory();
}

void CEntityLiving::CallAreaHitFunctions(float /*dt*/)
{
    std::vector<CObjParts*> objects;
    FindAreaObjects(objects);
    for (CObjParts* object : objects) {
        // An object already running its area function is left to finish it.
        if (std::strncmp(object->GetCurrentFunctionName().GetString(), "[AreaHitFunction]", 17) != 0)
            object->CallFunction("[AreaHitFunction]", m_strName);
    }
}

// Unlike the area call, this one does not look at what the object is running: the switched
// function is called on each object found, even if one is already in progress.
void CEntityLiving::CallSwitchedFunctions()
{
    std::vector<CObjParts*> objects;
    FindAreaObjects(objects);
    for (CObjParts* object : objects)
        object->CallFunction("[SwitchedFunction]", m_strName);
}

// Fades the living out as the camera's eye closes in on its centre: invisible up to half a unit,
// opaque from one unit on. At 0.75 units the result is 2 * (0.75 - 0.5) = 0.5. BuildShadow also
// uses it to drop the shadow of a living that is partly faded.
float CEntityLiving::DistanceAlpha() const
{
    if (!m_bDistanceTransparent)
        return 1.0f;
    const double d = DoubleVectorLength(CCamera::GetInstance()->GetEye() - GetCenter());
    double alpha = 2.0 * (d - 0.5);
    if (alpha < 0.0)
        alpha = 0.0;
    if (alpha > 1.0)
        alpha = 1.0;
    return static_cast<float>(alpha);
}

// The base class reads the same tokens first; this pass then picks out its own group and steps
// over the rest one by one. A tag that is the last token has no value and is ignored, and if the
// group occurs twice the later one wins.
void CEntityLiving::LoadText(WORD index, const CStringArray& tokens)
{
    CEntity::LoadText(index, tokens);
    const int count = tokens.GetSize();
    int i = index;
    while (i < count) {
        if (tokens[i] == "[LivingType]" && i + 1 < count) {
            m_bHasLivingType = TRUE;
            m_strLivingType = tokens[i + 1];
            i += 2;
        } else {
            ++i;
        }
    }
}

// Appends to m_strTextParameters, so the base class has to write its part first. The group is left
// out when no living type was given, which keeps m_bHasLivingType the same after a save and a
// load.
void CEntityLiving::SaveText()
{
    CEntity::SaveText();
    if (m_bHasLivingType) {
        CString group;
        group.Format("[LivingType], %s, ", Quoted(m_strLivingType).GetString());
        m_strTextParameters += group;
    }
}

// The type definition is copied in before m_action.Reset, so the action starts from the new
// definition. If the type name is not found, the former definition, root model and parts id stay.
// A texture that is already set is kept; the type's default only fills an empty one.
void CEntityLiving::Reset()
{
    m_action.SetOwner(this);
    CEntity::Reset();
    ClearTarget();
    if (const CLivingDefine* type = CLivingManager::GetInstance()->FindByName(m_strLivingType)) {
        m_action.GetLivingDefine().CopyFrom(*type);
        m_strRootModel = type->GetRootModel();
        m_wRootPartsId = CPartsManager::GetInstance()->GetPartsId(m_strRootModel);
    }
    if (m_strTextureName.IsEmpty())
        m_strTextureName = m_action.GetLivingDefine().GetDefaultTexture();
    m_action.Reset();
    m_pAction = &m_action;
    m_bKilled = FALSE;
}

// With dt at zero the clock and the action stand still, but the living is still posed, so it stays
// visible in a halted game. Carried livings advance here without posing themselves; the carrier's
// UpdateModel does that after placing them on their bones.
void CEntityLiving::FrameMove(float dt)
{
    if (dt > 0.0f) {
        m_fClock += dt;
        UpdateAction(dt);
    }
    if (!m_bAttached && !IsInvisible() && !IsGhost())
        CallAreaHitFunctions(dt);
    if (!m_bAttached && m_bPlayer) {
        if (CCamera::GetInstance()->GetTargetName() == m_strName &&
            CCheat::GetInstance()->IsEnabled(CheatId::COCKPITVIEW))
            CockpitInput(dt);
        const CDoubleVector direction = GetDirection();
        CString line;
        line.Format("x%f, y%f, z%f", direction.x, direction.y, direction.z);
        SetDebugTextLine(9, line);
    }
    for (TSubParts& sub : m_subParts)
        sub.pLiving->FrameMove(dt);
    // A carried living is posed by its carrier, once, after it has been placed on its bone.
    if (!m_bAttached)
        UpdateModel(dt);
    // These states are written after the action has run, so the action's next update finds the
    // values of the frame just finished. "_hp" is a percentage: 50 of 200 hit points gives 25.
    m_action.SetStateFloat("_hp", static_cast<float>(SafeDivide(m_fHp * 100.0, m_fMaxHp)));
    m_action.SetStateString("_name", m_strName);
    const CDoubleVector p = GetPosition();
    m_action.SetStateFloat("_posx", static_cast<float>(p.x));
    m_action.SetStateFloat("_posy", static_cast<float>(p.y));
    m_action.SetStateFloat("_posz", static_cast<float>(p.z));
}

void CEntityLiving::UpdateAction(float dt)
{
    m_action.FrameMove(dt);
    m_demoEffects.Update(dt);
}

void CEntityLiving::Kill()
{
    // A living dies once: a dead living's own damage control would otherwise kill it
    // again from inside its dying frame, without end.
    if (m_bKilled) {
        m_fHp = 0.0f;
        return;
    }
    // The flag goes up before OnDead runs, because the action may deal damage or call Kill again
    // from there; that inner call then finds the flag and returns at once.
    m_bKilled = TRUE;
    m_fHp = 0.0f;
    m_action.OnDead();
    ClearTarget();
}

void CEntityLiving::Deactivate()
{
    m_bActive = FALSE;
    ClearTarget();
}

// Takes hit points away unless a cheat, inactivity, ghost state or immortality shields the living.
// With 30 hit points and a damage factor of 0.5, an amount of 80 becomes 40 damage, leaves 0 and
// leads to Kill. A living that is already dead still reports the damage to its action, but Kill
// does not announce the death a second time.
void CEntityLiving::TakeDamage(float amount)
{
    const float damage = amount * m_fDamageFactor;
    const CCheat* cheat = CCheat::GetInstance();
    if ((m_bPlayer && cheat->IsEnabled(CheatId::IMMOTAL)) || cheat->IsEnabled(CheatId::INACTIVELIVING) ||
        !m_bActive || IsGhost() || IsImmortal())
        return;
    // Hit points given back after a death make the living mortal again.
    if (!(m_fHp < kEps))
        m_bKilled = FALSE;
    // The value before the hit and the timer are kept for the damage display. The cheat value is
    // in hundredths of a second: 150 shows it for 1.5 seconds.
    m_fHpBeforeHit = m_fHp;
    m_fDamageDisplayTimer = static_cast<float>(cheat->GetValue(CheatId::DAMAGEDISPLAYTIMESPAN) * 0.01);
    m_fHp -= damage;
    // Written as a negated comparison so that a value that is not a number also ends up as zero.
    if (!(m_fHp > 0.0f))
        m_fHp = 0.0f;
    // The action hears of the damage before the death, so its reaction to the hit comes ahead of
    // OnDead.
    m_action.OnDamage(damage);
    if (m_fHp < kEps)
        Kill();
}

// Sorts an attack by its kind once the living is known to be in reach. "Damage" costs hit points
// and leaves strDamageType alone, "Blow" pushes and records itself, and other kinds, with null
// taken as an empty name, are only recorded for the action to read.
void CEntityLiving::ApplyAttack(const char* kind, float power, const CDoubleVector& centre, double radius)
{
    if (!IsInAttackReach(centre, radius))
        return;
    const char* type = kind != nullptr ? kind : "";
    if (std::strcmp(type, "Damage") == 0) {
        TakeDamage(power);
        return;
    }
    if (std::strcmp(type, "Blow") == 0) {
        // The power is added to the height before normalising, so a stronger blow also lifts more.
        // From an offset of (3, 0, 0) a power of 4 gives (3, 4, 0), the unit vector (0.6, 0.8, 0)
        // and a push of (2.4, 3.2, 0), which AddInertia may still shorten.
        CDoubleVector push = GetCenter() - centre;
        push.y += power;
        push.Normalize();
        AddInertia(push * static_cast<double>(power));
        SetState("strDamageType", "Blow");
        return;
    }
    SetState("strDamageType", type);
}

CString CEntityLiving::GetStateString(const char* key) const
{
    return m_action.GetStateString(key);
}

float CEntityLiving::GetStateFloat(const char* key) const
{
    return m_action.GetStateFloat(key);
}

BOOL CEntityLiving::GetStateBool(const char* key) const
{
    return m_action.GetStateBool(key);
}

void CEntityLiving::SetState(const char* key, const char* value)
{
    m_action.SetStateString(key, value);
}

BOOL CEntityLiving::IsGhost() const
{
    return m_action.GetStateFlag(CActionLiving::StateFlag::Ghost);
}

// The flag lives in two places: IsGhost in this class reads the action's state, while the base
// class is told through its own setter. Write both, or the two would disagree; SetInvisible and
// SetImmortal follow the same pattern.
void CEntityLiving::SetGhost(BOOL ghost)
{
    m_action.SetStateBool("_bGhost", ghost);
    CEntity::SetGhost(ghost);
}

BOOL CEntityLiving::IsInvisible() const
{
    return m_action.GetStateFlag(CActionLiving::StateFlag::Invisible);
}

void CEntityLiving::SetInvisible(BOOL invisible)
{
    m_action.SetStateBool("_bInvisible", invisible);
    CEntity::SetInvisible(invisible);
}

BOOL CEntityLiving::IsImmortal() const
{
    return m_action.GetStateFlag(CActionLiving::StateFlag::Immortal);
}

void CEntityLiving::SetImmortal(BOOL immortal)
{
    m_action.SetStateBool("_bImmotal", immortal);
    CEntity::SetImmortal(immortal);
}

BOOL CEntityLiving::IsDemo() const
{
    return m_action.IsDemo();
}

// The carrier's visibility is handed down before the recursion, since a carried living tests its
// own m_bVisibleThisFrame in Render. This has to run before Render, or the carried livings would
// be drawn by an outdated flag.
void CEntityLiving::UpdateEffects()
{
    m_action.EmitDemoEffects();
    for (TSubParts& sub : m_subParts) {
        sub.pLiving->m_bVisibleThisFrame = m_bVisibleThisFrame;
        sub.pLiving->UpdateEffects();
    }
}

void CEntityLiving::StartFade(float target, float duration)
{
    CEntity::StartFade(target, duration);
    for (TSubParts& sub : m_subParts)
        sub.pLiving->StartFade(target, duration);
}

void CEntityLiving::SetTint(float r, float g, float b, float a)
{
    m_bTinted = TRUE;
    m_tintColour = D3DXCOLOR(r, g, b, a);
    for (TSubParts& sub : m_subParts)
        sub.pLiving->SetTint(r, g, b, a);
}

// Clears only the flag. The colour stays and UpdateModel lowers it step by step, so the tint fades
// away instead of vanishing.
void CEntityLiving::ResetTint()
{
    m_bTinted = FALSE;
    for (TSubParts& sub : m_subParts)
        sub.pLiving->ResetTint();
}

void CEntityLiving::Render()
{
    if (m_bVisibleThisFrame) {
        // A carried living takes no distance fade of its own: the carrier passes its own fade down
        // through SetAlpha below, and applying it twice would make the carried one fainter than
        // its carrier.
        const float a = m_bAttached ? 1.0f : DistanceAlpha();
        const int n = static_cast<int>(m_trail.size());
        if (n >= 1) {
            // The afterimage level decides how many stored poses are drawn, at least the newest
            // and at most the whole trail. With 8 poses and a level of 0.5, four are drawn, at
            // opacities of 1, 0.75, 0.5 and 0.25 times the living's alpha; at level 0 just the
            // current pose is drawn, in full.
            double k = n * static_cast<double>(m_fIllusionLevel);
            if (k < 1.0)
                k = 1.0;
            int whole = static_cast<int>(k);
            if (whole > n)
                whole = n;
            for (int i = 0; i < whole; ++i) {
                const float opacity = (1.0f - static_cast<float>(i) / static_cast<float>(whole)) * m_fAlpha * a;
                RenderParts(m_trail[i], opacity, &m_roomLight, m_tintColour);
            }
        }
        for (TSubParts& sub : m_subParts) {
            sub.pLiving->SetAlpha(a * m_fAlpha);
            sub.pLiving->Render();
        }
        CCompositeField::GetInstance()->CountDrawnEntity();
    }
    if (CCheat::GetInstance()->IsEnabled(CheatId::CAMERAVISIBLEPATH))
        m_cameraPath.Render(1.0f, 0.0f, 0.0f, 1.0f);
}

// The old shadow is freed before the tests, so each early return leaves the living without one. A
// shadow needs shadows enabled, no tint, light in the room and a living that is not fading with
// distance. It is built from the pieces in m_shadowParts placed on the newest pose, not from the
// visible body; before the first pose the list is simply empty.
void CEntityLiving::BuildShadow()
{
    FreeShadow();
    const BOOL lit = m_roomLight.nStageLighting != 0 || m_roomLight.nMode != 0;
    if (!IsShadowEnabled() || m_bTinted || !lit || DistanceAlpha() <= 1.0 - kEps)
        return;
    // The simple shadow is asked for with half the box width and the box height; it draws
    // nothing of its own.
    if (IsSimpleShadow())
        return;
    TPartsNodeList parts;
    if (const TPartsNodeList* current = GetCurrentParts())
        BuildShadowParts(parts, *current, m_shadowParts);
    BuildShadowFromParts(parts);
}

void CEntityLiving::DrawIndicator(int index)
{
    const D3DSURFACE_DESC* backBuffer = CGeneral::GetInstance()->GetBackBufferDesc();
    if (backBuffer == nullptr)
        return;
    const float s = static_cast<float>(CCheat::GetInstance()->GetValue(CheatId::VISIBLEINDICATOR) * 0.01);
    // Converts the height share into a width share so that the face stays square on the screen. On
    // a 640 by 480 buffer a height of 0.1 becomes a width of 0.1 * 480 / 640 = 0.075. Index 2 then
    // occupies the band from 0.2 to 0.3 down the left edge.
    const float w = static_cast<float>(SafeDivide(s * static_cast<double>(backBuffer->Height), backBuffer->Width));
    DWORD colour = 0xFFFFFF;
    if (m_bTinted)
        colour = (ClampChannelByte(m_tintColour.r * 255.0f) << 16) |
                 (ClampChannelByte(m_tintColour.g * 255.0f) << 8) | ClampChannelByte(m_tintColour.b * 255.0f);
    CTextureManager* textures = CTextureManager::GetInstance();
    textures->SetTexture(m_strFaceImage);
    textures->DrawScreenRectRelative(CFloatRect(0.0f, w, index * s, (index + 1) * s), CFloatRect(0.0f, 1.0f, 0.0f, 1.0f),
                                     0.5f, colour);
    // The third argument grows with the maximum, not the current, hit points: 200 gives 0.1 and
    // 1000 gives 0.5.
    DrawHpGauge(w, (index + 1) * s, m_fMaxHp * 0.0005f, s * 0.5f, 0.5f, TRUE);
}

CString CEntityLiving::GetDebugText() const
{
    const CDoubleVector p = GetPosition();
    const CDoubleVector facing = TransformByWorldMatrix(CDoubleVector(0.0, 0.0, -1.0));
    CString text;
    text.Format("position : %07.3f/ %07.3f/ %07.3f   [%s]\n posture : %07.3f/ %07.3f/ %07.3f   WallSlip=%s\n"
                " inertia : %07.3f/ %07.3f/ %07.3f\n",
                p.x, p.y, p.z, m_strName.GetString(), facing.x, facing.y, facing.z,
                m_dwSlipFallReflection ? "TRUE" : "FALSE", m_vecInertia.x, m_vecInertia.y, m_vecInertia.z);
    for (const CString& line : m_action.GetProfileLog()) {
        text += line;
        text += "\n";
    }
    return text;
}

// Makes this living a separate duplicate. Clear has to come first, because it releases the old
// target before the pointer is overwritten. A source that is not a living contributes its base
// part and nothing more. The trail is not copied, so the duplicate has no pose until its next
// UpdateModel, and its camera path starts empty.
void CEntityLiving::CopyFrom(const CEntity& other)
{
    // Copying onto itself would let Clear wipe the very data that is about to be read.
    if (&other == this)
        return;
    Clear();
    CEntity::CopyFrom(other);
    m_pAction = &m_action;
    const CEntityLiving* living = dynamic_cast<const CEntityLiving*>(&other);
    if (living == nullptr)
        return;
    m_bPlayer = living->m_bPlayer;
    m_bHasLivingType = living->m_bHasLivingType;
    m_strLivingType = living->m_strLivingType;
    m_strRootModel = living->m_strRootModel;
    m_wRootPartsId = living->m_wRootPartsId;
    m_action.CopyFrom(living->m_action);
    // The action has to act on this living and not on the one it was copied from, so its owner is
    // set again after the copy.
    m_action.SetOwner(this);
    m_dwTargetMask = living->m_dwTargetMask;
    // The copy holds the target too, so it counts as a holder.
    m_pTarget = living->m_pTarget;
    if (m_pTarget != nullptr)
        m_pTarget->AddRef();
    m_vecSpareA = living->m_vecSpareA;
    m_dwSpareA = living->m_dwSpareA;
    m_bIllusion = living->m_bIllusion;
    m_fIllusionLevel = living->m_fIllusionLevel;
    for (int i = 0; i < 3; ++i)
        m_fSpare[i] = living->m_fSpare[i];
    m_bDistanceTransparent = living->m_bDistanceTransparent;
    m_cameraPath.Reset();
    m_vecPreviousCenter = living->m_vecPreviousCenter;
    m_dwSpareB = living->m_dwSpareB;
    m_dPathStep = living->m_dPathStep;
    m_vecSpareB = living->m_vecSpareB;
    m_fFollowDistance = living->m_fFollowDistance;
    m_fFollowEyeHeight = living->m_fFollowEyeHeight;
    m_fCockpitAngleX = living->m_fCockpitAngleX;
    m_fCockpitAngleY = living->m_fCockpitAngleY;
    m_strCockpitParts = living->m_strCockpitParts;
    m_vecCockpitOffset = living->m_vecCockpitOffset;
    m_customParts = living->m_customParts;
    m_hiddenParts = living->m_hiddenParts;
    m_shadowParts = living->m_shadowParts;
    m_customTextures = living->m_customTextures;
    // Each carried living is rebuilt as an object of its own, since a TSubParts owns its living
    // and the two carriers must not share one. The recursion also brings along what the carried
    // livings carry themselves.
    for (const TSubParts& other : living->m_subParts) {
        TSubParts sub;
        sub.pLiving = std::make_unique<CEntityLiving>();
        sub.pLiving->CopyFrom(*other.pLiving);
        sub.identify = other.identify;
        sub.offset = other.offset;
        m_subParts.push_back(std::move(sub));
    }
    m_bFixPosture = living->m_bFixPosture;
    m_bFixYPosture = living->m_bFixYPosture;
    m_vecFloorNormal = living->m_vecFloorNormal;
    m_strFloorMaterial = living->m_strFloorMaterial;
    m_bTinted = living->m_bTinted;
    m_tintColour = living->m_tintColour;
    m_demoEffects.CopyFrom(this, living->m_demoEffects);
    m_fCameraTimer = living->m_fCameraTimer;
    m_bKilled = living->m_bKilled;
}

// Reads or writes the whole record in one fixed order, which is the archive layout; a field that
// is added or moved here changes it for both directions. On FALSE a loading living is only partly
// filled and should not be used. The arrays are emptied before loading because the loops below
// append.
BOOL CEntityLiving::Serialize(CArchive& ar)
{
    const BOOL loading = ar.IsLoading();
    // Carried livings are whole records of their own, read by recursion.
    const CRecordNesting level(g_recordDepth);
    // The depth limit is applied to loading alone: there the nesting comes from the data, and a
    // record that nests too deeply would otherwise recurse without bound. Storing follows livings
    // that already exist in memory.
    if (loading && !level.IsAllowed())
        return FALSE;
    if (loading) {
        Clear();
        // Loading refills these; what a living held before must not stay in front.
        m_customParts.clear();
        m_hiddenParts.clear();
        m_shadowParts.clear();
        m_customTextures.clear();
    }
    if (!CEntity::Serialize(ar))
        return FALSE;
    SerializeFlag(ar, m_bPlayer);
    SerializeFlag(ar, m_bHasLivingType);
    SerializeValue(ar, m_strLivingType);
    SerializeValue(ar, m_strRootModel);
    SerializeValue(ar, m_wRootPartsId);
    if (ar.IsFailed() || !m_action.Serialize(ar))
        return FALSE;
    if (loading) {
        // Loading refills the action in place, so its link back to this living is set again before
        // anything else uses it.
        m_action.SetOwner(this);
        m_pAction = &m_action;
    }
    SerializeValue(ar, m_dwTargetMask);
    // A pointer cannot be stored, so the target travels by name. On loading, the manager has to
    // know the target already, or the living ends up with none. The former target was released by
    // Clear at the start, so overwriting the pointer leaks no reference.
    CString targetName;
    if (!loading && m_pTarget != nullptr)
        targetName = m_pTarget->GetName();
    SerializeValue(ar, targetName);
    if (loading && !ar.IsFailed()) {
        // The target is held again as it was before the save.
        m_pTarget = CEntityManager::GetInstance()->FindEntity(targetName);
        if (m_pTarget != nullptr)
            m_pTarget->AddRef();
    }
    m_vecSpareA.Serialize(ar);
    SerializeValue(ar, m_dwSpareA);
    SerializeFlag(ar, m_bIllusion);
    SerializeValue(ar, m_fIllusionLevel);
    for (float& spare : m_fSpare)
        SerializeValue(ar, spare);
    SerializeFlag(ar, m_bDistanceTransparent);
    m_vecPreviousCenter.Serialize(ar);
    SerializeValue(ar, m_dwSpareB);
    SerializeValue(ar, m_dPathStep);
    m_vecSpareB.Serialize(ar);
    SerializeValue(ar, m_fFollowDistance);
    SerializeValue(ar, m_fFollowEyeHeight);
    SerializeValue(ar, m_fCockpitAngleX);
    SerializeValue(ar, m_fCockpitAngleY);
    if (loading)
        m_cameraPath.Reset();
    SerializeValue(ar, m_strCockpitParts);
    m_vecCockpitOffset.Serialize(ar);
    if (ar.IsFailed() || !SerializeCustomPartsArray(ar, m_customParts))
        return FALSE;

    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(m_hiddenParts.size());
        for (int id : m_hiddenParts)
            ar << static_cast<uint32_t>(id);
    } else {
        uint32_t count = 0;
        // Four bytes is the size of one stored id. The loop below does not test for failure
        // itself; the check ahead of the next array catches a short read.
        if (!ar.ReadCount(count, 4))
            return FALSE;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t id = 0;
            ar >> id;
            m_hiddenParts.push_back(static_cast<int>(id));
        }
    }
    if (ar.IsFailed() || !SerializeCustomPartsArray(ar, m_shadowParts))
        return FALSE;

    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(m_customTextures.size());
        for (TCustomTexture& texture : m_customTextures)
            texture.Serialize(ar);
    } else {
        uint32_t count = 0;
        if (!ar.ReadCount(count, 3))
            return FALSE;
        for (uint32_t i = 0; i < count; ++i) {
            TCustomTexture texture;
            if (!texture.Serialize(ar))
                return FALSE;
            m_customTextures.push_back(texture);
        }
    }

    // The carried livings, each a whole record of its own.
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(m_subParts.size());
        for (TSubParts& sub : m_subParts) {
            if (!sub.pLiving->Serialize(ar))
                return FALSE;
            sub.identify.Serialize(ar);
            sub.offset.Serialize(ar);
        }
    } else {
        // A carried living joins m_subParts only after its record, identity and offset have been
        // read in full, so a failure midway discards the incomplete one together with its pointer.
        uint32_t count = 0;
        if (!ar.ReadCount(count, kMinSubPartsBytes))
            return FALSE;
        for (uint32_t i = 0; i < count; ++i) {
            TSubParts sub;
            sub.pLiving = std::make_unique<CEntityLiving>();
            sub.pLiving->SetAttached(TRUE);
            if (!sub.pLiving->Serialize(ar))
                return FALSE;
            sub.identify.Serialize(ar);
            sub.offset.Serialize(ar);
            if (ar.IsFailed())
                return FALSE;
            m_subParts.push_back(std::move(sub));
        }
    }

    SerializeFlag(ar, m_bFixPosture);
    SerializeFlag(ar, m_bFixYPosture);
    m_vecFloorNormal.Serialize(ar);
    SerializeValue(ar, m_strFloorMaterial);
    SerializeFlag(ar, m_bTinted);
    SerializeValue(ar, m_tintColour.r);
    SerializeValue(ar, m_tintColour.g);
    SerializeValue(ar, m_tintColour.b);
    SerializeValue(ar, m_tintColour.a);
    if (ar.IsFailed() || !m_demoEffects.Serialize(ar))
        return FALSE;
    if (loading)
        m_demoEffects.SetOwner(this);
    SerializeValue(ar, m_fCameraTimer);
    // The flag is not in the archive but follows from the hit points. A living stored dead is thus
    // loaded dead, and another hit will not run its death a second time.
    if (loading)
        m_bKilled = m_fHp < kEps ? TRUE : FALSE;
    return ar.IsFailed() ? FALSE : TRUE;
}

// ================= Posing and custom parts.

BOOL CEntityLiving::UpdateModel(float dt)
{
    // The steps depend on one another: the light and world matrix come first, then the bone list
    // is filled, then parts hang on those bones, and last the carried livings look up their bones
    // in the finished list. Moving a later step forward would make it work on an empty or
    // incomplete list.
    CCheat* cheat = CCheat::GetInstance();
    // 1. The light of the room the living stands in.
    if (!m_bAttached && cheat->IsEnabled(CheatId::REFLECTAMBIENT)) {
        CDoubleVector point = GetCenter();
        // The light is picked up near the feet: half the box height down from the centre, then up
        // by the cheat value in hundredths. For a box 2 units high and a value of 50 the point
        // lies 1 - 0.5 = 0.5 units below the centre.
        point.y += -m_vecBoxSize.y * 0.5 + cheat->GetValue(CheatId::SHADEPICKUPYOFFSET) * 0.01;
        PickupShade(point, &m_roomLight);
        // The carried livings receive the light as it was picked up. A tint on the carrier
        // switches off only the carrier's own stage lighting, which is reduced to 0 or 1 after
        // this copy.
        for (TSubParts& sub : m_subParts)
            sub.pLiving->m_roomLight.Copy(m_roomLight);
        m_roomLight.nStageLighting = (m_roomLight.nStageLighting != 0 && !m_bTinted) ? 1 : 0;
    }
    // 2. The world matrix as drawn, 3. turned at random while the living is down.
    D3DXMATRIX world;
    GetWorldMatrix(&world);
    if (cheat->IsEnabled(CheatId::GETDOWN)) {
        // The shift makes the box centre the origin for each turn, so the body tumbles about its
        // middle and not about its feet. New angles are drawn on each call, so the living keeps
        // jerking about while this cheat is on.
        const CDoubleVector toPosition = GetPosition() - GetCenter();
        D3DXMATRIX t1, t2, rx, rz;
        D3DXMatrixTranslation(&t1, static_cast<float>(toPosition.x), static_cast<float>(toPosition.y),
                              static_cast<float>(toPosition.z));
        D3DXMatrixTranslation(&t2, static_cast<float>(-toPosition.x), static_cast<float>(-toPosition.y),
                              static_cast<float>(-toPosition.z));
        const int angleX = GetRandom() % 360;
        const int angleZ = GetRandom() % 360;
        D3DXMatrixRotationX(&rx, static_cast<float>(angleX) * kLivingDegreeToRadian);
        D3DXMatrixRotationZ(&rz, static_cast<float>(angleZ) * kLivingDegreeToRadian);
        world = (t1 * rz * t2) * (t1 * rx * t2) * world;
    }
    // 4. The trail: the oldest poses beyond the depth go, a new one comes first.
    int depth = cheat->GetValue(CheatId::ILLUSIONDEPTH);
    if (depth < 0)
        depth = 0;
    // The old poses are cut to the depth before the new one is added, so the trail holds at most
    // depth + 1 entries. A depth of 3 keeps three old poses plus the current one, and a depth of 0
    // just the current one.
    while (static_cast<int>(m_trail.size()) > depth)
        m_trail.pop_back();
    m_trail.insert(m_trail.begin(), TPartsNodeList());
    // This reference is used to the end of the method, so nothing below may add to or remove from
    // m_trail.
    TPartsNodeList& list = m_trail.front();
    list.reserve(10);
    // 5. The pose, 6. or the root model alone when it has no bones.
    TBoneMotionArray motions;
    BuildBoneMotions(motions);
    CBoneManager::GetInstance()->RenderModel(m_strRootModel, list, m_action.GetMotionId(), world,
                                             m_action.GetAnimationClock(), &motions);
    if (list.empty()) {
        // AttachParts does nothing on an empty list and PlaceSubParts finds no bone in one, so a
        // boneless model gets this single node to stand for its body.
        TPartsNode node;
        node.strPartsName = m_strRootModel;
        node.wPartsId = m_wRootPartsId;
        const CDoubleVector p = GetPosition();
        D3DXMatrixTranslation(&node.matWorld, static_cast<float>(p.x), static_cast<float>(p.y),
                              static_cast<float>(p.z));
        node.strTextureName = m_strTextureName;
        node.nAdditive = 0;
        node.nDraw = 1;
        node.fDistance = 0.0f;
        list.push_back(node);
    }
    // 7. Custom parts, hidden parts and textures.
    ApplyCustomParts(list);
    // Runs after the custom parts so that a replacement texture also reaches attached pieces,
    // where it overrides the texture named in the attachment record.
    ApplyCustomTextures(list);
    // 8. The tint fades out once the demo effects let it go.
    if (!m_bTinted) {
        // Each channel loses one unit per second and stops at zero, so a red of 0.6 is gone after
        // 0.6 seconds. While the tint is held, the colour is left as SetTint gave it.
        m_tintColour.r = std::max(0.0f, m_tintColour.r - dt);
        m_tintColour.g = std::max(0.0f, m_tintColour.g - dt);
        m_tintColour.b = std::max(0.0f, m_tintColour.b - dt);
        m_tintColour.a = std::max(0.0f, m_tintColour.a - dt);
    }
    // 9. The alpha fade.
    CEntity::UpdateModel(dt);
    // 10. The afterimage rises in a tenth of a second and falls in one.
    if (!m_bAttached) {
        if (m_bIllusion)
            m_fIllusionLevel = std::min(1.0f, m_fIllusionLevel + dt * 10.0f);
        else
            m_fIllusionLevel = std::max(0.0f, m_fIllusionLevel - dt);
    }
    // 11. The carried livings sit on their bones, then take their pose.
    PlaceSubParts(list);
    for (TSubParts& sub : m_subParts)
        sub.pLiving->UpdateModel(dt);
    return FALSE;
}

// Stores the attachment; the piece appears with the next UpdateModel, which hangs it on each node
// whose parts id matches the bone part. Nothing looks for duplicates, so adding the same piece
// twice draws it twice. The tag is the handle for RemoveCustomParts.
void CEntityLiving::AddCustomParts(const char* boneParts, const char* parts, const char* textureName, float sx,
                                   float sy, float sz, float ox, float oy, float oz, float ax, float ay, float az,
                                   const char* tag)
{
    TCustomParts record;
    InitPartsAttachment(record, boneParts, parts, textureName, sx, sy, sz, ox, oy, oz, ax, ay, az, tag);
    m_customParts.push_back(record);
}

void CEntityLiving::AddShadowParts(const char* boneParts, const char* parts, float sx, float sy, float sz, float ox,
                                   float oy, float oz, float ax, float ay, float az, const char* tag)
{
    TCustomParts record;
    InitPartsAttachment(record, boneParts, parts, "", sx, sy, sz, ox, oy, oz, ax, ay, az, tag);
    m_shadowParts.push_back(record);
}

// ApplyCustomTextures takes the first entry that matches a part, so a second texture for the same
// part has no effect until ResetCustomParts has emptied the list.
void CEntityLiving::AddCustomTexture(const char* parts, const char* textureName)
{
    TCustomTexture texture;
    texture.wPartsId = CPartsManager::GetInstance()->GetPartsId(parts);
    texture.strTextureName = textureName;
    m_customTextures.push_back(texture);
}

// Hiding is remembered by parts id and hides every node with that id. RemoveCustomParts does not
// bring the part back; ResetCustomParts does.
void CEntityLiving::HideParts(const char* parts)
{
    m_hiddenParts.push_back(CPartsManager::GetInstance()->GetPartsId(parts));
}

// One tag covers both lists, so a piece and its shadow added under the same tag leave together.
// The loops run from the end because an erase shifts the later records down, and a forward walk
// would skip the one that moved into the gap.
void CEntityLiving::RemoveCustomParts(const char* tag)
{
    for (size_t i = m_customParts.size(); i-- > 0;) {
        if (m_customParts[i].strTag == tag)
            m_customParts.erase(m_customParts.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (size_t i = m_shadowParts.size(); i-- > 0;) {
        if (m_shadowParts[i].strTag == tag)
            m_shadowParts.erase(m_shadowParts.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CEntityLiving::ResetCustomParts()
{
    m_customParts.clear();
    m_hiddenParts.clear();
    m_shadowParts.clear();
    m_customTextures.clear();
}

// Adds one extra bone motion that turns the cockpit part with the player's view. It is left out
// when no motion is playing or no cockpit part is named. Outside the cockpit view both angles are
// 90, for which the two rotations below come to zero, so the part keeps its animated pose.
void CEntityLiving::BuildBoneMotions(TBoneMotionArray& out) const
{
    const WORD motion = m_action.GetMotionId();
    if (motion == 0xFFFF || m_strCockpitParts.IsEmpty())
        return;
    float ax = 90.0f;
    float ay = 90.0f;
    if (CCheat::GetInstance()->IsEnabled(CheatId::COCKPITVIEW)) {
        ax = m_fCockpitAngleX;
        // w is the view's turn away from straight ahead. At an angle of 130 w is 40, ay is 130 and
        // the part turns 130 / 2 - 45 = 20 degrees, half the view's turn. At 210 w is 120, which
        // folds back to 60: ay becomes 150 and the part turns 30 degrees, so it does not twist
        // past 45 degrees.
        const float w = WrapAngle180(m_fCockpitAngleY - 90.0f);
        // The view's turn folded into -90..90 before the quarter turn is added back.
        if (90.0f - w < kEps)
            ay = (180.0f - w) + 90.0f;
        else if (w + 90.0f < kEps)
            ay = (-180.0f - w) + 90.0f;
        else
            ay = w + 90.0f;
    }
    D3DXMATRIX rx, ry, turn, toPivot, back;
    D3DXMatrixRotationX(&rx, (45.0f - ax * 0.5f) * kLivingDegreeToRadian);
    D3DXMatrixRotationY(&ry, (ay * 0.5f - 45.0f) * kLivingDegreeToRadian);
    turn = rx * ry;
    const float x = static_cast<float>(m_vecCockpitOffset.x);
    const float y = static_cast<float>(m_vecCockpitOffset.y);
    const float z = static_cast<float>(m_vecCockpitOffset.z);
    D3DXMatrixTranslation(&toPivot, x, -y, z);
    D3DXMatrixTranslation(&back, x, y, z);
    TBoneMotion bone;
    bone.strPartsName = m_strCockpitParts;
    bone.strSecondName = m_strCockpitParts;
    bone.nValues[0] = 0;
    bone.wMotion = motion;
    bone.fTime = m_action.GetAnimationClock();
    bone.matrix = toPivot * turn * back;
    out.push_back(bone);
}

// Attaching comes before hiding, so an attached piece can be hidden like a bone. A hidden bone
// also still carries the pieces hung on it.
void CEntityLiving::ApplyCustomParts(TPartsNodeList& list) const
{
    AttachParts(list, m_customParts);
    HideListedParts(list);
}

// Walks the list while it grows, so a record can hang on a piece that another record has just
// added. The nodes' matrices have to be final before this runs, since the attached pieces take
// their place from them.
void CEntityLiving::AttachParts(TPartsNodeList& list, const std::vector<TCustomParts>& records) const
{
    if (records.empty() || list.empty())
        return;
    // How many attachments deep each node lies. A record hung on its own piece (or records
    // in a cycle) would otherwise add nodes for ever; no honest chain is deeper than the
    // number of records.
    std::vector<size_t> generation(list.size(), 0);
    // Take one record hung on its own piece: a matching bone adds a copy in generation 1, which
    // equals the number of records, so that copy adds nothing further and the walk ends.
    const size_t deepest = records.size();
    for (size_t i = 0; i < list.size(); ++i) {
        // The node that is last when its turn comes ends the walk: what it adds is not handled.
        const bool last = i + 1 == list.size();
        if (generation[i] > deepest)
            break;
        list[i].nAdditive = m_bRecordAdditive;
        if (generation[i] < deepest) {
            // Copies, not references: the push_back below may move the list's storage, which would
            // leave a reference to this node dangling.
            const WORD partsId = list[i].wPartsId;
            const D3DXMATRIX parent = list[i].matWorld;
            for (const TCustomParts& record : records) {
                if (record.dwBoneId != partsId)
                    continue;
                TPartsNode node;
                node.strTextureName = record.strTextureName;
                node.wPartsId = static_cast<WORD>(record.dwPartsId);
                node.nAdditive = static_cast<int32_t>(record.dwAdditive);
                node.nDraw = 1;
                node.fDistance = 0.0f;
                node.matWorld = record.matrix * parent;
                list.push_back(node);
                generation.push_back(generation[i] + 1);
            }
        }
        if (last)
            break;
    }
}

// A hidden node stays in the list with its drawing switched off. PlaceSubParts therefore still
// finds it, and a living carried on a hidden bone keeps its place.
void CEntityLiving::HideListedParts(TPartsNodeList& list) const
{
    for (TPartsNode& node : list) {
        if (std::find(m_hiddenParts.begin(), m_hiddenParts.end(), static_cast<int>(node.wPartsId)) !=
            m_hiddenParts.end())
            node.nDraw = 0;
    }
}

void CEntityLiving::ApplyCustomTextures(TPartsNodeList& list) const
{
    for (TPartsNode& node : list) {
        node.nAdditive = m_bRecordAdditive;
        for (const TCustomTexture& texture : m_customTextures) {
            if (texture.wPartsId == node.wPartsId) {
                node.strTextureName = texture.strTextureName;
                break;
            }
        }
    }
}

// Places the shadow records on the bones of a finished pose. Unlike AttachParts it reads one list
// and fills another, so a record can hang on a node of the pose but not on another shadow piece.
void CEntityLiving::BuildShadowParts(TPartsNodeList& out, const TPartsNodeList& source,
                                     const std::vector<TCustomParts>& records) const
{
    out.clear();
    for (const TPartsNode& bone : source) {
        for (const TCustomParts& record : records) {
            if (record.dwBoneId != bone.wPartsId)
                continue;
            TPartsNode node;
            node.wPartsId = static_cast<WORD>(record.dwPartsId);
            node.nAdditive = m_bRecordAdditive;
            node.nDraw = 1;
            node.matWorld = record.matrix * bone.matWorld;
            out.push_back(node);
        }
    }
}

// ================= Sub-parts.

void CEntityLiving::PlaceSubParts(const TPartsNodeList& list)
{
    // Puts the carried livings on the bones of the pose just built. It has to run before their own
    // UpdateModel, which reads the matrix and position set here. The first node with the wanted
    // parts id is the bone; later nodes with the same id are ignored.
    for (TSubParts& sub : m_subParts) {
        const TPartsNode* bone = nullptr;
        for (const TPartsNode& node : list) {
            if (static_cast<int32_t>(node.wPartsId) == sub.identify.GetId()) {
                bone = &node;
                break;
            }
        }
        // Without its bone this frame the living stays where it was.
        if (bone == nullptr)
            continue;
        CEntityLiving& living = *sub.pLiving;
        const float ox = static_cast<float>(sub.offset.x);
        const float oy = static_cast<float>(sub.offset.y);
        const float oz = static_cast<float>(sub.offset.z);
        D3DXMATRIX placed = bone->matWorld;
        placed._41 += ox;
        placed._42 += oy;
        placed._43 += oz;
        float pitch = 0.0f;
        float yaw = 0.0f;
        float roll = 0.0f;
        GetYawPitchRoll(placed, &pitch, &yaw, &roll);
        D3DXMATRIX world = bone->matWorld;
        // A living with a fixed posture has the yaw of its place taken out again, so it does not
        // turn with the bone.
        if (living.m_bFixPosture || living.m_bFixYPosture) {
            D3DXMATRIX unturn;
            D3DXMatrixRotationY(&unturn, -yaw);
            world = unturn * bone->matWorld;
        }
        // The offset turned with the bone; the bone's own place becomes the position.
        D3DXMATRIX turn = bone->matWorld;
        turn._41 = 0.0f;
        turn._42 = 0.0f;
        turn._43 = 0.0f;
        D3DXMATRIX shift;
        D3DXMatrixTranslation(&shift, ox, oy, oz);
        const D3DXMATRIX turned = shift * turn;
        // The place is split in two: the turned offset goes into the matrix and the bone's own
        // place into m_vecPosition, in collision units. For a bone turned 90 degrees about the
        // vertical, an offset of (0, 0, 1) becomes (1, 0, 0). Writing the bone's place into the
        // matrix as well would count it twice.
        world._41 = turned._41;
        world._42 = turned._42;
        world._43 = turned._43;
        living.m_matWorld = world;
        living.m_vecPosition =
            CDoubleVector(bone->matWorld._41, bone->matWorld._42, bone->matWorld._43) * kFixed;
        living.BoxMoved();
    }
}

// The type name is set before Reset, because Reset looks up the definition by it. The parts id is
// resolved once here and PlaceSubParts compares only that id. The new living reaches its bone with
// the carrier's next UpdateModel.
void CEntityLiving::AddSubParts(const char* name, const char* livingType, const char* boneParts,
                                const CDoubleVector& offset)
{
    TSubParts sub;
    sub.pLiving = std::make_unique<CEntityLiving>();
    sub.pLiving->SetLivingType(livingType);
    sub.pLiving->SetAttached(TRUE);
    sub.pLiving->Reset();
    sub.pLiving->SetName(name);
    sub.identify.SetName(boneParts);
    sub.identify.SetId(CPartsManager::GetInstance()->GetPartsId(boneParts));
    sub.offset = offset;
    m_subParts.push_back(std::move(sub));
}

// Names need not be unique, so every carried living with this name goes. The walk runs backwards
// because an erase moves the later entries down.
void CEntityLiving::RemoveSubParts(const char* name)
{
    for (size_t i = m_subParts.size(); i-- > 0;) {
        if (m_subParts[i].pLiving->GetName() == name)
            m_subParts.erase(m_subParts.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Destroying an entry destroys its living, whose destructor in turn releases its target and
// whatever it carries.
void CEntityLiving::RemoveAllSubParts()
{
    while (!m_subParts.empty())
        m_subParts.pop_back();
}

namespace {

// "" reaches every carried living.
bool SubPartsNamed(const CEntityLiving& living, const char* name)
{
    return name == nullptr || *name == '\0' || living.GetName() == name;
}

}  // namespace

void CEntityLiving::ActionSubParts(const char* name, const char* action)
{
    for (TSubParts& sub : m_subParts) {
        if (SubPartsNamed(*sub.pLiving, name))
            sub.pLiving->m_action.SetAction(action);
    }
}

void CEntityLiving::SubPartsState(const char* name, const char* key, const char* value)
{
    for (TSubParts& sub : m_subParts) {
        if (SubPartsNamed(*sub.pLiving, name))
            sub.pLiving->SetState(key, value);
    }
}

// Stops what runs, loads the script and starts it, in that order, so that the old script does not
// run on into the new one. The name must match exactly here; unlike in ActionSubParts, an empty
// name does not stand for all carried livings.
void CEntityLiving::DemoSubParts(const char* name, const char* scriptFile)
{
    for (TSubParts& sub : m_subParts) {
        if (sub.pLiving->GetName() != name)
            continue;
        CActionLiving& action = sub.pLiving->m_action;
        action.Stop();
        action.LoadScript(scriptFile);
        action.RunScript();
    }
}

// ================= Movement probes.

double CEntityLiving::ProbeDepth() const
{
    // The step height doubles as the reach of the floor and roof probes, in world units. Whatever
    // the living can step over thus counts as ground contact.
    return GetStepHeight();
}

CDoubleVector CEntityLiving::ProbeFacing() const
{
    CDoubleVector facing = GetDirection();
    facing.Normalize();
    return facing;
}

namespace {

// A sweep through the object tree that sees the living's ghost state not at all.
BOOL FieldSweep(const CEntityLiving& living, const CDoubleVector& start, const CDoubleVector& size,
                const CDoubleVector& move, CDoubleVector* outMove, CDoubleVector* outNormal,
                std::vector<CObjParts*>* outObjects)
{
    // The move starts out as the full one and the normal as (0, 0, 1). A caller must therefore
    // look at the result before trusting the normal, as it is not zero after a miss; ProbeWall
    // clears it for that reason.
    CDoubleVector allowed = move;
    CDoubleVector normal(0.0, 0.0, 1.0);
    const BYTE hit = CCompositeField::GetInstance()->Collide(FALSE, living.GetName(), start, size, move, &allowed,
                                                            &normal, nullptr, living.GetCollisionMask(),
                                                            outObjects, nullptr, 0, 0.0);
    if (outMove != nullptr)
        *outMove = allowed;
    if (outNormal != nullptr)
        *outNormal = normal;
    return hit != 0;
}

BOOL IsClimbableObject(const CObjParts& object)
{
    return object.IsClimbable();
}

BOOL IsPushableObject(const CObjParts& object)
{
    return object.IsPushable();
}

BOOL IsPullableObject(const CObjParts& object)
{
    return object.IsPullable();
}

}  // namespace

// Adds the push first and then limits the sum, so repeated pushes cannot build up beyond the
// limit. With a limit of 10 and a sum 25 long, the ratio is 2.5 and the vector is scaled by 0.4,
// keeping its direction. A limit of zero wipes out the inertia, and a negative one means no limit.
void CEntityLiving::AddInertia(const CDoubleVector& push)
{
    m_vecInertia += push;
    const double most = CCheat::GetInstance()->GetValue(CheatId::MAXSLIPPOWER);
    const double length = DoubleVectorLength(m_vecInertia);
    if (std::fabs(most) < kEps) {
        m_vecInertia = CDoubleVector();
        return;
    }
    if (IsNearlyEqual(most, kGuardedQuotient) || most < 0.0)
        return;
    const double ratio = length / most;
    if (ratio <= 1.0)
        return;
    m_vecInertia *= 1.0 / ratio;
}

// Lowers the box by one step height and asks whether an upward-facing surface stopped it before
// the full distance. With a step height of 0.25 the probe reaches 1024 collision units down:
// stopping after 300 is ground, going the whole way is not. On TRUE, and only then, the floor's
// normal and material are recorded for ReflectSlopeJump and others.
BOOL CEntityLiving::IsGround()
{
    const double h = ProbeDepth();
    CDoubleVector p = m_vecPosition;
    CDoubleVector normal;
    std::vector<CObjParts*> hits;
    SweepBox(m_vecPosition + m_vecBoxOffset * kFixed, m_vecBoxSize * kFixed, CDoubleVector(0.0, -h * kFixed, 0.0), &p,
             GetCollisionMask(), &normal, &hits);
    if (normal.y <= 0.0)
        return FALSE;
    const double d = m_vecPosition.y - p.y;
    if (!(d < h * kFixed && -d < h * kFixed))
        return FALSE;
    normal.Normalize();
    m_vecFloorNormal = normal;
    m_strFloorMaterial = hits.empty() ? CString() : hits.front()->GetFieldMaterial();
    return TRUE;
}

// The box is raised by one step height and shortened by the same amount, so an edge low enough to
// step over does not count as touching. It then moves half its width forward.
BOOL CEntityLiving::IsTouched()
{
    const double h = ProbeDepth();
    const CDoubleVector start = m_vecPosition + m_vecBoxOffset * kFixed + CDoubleVector(0.0, h * kFixed, 0.0);
    const CDoubleVector size = CDoubleVector(m_vecBoxSize.x, m_vecBoxSize.y - h, m_vecBoxSize.z) * kFixed;
    const CDoubleVector move = ProbeFacing() * (m_vecBoxSize.x / 2.0 * kFixed);
    return FieldSweep(*this, start, size, move, nullptr, nullptr, nullptr);
}

// Tells whether the ground ends one box width ahead. If the way there is blocked there is
// something in front and no drop. Otherwise a small cube, 0.125 units wide, is lowered from there
// by the box height: hitting nothing is a drop, and so is a floor at or beyond its material's slip
// angle, for example 50 degrees on a material that holds up to 45.
BOOL CEntityLiving::IsCriff()
{
    CDoubleVector ahead = ProbeFacing() * (m_vecBoxSize.x * kFixed);
    ahead.y = 0.0;
    CDoubleVector allowed;
    if (FieldSweep(*this, m_vecPosition + m_vecBoxOffset * kFixed, m_vecBoxSize * kFixed, ahead, &allowed, nullptr,
                   nullptr))
        return FALSE;
    const CDoubleVector p = m_vecPosition + allowed;
    std::vector<CObjParts*> hits;
    CDoubleVector normal;
    FieldSweep(*this, p - CDoubleVector(256.0, 0.0, 256.0), CDoubleVector(512.0, 512.0, 512.0),
               CDoubleVector(0.0, -m_vecBoxSize.y * kFixed, 0.0), nullptr, &normal, &hits);
    if (hits.empty())
        return TRUE;
    const double angle = GetAngleBetween(Floats(normal), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    const double slip = SlipFallDegree(hits.front()->GetFieldMaterial());
    return angle - slip - kEps >= 0.0 ? TRUE : FALSE;
}

// Answers whether the living would really slide on the surface below it: the surface must be
// slippery by material and slope, and a trial move must get somewhere. The floor's normal is
// recorded as soon as the sweep hits, even if the answer is FALSE, while outSlide is written only
// once a slippery surface has been found.
BOOL CEntityLiving::TestSlip(CDoubleVector* outSlide)
{
    const double h = ProbeDepth();
    CDoubleVector p = m_vecPosition;
    CDoubleVector normal;
    std::vector<CObjParts*> hits;
    if (!SweepBox(m_vecPosition + m_vecBoxOffset * kFixed, m_vecBoxSize * kFixed, CDoubleVector(0.0, -h * kFixed, 0.0),
                  &p, GetCollisionMask(), &normal, &hits))
        return FALSE;
    CDoubleVector floorNormal = normal;
    floorNormal.Normalize();
    m_vecFloorNormal = floorNormal;
    if (!hits.empty())
        m_strFloorMaterial = hits.front()->GetFieldMaterial();
    if (normal.y <= 0.0 || hits.empty())
        return FALSE;
    bool slippery = false;
    for (const CObjParts* object : hits) {
        if (IsSlipSurface(normal, object->GetFieldMaterial())) {
            slippery = true;
            break;
        }
    }
    if (!slippery)
        return FALSE;
    // The slide follows the present inertia; a living at rest gets a slight downward pull instead,
    // so that it has a direction to project onto the slope.
    const CDoubleVector g =
        DoubleVectorLength(m_vecInertia) >= kEps ? m_vecInertia : CDoubleVector(0.0, -0.1, 0.0);
    if (outSlide != nullptr) {
        CDoubleVector slid;
        SlideOnPlane(&slid, normal, CDoubleVector(), g);
        *outSlide = slid - CDoubleVector();
    }
    // A trial move down the slope, undone at once.
    const DWORD reflection = m_dwSlipFallReflection;
    // The trial really moves the living, so the position and the reflection setting are saved
    // first and put back afterwards, with BoxMoved called again for the old place. The threshold
    // of 40.96 collision units is a hundredth of a world unit; less than that counts as being held
    // fast.
    const CDoubleVector before = m_vecPosition;
    m_dwSlipFallReflection = 1;
    CDoubleVector scratch;
    MoveWithCollision(g * kFixed, &scratch, nullptr);
    const double moved = DoubleVectorLength(m_vecPosition - before);
    m_vecPosition = before;
    BoxMoved();
    m_dwSlipFallReflection = reflection;
    return moved > 40.96 ? TRUE : FALSE;
}

BOOL CEntityLiving::ProbeWall(std::vector<CObjParts*>* outHits, CDoubleVector* outNormal, const CDoubleVector& offset,
                              const CDoubleVector& size, double extra)
{
    if (outHits != nullptr)
        outHits->clear();
    const CDoubleVector facing = ProbeFacing();
    const CDoubleVector move = facing * ((size.x / 2.0 + extra) * kFixed);
    // The segments leave out the lowest eighth of the height: they start size.y * 512 units up, an
    // eighth of 4096, and are 0.875 of the height long. For a height of 2 units they span 0.25 to
    // 2, so a low sill is no wall.
    const CDoubleVector segment(0.0, 0.875 * size.y * kFixed, 0.0);
    CDoubleVector u = facing;
    u.Normalize();
    // The two horizontal directions across the facing. Five upright segments are swept forward:
    // index 2 in the middle, 1 and 3 a quarter width out, and 0 and 4 half a width out on either
    // side.
    const CDoubleVector firstSide(-u.z, 0.0, u.x);
    const CDoubleVector secondSide(u.z, 0.0, -u.x);
    const CDoubleVector raised = m_vecPosition + CDoubleVector(0.0, size.y * 512.0, 0.0);

    CDoubleVector k[5];
    BOOL hit[5];
    std::vector<CObjParts*> centreHits;
    hit[2] = FieldSweep(*this, raised + offset * kFixed, segment, move, nullptr, &k[2], &centreHits);
    hit[0] = FieldSweep(*this, raised + firstSide * (size.x / 2.0 * kFixed), segment, move, nullptr, &k[0], nullptr);
    hit[1] = FieldSweep(*this, raised + firstSide * (size.x / 4.0 * kFixed), segment, move, nullptr, &k[1], nullptr);
    hit[4] = FieldSweep(*this, raised + secondSide * (size.x / 2.0 * kFixed), segment, move, nullptr, &k[4], nullptr);
    hit[3] = FieldSweep(*this, raised + secondSide * (size.x / 4.0 * kFixed), segment, move, nullptr, &k[3], nullptr);
    for (int i = 0; i < 5; ++i) {
        if (!hit[i])
            k[i] = CDoubleVector();
    }
    // Only what the middle segment met is reported. A wall caught just at the side gives TRUE with
    // an empty list, so ProbeObjects finds nothing there to climb, push or pull.
    if (outHits != nullptr)
        outHits->insert(outHits->end(), centreHits.begin(), centreHits.end());

    if (outNormal != nullptr) {
        bool climb = false;
        for (const CObjParts* object : centreHits) {
            if (object->IsClimbable()) {
                climb = true;
                break;
            }
        }
        CDoubleVector wall;
        // A wall met square on wins.
        for (int i = 0; i < 5; ++i) {
            if (DoubleVectorLength(k[i]) >= kEps && IsNearlyEqual(k[i].x, -u.x) && IsNearlyEqual(k[i].y, -u.y) &&
                IsNearlyEqual(k[i].z, -u.z))
                wall = k[i];
        }
        if (DoubleVectorLength(wall) < kEps) {
            // With no square wall the normals that were met are added up, so in a corner with
            // normals (0, 0, 1) and (1, 0, 0) the result points between them. In front of
            // something climbable just the middle normal counts, so a neighbouring wall cannot
            // turn the living away from it.
            for (int i = 0; i < 5; ++i) {
                if (climb && i != 2)
                    continue;
                if (DoubleVectorLength(k[i]) >= kEps)
                    wall += k[i];
            }
        }
        wall.Normalize();
        *outNormal = wall;
    }
    return hit[0] || hit[1] || hit[2] || hit[3] || hit[4];
}

BOOL CEntityLiving::ProbeBodyWall(std::vector<CObjParts*>* outHits, CDoubleVector* outNormal)
{
    const double reach = CCheat::GetInstance()->GetValue(CheatId::CRIFFHANGDISTANCE) * 0.01;
    return ProbeWall(outHits, outNormal, m_vecBoxOffset, m_vecBoxSize, reach);
}

// Runs the wall probe and keeps the objects that pass the test. The normal is filled in by the
// probe even if no object passes, and found objects are appended, so the caller supplies an empty
// list if it wants just these.
BOOL CEntityLiving::ProbeObjects(const CDoubleVector& offset, const CDoubleVector& size, double extra,
                                 BOOL (*test)(const CObjParts&), std::vector<CObjParts*>* outObjects,
                                 CDoubleVector* outNormal)
{
    std::vector<CObjParts*> hits;
    if (!ProbeWall(&hits, outNormal, offset, size, extra))
        return FALSE;
    BOOL found = FALSE;
    for (CObjParts* object : hits) {
        if (test(*object)) {
            found = TRUE;
            if (outObjects != nullptr)
                outObjects->push_back(object);
        }
    }
    return found;
}

// Climbing needs something climbable in front of both the top quarter and the bottom quarter of
// the box. For a box 2 units high those bands are 1.5 to 2 and 0 to 0.5 above its base. When both
// succeed, the normal handed back is that of the lower band.
BOOL CEntityLiving::IsEnableClimb(CDoubleVector* outNormal)
{
    const double reach = CCheat::GetInstance()->GetValue(CheatId::CRIFFHANGDISTANCE) * 0.01;
    const CDoubleVector size(m_vecBoxSize.x, 0.25 * m_vecBoxSize.y, m_vecBoxSize.z);
    const CDoubleVector upper(m_vecBoxOffset.x, m_vecBoxOffset.y + 0.75 * m_vecBoxSize.y, m_vecBoxOffset.z);
    if (!ProbeObjects(upper, size, reach, IsClimbableObject, nullptr, outNormal))
        return FALSE;
    return ProbeObjects(m_vecBoxOffset, size, reach, IsClimbableObject, nullptr, outNormal);
}

// Probes a band 0.125 units high from the middle of the body, with a reach capped at 0.125 units,
// so a long hang distance does not allow pushing from afar. IsEnablePull uses the same probe with
// a different test.
BOOL CEntityLiving::IsEnablePush(std::vector<CObjParts*>* outObjects, CDoubleVector* outNormal)
{
    const double reach = std::min(CCheat::GetInstance()->GetValue(CheatId::CRIFFHANGDISTANCE) * 0.01, 0.125);
    return ProbeObjects(CDoubleVector(0.0, m_vecBoxSize.y / 2.0, 0.0), CDoubleVector(m_vecBoxSize.x, 0.125, m_vecBoxSize.z),
                        reach, IsPushableObject, outObjects, outNormal);
}

BOOL CEntityLiving::IsEnablePull(std::vector<CObjParts*>* outObjects, CDoubleVector* outNormal)
{
    const double reach = std::min(CCheat::GetInstance()->GetValue(CheatId::CRIFFHANGDISTANCE) * 0.01, 0.125);
    return ProbeObjects(CDoubleVector(0.0, m_vecBoxSize.y / 2.0, 0.0), CDoubleVector(m_vecBoxSize.x, 0.125, m_vecBoxSize.z),
                        reach, IsPullableObject, outObjects, outNormal);
}

// Sweeps a flat box, of zero height, from the top of the head up by one step height. A single
// climbable object among those it meets is enough.
BOOL CEntityLiving::IsEnableHangRoof()
{
    const double h = ProbeDepth();
    const CDoubleVector start =
        m_vecPosition + m_vecBoxOffset * kFixed + CDoubleVector(0.0, m_vecBoxSize.y * kFixed, 0.0);
    const CDoubleVector size(m_vecBoxSize.x * kFixed, 0.0, m_vecBoxSize.z * kFixed);
    std::vector<CObjParts*> hits;
    if (!FieldSweep(*this, start, size, CDoubleVector(0.0, h * kFixed, 0.0), nullptr, nullptr, &hits))
        return FALSE;
    BOOL climbable = FALSE;
    for (const CObjParts* object : hits)
        climbable = climbable || object->IsClimbable();
    return climbable;
}

BOOL CEntityLiving::IsEnableHang()
{
    if (IsEnableHangRoof())
        return TRUE;
    return IsEnableHangWall() ? TRUE : FALSE;
}

// ================= Ledge probes.

BOOL CEntityLiving::ProbeLedge(double clearance, double depth, CDoubleVector* outDelta, BOOL checkSpace)
{
    // Looks for a ledge ahead whose top the living could hold or stand on. clearance and depth are
    // in collision units: how far above the head and how far below the head's level the top may
    // lie. The order is ground, wall, top, then free space; with no wall ahead there is no ledge.
    if (depth < kEps)
        return FALSE;
    const double h = ProbeDepth();
    const CDoubleVector facing = ProbeFacing();
    const double reach = CCheat::GetInstance()->GetValue(CheatId::CRIFFHANGDISTANCE) * 0.01 * kFixed;

    // What the living stands on, seen through the middle of its box.
    std::vector<CObjParts*> ground;
    {
        CDoubleVector scratch = m_vecPosition;
        const CDoubleVector offset(m_vecBoxOffset.x / 2.0, m_vecBoxOffset.y, m_vecBoxOffset.z / 2.0);
        const CDoubleVector size(m_vecBoxSize.x / 2.0, m_vecBoxSize.y, m_vecBoxSize.z / 2.0);
        SweepBox(m_vecPosition + offset * kFixed, size * kFixed, CDoubleVector(0.0, -h * kFixed, 0.0), &scratch,
                 GetCollisionMask(), nullptr, &ground);
    }

    // The wall ahead, met by the box made taller by the clearance.
    CDoubleVector ahead = facing * reach;
    ahead.y = 0.0;
    CDoubleVector toWall;
    const CDoubleVector bodySize(m_vecBoxSize.x * kFixed, m_vecBoxSize.y * kFixed + clearance, m_vecBoxSize.z * kFixed);
    const BOOL wall =
        FieldSweep(*this, m_vecPosition + m_vecBoxOffset * kFixed, bodySize, ahead, &toWall, nullptr, nullptr);
    CDoubleVector toTop;
    BOOL ok = FALSE;
    if (wall) {
        // A small cube dropped just beyond the wall from above the head finds the top.
        CDoubleVector q = m_vecPosition + toWall + facing * (m_vecBoxSize.x * 2048.0 + 256.0);
        // The cube starts above the head and is swept down by clearance + depth + 256. With a
        // clearance of 204.8 and a depth of 819.2 it starts 460.8 above the head and travels 1280,
        // so it ends 819.2 below it. Subtracting 256 on both axes centres the cube, 512 units
        // wide, on the point.
        q.y += m_vecBoxSize.y * kFixed + clearance + 256.0;
        q.x -= 256.0;
        q.z -= 256.0;
        CDoubleVector normal;
        std::vector<CObjParts*> ledge;
        BOOL top = FieldSweep(*this, q, CDoubleVector(512.0, 512.0, 512.0),
                              CDoubleVector(0.0, -(clearance + depth + 256.0), 0.0), &toTop, &normal, &ledge);
        // The floor under the living is no ledge.
        if (!ground.empty() && !ledge.empty() && ground.front() == ledge.front())
            top = FALSE;
        const double slip = SlipFallDegree(ledge.empty() ? nullptr : ledge.front()->GetFieldMaterial().GetString());
        const double angle = GetAngleBetween(Floats(normal), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        // Adding the starting height back turns the distance dropped into the ledge's height
        // against the head. After a drop of 700 from 460.8 above, the ledge lies at -239.2. Moving
        // the living by this amount brings its head level with the edge.
        toTop.y += clearance + 256.0;
        ok = top && !ledge.empty() && angle - slip - kEps < 0.0;
        if (ok && checkSpace) {
            CDoubleVector body = toWall + toTop;
            body.y += clearance;
            const CDoubleVector room(m_vecBoxSize.x * 512.0, (m_vecBoxSize.y + 0.125) * kFixed, m_vecBoxSize.z * 512.0);
            ok = IsEnableSpace(body, room);
        }
    }
    // The delta is written on failure too, and then it may hold just the way to the wall, so use
    // it only after TRUE. A depth near zero returns earlier and leaves it untouched.
    if (outDelta != nullptr)
        *outDelta = toWall + toTop;
    return ok;
}

BOOL CEntityLiving::IsEnableSpace(const CDoubleVector& offset, const CDoubleVector& size)
{
    return CCompositeField::GetInstance()->IsSpaceFree(m_vecPosition, TransformByWorldMatrix(offset), size, m_strName);
}

BOOL CEntityLiving::IsEnableJumpHang(double depth, CDoubleVector* outDelta)
{
    return ProbeLedge(0.0, depth, outDelta, TRUE);
}

// In world units the edge may lie up to 0.05 above the head or 0.2 below it.
BOOL CEntityLiving::IsEnableCriffHang(CDoubleVector* outDelta)
{
    return ProbeLedge(204.8, 819.2, outDelta, TRUE);
}

BOOL CEntityLiving::IsEnableCriffUp(CDoubleVector* outDelta, double depth)
{
    CDoubleVector delta;
    // The steps below read the delta back, so a caller that does not want it gets a local one in
    // its place.
    if (outDelta == nullptr)
        outDelta = &delta;
    if (!ProbeLedge(ProbeDepth() * 1024.0, depth, outDelta, FALSE))
        return FALSE;
    // The box stood on the ledge, half a box width up; then a little higher and further on.
    CDoubleVector onTop = *outDelta;
    onTop.y += m_vecBoxSize.y * kFixed + m_vecBoxSize.x * 2048.0;
    const CDoubleVector size = m_vecBoxSize * kFixed;
    if (!IsEnableSpace(onTop, size))
        return FALSE;
    return IsEnableSpace(CDoubleVector(onTop.x, onTop.y + 256.0, onTop.z - 256.0), size);
}

// Moves the living so that its head is level with a ledge ahead. The clearance is 0.125 and the
// depth 10 world units, so an edge far below the head is still found. Without a ledge, or as a
// ghost, it stays where it is.
void CEntityLiving::HangPointDown(float /*unused*/)
{
    if (IsGhost())
        return;
    CDoubleVector delta;
    if (ProbeLedge(512.0, 40960.0, &delta, TRUE)) {
        m_vecPosition += delta;
        BoxMoved();
    }
}

void CEntityLiving::CriffUp(float /*unused*/)
{
    if (IsGhost())
        return;
    CDoubleVector delta;
    if (!IsEnableCriffUp(&delta, m_vecBoxSize.y * kFixed))
        return;
    // The delta leads from the head to the ledge, so the box height is added to put the feet
    // there. A box 2 units high is 8192 collision units; with a delta of -239.2 the living rises
    // 7952.8. It is then moved one box width forward with collision, off the edge and onto the
    // surface, and set down.
    m_vecPosition.y += m_vecBoxSize.y * kFixed + delta.y;
    m_vecPosition.x += delta.x;
    m_vecPosition.z += delta.z;
    BoxMoved();
    MoveWithCollision(ProbeFacing() * (m_vecBoxSize.x * kFixed), nullptr, nullptr);
    m_vecPosition.y += 0.512;
    BoxMoved();
    BarrierFreeDown();
}

// Turns the living to face the wall. A living faces along its local -Z, so laying +Z on the wall's
// normal points the face into it. The normal is flattened first to keep the body upright, and
// without a wall the matrix is left alone.
BOOL CEntityLiving::ReflectWallPosture()
{
    std::vector<CObjParts*> hits;
    CDoubleVector normal;
    const BOOL hit = ProbeBodyWall(&hits, &normal);
    if (hit) {
        normal.y = 0.0;
        normal.Normalize();
        BuildRotationBetween(&m_matWorld, CDoubleVector(0.0, 0.0, 1.0), normal);
    }
    return hit;
}

void CEntityLiving::ReflectSlip(float factor)
{
    CDoubleVector slide;
    const BOOL slipping = TestSlip(&slide);
    if (slide.y < kEps && slipping) {
        const double g = GetGravity();
        CDoubleVector u = slide;
        u.Normalize();
        AddInertia(u * (u.y * g * factor));
    }
}

// Pushes off at right angles to the floor. It relies on the normal recorded by the last IsGround
// or TestSlip, so one of them has to have run while the living stood on that floor.
void CEntityLiving::ReflectSlopeJump(float factor)
{
    CDoubleVector normal = m_vecFloorNormal;
    normal.Normalize();
    AddInertia(normal * static_cast<double>(factor));
}

// ================= Camera.

namespace {

// Flags of every camera sweep: the placed objects and the solid clans.
constexpr DWORD kCameraSweepFlags = 160;
// Degrees per radian for the angles derived from the camera.
constexpr double kRadianToDegree = 57.2958;
// The cockpit angles turn this many degrees a second while a slot is held.
constexpr float kCockpitTurnSpeed = 180.0f;

double Dot3(const CDoubleVector& a, const CDoubleVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Rounding can carry a dot product of unit vectors just past 1, where acos has no answer.
double ClampedAcos(double cosine)
{
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

// Camera settings are whole numbers in hundredths: 350 stands for 3.5 units.
double Percent(int id)
{
    return CCheat::GetInstance()->GetValue(id) * 0.01;
}

TSmoothPathKey PathKey(const CDoubleVector& at, float length)
{
    return TSmoothPathKey(at.GetD3DXVector(), D3DXVECTOR3(0.0f, 0.0f, 0.0f), length);
}

// A cube of edge `edge` centred on `from` swept by `move` through the stage for the camera;
// TRUE on a hit, with the free part of the move in world units.
BOOL SweepCameraCube(const char* excludedName, const CDoubleVector& from, double edge, const CDoubleVector& move,
                     CDoubleVector* outFree)
{
    // The sweep takes the cube's low corner, while callers think in centres, so half an edge is
    // taken off first.
    const CDoubleVector half(edge * 0.5, edge * 0.5, edge * 0.5);
    const CDoubleVector size(edge, edge, edge);
    CDoubleVector allowed = move * kFixed;
    const BYTE hit = CCompositeField::GetInstance()->Collide(TRUE, excludedName, (from - half) * kFixed, size * kFixed,
                                                            move * kFixed, &allowed, nullptr, nullptr,
                                                            kCameraSweepFlags, nullptr, nullptr, 0, 0.0);
    if (outFree != nullptr)
        *outFree = allowed / kFixed;
    return hit != 0 ? TRUE : FALSE;
}

}  // namespace

// Chooses one camera per frame. A manual camera is left alone. The cockpit view keeps resetting
// the path, so that a return to the path camera starts at the present eye and not at an old one.
// The two following cameras end by deriving the cockpit angles, so that switching to the cockpit
// view keeps looking the same way.
void CEntityLiving::UpdateCamera(float dt)
{
    CCheat* cheat = CCheat::GetInstance();
    if (cheat->IsEnabled(CheatId::MANUALCAMERA))
        return;
    if (!m_bPlayer) {
        ResetCameraPath();
        return;
    }
    if (cheat->IsEnabled(CheatId::COCKPITVIEW)) {
        UpdateCockpitCamera(dt, static_cast<float>(SafeDivide(cheat->GetValue(CheatId::COCKPITVIEW), 100.0)));
        ResetCameraPath();
        return;
    }
    if (cheat->GetValue(CheatId::CAMERAFOLLOWTYPE) == 1)
        UpdatePathCamera(dt);
    else
        UpdateChaseCamera();
    DeriveCockpitAngles();
}

void CEntityLiving::DeriveCockpitAngles()
{
    const CCamera* camera = CCamera::GetInstance();
    const CDoubleVector e = camera->GetEye();
    const CDoubleVector a = camera->GetLookAt();

    CDoubleVector h = e - a;
    h.y = 0.0;
    h.Normalize();
    CDoubleVector v = e - a;
    v.Normalize();
    // 90 is a level view. With the eye 30 degrees above the look-at point the result is 120,
    // looking down; with the eye as far below it is mirrored to 60. GetCockpitDirection takes the
    // same 90 off again.
    float angleX = static_cast<float>(ClampedAcos(Dot3(h, v)) * kRadianToDegree + 90.0);
    if (e.y < a.y)
        angleX = 180.0f - angleX;

    CDoubleVector g = a - e;
    g.y = 0.0;
    g.Normalize();
    D3DXMATRIX world;
    GetWorldMatrix(&world);
    CDoubleVector f;
    GetMatrixDirection(&f, world);
    f.Normalize();
    // A view straight along the facing gives 90. A view 40 degrees aside first gives 50; if
    // turning the facing by 50 - 90 meets the view, the angle is mirrored to 130, so 50 and 130
    // tell the two sides apart.
    float angleY = static_cast<float>(90.0 - ClampedAcos(Dot3(f, g)) * kRadianToDegree);
    // acos cannot tell left from right: the facing turned by the angle must meet the view.
    const D3DXVECTOR2 turned = Rotate2D(angleY - 90.0f, static_cast<float>(f.x), static_cast<float>(f.z));
    if (std::fabs(turned.x - g.x) < 0.00125 && std::fabs(turned.y - g.z) < 0.00125)
        angleY = 180.0f - angleY;

    m_fCockpitAngleX = angleX;
    m_fCockpitAngleY = angleY;
}

// Places the eye behind the living at the set distance and height, and only sets the camera's
// targets, not its present eye. The half turn ahead of the world matrix reverses the facing, which
// is how the offset comes to point backwards.
void CEntityLiving::UpdateChaseCamera()
{
    const double distance = Percent(CheatId::CAMERAFOLLOWDISTANCE);
    const double eyeHeight = Percent(CheatId::CAMERAFOLLOWEYEHEIGHT);
    const double lookHeight = Percent(CheatId::CAMERAFOLLOWLOOKATHEIGHT);
    m_fFollowDistance = static_cast<float>(distance);
    m_fFollowEyeHeight = static_cast<float>(eyeHeight);

    const CDoubleVector c = GetCenter();
    D3DXMATRIX halfTurn;
    D3DXMatrixRotationY(&halfTurn, D3DX_PI);
    D3DXMATRIX world;
    GetWorldMatrix(&world);
    CDoubleVector eyeOffset;
    GetMatrixDirection(&eyeOffset, halfTurn * world);
    eyeOffset.Normalize();
    eyeOffset *= distance;
    eyeOffset.y += lookHeight + eyeHeight;
    CDoubleVector lookOffset(0.0, lookHeight, 0.0);

    CDoubleVector free;
    if (SweepCamera(c, eyeOffset, &free)) {
        // The nearer the wall, the higher the eye and the steeper the look down.
        const double r = SafeDivide(DoubleVectorLength(free), DoubleVectorLength(eyeOffset));
        // r is the share of the way to the eye that is free. At 0.6 t is 0.5, so half of each
        // wall-hit height is added; at 0.2 or less t is 0 and the full heights apply. The free way
        // is also cut to nine tenths, which keeps the eye off the wall.
        const double t = r >= 0.2 ? (r - 0.2) / 0.8 : 0.0;
        eyeOffset = free * 0.9;
        eyeOffset.y += (1.0 - t) * Percent(CheatId::CAMERAWALLHITEYEHEIGHT);
        lookOffset.y += (1.0 - t) * Percent(CheatId::CAMERAWALLHITLOOKATHEIGHT);
    }
    // If the eye's offset is blocked when started from the raised look-at point, the camera looks
    // at the living's centre instead.
    if (SweepCamera(c + lookOffset, eyeOffset, &free))
        lookOffset = CDoubleVector();

    CCamera* camera = CCamera::GetInstance();
    camera->SetTargetLookAt(c + lookOffset);
    camera->SetTargetEye(c + eyeOffset);
}

void CEntityLiving::UpdatePathCamera(float dt)
{
    if (m_cameraPath.IsFinished())
        ResetCameraPath();
    CCamera* camera = CCamera::GetInstance();
    CDoubleVector fixed;
    if (camera->GetFixedCamera(&fixed))
        UpdateFixedPath(dt, fixed);
    else
        UpdateTrailingPath(dt);

    // Draws the eye in to the free part of the line from the look-at point, so that a wall between
    // the two does not hide the view. The target and the present eye are both set, which makes the
    // change immediate.
    if (camera->TestEyeSweep()) {
        const CDoubleVector a = camera->GetLookAt();
        CDoubleVector free;
        SweepCamera(a, camera->GetEye() - a, &free);
        camera->SetTargetEye(a + free);
        camera->SetEye(a + free);
    }
}

// Lets the eye run along a path of points laid behind the living. In one frame it moves the
// look-at point, adds a new point behind the living, shows the eye at the path's present position,
// and then advances the path by an eased step. The eye shown is thus the one reached in the frame
// before.
void CEntityLiving::UpdateTrailingPath(float dt)
{
    CCamera* camera = CCamera::GetInstance();
    const CDoubleVector c = GetCenter();
    const CDoubleVector e = camera->GetEye();
    const CDoubleVector a = camera->GetLookAt();
    const CDoubleVector p(m_cameraPath.GetPosition());

    const double eyeHeight = Percent(CheatId::CAMERAFOLLOWEYEHEIGHT);
    const double lookHeight = Percent(CheatId::CAMERAFOLLOWLOOKATHEIGHT);
    const double dce = DoubleVectorLength(c - e);
    const double dcp = DoubleVectorLength(c - p);
    const double dh = DoubleVectorLength(CDoubleVector(c.x - e.x, 0.0, c.z - e.z));

    // The look-at leads the living by up to a unit, less while the eye is close.
    CDoubleVector l = c + CDoubleVector(0.0, lookHeight, 0.0);
    const CDoubleVector lead = TransformByWorldMatrix(CDoubleVector(0.0, 0.0, -1.0)) * std::min(1.0, dh * 0.5);
    CDoubleVector free;
    SweepCameraCube(m_strName, l, 0.25, lead, &free);
    l += free;
    // The look-at point covers the square of its distance over 3: at 1.5 units a quarter of the
    // way, from 3 units on the whole way. Small movements are thus smoothed and large ones
    // followed at once.
    const double t = std::min(1.0, DoubleVectorLength(l - a) / 3.0);
    camera->SetTargetLookAt(a + (l - a) * (t * t));
    m_vecPreviousCenter = c;

    const CDoubleVector w = c + CDoubleVector(0.0, eyeHeight, 0.0);
    // The new point lies half the present eye distance behind the living, so the eye draws nearer
    // as it follows. Only 0.95 of the free way is used, to stay clear of what the cube met.
    const CDoubleVector back = TransformByWorldMatrix(CDoubleVector(0.0, 0.0, 1.0)) * (dce * 0.5);
    SweepCameraCube(m_strName, w, 0.5, back, &free);
    const CDoubleVector x = w + free * 0.95;

    CDoubleVector k;
    if (m_cameraPath.GetCurrentKeyPosition(&k) && !SweepCameraCube(m_strName, k, 0.125, x - k, nullptr)) {
        // The key the eye heads for sees the new point: the keys beyond it go and one
        // straight segment leads on. The eye's own segment and cursor stay, so the eye
        // goes on from where it is instead of jumping to the key.
        CSmoothPath direct;
        direct.SetMode(m_cameraPath.GetMode());
        // Finds the key whose segment holds the cursor. With lengths of 2 and 3 and a time of 4, 2
        // is taken off and the rest lies inside the second, so two keys are kept. Setting the same
        // time on the new path then puts the eye back where it was.
        float remainder = m_cameraPath.GetTime();
        for (int i = 0; i < m_cameraPath.GetKeyCount(); ++i) {
            const TSmoothPathKey& key = *m_cameraPath.GetKey(i);
            direct.AddKey(key);
            if (remainder < key.m_fLength)
                break;
            remainder -= key.m_fLength;
        }
        direct.AddKey(PathKey(x, -1.0f));
        direct.SetTime(m_cameraPath.GetTime());
        m_cameraPath = direct;
    } else {
        m_cameraPath.AddKeyTruncating(PathKey(x, -1.0f));
    }

    const double D = Percent(CheatId::CAMERAFOLLOWDISTANCE);
    m_fCameraTimer = std::min(1.0f, m_fCameraTimer + dt);

    camera->SetTargetEye(p);
    camera->SetEye(p);

    double s = 0.0;
    // With a follow distance of 3 the eye rests below 3 units, moves at 2.5 * dt at 6 units, since
    // the ratio 0.5 is squared, and at the full 10 * dt from 9 units on.
    if (dce >= 3.0 * D) {
        s = 10.0 * dt;
    } else if (dce >= D) {
        const double ratio = SafeDivide(dce - D, 3.0 * D - D);
        s = ratio * ratio * 10.0 * dt;
    }
    // The living out of sight: catch up at full speed.
    if (SweepCameraCube(m_strName, p, 0.125, c - p, nullptr))
        s = 10.0 * dt;

    // Speeding up is limited to a quarter of dt per frame. Slowing down takes off at least dt, and
    // more when the path position is near the living: with a step of 0.1, a dt of 0.02 and a
    // distance of 2.5, the smaller of 0.08 and 0.05 is taken. The step goes neither below its goal
    // nor below zero.
    if (s < m_dPathStep)
        m_dPathStep = std::max(s, std::max(0.0, std::min(m_dPathStep - dt, (dcp - 2.0) * 0.1)));
    else if (s > m_dPathStep)
        m_dPathStep = std::min(s, m_dPathStep + dt * 0.25);
    m_cameraPath.FrameMove(static_cast<float>(m_dPathStep));
    m_cameraPath.RemovePassedKeys();
}

// Leads the eye to a fixed camera place. The path is rebuilt on each call from the present eye,
// the fixed place and the living's centre, so it follows the living without keeping old points.
void CEntityLiving::UpdateFixedPath(float dt, const CDoubleVector& fixed)
{
    CCamera* camera = CCamera::GetInstance();
    const CDoubleVector c = GetCenter();
    const CDoubleVector e = camera->GetEye();
    const CDoubleVector a = camera->GetLookAt();
    CDoubleVector p(m_cameraPath.GetPosition());

    const double lookHeight = Percent(CheatId::CAMERAFOLLOWLOOKATHEIGHT);
    const double dce = DoubleVectorLength(c - e);
    const CDoubleVector l = c + CDoubleVector(0.0, lookHeight, 0.0) +
                            TransformByWorldMatrix(CDoubleVector(0.0, 0.0, -1.0)) * std::min(1.0, dce * 0.5);
    const double t = std::min(1.0, DoubleVectorLength(l - a) / 3.0);
    camera->SetTargetLookAt(a + (l - a) * (t * t));
    m_vecPreviousCenter = c;

    CCompositeField* field = CCompositeField::GetInstance();
    // A sweep of zero size is a plain ray to the fixed place. Both the living and the eye need a
    // clear one for the eye to glide there.
    const auto rayHits = [&](const CDoubleVector& from) {
        CDoubleVector allowed;
        return field->Collide(TRUE, m_strName, from * kFixed, CDoubleVector(), (fixed - from) * kFixed, &allowed,
                              nullptr, nullptr, kCameraSweepFlags, nullptr, nullptr, 0, 0.0) != 0;
    };
    const bool livingBlocked = rayHits(c);
    const bool eyeBlocked = rayHits(p);
    m_cameraPath.Reset();
    if (!livingBlocked && !eyeBlocked) {
        m_cameraPath.AddKey(PathKey(p, 0.0f));
    } else {
        // No clear way: the eye takes the fixed place at once.
        p = fixed;
    }
    m_cameraPath.AddKey(PathKey(fixed, -1.0f));
    m_cameraPath.AddKey(PathKey(c, -1.0f));

    camera->SetTargetEye(p);
    camera->SetEye(p);

    // x is the distance to the nearer end, the fixed place or the living, with the latter counted
    // as at least 1. Within 5 units the speed falls in proportion: at 2.5 units it is 5 * dt
    // instead of 10 * dt, so the eye settles gently. Unlike on the trailing path, slowing down
    // takes effect at once.
    const double x = std::min(DoubleVectorLength(fixed - p), std::max(DoubleVectorLength(c - p), 1.0));
    double s = 10.0 * dt;
    if (x < kEps)
        s = 0.0;
    else if (x < 5.0)
        s = (x / 5.0) * 10.0 * dt;

    if (s < m_dPathStep)
        m_dPathStep = s;
    else if (s > m_dPathStep)
        m_dPathStep = std::min(s, m_dPathStep + dt);
    m_cameraPath.FrameMove(static_cast<float>(m_dPathStep));
    m_cameraPath.RemovePassedKeys();
}

// Starts a fresh straight path from the present eye to the living's centre, so that the path
// camera takes over without a jump.
void CEntityLiving::ResetCameraPath()
{
    m_cameraPath.Reset();
    m_cameraPath.SetMode(CSmoothPath::kModeLinear);
    m_cameraPath.AddKey(PathKey(CCamera::GetInstance()->GetEye(), 0.0f));
    m_cameraPath.AddKey(PathKey(GetCenter(), -1.0f));
    m_fCameraTimer = 0.0f;
}

// Puts the eye behind and above the living, or as far that way as is free. For a box 2 units high
// the look-at point is 0.5 above the centre and the eye 4 units back and another 0.5 up. The
// camera itself is moved only if it is following this living; the path is replaced either way.
void CEntityLiving::ResetCamera()
{
    const double h = m_vecBoxSize.y;
    m_cameraPath.Reset();
    m_cameraPath.SetMode(CSmoothPath::kModeLinear);

    const CDoubleVector b = TransformByWorldMatrix(CDoubleVector(0.0, 0.0, -1.0));
    const CDoubleVector l = GetCenter() + CDoubleVector(0.0, h * 0.25, 0.0);
    CDoubleVector e = l - b * (2.0 * h);
    e.y += h * 0.25;
    CDoubleVector free;
    SweepCamera(l, e - l, &free);
    e = l + free;

    m_cameraPath.AddKey(PathKey(e, -1.0f));
    m_cameraPath.AddKey(PathKey(e, -1.0f));

    CCamera* camera = CCamera::GetInstance();
    if (camera->GetTargetName() == m_strName) {
        camera->SetTargetEye(e);
        camera->SetEye(e);
    }
    m_fCameraTimer = 0.0f;
}

// Moves the path's position toward a point behind the living: a factor of 0 leaves it where it is,
// 1 goes all the way. The path is then replaced by that single point.
void CEntityLiving::SetFollowView(float factor)
{
    const CDoubleVector c = GetCenter();
    CDoubleVector t = c - GetDirection() * 5.0;
    t.y += m_vecBoxSize.y;
    const CDoubleVector p(m_cameraPath.GetPosition());
    t = p + (t - p) * static_cast<double>(factor);

    CDoubleVector free;
    if (SweepCamera(c, t - c, &free)) {
        // Behind a wall: hold back the more the nearer the point is.
        const double length = DoubleVectorLength(t - c);
        // k runs from 0 at 2 units to 1 at 10 and is squared. At 6 units k is 0.5, so a quarter of
        // the move is kept; closer than 2 units the point stays at the path's position. If that
        // point is blocked as well, it is drawn in to the free part of the way.
        double k = 1.0;
        if (length < 2.0)
            k = 0.0;
        else if (length < 10.0)
            k = (length - 2.0) * 0.125;
        t = p + (t - p) * (k * k);
        if (SweepCamera(c, t - c, &free))
            t = c + free;
    }

    m_cameraPath.Reset();
    m_cameraPath.TruncateAndPrependKey(PathKey(t, 0.0f));
}

BOOL CEntityLiving::SweepCamera(const CDoubleVector& from, const CDoubleVector& move, CDoubleVector* outFree)
{
    return SweepCameraCube(m_strName, from, 0.125, move, outFree);
}

// Turns the view while a slot is held, by dt * 180 degrees, and stops at the limits set by the
// cheats. The limits are applied only along the direction being pressed. FORE raises the X angle,
// which tilts the view down.
void CEntityLiving::CockpitInput(float dt)
{
    const CCheat* cheat = CCheat::GetInstance();
    const auto limit = [cheat](int id) { return static_cast<float>(cheat->GetValue(id)); };
    const float step = dt * kCockpitTurnSpeed;
    if (IsActionDown(ActionSlot::LEFT))
        m_fCockpitAngleY = std::max(limit(CheatId::COCKPITVIEWYMIN), m_fCockpitAngleY - step);
    if (IsActionDown(ActionSlot::RIGHT))
        m_fCockpitAngleY = std::min(limit(CheatId::COCKPITVIEWYMAX), m_fCockpitAngleY + step);
    if (IsActionDown(ActionSlot::BACK))
        m_fCockpitAngleX = std::max(limit(CheatId::COCKPITVIEWXMIN), m_fCockpitAngleX - step);
    if (IsActionDown(ActionSlot::FORE))
        m_fCockpitAngleX = std::min(limit(CheatId::COCKPITVIEWXMAX), m_fCockpitAngleX + step);
    // Brought back into 0 to 360 after the limits: -10 becomes 350.
    if (m_fCockpitAngleY < 0.0f)
        m_fCockpitAngleY += 360.0f;
    else if (m_fCockpitAngleY > 360.0f)
        m_fCockpitAngleY -= 360.0f;
}

// Builds the view direction from the two angles. At 90 and 90 there is no tilt and the yaw is 180
// degrees, which turns the local +Z used here into the -Z that a living faces along.
void CEntityLiving::GetCockpitDirection(CDoubleVector* out, float angleX, float angleY) const
{
    D3DXMATRIX pitch;
    D3DXMatrixRotationX(&pitch, (angleX - 90.0f) * kLivingDegreeToRadian);
    D3DXMATRIX yaw;
    D3DXMatrixRotationY(&yaw, (angleY + 90.0f) * kLivingDegreeToRadian);
    const D3DXMATRIX turn = pitch * m_matWorld * yaw;
    const D3DXVECTOR3 forward(0.0f, 0.0f, 1.0f);
    D3DXVECTOR3 d;
    D3DXVec3TransformCoord(&d, &forward, &turn);
    *out = CDoubleVector(d.x, d.y, d.z);
}

// Looks out from the living's head. The look-at point lies one view direction ahead and the wanted
// eye lies factor times that direction behind the head, so a factor of 0 puts the eye in the head
// itself. A camera value that is out of range is restarted from the look-at point, and an
// out-of-range result is not passed on.
void CEntityLiving::UpdateCockpitCamera(float dt, float factor)
{
    CCamera* camera = CCamera::GetInstance();
    CDoubleVector e = camera->GetEye();
    CDoubleVector a = camera->GetLookAt();

    CDoubleVector q = GetCenter();
    // A quarter unit below the top of the box: for a box 2 units high, 0.75 above the centre.
    q.y += m_vecBoxSize.y * 0.5 - 0.25;
    CDoubleVector d;
    GetCockpitDirection(&d, m_fCockpitAngleX, m_fCockpitAngleY);
    const CDoubleVector look = q + d;
    const CDoubleVector t = q - d * static_cast<double>(factor);

    if (!a.IsInRange())
        a = look;
    const CDoubleVector newLookAt = a + (look - a) * (dt * 10.0);
    if (newLookAt.IsInRange()) {
        camera->SetTargetLookAt(newLookAt);
        camera->SetLookAt(newLookAt);
    }

    // The eye jumps in front of a wall at once and backs out at a rate that grows with the
    // free length.
    const CDoubleVector v = t - q;
    CDoubleVector w;
    SweepCamera(q, v, &w);
    const double freeLength = DoubleVectorLength(w);
    double kept = camera->GetCockpitEyeDistance();
    CDoubleVector eyeOffset = w;
    // With 2 units free, 0.5 kept and a dt of 0.02, the distance grows by 0.02 * 2 * 0.5 = 0.02 to
    // 0.52. It does not exceed the wanted length, and when less is free than was kept it drops to
    // the free length in the same frame.
    if (kept >= freeLength) {
        kept = freeLength;
    } else {
        kept = std::min(kept + dt * freeLength * 0.5, DoubleVectorLength(v));
        eyeOffset.Normalize();
        eyeOffset *= kept;
    }
    camera->SetCockpitEyeDistance(kept);

    const CDoubleVector x = q + eyeOffset;
    // Normally the eye covers 4 * dt of the way, 8 percent at a dt of 0.02. When the camera asks
    // for an eye sweep the share becomes 1, so the eye goes straight to the free place instead of
    // drifting through a wall.
    double b = camera->TestEyeSweep() ? 1.0 : dt;
    b = std::min(1.0, b * 4.0);
    if (!e.IsInRange())
        e = look;
    const CDoubleVector newEye = e + (x - e) * b;
    if (newEye.IsInRange()) {
        camera->SetTargetEye(newEye);
        camera->SetEye(newEye);
    }
}
