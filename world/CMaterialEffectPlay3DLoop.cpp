/*
 * Queues a named looping sound at the effect's point, with its name as the only stored value.
 */
#include "world/CMaterialEffectPlay3DLoop.h"

#include "core/DataLine.h"
#include "engine/CCheat.h"
#include "engine/CSoundEffect.h"
#include "platform/d3dx/D3DXVECTOR3.h"

namespace {
const char kKeyword[] = "[Play3DLoop]";
const int kMinimumFields = 4;
}

void CMaterialEffectPlay3DLoop::Parse(const CStringArray& fields)
{
    if (fields.GetSize() < kMinimumFields)
        return;
    m_strName = fields[3];
}

CString CMaterialEffectPlay3DLoop::ToString() const
{
    CString text;
    text.Format("%s, %s", kKeyword, QuoteString(m_strName).GetString());
    return text;
}

void CMaterialEffectPlay3DLoop::Execute(float x, float y, float z, float /*parameter*/, CEntity* /*entity*/) const
{
    if (CCheat::GetInstance()->IsEnabled(CheatId::MUTELIVINGSOUND))
        return;
    // The request holds for one frame, so the loop lasts only while Execute is called again. A
    // fixed 1.0 stands where "[Play3D]" passes the strength.
    CSoundEffect::GetInstance()->QueuePlay3D(m_strName, D3DXVECTOR3(x, y, z), 1.0f);
}
