#include "entity/CAction.h"

#include "entity/CEntity.h"
#include "platform/mfc/CArchive.h"

CAction::~CAction()
{
    Clear();
}

void CAction::CopyFrom(const CAction& /*other*/) {}

BOOL CAction::Serialize(CArchive& /*ar*/)
{
    return TRUE;
}

BOOL CAction::IsDemo() const
{
    return m_strAction == "ActionDemo";
}

void CAction::UpdateAnimation() {}

void CAction::FrameMove(float /*dt*/) {}

void CAction::SetAction(const char* /*name*/) {}

void CAction::EmitDemoEffects() {}

D3DXMATRIX* CAction::GetRotationMatrix(D3DXMATRIX* out) const
{
    D3DXMatrixRotationY(out, m_fTurnAngle);
    return out;
}

void CAction::Stop() {}

BOOL CAction::ExecuteCommand(const char* /*line*/)
{
    return TRUE;
}

BOOL CAction::RunScript()
{
    return FALSE;
}

int CAction::FindActionAnimation(const char* /*name*/) const
{
    return -1;
}

BOOL CAction::BuildActionTable(const TActionAnimationDefine* /*defines*/, int /*count*/)
{
    return TRUE;
}

void CAction::AddDemoEffect(const TDemoEffect& /*effect*/) {}
void CAction::RemoveDemoEffect(const char* /*name*/) {}
void CAction::AddDemoAttack(const TDemoAttack& /*attack*/) {}
void CAction::RemoveAllDemoAttacks() {}
void CAction::RunDemoAttacks() {}
void CAction::AddProfileLog(const char* /*line*/) {}

void CAction::Clear()
{
    m_demoEffects.clear();
    m_demoAttacks.clear();
    m_profileLog.clear();
}

BOOL CAction::LoadScript(const char* /*fileName*/)
{
    return FALSE;
}

void CAction::JumpToLabel(const char* /*label*/) {}
void CAction::PlayDemoMotion(const char* /*motion*/) {}

const TPartsNodeList* CAction::GetOwnerParts() const
{
    return nullptr;
}

CString CAction::GetStateText(const CString& text) const
{
    return text;
}

float CAction::GetStateNumber(const CString& /*text*/) const
{
    return 0.0f;
}

CDoubleVector CAction::GetAttackCentre(const TDemoAttack& /*attack*/, const TPartsNodeList* /*parts*/,
                                       BOOL /*firstNode*/) const
{
    return CDoubleVector();
}

BOOL CAction::ExecuteTag(const CStringArray& /*fields*/, const CString& /*line*/)
{
    return FALSE;
}
