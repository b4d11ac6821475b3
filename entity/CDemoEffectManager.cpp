#include "entity/CDemoEffectManager.h"

#include "entity/CDemoEffect.h"

CDemoEffectManager::~CDemoEffectManager()
{
    RemoveAll();
}

void CDemoEffectManager::Add(const char* /*fileName*/) {}

void CDemoEffectManager::Update(float /*dt*/) {}

void CDemoEffectManager::RemoveAll()
{
    while (!m_scripts.empty()) {
        delete m_scripts.back();
        m_scripts.pop_back();
    }
}

void CDemoEffectManager::CopyFrom(CEntity* owner, const CDemoEffectManager& /*other*/)
{
    RemoveAll();
    m_pOwner = owner;
}

BOOL CDemoEffectManager::Serialize(CArchive& /*ar*/)
{
    return TRUE;
}

CDemoEffect* CDemoEffectManager::GetAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_scripts.size()))
        return nullptr;
    return m_scripts[static_cast<size_t>(index)];
}

CDemoEffect* CDemoEffectManager::Find(const char* /*name*/) const
{
    return nullptr;
}
