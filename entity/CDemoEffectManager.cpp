#include "entity/CDemoEffectManager.h"

#include "entity/CDemoEffect.h"
#include "entity/CEntity.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "platform/mfc/CArchive.h"

#include <algorithm>

CDemoEffectManager::~CDemoEffectManager()
{
    RemoveAll();
    DeleteRetired();
}

void CDemoEffectManager::Add(const char* fileName)
{
    if (CDemoEffect* running = Find(fileName)) {
        running->AddRepeat();
        return;
    }
    auto* script = new CDemoEffect;
    script->SetName(fileName);
    script->SetOwner(m_pOwner);
    // A file that does not open still makes a script: it ends at its first update.
    script->Load(fileName);
    m_scripts.push_back(script);
}

void CDemoEffectManager::Update(float dt)
{
    // Walked by index from the last: a script a line adds is appended past the walk and
    // starts next frame; a script removed under the walk is kept until it ends.
    const bool outer = !m_bUpdating;
    m_bUpdating = true;
    for (int i = static_cast<int>(m_scripts.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(m_scripts.size()))
            continue;
        CDemoEffect* script = m_scripts[static_cast<size_t>(i)];
        script->Update(dt);
        if (i < static_cast<int>(m_scripts.size()) && m_scripts[static_cast<size_t>(i)] == script &&
            script->IsAtEnd()) {
            m_scripts.erase(m_scripts.begin() + i);
            delete script;
        }
    }
    if (outer) {
        m_bUpdating = false;
        DeleteRetired();
    }

    float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool tinted = false;
    for (const CDemoEffect* script : m_scripts) {
        if (!script->IsEmissive())
            continue;
        tinted = true;
        for (int c = 0; c < 4; ++c)
            colour[c] = std::max(colour[c], script->GetEmissive()[c]);
    }
    if (auto* living = dynamic_cast<CEntityLiving*>(m_pOwner)) {
        if (tinted)
            living->SetTint(colour[0], colour[1], colour[2], colour[3]);
        else
            living->ResetTint();
    }
}

void CDemoEffectManager::RemoveAll()
{
    while (!m_scripts.empty()) {
        CDemoEffect* script = m_scripts.back();
        m_scripts.pop_back();
        if (m_bUpdating)
            m_retired.push_back(script);
        else
            delete script;
    }
}

void CDemoEffectManager::DeleteRetired()
{
    for (CDemoEffect* script : m_retired)
        delete script;
    m_retired.clear();
}

void CDemoEffectManager::CopyFrom(CEntity* owner, const CDemoEffectManager& other)
{
    RemoveAll();
    m_pOwner = owner;
    for (const CDemoEffect* source : other.m_scripts) {
        auto* script = new CDemoEffect;
        script->CopyFrom(owner, *source);
        m_scripts.push_back(script);
    }
}

BOOL CDemoEffectManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(m_pOwner != nullptr ? 1 : 0);
        if (m_pOwner != nullptr)
            ar << m_pOwner->GetName();
        ar << static_cast<uint32_t>(m_scripts.size());
        for (CDemoEffect* script : m_scripts)
            script->Serialize(ar);
        return TRUE;
    }

    RemoveAll();
    uint32_t hasOwner = 0;
    ar >> hasOwner;
    if (hasOwner != 0) {
        CString ownerName;
        ar >> ownerName;
        // The living that loads its record is the owner; the name only finds the owner of
        // a manager that has none (the first living of a shared name is not ours).
        if (m_pOwner == nullptr && !ar.IsFailed())
            m_pOwner = CEntityManager::GetInstance()->FindEntity(ownerName);
    }
    uint32_t count = 0;
    // A script's record is at least its name, line count, counter and three numbers.
    if (ar.IsFailed() || !ar.ReadCount(count, 19))
        return FALSE;
    for (uint32_t i = 0; i < count; ++i) {
        auto* script = new CDemoEffect;
        script->SetOwner(m_pOwner);
        if (!script->Serialize(ar)) {
            delete script;
            RemoveAll();
            return FALSE;
        }
        m_scripts.push_back(script);
    }
    return TRUE;
}

CDemoEffect* CDemoEffectManager::GetAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_scripts.size()))
        return nullptr;
    return m_scripts[static_cast<size_t>(index)];
}

CDemoEffect* CDemoEffectManager::Find(const char* name) const
{
    const CString wanted(name);
    for (CDemoEffect* script : m_scripts) {
        if (script->GetName() == wanted)
            return script;
    }
    return nullptr;
}
