#include "world/CMaterialAction.h"

#include "core/DataLine.h"
#include "world/CMaterialEffect.h"

CMaterialAction::CMaterialAction() = default;

CMaterialAction::CMaterialAction(const char* name) : m_strName(name) {}

CMaterialAction::~CMaterialAction()
{
    DeleteAllEffects();
}

void CMaterialAction::CreateEffect(const CStringArray& fields)
{
    if (fields.GetSize() < 3)
        return;
}

void CMaterialAction::ExecuteAll(float x, float y, float z, float parameter, CEntity* entity) const
{
    for (const auto& effect : m_effects)
        effect->Execute(x, y, z, parameter, entity);
}

void CMaterialAction::CopyFrom(const CMaterialAction& other)
{
    if (&other == this)
        return;
    m_strName = other.m_strName;
    DeleteAllEffects();
    for (const auto& effect : other.m_effects) {
        CString line;
        line.Format("Material, Action, %s", effect->ToString().GetString());
        CStringArray fields;
        SplitFields(line, fields, ";,", TRUE);
        CreateEffect(fields);
    }
}

void CMaterialAction::DeleteAllEffects()
{
    m_effects.clear();
}

CMaterialEffect* CMaterialAction::GetEffect(int index) const
{
    if (index < 0 || index >= GetEffectCount())
        return nullptr;
    return m_effects[static_cast<size_t>(index)].get();
}
