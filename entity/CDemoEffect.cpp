#include "entity/CDemoEffect.h"

BOOL CDemoEffect::Load(const char* name)
{
    m_strName = name;
    m_lines.RemoveAll();
    m_wProgramCounter = 0;
    m_nRepeatCount = 1;
    return FALSE;
}

BOOL CDemoEffect::Update(float /*dt*/)
{
    return FALSE;
}

int CDemoEffect::ExecuteLine(const char* /*line*/)
{
    return 1;
}

void CDemoEffect::JumpToLabel(const char* /*label*/) {}

void CDemoEffect::SetEmissive(float r, float g, float b, float a)
{
    m_bEmissive = TRUE;
    m_fEmissive[0] = r;
    m_fEmissive[1] = g;
    m_fEmissive[2] = b;
    m_fEmissive[3] = a;
}

void CDemoEffect::ResetEmissive()
{
    m_bEmissive = FALSE;
}

void CDemoEffect::ReflectDemoEffect(const CDoubleVector& /*offset*/, float /*scale*/, const char* /*fileName*/) {}

void CDemoEffect::CopyFrom(CEntity* owner, const CDemoEffect& /*other*/)
{
    m_pOwner = owner;
}

BOOL CDemoEffect::Serialize(CArchive& /*ar*/)
{
    return TRUE;
}
