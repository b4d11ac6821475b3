/*
 * Gives a world entity its base behaviour: record text and archive, the per-frame update,
 * swept-box movement, and drawing with shadows and gauges. LoadText fills record fields as well as
 * some live ones, and Reset then turns the record into live state, builds the shadow and enters
 * the entity in the field tree. Update scales the time step and calls FrameMove and
 * UpdateVisibility, whose result Render and RenderParts rely on. Movement runs from
 * MoveWithCollision through SlideMove and SweepContact to the field's Collide. m_vecPosition and
 * the sweeps count 4096 units per world unit, while GetPosition and the box fields are in world
 * units.
 */
#include "entity/CEntity.h"

#include "core/ArchiveField.h"
#include "core/CFloatRect.h"
#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "engine/CStateManager.h"
#include "entity/CAction.h"
#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/mfc/CArchive.h"
#include "render/CCamera.h"
#include "render/CImageFont.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CShadow.h"
#include "render/CTextureManager.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjParts.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The action categories that select a posture time factor, in the order they are tried.
const char* const kPostureCategories[CEntity::kPostureFactorCount] = {"Stand", "Jump", "Crowl", "Climb", "Swim"};
// Degrees to radians as the posture has always been turned: in single precision.

CString Quoted(const CString& text)
{
    CString quoted;
    quoted.Format("\"%s\"", text.GetString());
    return quoted;
}

CString Number(double value)
{
    return FormatDouble(value, nullptr);
}

}  // namespace

// ================= The base: fields, update, records.

CEntity::CEntity()
{
    D3DXMatrixIdentity(&m_matWorld);
    m_bCreatedInTestRun = CCheat::GetInstance()->IsEnabled(CheatId::TESTPILOT);
}

CEntity::~CEntity()
{
    // The field node was given this pointer by RegisterInField, so it has to be taken back while
    // the entity still exists.
    UnregisterFromField();
    FreeShadow();
}

// Clearing a vector keeps its capacity, so shrink_to_fit asks for the memory back as well. The
// count has to fall to zero with it, because RenderShadowVolume judges by the count and not by the
// vector.
void CEntity::FreeShadow()
{
    m_shadowVertices.clear();
    m_shadowVertices.shrink_to_fit();
    m_wShadowVertexCount = 0;
}

// Takes over the other's values, but leaves the entity outside the field tree and without a
// shadow; Reset or RegisterInField has to follow before it is found there. A new field of the
// class needs a line here and, if it is stored, one in Serialize.
void CEntity::CopyFrom(const CEntity& other)
{
    if (&other == this)
        return;
    UnregisterFromField();
    FreeShadow();
    // What stays the entity's own: its life, its holders and its place in the tree.
    const BOOL active = m_bActive;
    const WORD refCount = m_wRefCount;

    m_strKind = other.m_strKind;
    m_strName = other.m_strName;
    m_bHasModel = other.m_bHasModel;
    m_strModelName = other.m_strModelName;
    m_strTextureName = other.m_strTextureName;
    m_vecModelScale = other.m_vecModelScale;
    m_bHasMaterial = other.m_bHasMaterial;
    m_strMaterialName = other.m_strMaterialName;
    m_bHasCollision = other.m_bHasCollision;
    m_vecBoxOffset = other.m_vecBoxOffset;
    m_vecBoxSize = other.m_vecBoxSize;
    m_bHasDisplayNameType = other.m_bHasDisplayNameType;
    m_strDisplayNameType = other.m_strDisplayNameType;
    m_bFadeRunning = other.m_bFadeRunning;
    m_fFadeTarget = other.m_fFadeTarget;
    m_fFadeStart = other.m_fFadeStart;
    m_fFadeElapsed = other.m_fFadeElapsed;
    m_fFadeDuration = other.m_fFadeDuration;
    m_vecPlacedPosition = other.m_vecPlacedPosition;
    m_strRecordTextureName = other.m_strRecordTextureName;
    m_vecRecordBoxOffset = other.m_vecRecordBoxOffset;
    m_vecRecordBoxSize = other.m_vecRecordBoxSize;
    m_bHasPosture = other.m_bHasPosture;
    m_vecPosture = other.m_vecPosture;
    m_bHasState = other.m_bHasState;
    m_bRecordVisible = other.m_bRecordVisible;
    m_bRecordTranslucent = other.m_bRecordTranslucent;
    m_bRecordAdditive = other.m_bRecordAdditive;
    m_bRecordSolid = other.m_bRecordSolid;
    m_bRecordMoving = other.m_bRecordMoving;
    m_bRecordImmortal = other.m_bRecordImmortal;
    m_fTimeFactor = other.m_fTimeFactor;
    for (int i = 0; i < kPostureFactorCount; ++i)
        m_fPostureTimeFactor[i] = other.m_fPostureTimeFactor[i];
    m_fAlpha = other.m_fAlpha;
    m_dwClan = other.m_dwClan;
    m_dwTargetClan = other.m_dwTargetClan;
    m_dwSlipFallReflection = other.m_dwSlipFallReflection;
    // The action is not shared with the source. Until one is set, Update runs neither FrameMove
    // nor UpdateVisibility for the copy.
    m_pAction = nullptr;
    m_fHp = other.m_fHp;
    m_fMaxHp = other.m_fMaxHp;
    m_fDamageFactor = other.m_fDamageFactor;
    m_fDamageDisplayTimer = other.m_fDamageDisplayTimer;
    m_fHpBeforeHit = other.m_fHpBeforeHit;
    m_strFaceImage = other.m_strFaceImage;
    m_fClock = other.m_fClock;
    // With the frame stamp copied too, a copy made from an entity already updated in frame 120 has
    // its own first update in a later frame.
    m_dwLastUpdateFrame = other.m_dwLastUpdateFrame;
    m_bCreatedInTestRun = other.m_bCreatedInTestRun;
    m_bInvisible = other.m_bInvisible;
    m_bFrozen = other.m_bFrozen;
    m_bGhost = other.m_bGhost;
    m_bImmortal = other.m_bImmortal;
    m_bShadowEnabled = other.m_bShadowEnabled;
    m_bSimpleShadow = other.m_bSimpleShadow;
    m_vecPosition = other.m_vecPosition;
    m_matWorld = other.m_matWorld;
    m_dwReserved1[0] = other.m_dwReserved1[0];
    m_dwReserved1[1] = other.m_dwReserved1[1];
    m_vecInertia = other.m_vecInertia;
    m_roomLight = other.m_roomLight;
    m_dwReserved2[0] = other.m_dwReserved2[0];
    m_dwReserved2[1] = other.m_dwReserved2[1];
    m_bVisibleThisFrame = other.m_bVisibleThisFrame;
    m_strTextProfile = other.m_strTextProfile;
    m_strTextParameters = other.m_strTextParameters;
    m_vecModelBoundsMin = other.m_vecModelBoundsMin;
    m_vecModelBoundsSize = other.m_vecModelBoundsSize;
    // A copy of an attached entity counts as attached while its m_pField is null, so
    // RegisterInField returns null for it and does not enter it in the tree.
    m_bAttached = other.m_bAttached;

    m_bActive = active;
    m_wRefCount = refCount;
}

// One sequence of calls serves both storing and loading, so its order is the record's layout:
// moving, adding or removing a line changes what older records mean. A failed archive answers
// FALSE, and the fields may by then be partly replaced. The action pointer is not part of the
// record.
BOOL CEntity::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        // Neither the tree node nor the shadow vertices are archived, and both belong to the
        // position and box about to be overwritten. They are dropped first, while m_pField still
        // matches the old state.
        UnregisterFromField();
        FreeShadow();
    }
    SerializeValue(ar, m_strKind);
    SerializeValue(ar, m_strName);
    SerializeFlag(ar, m_bHasModel);
    SerializeValue(ar, m_strModelName);
    SerializeValue(ar, m_strTextureName);
    m_vecModelScale.Serialize(ar);
    SerializeFlag(ar, m_bHasMaterial);
    SerializeValue(ar, m_strMaterialName);
    SerializeFlag(ar, m_bHasCollision);
    m_vecBoxOffset.Serialize(ar);
    m_vecBoxSize.Serialize(ar);
    SerializeFlag(ar, m_bHasDisplayNameType);
    SerializeValue(ar, m_strDisplayNameType);
    SerializeFlag(ar, m_bFadeRunning);
    SerializeValue(ar, m_fFadeTarget);
    SerializeValue(ar, m_fFadeStart);
    SerializeValue(ar, m_fFadeElapsed);
    SerializeValue(ar, m_fFadeDuration);
    m_vecPlacedPosition.Serialize(ar);
    SerializeValue(ar, m_strRecordTextureName);
    m_vecRecordBoxOffset.Serialize(ar);
    m_vecRecordBoxSize.Serialize(ar);
    SerializeFlag(ar, m_bHasPosture);
    m_vecPosture.Serialize(ar);
    SerializeFlag(ar, m_bHasState);
    SerializeFlag(ar, m_bRecordVisible);
    SerializeFlag(ar, m_bRecordTranslucent);
    SerializeFlag(ar, m_bRecordAdditive);
    SerializeFlag(ar, m_bRecordSolid);
    SerializeFlag(ar, m_bRecordMoving);
    SerializeFlag(ar, m_bRecordImmortal);
    SerializeValue(ar, m_fTimeFactor);
    // The factors are stored without a count, in the order of kPostureCategories. Changing
    // kPostureFactorCount therefore shifts everything behind them in the record.
    for (float& factor : m_fPostureTimeFactor)
        SerializeValue(ar, factor);
    SerializeValue(ar, m_fAlpha);
    SerializeValue(ar, m_dwClan);
    SerializeValue(ar, m_dwTargetClan);
    SerializeValue(ar, m_dwSlipFallReflection);
    SerializeValue(ar, m_fHp);
    SerializeValue(ar, m_fMaxHp);
    SerializeValue(ar, m_fDamageFactor);
    SerializeValue(ar, m_fDamageDisplayTimer);
    SerializeValue(ar, m_fHpBeforeHit);
    SerializeValue(ar, m_strFaceImage);
    SerializeValue(ar, m_fClock);
    SerializeValue(ar, m_dwLastUpdateFrame);
    SerializeFlag(ar, m_bCreatedInTestRun);
    SerializeFlag(ar, m_bInvisible);
    SerializeFlag(ar, m_bFrozen);
    SerializeFlag(ar, m_bGhost);
    SerializeFlag(ar, m_bImmortal);
    SerializeFlag(ar, m_bShadowEnabled);
    SerializeFlag(ar, m_bSimpleShadow);
    m_vecPosition.Serialize(ar);
    SerializeMatrix(ar, m_matWorld);
    SerializeValue(ar, m_dwReserved1[0]);
    SerializeValue(ar, m_dwReserved1[1]);
    m_vecInertia.Serialize(ar);
    m_roomLight.Serialize(ar);
    SerializeValue(ar, m_dwReserved2[0]);
    SerializeValue(ar, m_dwReserved2[1]);
    SerializeFlag(ar, m_bVisibleThisFrame);
    SerializeValue(ar, m_strTextProfile);
    SerializeValue(ar, m_strTextParameters);
    SerializeVector3(ar, m_vecModelBoundsMin);
    SerializeVector3(ar, m_vecModelBoundsSize);
    SerializeFlag(ar, m_bAttached);
    return ar.IsFailed() ? FALSE : TRUE;
}

void CEntity::UpdateCamera(float /*dt*/)
{
    CCamera::GetInstance()->SetTargetLookAt(GetCenter());
}

// Both parts are cut off, not rounded: 12.5 gives whole 12 and hundredths 50, printed as "012.50".
CString CEntity::GetDebugText() const
{
    const CDoubleVector p = GetPosition();
    const auto whole = [](double v) { return static_cast<int>(std::trunc(v)); };
    const auto hundredths = [&](double v) { return static_cast<int>((v - whole(v)) * 100.0); };
    CString text;
    text.Format("[%s] pos: %03d.%02d/ %03d.%02d/ %03d.%02d", m_strName.GetString(), whole(p.x), hundredths(p.x),
                whole(p.y), hundredths(p.y), whole(p.z), hundredths(p.z));
    return text;
}

void CEntity::Kill()
{
    Deactivate();
}

// Clears just the flag; the entity stays in the field tree and keeps its values. Update then skips
// movement and visibility but still runs down the damage display timer, and Reset sets the flag
// again.
void CEntity::Deactivate()
{
    m_bActive = FALSE;
}

// Tests the entity's box against a cube with sides of twice the radius, in world units, so a
// corner of the cube can reach farther than the radius. Touching faces count: a box from 0 to 1 is
// reached by centre 2 with radius 1, since 2 - 1 <= 1.
BOOL CEntity::IsInAttackReach(const CDoubleVector& centre, double radius) const
{
    const CDoubleVector lo = GetPosition() + m_vecBoxOffset;
    const CDoubleVector hi = lo + m_vecBoxSize;
    const CDoubleVector reachLo = centre - CDoubleVector(radius, radius, radius);
    const CDoubleVector reachHi = centre + CDoubleVector(radius, radius, radius);
    const bool touches = reachLo.x <= hi.x && reachHi.x >= lo.x && reachLo.y <= hi.y && reachHi.y >= lo.y &&
                         reachLo.z <= hi.z && reachHi.z >= lo.z;
    return touches ? TRUE : FALSE;
}

void CEntity::ApplyAttack(const char* kind, float power, const CDoubleVector& centre, double radius)
{
    if (!IsInAttackReach(centre, radius))
        return;
    // The null test protects strcmp. A null kind goes the same way as any kind other than
    // "Damage": into the strDamageType state, without TakeDamage being called.
    if (kind != nullptr && std::strcmp(kind, "Damage") == 0)
        TakeDamage(power);
    else
        SetState("strDamageType", kind);
}

// The step arrives already multiplied by the posture and time factors, so a fade run from here
// slows down and speeds up with the entity.
void CEntity::FrameMove(float dt)
{
    UpdateModel(dt);
}

// Advances the fade and answers TRUE in the one call that finishes it. With a duration of 1 and
// steps of 0.5, three calls give ratios 0, 0.5 and 1, and the third returns TRUE.
BOOL CEntity::UpdateModel(float dt)
{
    if (!m_bFadeRunning)
        return FALSE;
    double ratio = SafeDivide(m_fFadeElapsed, m_fFadeDuration);
    // The elapsed time can pass the duration by part of a step; without the cap the alpha would
    // overshoot its target.
    if (ratio > 1.0)
        ratio = 1.0;
    m_fAlpha = static_cast<float>(m_fFadeStart + (m_fFadeTarget - m_fFadeStart) * ratio);
    // Judged on the elapsed time that gave the alpha above, before dt is added. Testing after the
    // addition would end the fade one step early, with the target alpha not yet written.
    const BOOL over = m_fFadeElapsed > m_fFadeDuration - kNearlyEqualEpsilon ? TRUE : FALSE;
    m_fFadeElapsed += dt;
    m_bFadeRunning = !over;
    return over;
}

// Starts from the current alpha, so a fade begun while another is running goes on from the value
// reached instead of jumping.
void CEntity::StartFade(float target, float duration)
{
    m_fFadeStart = m_fAlpha;
    m_fFadeTarget = target;
    m_fFadeDuration = duration;
    m_fFadeElapsed = 0.0f;
    m_bFadeRunning = TRUE;
}

// Direct3D's row-vector order applies the left matrix first: the model is scaled along its own
// axes, then turned by m_matWorld. The result goes to out, which is also returned.
D3DXMATRIX* CEntity::GetWorldMatrix(D3DXMATRIX* out) const
{
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, static_cast<float>(m_vecModelScale.x), static_cast<float>(m_vecModelScale.y),
                      static_cast<float>(m_vecModelScale.z));
    *out = scaling * m_matWorld;
    const CDoubleVector p = GetPosition();
    // Translation sits in the fourth row. Adding the position after the product keeps it unscaled,
    // and any translation already in m_matWorld is kept.
    out->_41 += static_cast<float>(p.x);
    out->_42 += static_cast<float>(p.y);
    out->_43 += static_cast<float>(p.z);
    return out;
}

// Walks the tokens from index and takes the groups it knows in whatever order they come; a group
// given twice leaves the later values. Some groups fill record fields that wait for Reset, others
// change the live entity at once.
void CEntity::LoadText(WORD index, const CStringArray& tokens)
{
    const int count = tokens.GetSize();
    // A group is taken when its arguments are there; a strict group also needs one more
    // token after them.
    const auto present = [count](int at, int arguments, bool strict) {
        // For a key at 10 with one argument, the last argument is at 11. A strict group then needs
        // at least 13 tokens, a plain one 12.
        const int last = at + arguments;  // index of the last argument
        return strict ? last + 1 < count : last < count;
    };
    const auto number = [&tokens](int at) { return ParseDouble(tokens[at]); };

    int i = index;
    while (i < count) {
        const CString& key = tokens[i];
        if (key == "[EntityModel]" && present(i, 5, true)) {
            m_bHasModel = TRUE;
            m_strModelName = tokens[i + 1];
            // The texture goes to the record field. The one drawn with, m_strTextureName, takes it
            // over in Reset.
            m_strRecordTextureName = tokens[i + 2];
            m_vecModelScale = CDoubleVector(ParseFloat(tokens[i + 3]), ParseFloat(tokens[i + 4]),
                                            ParseFloat(tokens[i + 5]));
            // When the parts are not found, the model bounds keep their earlier values.
            if (const CParts* parts = CPartsManager::GetInstance()->FindParts(m_strModelName)) {
                m_vecModelBoundsMin = parts->GetFirstVector();
                m_vecModelBoundsSize = parts->GetSecondVector();
            }
            i += 6;
        } else if (key == "[EntityMaterial]" && present(i, 1, true)) {
            m_bHasMaterial = TRUE;
            m_strMaterialName = tokens[i + 1];
            i += 2;
        } else if (key == "[EntityCollision]" && present(i, 6, true)) {
            m_bHasCollision = TRUE;
            m_vecRecordBoxOffset = CDoubleVector(number(i + 1), number(i + 2), number(i + 3));
            m_vecRecordBoxSize = CDoubleVector(number(i + 4), number(i + 5), number(i + 6));
            // The box takes effect at once, which is why BoxMoved follows. The record copy remains
            // so that Reset can bring this box back after the live one has changed.
            m_vecBoxOffset = m_vecRecordBoxOffset;
            m_vecBoxSize = m_vecRecordBoxSize;
            BoxMoved();
            i += 7;
        } else if (key == "[EntityPosture]" && present(i, 3, true)) {
            m_bHasPosture = TRUE;
            m_vecPosture = CDoubleVector(number(i + 1), number(i + 2), number(i + 3));
            i += 4;
        } else if (key == "[EntityState]" && present(i, 7, false)) {
            // These flags are record values that Reset later turns into live ones. The shadow flag
            // is the exception: it has no record copy and is written straight to the live field.
            m_bHasState = TRUE;
            m_bRecordVisible = ParseBool(tokens[i + 1]);
            m_bShadowEnabled = ParseBool(tokens[i + 2]);
            m_bRecordTranslucent = ParseBool(tokens[i + 3]);
            m_bRecordAdditive = ParseBool(tokens[i + 4]);
            m_bRecordSolid = ParseBool(tokens[i + 5]);
            m_bRecordMoving = ParseBool(tokens[i + 6]);
            m_bRecordImmortal = ParseBool(tokens[i + 7]);
            i += 8;
        } else if (key == "[HPType]" && present(i, 1, false)) {
            m_fMaxHp = static_cast<float>(number(i + 1));
            // A new maximum also fills the current hit points.
            m_fHp = m_fMaxHp;
            i += 2;
        } else if (key == "[DisplayNameType]" && present(i, 1, false)) {
            m_bHasDisplayNameType = TRUE;
            m_strDisplayNameType = tokens[i + 1];
            i += 2;
        } else if (key == "[State]" && present(i, 4, true)) {
            // Unlike [EntityState], this group acts on the live entity. The first three tokens say
            // visible, solid and moving, the opposite sense of the fields they set, hence the
            // negations; the immortal token is taken as it stands.
            SetInvisible(!ParseBool(tokens[i + 1]));
            SetGhost(!ParseBool(tokens[i + 2]));
            m_bFrozen = !ParseBool(tokens[i + 3]);
            SetImmortal(ParseBool(tokens[i + 4]));
            i += 5;
        } else if (key == "[Alpha]" && present(i, 2, true)) {
            // The duration comes before the target in the text, the reverse of StartFade's
            // arguments: "[Alpha], 2, 0.25" fades to 0.25 over 2.
            StartFade(static_cast<float>(number(i + 2)), static_cast<float>(number(i + 1)));
            i += 3;
        } else {
            // An unknown token, or a key whose arguments are incomplete, moves the walk on by one.
            // The tokens behind such a key are then examined as possible keys themselves.
            ++i;
        }
    }
}

// Writes kind, name and current position to the profile string, and the optional groups to the
// parameter string. Texture and collision box come from the record fields, so live changes to them
// are not saved. [State] and [Alpha] are read by LoadText but not written here.
void CEntity::SaveText()
{
    const CDoubleVector p = GetPosition();
    // The pointers come from temporary strings, which live until the end of the whole Format
    // statement. Splitting such a call so that a pointer is stored first would leave it dangling.
    m_strTextProfile.Format("%s, %s, %s, %s, %s, ", Quoted(m_strKind).GetString(), Quoted(m_strName).GetString(),
                            Number(p.x).GetString(), Number(p.y).GetString(), Number(p.z).GetString());

    CString model, material, collision, posture, state, hp, displayName;
    if (m_bHasModel)
        model.Format("[EntityModel], %s, %s, %s, %s, %s, ", Quoted(m_strModelName).GetString(),
                     Quoted(m_strRecordTextureName).GetString(), Number(m_vecModelScale.x).GetString(),
                     Number(m_vecModelScale.y).GetString(), Number(m_vecModelScale.z).GetString());
    if (m_bHasMaterial)
        material.Format("[EntityMaterial], %s, ", Quoted(m_strMaterialName).GetString());
    if (m_bHasCollision)
        collision.Format("[EntityCollision], %s, %s, %s, %s, %s, %s, ", Number(m_vecRecordBoxOffset.x).GetString(),
                         Number(m_vecRecordBoxOffset.y).GetString(), Number(m_vecRecordBoxOffset.z).GetString(),
                         Number(m_vecRecordBoxSize.x).GetString(), Number(m_vecRecordBoxSize.y).GetString(),
                         Number(m_vecRecordBoxSize.z).GetString());
    if (m_bHasPosture)
        posture.Format("[EntityPosture], %s, %s, %s, ", Number(m_vecPosture.x).GetString(),
                       Number(m_vecPosture.y).GetString(), Number(m_vecPosture.z).GetString());
    if (m_bHasState)
        state.Format("[EntityState], %s, %s, %s, %s, %s, %s, %s, ", FormatBool(m_bRecordVisible).GetString(),
                     FormatBool(m_bShadowEnabled).GetString(), FormatBool(m_bRecordTranslucent).GetString(),
                     FormatBool(m_bRecordAdditive).GetString(), FormatBool(m_bRecordSolid).GetString(),
                     FormatBool(m_bRecordMoving).GetString(), FormatBool(m_bRecordImmortal).GetString());
    // Written without a flag test, so the parameter string has this group even for an entity whose
    // text had none.
    hp.Format("[HPType], %s, ", FormatDouble(m_fMaxHp, "%0.04f").GetString());
    if (m_bHasDisplayNameType)
        displayName.Format("[DisplayNameType], %s, ", Quoted(m_strDisplayNameType).GetString());
    m_strTextParameters.Format("%s%s%s%s%s%s%s", model.GetString(), material.GetString(), collision.GetString(),
                               posture.GetString(), state.GetString(), hp.GetString(), displayName.GetString());
}

// Brings the entity back to its placed and recorded state and makes it active again. Position,
// turn and box come first, because the shadow and the tree entry further down are made from them.
void CEntity::Reset()
{
    SetGhost(FALSE);
    SetFrozen(FALSE);
    SetInvisible(FALSE);
    m_vecPosition = m_vecPlacedPosition;
    D3DXMatrixIdentity(&m_matWorld);
    m_vecBoxOffset = m_vecRecordBoxOffset;
    m_vecBoxSize = m_vecRecordBoxSize;
    // The posture holds degrees: y is yaw, x pitch and z roll. The matrix carries rotation alone;
    // GetWorldMatrix adds the position and TransformByWorldMatrix leaves it out.
    D3DXMatrixRotationYawPitchRoll(&m_matWorld, static_cast<float>(m_vecPosture.y) * kLivingDegreeToRadian,
                                   static_cast<float>(m_vecPosture.x) * kLivingDegreeToRadian,
                                   static_cast<float>(m_vecPosture.z) * kLivingDegreeToRadian);
    m_fHp = m_fMaxHp;
    m_vecInertia = CDoubleVector();
    m_bActive = TRUE;
    m_fAlpha = 1.0f;
    m_strTextureName = m_strRecordTextureName;
    // The record says solid, moving and visible, while the live flags say ghost, frozen and
    // invisible, so these three are negated.
    SetGhost(!m_bRecordSolid);
    SetFrozen(!m_bRecordMoving);
    SetInvisible(!m_bRecordVisible);
    SetImmortal(m_bRecordImmortal);
    // Needs the matrix and position set above, since the shadow edges are built from the world
    // matrix.
    BuildShadow();
    RegisterInField();
    // A zero step applies a running fade without advancing it. A fade requested by [Alpha] thus
    // replaces the alpha of 1 set above with its own current value.
    UpdateModel(0.0f);
}

// Enters the entity in the field tree and remembers the node for UnregisterFromField. An attached
// entity keeps the node it has. The old entry is removed first, so the entity does not stand in
// two nodes after a move.
CCompositeField* CEntity::RegisterInField()
{
    if (m_bAttached)
        return m_pField;
    UnregisterFromField();
    CCompositeField* root = CCompositeField::GetInstance();
    // An entity for which IsDemo holds goes straight to the root through AddEntity. The others
    // land there when InsertEntity finds no node for them.
    CCompositeField* node = IsDemo() ? nullptr : root->InsertEntity(this);
    if (node == nullptr)
        node = root->AddEntity(this);
    m_pField = node;
    return node;
}

// Clearing the pointer makes a second call harmless, which matters because the destructor,
// CopyFrom, Serialize and RegisterInField may each call it on an entity not in the tree.
void CEntity::UnregisterFromField()
{
    if (m_pField != nullptr)
        m_pField->RemoveEntity(this);
    m_pField = nullptr;
}

// Moves the entity at most once per scene frame, however often it is called. The damage timer
// below stands outside that rule: it runs on every call, for inactive entities too, and with the
// unscaled dt.
void CEntity::Update(float dt)
{
    if (m_bActive) {
        BOOL due = TRUE;
        const CSceneManager* scenes = CSceneManager::GetBuiltInstance();
        if (const CScene* scene = scenes != nullptr ? scenes->GetScene() : nullptr) {
            const DWORD frame = static_cast<DWORD>(scene->GetFrameCounter());
            // With the last update in frame 41, a call in frame 42 is due and stores 42; another
            // call in frame 42 finds 42 >= 42 and does nothing. Without a scene there is no
            // counter, and each call is due.
            if (m_dwLastUpdateFrame >= frame)
                due = FALSE;
            else
                m_dwLastUpdateFrame = frame;
        }
        if (due && m_pAction != nullptr) {
            float factor = 1.0f;
            const CString category = m_pAction->GetCategory();
            // The first matching category picks the factor; any other category keeps 1. With a
            // posture factor of 0.5, a time factor of 1 and dt 0.04, the step is 0.02.
            for (int i = 0; i < kPostureFactorCount; ++i) {
                if (category == kPostureCategories[i]) {
                    factor = m_fPostureTimeFactor[i];
                    break;
                }
            }
            const float step = factor * m_fTimeFactor * dt;
            // A frozen entity does not move, but its visibility is still worked out, so it goes on
            // being drawn.
            if (!IsFrozen())
                FrameMove(step);
            UpdateVisibility(step);
        }
    }
    m_fDamageDisplayTimer -= dt;
    if (m_fDamageDisplayTimer < 0.0f)
        m_fDamageDisplayTimer = 0.0f;
}

// Stores the answer for Render and RenderParts, which test the flag instead of asking again; until
// this has run they work with the previous value. Effects are updated just while the entity is
// visible.
BOOL CEntity::UpdateVisibility(float /*dt*/)
{
    m_bVisibleThisFrame = IsVisible();
    if (m_bVisibleThisFrame)
        UpdateEffects();
    return m_bVisibleThisFrame;
}

// Reads four tokens, passing them through the state manager, and moves index past them. With fewer
// than four left, nothing changes and index stays put.
void CEntity::ParseNameAndPosition(WORD& index, const CStringArray& tokens)
{
    if (tokens.GetSize() < index + 4)
        return;
    const CStateManager* state = CStateManager::GetInstance();
    m_strName = state->GetState(tokens[index]);
    const double x = state->GetFloat(tokens[index + 1]);
    const double y = state->GetFloat(tokens[index + 2]);
    const double z = state->GetFloat(tokens[index + 3]);
    index = static_cast<WORD>(index + 4);
    // The text is in world units, the position field in collision units: 1.5 becomes 6144. The
    // placed position keeps a copy for Reset to return to.
    m_vecPosition = CDoubleVector(x, y, z) * 4096.0;
    m_vecPlacedPosition = m_vecPosition;
    BoxMoved();
}

// Returns the size of the caller's vector after the search, not a separate count of hits.
int CEntity::FindAreaObjects(std::vector<CObjParts*>& objects)
{
    const CDoubleVector lo = GetPosition() + m_vecBoxOffset;
    CCompositeField::GetInstance()->CollectAreaHits(lo, lo + m_vecBoxSize, &objects);
    return static_cast<int>(objects.size());
}

// Outside the range the answer is 1, the factor that changes nothing; SetPostureTimeFactor ignores
// such an index.
float CEntity::GetPostureTimeFactor(int which) const
{
    return which >= 0 && which < kPostureFactorCount ? m_fPostureTimeFactor[which] : 1.0f;
}

void CEntity::SetPostureTimeFactor(int which, float factor)
{
    if (which >= 0 && which < kPostureFactorCount)
        m_fPostureTimeFactor[which] = factor;
}

// Sweeps a foreign box against this entity's box. Position, size and move are expected in
// collision units, which is why the entity's own box is scaled by 4096. The text receives the
// material name on a hit and is otherwise left as it was.
BYTE CEntity::HitTestSegment(const CDoubleVector& position, const CDoubleVector& size, const CDoubleVector& move,
                             CDoubleVector* outMove, CDoubleVector* outNormal, CString* outText)
{
    const BYTE hit = SweepBoxAgainstBox(position, size, move, m_vecPosition + m_vecBoxOffset * 4096.0,
                                        m_vecBoxSize * 4096.0, outMove, outNormal);
    if (hit != 0 && outText != nullptr)
        *outText = m_strMaterialName;
    return hit;
}

// ================= Movement through the world.

namespace {

constexpr double kEps = kNearlyEqualEpsilon;
// Collision units per world unit.
constexpr double kFixed = 4096.0;
// An allowed move of this length (1/1000 of a world unit) counts as none.
constexpr double kNoMove = 4.096;
// A step-up lifts the mover this far above the top it steps onto (1/16 world unit).
constexpr double kStepClearance = 256.0;
// How often one movement step may slide on.
constexpr int kSlideDepth = 4;
// The contact sweep sees the placed objects and the entities of group 0x80 only.
constexpr DWORD kContactFlags = 0xA0;
// "No obstacle top": the largest single-precision value.
constexpr double kNoTop = FLT_MAX;

D3DXVECTOR3 ToFloats(const CDoubleVector& v)
{
    return D3DXVECTOR3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// Up (+1) or down (-1) by the step height onto what the box meets on the way; without a
// hit the entity stays.
void SnapVertically(CEntity& entity, double direction)
{
    const CDoubleVector move(0.0, direction * entity.GetStepHeight() * kFixed, 0.0);
    const CDoubleVector position = entity.GetFixedPosition();
    // A ghost meets nothing to stop at, so it takes the full step height.
    if (entity.IsGhost()) {
        entity.SetFixedPosition(position + move);
        return;
    }
    CDoubleVector allowed;
    // SweepBox adds to allowed, which starts at zero, so afterwards it holds the way travelled
    // until the hit. A way of 0.001 collision units or less is not worth a position change.
    if (entity.SweepBox(position + entity.GetBoxOffset() * kFixed, entity.GetBoxSize() * kFixed, move, &allowed,
                        entity.GetCollisionMask(), nullptr, nullptr) &&
        DoubleVectorLength(allowed) > 0.001)
        entity.SetFixedPosition(position + allowed);
}

}  // namespace
// Takes the entity's own clan bits out of the groups it collides with: clan 0x02 turns 0xA6 into
// 0xA4.
DWORD CEntity::GetCollisionMask() const
{
    return 0xA6u & ~m_dwClan;
}

CDoubleVector CEntity::GetDirection() const
{
    CDoubleVector direction;
    GetMatrixDirection(&direction, m_matWorld);
    return direction;
}

// Uses m_matWorld alone, without model scale or position. After Reset that is a pure turn, so the
// result is an offset from the entity and not a place in the world.
CDoubleVector CEntity::TransformByWorldMatrix(const CDoubleVector& v) const
{
    const D3DXVECTOR3 in = v.GetD3DXVector();
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &in, &m_matWorld);
    return CDoubleVector(out.x, out.y, out.z);
}

// The larger of a tenth of the box height and three quarters of its width, in world units. A box
// 1.8 high and 0.5 wide gives 0.18 against 0.375, so 0.375.
double CEntity::GetStepHeight() const
{
    const double byHeight = m_vecBoxSize.y * 0.1;
    const double byWidth = m_vecBoxSize.x * 0.75;
    return byHeight > byWidth ? byHeight : byWidth;
}

// Adds the allowed move to *position instead of replacing it: pass a zero vector to receive the
// way travelled, or the start point to receive the end point. A ghost gets the whole move and
// FALSE, with the normal and the object list left untouched.
BOOL CEntity::SweepBox(const CDoubleVector& start, const CDoubleVector& size, const CDoubleVector& move,
                       CDoubleVector* position, DWORD mask, CDoubleVector* outNormal,
                       std::vector<CObjParts*>* outObjects)
{
    if (IsGhost()) {
        *position += move;
        return FALSE;
    }
    CDoubleVector allowed = move;
    const BYTE hit = CCompositeField::GetInstance()->Collide(FALSE, m_strName, start, size, move, &allowed, outNormal,
                                                            nullptr, mask, outObjects, nullptr, 0, 0.0);
    *position += allowed;
    return hit != 0;
}

// The sweep behind SlideMove. Unlike SweepBox it overwrites outMove, passes the step height to
// Collide and also reports the obstacle's top, which stays at kNoTop when none was found.
BYTE CEntity::SweepContact(const CDoubleVector& start, const CDoubleVector& size, const CDoubleVector& move,
                           CDoubleVector* outMove, CDoubleVector* outNormal, double* outObstacleTop,
                           CString* outMaterial)
{
    if (IsGhost()) {
        *outMove = move;
        return 0;
    }
    CDoubleVector treeMove = move;
    CDoubleVector normal(0.0, 0.0, 1.0);
    double top = kNoTop;
    std::vector<CObjParts*> objects;
    BYTE hit = CCompositeField::GetInstance()->Collide(FALSE, m_strName, start, size, move, &treeMove, &normal, &top,
                                                      kContactFlags, &objects, nullptr, 0,
                                                      GetStepHeight() * kFixed);
    CDoubleVector allowed;
    if (DoubleVectorLength(treeMove) > 0.0)
        allowed = treeMove;
    if (!objects.empty() && outMaterial != nullptr)
        *outMaterial = objects.front()->GetFieldMaterial();

    // A slope too steep for its material is a wall.
    if (!m_dwSlipFallReflection) {
        for (const CObjParts* object : objects) {
            // Applies to a surface that faces upwards, is too steep for the object's material and
            // still rises above the bottom of the box after the allowed move. A nonzero
            // m_dwSlipFallReflection switches the test off.
            if (normal.y > 0.0 && IsSlipSurface(normal, object->GetFieldMaterial()) &&
                top - (start.y + allowed.y) >= kEps) {
                // Flattening the normal makes the slope act as an upright wall: (0.6, 0.8, 0)
                // becomes (1, 0, 0). As y is now 0, the remaining objects of the loop no longer
                // pass the test.
                normal.y = 0.0;
                normal.Normalize();
                allowed = CDoubleVector();
                // Without a top, SlideMove has no height to step onto and has to treat the contact
                // as a wall.
                top = kNoTop;
                hit = 16;
            }
        }
    }
    *outMove = allowed;
    if (outNormal != nullptr)
        *outNormal = normal;
    if (outObstacleTop != nullptr)
        *outObstacleTop = top;
    return hit;
}

// Moves the box as far as it goes, then tries to step up over the obstacle, and failing that
// slides along it by calling itself with the rest of the move. outDelta receives the sum of the
// pieces. A step that succeeds answers 0, as if nothing had been in the way; depth bounds the
// number of slides.
BYTE CEntity::SlideMove(const CDoubleVector& start, const CDoubleVector& size, const CDoubleVector& move,
                        CDoubleVector* outDelta, int depth, CDoubleVector* outDirection, CString* outMaterial,
                        BOOL* outStepped)
{
    const double length = DoubleVectorLength(move);
    if (length < kEps) {
        *outDelta = CDoubleVector();
        return 0;
    }

    CDoubleVector allowed;
    CDoubleVector normal(0.0, 0.0, 1.0);
    double top = kNoTop;
    CString material;
    BYTE hit = SweepContact(start, size, move, &allowed, &normal, &top, &material);
    if (!material.IsEmpty() && outMaterial != nullptr)
        *outMaterial = material;
    if (IsNearlyEqual(DoubleVectorLength(allowed), kNoMove))
        allowed = CDoubleVector();

    const CDoubleVector level(move.x, 0.0, move.z);
    const CDoubleVector reached = start + allowed;
    // A step-up needs a hit, a move that does not go down, a horizontal part to carry on with, a
    // box bottom not yet above the obstacle, and a known top. The last test keeps kNoTop out of
    // the lift computed below.
    if (hit != 0 && move.y > -kEps && DoubleVectorLength(level) >= kEps && reached.y < top + kEps &&
        !IsHugeValue(&top)) {
        // The share of the move not yet used: length 100 with 40 allowed leaves 0.6.
        const double rest = SafeDivide(length - DoubleVectorLength(allowed), length);
        CDoubleVector up;
        // Lifts the box just over the top: with top 1000 and the bottom at 800 the lift is 456. A
        // ceiling shortens it, and the forward sweep then starts from the height really reached.
        SweepBox(reached, size, CDoubleVector(0.0, top - reached.y + kStepClearance, 0.0), &up,
                 GetCollisionMask(), nullptr, nullptr);
        CDoubleVector forward;
        // Goes on level from the raised place with the unused share of the horizontal move. An
        // obstacle here gives the step up, and the slide below starts again from the unraised
        // position.
        const BOOL blocked = SweepBox(reached + up, size, level * rest, &forward, GetCollisionMask(), nullptr,
                                      nullptr);
        if (!blocked && DoubleVectorLength(forward) > 0.0) {
            if (outStepped != nullptr)
                *outStepped = TRUE;
            *outDelta = allowed + up + forward;
            return 0;
        }
        // A free sweep that still gained no ground yields 0, which skips the slide as well.
        hit = blocked ? 1 : 0;
    }
    if (outStepped != nullptr)
        *outStepped = FALSE;

    CDoubleVector slid;
    if (hit != 0 && depth > 0) {
        CDoubleVector direction = move;
        direction.Normalize();
        // A move straight against the normal leaves nothing to slide along, so the box just stops.
        const BOOL headOn = IsNearlyEqual(direction.x, -normal.x) && IsNearlyEqual(direction.y, -normal.y) &&
                            IsNearlyEqual(direction.z, -normal.z);
        if (!headOn) {
            CDoubleVector end;
            SlideOnPlane(&end, normal, reached, move);
            const CDoubleVector along = end - reached;
            // Reports the direction of this call's slide. Deeper slides write theirs into scratch,
            // so the caller sees the first one.
            if (outDirection != nullptr)
                *outDirection = along;
            const double rest = SafeDivide(length - DoubleVectorLength(allowed), length);
            CDoubleVector scratch;
            // Slides on with the unused share: 0.6 of a slide 80 long gives 48. The hit bits of
            // the deeper pieces are merged into this result. The null last argument means a step
            // taken inside a slide is not reported upwards.
            hit |= SlideMove(reached, size, along * rest, &slid, depth - 1, &scratch, outMaterial, nullptr);
        }
    }
    if (IsNearlyEqual(DoubleVectorLength(slid), kNoMove))
        slid = CDoubleVector();
    *outDelta = allowed + slid;
    return hit;
}

// Moves the entity by a vector in collision units and returns the hit bits. outDirection receives
// the unit direction of the move, or of the slide if there was one; for a ghost or a move of
// almost no length it is left unwritten.
BYTE CEntity::MoveWithCollision(const CDoubleVector& move, CDoubleVector* outDirection, CString* outMaterial)
{
    if (DoubleVectorLength(move) < kEps)
        return 0;
    if (IsGhost()) {
        m_vecPosition += move;
        BoxMoved();
        return 0;
    }
    if (outDirection != nullptr)
        *outDirection = move;

    const CDoubleVector start = m_vecPosition + m_vecBoxOffset * kFixed;
    const CDoubleVector size = m_vecBoxSize * kFixed;
    CDoubleVector delta;
    BOOL stepped = FALSE;
    const BYTE hit = SlideMove(start, size, move, &delta, kSlideDepth, outDirection, outMaterial, &stepped);
    if (outDirection != nullptr)
        outDirection->Normalize();
    // The pieces were checked one by one; the combined move gets one more check.
    if (!stepped) {
        // Sweeps the straight line from start to the combined end, since pieces that are free one
        // by one can add up to a line that cuts a corner. After a step-up this is left out: the
        // straight line would run into the very edge just stepped over.
        CDoubleVector checked;
        SweepBox(start, size, delta, &checked, GetCollisionMask(), nullptr, nullptr);
        delta = checked;
    }
    if (DoubleVectorLength(delta) > 0.001) {
        m_vecPosition += delta;
        // BoxMoved has to follow a change of position, here as in the ghost branch above.
        BoxMoved();
    }
    return hit;
}

void CEntity::BarrierFreeUp()
{
    SnapVertically(*this, 1.0);
}

void CEntity::BarrierFreeDown()
{
    SnapVertically(*this, -1.0);
}

void CEntity::BarrierFreeFore()
{
    // The setting is in percent: a value of 50 gives a reach of 0.5.
    const double reach = CCheat::GetInstance()->GetValue(CheatId::CRIFFHANGDISTANCE) * 0.01;
    // Centred on the position in x and z with its bottom at the position; the box offset
    // plays no part here.
    const CDoubleVector start(m_vecPosition.x - m_vecBoxSize.x * 2048.0, m_vecPosition.y,
                              m_vecPosition.z - m_vecBoxSize.z * 2048.0);
    // The box is made 51.2 collision units taller than the entity, which is 1/80 of a world unit.
    const CDoubleVector size = m_vecBoxSize * kFixed + CDoubleVector(0.0, 51.2, 0.0);
    CDoubleVector allowed;
    // 5816.32 is 1.42 times 4096, so a reach of 0.5 sweeps 0.71 world units ahead. Without a hit
    // the entity stays where it is.
    if (SweepBox(start, size, GetDirection() * (reach * 5816.32), &allowed, kContactFlags, nullptr, nullptr) &&
        DoubleVectorLength(allowed) > 0.001) {
        // Goes 15/16 of the way, which leaves a gap before the obstacle.
        m_vecPosition += allowed * 0.9375;
        BoxMoved();
    }
}

// Brings the entity to the height where its box bottom lies depth below the water surface. Far
// below that it is given rising speed; within a step height of it, or above it, it is moved there
// directly.
void CEntity::WaterBuoyancy(double depth, double riseSpeed)
{
    const CDoubleVector corner = GetPosition() + m_vecBoxOffset;
    const double bottom = corner.y;
    const CDoubleVector probeMin(corner.x, bottom, corner.z);
    const CDoubleVector probeMax(corner.x + m_vecBoxSize.x, bottom + depth, corner.z + m_vecBoxSize.z);
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAreaHits(probeMin, probeMax, &objects);
    double waterTop = bottom;
    for (const CObjParts* object : objects) {
        if (object->GetAreaType() == 0)
            continue;
        const double top = object->GetBoundsMax().y;
        if (top > waterTop)
            waterTop = top;
    }
    // With bottom 2, depth 1 and step height 0.375 the limit is 3.375. A surface at 5 lies above
    // it, so the rise is left to the inertia.
    if (bottom + depth + GetStepHeight() < waterTop) {
        m_vecInertia.y = riseSpeed;
        return;
    }
    // In the same case a surface at 3.1 lifts the entity by 0.1, or 409.6 collision units. The
    // value can be negative: a surface at 2.5 lowers it by 0.5.
    const CDoubleVector lift(0.0, (waterTop - (bottom + depth)) * kFixed, 0.0);
    if (IsGhost()) {
        m_vecPosition += lift;
        BoxMoved();
    } else {
        MoveWithCollision(lift, nullptr, nullptr);
    }
}

// Sweeps a thin box from the top of the entity's box along its facing and asks whether something
// climbable is met. A ghost gets FALSE, because SweepBox reports no hits for it.
BOOL CEntity::IsEnableHangWall()
{
    const double reach = CCheat::GetInstance()->GetValue(CheatId::CRIFFHANGDISTANCE) * 0.01;
    const CDoubleVector facing = GetDirection();
    const CDoubleVector size(m_vecBoxSize.x * 0.5 * kFixed, 0.125 * kFixed, m_vecBoxSize.z * 0.5 * kFixed);
    const CDoubleVector move = facing * (reach * kFixed);
    // 0.125 below the top of the box.
    const CDoubleVector corner =
        m_vecPosition + m_vecBoxOffset * kFixed + CDoubleVector(0.0, m_vecBoxSize.y * kFixed - 512.0, 0.0);

    std::vector<CObjParts*> objects;
    CDoubleVector end;
    // The first try starts 0.0125 world units behind the corner; the second starts a full step
    // height back and runs just if the first met nothing. The end point is collected because
    // SweepBox requires it, but it is not read.
    BOOL hit = SweepBox(corner - facing * (0.0125 * kFixed), size, move, &end, GetCollisionMask(), nullptr, &objects);
    if (!hit) {
        objects.clear();
        hit = SweepBox(corner - facing * (GetStepHeight() * kFixed), size, move, &end, GetCollisionMask(), nullptr,
                       &objects);
    }
    if (!hit)
        return FALSE;
    // One climbable object among those hit is enough, whatever the others are.
    for (const CObjParts* object : objects) {
        if (object->IsClimbable())
            return TRUE;
    }
    return FALSE;
}

// Measures how far the normal leans from straight up and compares it with the material's limit: at
// a limit of 45 a surface tilted by 50 degrees slips. An unknown material gets 90, so just
// surfaces leaning past the vertical do.
BOOL CEntity::IsSlipSurface(const CDoubleVector& normal, const char* material) const
{
    const float angle = GetAngleBetween(ToFloats(normal), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    double limit = 90.0;
    if (const CFieldMaterial* found = CFieldMaterialManager::GetInstance()->FindMaterial(material))
        limit = found->GetSlipFallDegree();
    return angle > limit || angle < -limit;
}

// Material grip times the percentage of the setting, and 0 without a contact or a known material.
// A slipping entity gets a negative value, so callers have to expect both signs.
double CEntity::GetGrip()
{
    const double switchShare = CCheat::GetInstance()->GetValue(CheatId::GRIPFACTOR) * 0.01;
    double grip = 0.0;
    CString material;
    CDoubleVector point;
    if (FindContact(&material, CDoubleVector(), &point)) {
        if (const CFieldMaterial* found = CFieldMaterialManager::GetInstance()->FindMaterial(material))
            grip = found->GetGripFactor();
    }
    double sign = 1.0;
    CDoubleVector slide;
    if (m_vecInertia.y < kEps && TestSlip(&slide)) {
        slide.Normalize();
        // The slide has unit length here, so its squared y grows with the steepness. At 45 degrees
        // y is about -0.707 and the sign -0.5; a grip of 0.8 then becomes -0.4 at a setting of
        // 100.
        sign = -(slide.y * slide.y);
    }
    return sign * grip * switchShare;
}

// Looks for what the entity is in, holds or stands on, in that order: a function area, the wall
// while climbing, then the ground. The first find wins. Without one the answer is FALSE and
// neither output is written.
BOOL CEntity::FindContact(CString* outMaterial, const CDoubleVector& origin, CDoubleVector* outPoint)
{
    CCompositeField* root = CCompositeField::GetInstance();
    const CDoubleVector position = GetPosition();
    const double step = GetStepHeight();
    const CObjParts* contact = nullptr;
    CDoubleVector point;

    // A function area the entity stands in comes first.
    std::vector<CObjParts*> areas;
    const CDoubleVector boxMin = position + m_vecBoxOffset;
    root->CollectAreaHits(boxMin, boxMin + m_vecBoxSize, &areas);
    for (const CObjParts* object : areas) {
        if (object->GetAreaType() != 0) {
            contact = object;
            point = position;
            point.y += object->GetBoundsMax().y;
            break;
        }
    }

    // origin is an offset from the entity, not a world position; a zero vector probes at the
    // entity itself.
    const CDoubleVector base = origin + position;
    if (contact == nullptr && m_pAction != nullptr && m_pAction->GetCategory() == "Climb") {
        // A small cube at the top of the box, swept forwards and a little up.
        const double cube = 0.125;
        const CDoubleVector corner(base.x - cube * 0.5, base.y + m_vecBoxSize.y - cube, base.z - cube * 0.5);
        const CDoubleVector move = (GetDirection() * step + CDoubleVector(0.0, 0.25, 0.0)) * kFixed;
        std::vector<CObjParts*> objects;
        // Starts at the corner and not at zero, because SweepBox adds the way travelled and the
        // end point is wanted.
        CDoubleVector end = corner * kFixed;
        SweepBox(corner * kFixed, CDoubleVector(cube, cube, cube) * kFixed, move, &end, GetCollisionMask(), nullptr,
                 &objects);
        if (!objects.empty()) {
            contact = objects.front();
            point = end / kFixed;
        }
    }

    if (contact == nullptr) {
        // Downwards: first from the origin, raised by the step height, then from the position.
        const CDoubleVector flat(m_vecBoxSize.x, 0.125, m_vecBoxSize.z);
        const CDoubleVector probes[2][2] = {
            {CDoubleVector(base.x - flat.x * 0.5, base.y + step, base.z - flat.z * 0.5),
             CDoubleVector(0.0, -2.0 * step, 0.0)},
            {CDoubleVector(position.x - flat.x * 0.5, position.y, position.z - flat.z * 0.5),
             CDoubleVector(0.0, -step, 0.0)},
        };
        // With a step height of 0.375 the first probe falls from 0.375 above the origin to 0.375
        // below it, and the second from the position to 0.375 below.
        for (const auto& probe : probes) {
            std::vector<CObjParts*> objects;
            CDoubleVector end = probe[0] * kFixed;
            if (!SweepBox(probe[0] * kFixed, flat * kFixed, probe[1] * kFixed, &end, GetCollisionMask(), nullptr,
                          &objects))
                continue;
            if (!objects.empty()) {
                contact = objects.front();
                point = end / kFixed;
            }
            // A hit ends the search even when it brought no object; the contact then stays empty
            // and the answer is FALSE.
            break;
        }
    }

    if (contact == nullptr)
        return FALSE;
    if (outMaterial != nullptr)
        *outMaterial = contact->GetFieldMaterial();
    // For an object whose function area has a volume, the height reported is the top of its bounds
    // and not the place where the sweep stopped.
    const CDoubleVector area = contact->GetFunctionAreaSize();
    if (area.x * area.y * area.z >= kEps)
        point.y = contact->GetBoundsMax().y;
    if (outPoint != nullptr)
        *outPoint = point;
    return TRUE;
}

// The offset is given along the entity's own axes and is turned into world axes here. The position
// is not added, as FindContact does that itself.
void CEntity::ExecuteMaterialEffect(const char* action, float parameter, const CDoubleVector& offset)
{
    const CDoubleVector origin = TransformByWorldMatrix(offset);
    CString material;
    CDoubleVector point;
    FindContact(&material, origin, &point);
    CFieldMaterialManager::GetInstance()->ExecuteEffect(material, action, static_cast<float>(point.x),
                                                        static_cast<float>(point.y), static_cast<float>(point.z),
                                                        parameter, this);
}

// ================= Drawing, shadows and gauges.

namespace {

// The texture every gauge and debug box is drawn with.
constexpr const char* kWhite = "solid_white.bmp";
// Silhouette edges one volume takes: six vertices each keep the count inside 16 bits.

D3DXVECTOR3 Floats(const CDoubleVector& v)
{
    return D3DXVECTOR3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// The squared distance from the camera eye to the point, in single precision.
float EyeDistance(const CDoubleVector& point)
{
    // The squared length, so what nodes carry as fDistance compares correctly with other nodes but
    // is not a length in world units.
    const D3DXVECTOR3 d = Floats(CCamera::GetInstance()->GetEye()) - Floats(point);
    return D3DXVec3LengthSq(&d);
}

// One instance to its group: additive, else translucent (by flag or by an alpha off 1),
// else lit by its own directional light, else opaque.
void RegisterNode(const TPartsNode& node, BOOL additive, BOOL translucent, float alpha, const CRoomLight* light,
                  const D3DXCOLOR& colour)
{
    // The order of the tests matters: an additive node stays additive at alpha 0.5, while an
    // otherwise opaque one moves to the translucent group for as long as its alpha is off 1.
    CPartsRenderer* groups = CPartsRenderer::GetInstance();
    if (additive)
        groups->AddAdditive(node, alpha, light, colour);
    else if (translucent || std::fabs(alpha - 1.0) >= kNearlyEqualEpsilon)
        groups->AddTranslucent(node, alpha, light, colour);
    else if (light != nullptr && light->nOwnLight != 0)
        groups->AddDirectionalLit(node, alpha, light, colour);
    else
        groups->AddOpaque(node, alpha, light, colour);
}

// Shadows are cast under a lit room light.
BOOL IsShadowLit(const CRoomLight& light)
{
    return light.nStageLighting != 0 || light.nMode != 0;
}

}  // namespace

// Draws nothing itself: it hands one node for the whole model to the parts renderer. It depends on
// UpdateVisibility having set the flag.
void CEntity::Render()
{
    if (!m_bVisibleThisFrame)
        return;
    CCompositeField::GetInstance()->CountDrawnEntity();
    TPartsNode node;
    node.wPartsId = CPartsManager::GetInstance()->GetPartsId(m_strModelName);
    GetWorldMatrix(&node.matWorld);
    node.strPartsName = m_strModelName;
    node.nAdditive = m_bRecordAdditive;
    node.strTextureName = m_strTextureName;
    node.nDraw = 1;
    node.fDistance = EyeDistance(GetCenter());
    RegisterNode(node, m_bRecordAdditive, m_bRecordTranslucent, m_fAlpha, &m_roomLight,
                 D3DXCOLOR(0.0f, 0.0f, 0.0f, 0.0f));
}

// As Render, for a model made of several parts. Whether a node is additive comes from the part,
// translucency from the entity's record.
void CEntity::RenderParts(const TPartsNodeList& parts, float alpha, CRoomLight* light, const D3DXCOLOR& colour)
{
    if (!m_bVisibleThisFrame)
        return;
    const float distance = EyeDistance(GetCenter());
    for (const TPartsNode& part : parts) {
        if (part.nDraw == 0)
            continue;
        TPartsNode node = part;
        // Every part gets the distance of the entity's centre and not its own. The node is a copy
        // because the caller's list is const.
        node.fDistance = distance;
        RegisterNode(node, node.nAdditive != 0, m_bRecordTranslucent, alpha, light, colour);
    }
    if (CCheat::GetInstance()->IsEnabled(CheatId::VISIBLEFUNCTIONAREA)) {
        TPartsNode box;
        box.strPartsName = "collision_box:";
        box.wPartsId = CPartsManager::GetInstance()->GetPartsId(box.strPartsName);
        box.strTextureName = kWhite;
        box.nDraw = 1;
        box.fDistance = distance;
        const CDoubleVector corner = GetPosition() + m_vecBoxOffset;
        D3DXMATRIX scale, move;
        D3DXMatrixScaling(&scale, static_cast<float>(m_vecBoxSize.x), static_cast<float>(m_vecBoxSize.y),
                          static_cast<float>(m_vecBoxSize.z));
        D3DXMatrixTranslation(&move, static_cast<float>(corner.x), static_cast<float>(corner.y),
                              static_cast<float>(corner.z));
        // Scale first, then move. The other way round, the corner position would be multiplied by
        // the box size as well.
        D3DXMatrixMultiply(&box.matWorld, &scale, &move);
        const CRoomLight plain;
        CPartsRenderer::GetInstance()->AddTranslucent(box, 0.5f, &plain, D3DXCOLOR(0.0f, 1.0f, 0.0f, 0.0f));
    }
}

// An entity in an unlit room, or with its shadow switched off, ends up without a volume, as the
// old one is freed before the tests.
void CEntity::BuildShadow()
{
    FreeShadow();
    if (!IsShadowLit(m_roomLight) || !m_bShadowEnabled)
        return;
    if (m_bSimpleShadow) {
        // The simple shadow is asked for with the box centre, half the box width and the box
        // height; it draws nothing.
        return;
    }
    TPartsNode node;
    node.wPartsId = CPartsManager::GetInstance()->GetPartsId(m_strModelName);
    node.nDraw = 1;
    GetWorldMatrix(&node.matWorld);
    BuildShadowFromParts(TPartsNodeList{node});
}

// Collects the silhouette edges of the drawn parts and has them turned into one volume. Both steps
// are given the same light direction; it is the stage's unless the room light brings its own.
void CEntity::BuildShadowFromParts(const TPartsNodeList& parts)
{
    FreeShadow();
    D3DXVECTOR3 light = GetStageLightDirection();
    if (m_roomLight.nOwnLight != 0)
        light = m_roomLight.vecDirection;
    CPartsManager* manager = CPartsManager::GetInstance();
    std::list<TLine> edges;
    for (const TPartsNode& node : parts) {
        if (node.nDraw == 0)
            continue;
        if (const CParts* piece = manager->GetPointerAt(node.wPartsId))
            piece->BuildShadowEdges(node.matWorld, light, edges);
        if (edges.size() >= static_cast<size_t>(kMaxShadowEdges))
            break;
    }
    // The part that crossed the limit may have added more edges than fit, since the loop tests
    // after adding. The surplus is cut from the end; the shadow loses some edges, but the vertex
    // count stays within its 16 bits.
    while (edges.size() > static_cast<size_t>(kMaxShadowEdges))
        edges.pop_back();
    CShadow::GetInstance()->BuildVolume(edges, light, m_shadowVertices, m_wShadowVertexCount);
}

// Answers whether something was drawn. An entity faded below half alpha casts no shadow, and
// visibility is asked afresh here instead of being taken from the frame's flag.
BOOL CEntity::RenderShadowVolume()
{
    if (!IsShadowLit(m_roomLight) || !m_bShadowEnabled || !(m_fAlpha > 0.5 - kNearlyEqualEpsilon) || !IsVisible())
        return FALSE;
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (device == nullptr || m_wShadowVertexCount <= 2)
        return FALSE;
    // Three vertices make a triangle, so 36 vertices are 12 triangles. The count tested above
    // guarantees at least one.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, m_wShadowVertexCount / 3, m_shadowVertices.data(),
                            CShadow::kVolumeStride);
    return TRUE;
}

// x and y give the lower left corner as fractions of the back buffer, and the gauge grows to the
// right and upwards from there. steady keeps it at its normal size after a hit.
void CEntity::DrawHpGauge(float x, float y, float width, float height, float alpha, BOOL steady)
{
    const D3DSURFACE_DESC* backBuffer = CGeneral::GetInstance()->GetBackBufferDesc();
    if (backBuffer == nullptr)
        return;
    // Without a maximum there is nothing to measure against: the background only.
    double ratio = 0.0;
    double before = 0.0;
    if (!(m_fMaxHp < kNearlyEqualEpsilon)) {
        ratio = SafeDivide(m_fHp, m_fMaxHp);
        before = SafeDivide(m_fHpBeforeHit, m_fMaxHp);
    }

    // The hit shows in four quarters: lost part held, lost part shrinking, then the gauge
    // shrinking back from three times its size.
    const double quarter = CCheat::GetInstance()->GetValue(CheatId::DAMAGEDISPLAYTIMESPAN) * 0.01 * 0.25;
    // With a quarter of 0.5 and the timer starting at 2: above 1.5 the lost part is whole, at 1.25
    // it is half, and from 1 down it is gone. Below 0.5 the size shrinks; at 0.25 grown is 0.5 and
    // the scale 2.
    const double t = m_fDamageDisplayTimer;
    double lost = 0.0;
    double grown = 1.0;
    if (t > 3.0 * quarter)
        lost = 1.0;
    else if (t > 2.0 * quarter)
        lost = SafeDivide(t - 2.0 * quarter, quarter);
    else if (!(t > quarter))
        grown = SafeDivide(t, quarter);
    if (steady)
        grown = 0.0;
    const double scale = 2.0 * grown + 1.0;

    const double w = backBuffer->Width;
    const double h = backBuffer->Height;
    const LONG left = TruncateToInt(x * w);
    const LONG right = TruncateToInt((x + scale * width) * w);
    const LONG top = TruncateToInt((y - scale * height) * h);
    const LONG bottom = TruncateToInt(y * h);
    // With 0.8 before the hit, 0.5 now and half of the lost part left, the lost part ends at 0.65
    // of the gauge.
    const double lostEnd = (before - ratio) * lost + ratio;

    CTextureManager* textures = CTextureManager::GetInstance();
    textures->SetTexture(kWhite);
    const CFloatRect uv(0.0f, 1.0f, 0.0f, 1.0f);
    textures->DrawScreenRectUV(left, top, right, bottom, uv, alpha * 0.5f, 0);

    // One pixel is left free on each side, so the background shows as a frame.
    const LONG innerLeft = left + 1;
    const LONG innerTop = top + 1;
    const LONG innerBottom = bottom - 1;
    const double inner = static_cast<double>((right - 1) - innerLeft);
    const LONG lostLength = TruncateToInt(inner * lostEnd);
    // Drawn from the left edge and before the bar, which then covers it up to the current value;
    // what remains visible is the loss.
    if (lostLength > 0)
        textures->DrawScreenRectUV(innerLeft, innerTop, innerLeft + lostLength, innerBottom, uv, alpha, 0x800000);
    const LONG barLength = TruncateToInt(inner * ratio);
    if (barLength >= 1) {
        // Dividing by the larger share keeps one channel at 255. A full gauge gives green 255 and
        // blue 0, a half-full one 255 for both, and a quarter gives green 85 and blue 255.
        const double most = ratio > 1.0 - ratio ? ratio : 1.0 - ratio;
        const DWORD green = ClampChannelByte(static_cast<int>(SafeDivide(255.0 * ratio, most)));
        const DWORD blue = ClampChannelByte(static_cast<int>(SafeDivide(255.0 * (1.0 - ratio), most)));
        textures->DrawScreenRectUV(innerLeft, innerTop, innerLeft + barLength, innerBottom, uv, alpha,
                                   (blue << 16) | (green << 8));
    }
}

void CEntity::DrawPlayerHpGauge()
{
    // At three times its size after a hit the gauge runs from 0.01 to 0.99 of the width, so a
    // larger width here would leave the screen.
    DrawHpGauge(0.01f, 0.99f, 0.32666668f, 0.04f, 1.0f, FALSE);
}

// Projects a point above the box to the screen and draws the gauge from there to the right, so the
// point is its lower left corner and not its middle. Nothing is drawn when the point lies behind
// the camera.
void CEntity::DrawFloatingHpGauge()
{
    const D3DSURFACE_DESC* backBuffer = CGeneral::GetInstance()->GetBackBufferDesc();
    if (backBuffer == nullptr)
        return;
    const CCamera* camera = CCamera::GetInstance();
    // Just above the box.
    const D3DXVECTOR3 point =
        Floats(GetCenter() + CDoubleVector(0.0, m_vecBoxSize.y * 0.5 + 0.125, 0.0));
    const D3DXVECTOR3 toEye = point - Floats(camera->GetEye());
    const double distance = D3DXVec3Length(&toEye);
    BOOL behind = FALSE;
    const D3DXVECTOR3 screen = camera->ProjectToScreen(point, &behind);
    if (behind)
        return;
    const double w = backBuffer->Width;
    const double h = backBuffer->Height;
    const LONG sx = TruncateToInt(screen.x);
    const LONG sy = TruncateToInt(screen.y);
    const LONG left = sx;
    // The width follows the maximum hit points: 100 of them on a 1280 pixel screen give 64 pixels.
    const LONG right = TruncateToInt(sx + w * m_fMaxHp * 0.0005);
    const LONG bottom = sy;
    const LONG top = TruncateToInt(sy - TruncateToInt(h * 0.01));
    const double visible = CCheat::GetInstance()->GetValue(CheatId::VISIBLEDISTANCE) * 0.5;
    // Fades with distance: at a setting of 60 the range is 30, so an entity 15 away has alpha 0.5.
    // The distance is capped at the range, which keeps the alpha from going below 0.
    const double alpha = 1.0 - SafeDivide(distance < visible ? distance : visible, visible);
    // DrawHpGauge takes fractions of the screen, so the pixel values are divided back by its size.
    DrawHpGauge(static_cast<float>(left / w), static_cast<float>(bottom / h), static_cast<float>((right - left) / w),
                static_cast<float>((bottom - top) / h), static_cast<float>(alpha), FALSE);
}

void CEntity::DrawName(int /*index*/)
{
    const D3DSURFACE_DESC* backBuffer = CGeneral::GetInstance()->GetBackBufferDesc();
    if (backBuffer == nullptr)
        return;
    CImageFont* font = CImageFont::GetInstance();
    const SIZE letter = font->GetLetterSize();
    // A font without an "X" has no measure to scale by.
    if (letter.cx == 0)
        return;
    const D3DXVECTOR3 point = Floats(GetCenter() + CDoubleVector(0.0, m_vecModelScale.y * 0.5, 0.0));
    BOOL behind = FALSE;
    const D3DXVECTOR3 screen = CCamera::GetInstance()->ProjectToScreen(point, &behind);
    const LONG sx = TruncateToInt(screen.x);
    const LONG sy = TruncateToInt(screen.y);
    const LONG height = TruncateToInt(backBuffer->Height * 0.05);
    // A text as wide as one measuring letter takes a fortieth of the screen, 32 pixels at 1280; a
    // name five times that wide takes 160. The height is 5 percent of the screen, whatever the
    // entity's distance.
    const double width = font->GetTextWidth(m_strName) * backBuffer->Width / (letter.cx * 40.0);
    font->DrawText(static_cast<float>(sx), static_cast<float>(width), static_cast<float>(sy - height),
                   static_cast<float>(height), m_strName, 1.0f, 0xFFFF);
}

// Draws at once through the device, unlike the box in RenderParts, which goes to the renderer's
// translucent group. The device's world transform is left set to this box afterwards.
void CEntity::DrawBoundingBox()
{
    CParts* box = CPartsManager::GetInstance()->FindParts("_a_box:");
    if (box == nullptr)
        return;
    const CDoubleVector corner = GetPosition() + m_vecBoxOffset;
    D3DXMATRIX scale, move, world;
    D3DXMatrixScaling(&scale, static_cast<float>(m_vecBoxSize.x), static_cast<float>(m_vecBoxSize.y),
                      static_cast<float>(m_vecBoxSize.z));
    D3DXMatrixTranslation(&move, static_cast<float>(corner.x), static_cast<float>(corner.y),
                          static_cast<float>(corner.z));
    D3DXMatrixMultiply(&world, &scale, &move);
    CGeneral::GetInstance()->SetWorldTransform(world);
    box->Render();
}

void CEntity::PickupShade(const CDoubleVector& point, CRoomLight* light)
{
    CCompositeField::GetInstance()->PickupShade(point, light);
}
