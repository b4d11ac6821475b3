/*
 * Plays a named sound at the effect's point, with the name read from and written to a single
 * quoted field.
 */
#include "world/CMaterialEffectPlay3D.h"

#include "core/DataLine.h"
#include "engine/CCheat.h"
#include "engine/CSoundEffect.h"
#include "platform/d3dx/D3DXVECTOR3.h"

namespace {
const char kKeyword[] = "[Play3D]";
const int kMinimumFields = 4;
}

void CMaterialEffectPlay3D::Parse(const CStringArray& fields)
{
    if (fields.GetSize() < kMinimumFields)
        return;
    m_strName = fields[3];
}

CString CMaterialEffectPlay3D::ToString() const
{
    CString text;
    text.Format("%s, %s", kKeyword, QuoteString(m_strName).GetString());
    return text;
}

void CMaterialEffectPlay3D::Execute(float x, float y, float z, float parameter, CEntity* /*entity*/) const
{
    // Asked at every firing, so a change of the cheat counts from the next one on.
    if (CCheat::GetInstance()->IsEnabled(CheatId::MUTELIVINGSOUND))
        return;
    // The strength of the action is handed on to the sound call.
    CSoundEffect::GetInstance()->Play3D(m_strName, D3DXVECTOR3(x, y, z), parameter, 0, nullptr, nullptr);
}
