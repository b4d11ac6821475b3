#include "entity/CEntityLiving.h"

CEntityLiving::CEntityLiving()
{
    m_strTextureName = "";
}

CEntityLiving::~CEntityLiving() = default;

void CEntityLiving::CopyFrom(const CEntity& other) { CEntity::CopyFrom(other); }
BOOL CEntityLiving::Serialize(CArchive& ar) { return CEntity::Serialize(ar); }
CString CEntityLiving::GetDebugText() const { return CEntity::GetDebugText(); }
void CEntityLiving::Kill() { CEntity::Kill(); }
void CEntityLiving::Deactivate() { CEntity::Deactivate(); }
void CEntityLiving::TakeDamage(float /*amount*/) {}
void CEntityLiving::DrawIndicator(int /*index*/) {}
void CEntityLiving::ApplyAttack(const char* kind, float power, const CDoubleVector& centre, double radius)
{
    CEntity::ApplyAttack(kind, power, centre, radius);
}
CString CEntityLiving::GetStateString(const char* /*key*/) const { return CString(); }
float CEntityLiving::GetStateFloat(const char* /*key*/) const { return 0.0f; }
BOOL CEntityLiving::GetStateBool(const char* /*key*/) const { return FALSE; }
void CEntityLiving::SetState(const char* /*key*/, const char* /*value*/) {}
void CEntityLiving::FrameMove(float dt) { CEntity::FrameMove(dt); }
void CEntityLiving::UpdateAction(float /*dt*/) {}
BOOL CEntityLiving::UpdateModel(float dt) { return CEntity::UpdateModel(dt); }
BOOL CEntityLiving::IsGhost() const { return CEntity::IsGhost(); }
void CEntityLiving::SetGhost(BOOL ghost) { CEntity::SetGhost(ghost); }
BOOL CEntityLiving::IsInvisible() const { return CEntity::IsInvisible(); }
void CEntityLiving::SetInvisible(BOOL invisible) { CEntity::SetInvisible(invisible); }
BOOL CEntityLiving::IsImmortal() const { return CEntity::IsImmortal(); }
void CEntityLiving::SetImmortal(BOOL immortal) { CEntity::SetImmortal(immortal); }
BOOL CEntityLiving::IsDemo() const { return FALSE; }
BOOL CEntityLiving::TestSlip(CDoubleVector* /*outSlide*/) { return FALSE; }
void CEntityLiving::BuildShadow() { CEntity::BuildShadow(); }
void CEntityLiving::Render() { CEntity::Render(); }
void CEntityLiving::UpdateEffects() {}
void CEntityLiving::StartFade(float target, float duration) { CEntity::StartFade(target, duration); }
void CEntityLiving::LoadText(WORD index, const CStringArray& tokens) { CEntity::LoadText(index, tokens); }
void CEntityLiving::SaveText() { CEntity::SaveText(); }
void CEntityLiving::Reset() { CEntity::Reset(); }
void CEntityLiving::SetTint(float /*r*/, float /*g*/, float /*b*/, float /*a*/) {}
void CEntityLiving::ResetTint() {}
void CEntityLiving::Clear() {}
void CEntityLiving::ClearTarget() {}
void CEntityLiving::FindTarget(float /*range*/) {}
TPartsNodeList* CEntityLiving::GetCurrentParts() { return nullptr; }
const TPartsNodeList* CEntityLiving::GetCurrentParts() const { return nullptr; }
void CEntityLiving::Turn(float /*a*/, float /*b*/) {}
CString CEntityLiving::GetActionCategory() const { return CString(); }
void CEntityLiving::CallAreaHitFunctions(float /*dt*/) {}
void CEntityLiving::CallSwitchedFunctions() {}
float CEntityLiving::DistanceAlpha() const { return 1.0f; }

void CEntityLiving::AddCustomParts(const char*, const char*, const char*, float, float, float, float, float, float,
                                   float, float, float, const char*)
{
}
void CEntityLiving::AddShadowParts(const char*, const char*, float, float, float, float, float, float, float, float,
                                   float, const char*)
{
}
void CEntityLiving::AddCustomTexture(const char*, const char*) {}
void CEntityLiving::HideParts(const char*) {}
void CEntityLiving::RemoveCustomParts(const char*) {}
void CEntityLiving::ResetCustomParts() {}
void CEntityLiving::BuildBoneMotions(TBoneMotionArray&) const {}
void CEntityLiving::ApplyCustomParts(TPartsNodeList&) const {}
void CEntityLiving::AttachParts(TPartsNodeList&, const std::vector<TCustomParts>&) const {}
void CEntityLiving::HideListedParts(TPartsNodeList&) const {}
void CEntityLiving::ApplyCustomTextures(TPartsNodeList&) const {}
void CEntityLiving::BuildShadowParts(TPartsNodeList&, const TPartsNodeList&, const std::vector<TCustomParts>&) const {}

void CEntityLiving::AddInertia(const CDoubleVector&) {}
BOOL CEntityLiving::IsGround() { return FALSE; }
BOOL CEntityLiving::IsTouched() { return FALSE; }
BOOL CEntityLiving::IsCriff() { return FALSE; }
BOOL CEntityLiving::ProbeWall(std::vector<CObjParts*>*, CDoubleVector*, const CDoubleVector&, const CDoubleVector&,
                              double)
{
    return FALSE;
}
BOOL CEntityLiving::ProbeBodyWall(std::vector<CObjParts*>*, CDoubleVector*) { return FALSE; }
BOOL CEntityLiving::IsEnableClimb(CDoubleVector*) { return FALSE; }
BOOL CEntityLiving::IsEnablePush(std::vector<CObjParts*>*, CDoubleVector*) { return FALSE; }
BOOL CEntityLiving::IsEnablePull(std::vector<CObjParts*>*, CDoubleVector*) { return FALSE; }
BOOL CEntityLiving::IsEnableHangRoof() { return FALSE; }
BOOL CEntityLiving::IsEnableHang() { return FALSE; }
BOOL CEntityLiving::ReflectWallPosture() { return FALSE; }
void CEntityLiving::ReflectSlip(float) {}
void CEntityLiving::ReflectSlopeJump(float) {}
