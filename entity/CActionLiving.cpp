#include "entity/CActionLiving.h"

#include "core/DataLine.h"
#include "entity/CEntityLiving.h"

namespace {

// The LivingState every living starts with, in the order they are set.
struct StateDefault {
    const char* key;
    const char* text;   // a flag's text, or nullptr for a number
    float number;
};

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

}  // namespace

CActionLiving::CActionLiving()
{
    SetDefaultParams();
}

CActionLiving::~CActionLiving() = default;

void CActionLiving::CopyFrom(const CAction& /*other*/) {}

BOOL CActionLiving::Serialize(CArchive& /*ar*/)
{
    return FALSE;
}

void CActionLiving::Reset() {}

void CActionLiving::OnDead() {}

void CActionLiving::FrameMove(float /*dt*/) {}

void CActionLiving::SetAction(const char* /*name*/) {}

void CActionLiving::Stop() {}

BOOL CActionLiving::ExecuteCommand(const char* /*line*/)
{
    return 1;
}

void CActionLiving::OnDamage(float /*amount*/) {}

void CActionLiving::MoveStep(float /*dt*/) {}

void CActionLiving::SetStateString(const char* key, const char* value)
{
    m_states[CString(key)] = CString(value);
}

void CActionLiving::SetStateFloat(const char* key, float value)
{
    SetStateString(key, FormatFloat(value));
}

void CActionLiving::SetStateBool(const char* key, BOOL value)
{
    SetStateString(key, FormatBool(value));
}

CString CActionLiving::GetStateString(const char* key) const
{
    const auto it = m_states.find(CString(key));
    return it != m_states.end() ? it->second : CString(key);
}

float CActionLiving::GetStateFloat(const char* key) const
{
    CString text = GetStateString(key);
    if (text.IsEmpty())
        text = key;
    return ParseFloat(text);
}

BOOL CActionLiving::GetStateBool(const char* key) const
{
    return ParseBool(GetStateString(key));
}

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
    for (const StateDefault& d : kStateDefaults) {
        if (d.text)
            SetStateString(d.key, d.text);
        else
            SetStateFloat(d.key, d.number);
    }
}

void CActionLiving::SetOwner(CEntityLiving* owner)
{
    m_pOwnerLiving = owner;
}
