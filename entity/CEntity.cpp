#include "entity/CEntity.h"

#include "core/DataLine.h"
#include "engine/CCheat.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "entity/CAction.h"
#include "mission/CStateManager.h"
#include "platform/mfc/CArchive.h"
#include "render/CCamera.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"

#include <cmath>
#include <cstring>

namespace {

// The action categories that select a posture time factor, in the order they are tried.
const char* const kPostureCategories[CEntity::kPostureFactorCount] = {"Stand", "Jump", "Crowl", "Climb", "Swim"};
// Degrees to radians as the posture has always been turned: in single precision.
constexpr float kDegreeToRadian = 0.0174533f;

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

void SerializeFlag(CArchive& ar, BOOL& flag)
{
    if (ar.IsStoring())
        ar << flag;
    else
        ar >> flag;
}

template <class T>
void SerializeValue(CArchive& ar, T& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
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
    UnregisterFromField();
    FreeShadow();
}

void CEntity::FreeShadow()
{
    m_shadowVertices.clear();
    m_shadowVertices.shrink_to_fit();
    m_wShadowVertexCount = 0;
}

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
    m_pAction = nullptr;
    m_fHp = other.m_fHp;
    m_fMaxHp = other.m_fMaxHp;
    m_fDamageFactor = other.m_fDamageFactor;
    m_fDamageDisplayTimer = other.m_fDamageDisplayTimer;
    m_fHpBeforeHit = other.m_fHpBeforeHit;
    m_strFaceImage = other.m_strFaceImage;
    m_fClock = other.m_fClock;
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
    m_bAttached = other.m_bAttached;

    m_bActive = active;
    m_wRefCount = refCount;
}

BOOL CEntity::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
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

void CEntity::Deactivate()
{
    m_bActive = FALSE;
}

void CEntity::ApplyAttack(const char* kind, float power, const CDoubleVector& centre, double radius)
{
    const CDoubleVector lo = GetPosition() + m_vecBoxOffset;
    const CDoubleVector hi = lo + m_vecBoxSize;
    const CDoubleVector reachLo = centre - CDoubleVector(radius, radius, radius);
    const CDoubleVector reachHi = centre + CDoubleVector(radius, radius, radius);
    const bool touches = reachLo.x <= hi.x && reachHi.x >= lo.x && reachLo.y <= hi.y && reachHi.y >= lo.y &&
                         reachLo.z <= hi.z && reachHi.z >= lo.z;
    if (!touches)
        return;
    if (kind != nullptr && std::strcmp(kind, "Damage") == 0)
        TakeDamage(power);
    else
        SetState("strDamageType", kind);
}

void CEntity::FrameMove(float dt)
{
    UpdateModel(dt);
}

BOOL CEntity::UpdateModel(float dt)
{
    if (!m_bFadeRunning)
        return FALSE;
    double ratio = SafeDivide(m_fFadeElapsed, m_fFadeDuration);
    if (ratio > 1.0)
        ratio = 1.0;
    m_fAlpha = static_cast<float>(m_fFadeStart + (m_fFadeTarget - m_fFadeStart) * ratio);
    const BOOL over = m_fFadeElapsed > m_fFadeDuration - kNearlyEqualEpsilon ? TRUE : FALSE;
    m_fFadeElapsed += dt;
    m_bFadeRunning = !over;
    return over;
}

void CEntity::StartFade(float target, float duration)
{
    m_fFadeStart = m_fAlpha;
    m_fFadeTarget = target;
    m_fFadeDuration = duration;
    m_fFadeElapsed = 0.0f;
    m_bFadeRunning = TRUE;
}

D3DXMATRIX* CEntity::GetWorldMatrix(D3DXMATRIX* out) const
{
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, static_cast<float>(m_vecModelScale.x), static_cast<float>(m_vecModelScale.y),
                      static_cast<float>(m_vecModelScale.z));
    *out = scaling * m_matWorld;
    const CDoubleVector p = GetPosition();
    out->_41 += static_cast<float>(p.x);
    out->_42 += static_cast<float>(p.y);
    out->_43 += static_cast<float>(p.z);
    return out;
}

void CEntity::LoadText(WORD index, const CStringArray& tokens)
{
    const int count = tokens.GetSize();
    // A group is taken when its arguments are there; a strict group also needs one more
    // token after them.
    const auto present = [count](int at, int arguments, bool strict) {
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
            m_strRecordTextureName = tokens[i + 2];
            m_vecModelScale = CDoubleVector(ParseFloat(tokens[i + 3]), ParseFloat(tokens[i + 4]),
                                            ParseFloat(tokens[i + 5]));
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
            m_vecBoxOffset = m_vecRecordBoxOffset;
            m_vecBoxSize = m_vecRecordBoxSize;
            i += 7;
        } else if (key == "[EntityPosture]" && present(i, 3, true)) {
            m_bHasPosture = TRUE;
            m_vecPosture = CDoubleVector(number(i + 1), number(i + 2), number(i + 3));
            i += 4;
        } else if (key == "[EntityState]" && present(i, 7, false)) {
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
            m_fHp = m_fMaxHp;
            i += 2;
        } else if (key == "[DisplayNameType]" && present(i, 1, false)) {
            m_bHasDisplayNameType = TRUE;
            m_strDisplayNameType = tokens[i + 1];
            i += 2;
        } else if (key == "[State]" && present(i, 4, true)) {
            SetInvisible(!ParseBool(tokens[i + 1]));
            SetGhost(!ParseBool(tokens[i + 2]));
            m_bFrozen = !ParseBool(tokens[i + 3]);
            SetImmortal(ParseBool(tokens[i + 4]));
            i += 5;
        } else if (key == "[Alpha]" && present(i, 2, true)) {
            StartFade(static_cast<float>(number(i + 2)), static_cast<float>(number(i + 1)));
            i += 3;
        } else {
            ++i;
        }
    }
}

void CEntity::SaveText()
{
    const CDoubleVector p = GetPosition();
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
    hp.Format("[HPType], %s, ", FormatDouble(m_fMaxHp, "%0.04f").GetString());
    if (m_bHasDisplayNameType)
        displayName.Format("[DisplayNameType], %s, ", Quoted(m_strDisplayNameType).GetString());
    m_strTextParameters.Format("%s%s%s%s%s%s%s", model.GetString(), material.GetString(), collision.GetString(),
                               posture.GetString(), state.GetString(), hp.GetString(), displayName.GetString());
}

void CEntity::Reset()
{
    SetGhost(FALSE);
    SetFrozen(FALSE);
    SetInvisible(FALSE);
    m_vecPosition = m_vecPlacedPosition;
    D3DXMatrixIdentity(&m_matWorld);
    m_vecBoxOffset = m_vecRecordBoxOffset;
    m_vecBoxSize = m_vecRecordBoxSize;
    D3DXMatrixRotationYawPitchRoll(&m_matWorld, static_cast<float>(m_vecPosture.y) * kDegreeToRadian,
                                   static_cast<float>(m_vecPosture.x) * kDegreeToRadian,
                                   static_cast<float>(m_vecPosture.z) * kDegreeToRadian);
    m_fHp = m_fMaxHp;
    m_vecInertia = CDoubleVector();
    m_bActive = TRUE;
    m_fAlpha = 1.0f;
    m_strTextureName = m_strRecordTextureName;
    SetGhost(!m_bRecordSolid);
    SetFrozen(!m_bRecordMoving);
    SetInvisible(!m_bRecordVisible);
    SetImmortal(m_bRecordImmortal);
    BuildShadow();
    RegisterInField();
    UpdateModel(0.0f);
}

CCompositeField* CEntity::RegisterInField()
{
    if (m_bAttached)
        return m_pField;
    UnregisterFromField();
    CCompositeField* root = CCompositeField::GetInstance();
    CCompositeField* node = IsDemo() ? nullptr : root->InsertEntity(this);
    if (node == nullptr)
        node = root->AddEntity(this);
    m_pField = node;
    return node;
}

void CEntity::UnregisterFromField()
{
    if (m_pField != nullptr)
        m_pField->RemoveEntity(this);
    m_pField = nullptr;
}

void CEntity::Update(float dt)
{
    if (m_bActive) {
        BOOL due = TRUE;
        if (const CScene* scene = CSceneManager::GetInstance()->GetScene()) {
            const DWORD frame = static_cast<DWORD>(scene->GetFrameCounter());
            if (m_dwLastUpdateFrame >= frame)
                due = FALSE;
            else
                m_dwLastUpdateFrame = frame;
        }
        if (due && m_pAction != nullptr) {
            float factor = 1.0f;
            const CString category = m_pAction->GetCategory();
            for (int i = 0; i < kPostureFactorCount; ++i) {
                if (category == kPostureCategories[i]) {
                    factor = m_fPostureTimeFactor[i];
                    break;
                }
            }
            const float step = factor * m_fTimeFactor * dt;
            if (!IsFrozen())
                FrameMove(step);
            UpdateVisibility(step);
        }
    }
    m_fDamageDisplayTimer -= dt;
    if (m_fDamageDisplayTimer < 0.0f)
        m_fDamageDisplayTimer = 0.0f;
}

BOOL CEntity::UpdateVisibility(float /*dt*/)
{
    m_bVisibleThisFrame = IsVisible();
    if (m_bVisibleThisFrame)
        UpdateEffects();
    return m_bVisibleThisFrame;
}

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
    m_vecPosition = CDoubleVector(x, y, z) * 4096.0;
    m_vecPlacedPosition = m_vecPosition;
}

int CEntity::FindAreaObjects(std::vector<CObjParts*>& objects)
{
    const CDoubleVector lo = GetPosition() + m_vecBoxOffset;
    CCompositeField::GetInstance()->CollectAreaHits(lo, lo + m_vecBoxSize, &objects);
    return static_cast<int>(objects.size());
}

float CEntity::GetPostureTimeFactor(int which) const
{
    return which >= 0 && which < kPostureFactorCount ? m_fPostureTimeFactor[which] : 1.0f;
}

void CEntity::SetPostureTimeFactor(int which, float factor)
{
    if (which >= 0 && which < kPostureFactorCount)
        m_fPostureTimeFactor[which] = factor;
}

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

CDoubleVector CEntity::TransformByWorldMatrix(const CDoubleVector& v) const
{
    const D3DXVECTOR3 in = v.GetD3DXVector();
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &in, &m_matWorld);
    return CDoubleVector(out.x, out.y, out.z);
}

double CEntity::GetStepHeight() const
{
    const double byHeight = m_vecBoxSize.y * 0.1;
    const double byWidth = m_vecBoxSize.x * 0.75;
    return byHeight > byWidth ? byHeight : byWidth;
}

BOOL CEntity::SweepBox(const CDoubleVector& /*start*/, const CDoubleVector& /*size*/, const CDoubleVector& move,
                       CDoubleVector* position, DWORD /*mask*/, CDoubleVector* /*outNormal*/,
                       std::vector<CObjParts*>* /*outObjects*/)
{
    if (position != nullptr)
        *position += move;
    return FALSE;
}

BYTE CEntity::SweepContact(const CDoubleVector& /*start*/, const CDoubleVector& /*size*/, const CDoubleVector& move,
                           CDoubleVector* outMove, CDoubleVector* /*outNormal*/, double* /*outObstacleTop*/,
                           CString* /*outMaterial*/)
{
    if (outMove != nullptr)
        *outMove = move;
    return 0;
}

BYTE CEntity::SlideMove(const CDoubleVector& /*start*/, const CDoubleVector& /*size*/, const CDoubleVector& move,
                        CDoubleVector* outDelta, int /*depth*/, CDoubleVector* /*outDirection*/,
                        CString* /*outMaterial*/, BOOL* outStepped)
{
    if (outDelta != nullptr)
        *outDelta = move;
    if (outStepped != nullptr)
        *outStepped = FALSE;
    return 0;
}

// Until the sweeps are in, the move is taken whole and nothing is met.
BYTE CEntity::MoveWithCollision(const CDoubleVector& move, CDoubleVector* outDirection, CString* outMaterial)
{
    m_vecPosition += move;
    if (outDirection != nullptr)
        *outDirection = move;
    if (outMaterial != nullptr)
        outMaterial->Empty();
    return 0;
}

void CEntity::BarrierFreeUp() {}

void CEntity::BarrierFreeDown() {}

void CEntity::BarrierFreeFore() {}

void CEntity::WaterBuoyancy(double /*depth*/, double /*riseSpeed*/) {}

BOOL CEntity::IsEnableHangWall()
{
    return FALSE;
}

BOOL CEntity::IsSlipSurface(const CDoubleVector& /*normal*/, const char* /*material*/) const
{
    return FALSE;
}

double CEntity::GetGrip()
{
    return 0.0;
}

BOOL CEntity::FindContact(CString* /*outMaterial*/, const CDoubleVector& /*origin*/, CDoubleVector* /*outPoint*/)
{
    return FALSE;
}

void CEntity::ExecuteMaterialEffect(const char* /*action*/, float /*parameter*/, const CDoubleVector& /*offset*/) {}

// ================= Drawing, shadows and gauges.

void CEntity::Render() {}

void CEntity::RenderParts(const TPartsNodeList& /*parts*/, float /*alpha*/, CRoomLight* /*light*/,
                          const D3DXCOLOR& /*colour*/)
{
}

void CEntity::BuildShadow()
{
    FreeShadow();
}

void CEntity::BuildShadowFromParts(const TPartsNodeList& /*parts*/)
{
    FreeShadow();
}

void CEntity::RenderShadowVolume() {}

void CEntity::DrawHpGauge(float /*x*/, float /*y*/, float /*width*/, float /*height*/, float /*alpha*/,
                          BOOL /*steady*/)
{
}

void CEntity::DrawPlayerHpGauge()
{
    DrawHpGauge(0.01f, 0.99f, 0.32666668f, 0.04f, 1.0f, FALSE);
}

void CEntity::DrawFloatingHpGauge() {}

void CEntity::DrawName(int /*index*/) {}

void CEntity::DrawBoundingBox() {}

void CEntity::PickupShade(const CDoubleVector& point, CRoomLight* light)
{
    CCompositeField::GetInstance()->PickupShade(point, light);
}
