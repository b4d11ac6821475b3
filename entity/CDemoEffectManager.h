#pragma once
// The demo effect scripts a living runs, in start order. The living owns one, sets itself
// as its owner, updates it after its action runner each frame and keeps it in its archive
// record.

#include "platform/win32/WinTypes.h"

#include <vector>

class CArchive;
class CDemoEffect;
class CEntity;

class CDemoEffectManager {
public:
    CDemoEffectManager() = default;
    virtual ~CDemoEffectManager();
    CDemoEffectManager(const CDemoEffectManager&) = delete;
    CDemoEffectManager& operator=(const CDemoEffectManager&) = delete;

    // Starts the demo effect file on the owner, or gives the running script of that name
    // one more run. A file that does not open still makes a script, which ends at its first
    // update. A script added while the list is updated starts in the next frame.
    void Add(const char* fileName);
    // Runs every script (the last first), deletes the finished ones, then tints the owner
    // with the largest colour of the scripts holding one, or takes its tint away.
    void Update(float dt);
    // Deletes every script, the last first.
    void RemoveAll();
    // RemoveAll, then copies of the other's scripts running on the given owner.
    void CopyFrom(CEntity* owner, const CDemoEffectManager& other);
    // Owner flag (u32) and the owner's name, the script count (u32) and each script. A
    // loaded manager keeps the owner it has (its own living); one without an owner finds
    // it by the stored name. A short load answers FALSE.
    BOOL Serialize(CArchive& ar);

    CEntity* GetOwner() const { return m_pOwner; }
    void SetOwner(CEntity* owner) { m_pOwner = owner; }
    int GetCount() const { return static_cast<int>(m_scripts.size()); }
    // Null outside the list.
    CDemoEffect* GetAt(int index) const;
    // The running script of exactly that name, or none.
    CDemoEffect* Find(const char* name) const;

private:
    void DeleteRetired();

    std::vector<CDemoEffect*> m_scripts;
    CEntity* m_pOwner = nullptr;
    // Update's walk is running (scripts added meanwhile wait for the next frame).
    bool m_bUpdating = false;
    // Scripts removed while the walk runs, deleted when it ends.
    std::vector<CDemoEffect*> m_retired;
};
