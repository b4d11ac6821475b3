/*
 * Keeps the motions in one process-wide list that owns them, and addresses them by position.
 * SampleBone goes from motion index to motion, from bone name to track, and leaves the key
 * arithmetic to the track. Indexes and pointers obtained earlier lose their meaning after
 * RemoveAll.
 */
#include "render/CMotionManager.h"

#include "render/CMotion.h"
#include "render/CMotionParts.h"

CMotionManager* CMotionManager::GetInstance()
{
    static CMotionManager instance;
    return &instance;
}

CMotionManager::~CMotionManager()
{
    RemoveAll();
}

void CMotionManager::RemoveAll()
{
    for (CMotion* motion : m_motions)
        delete motion;
    m_motions.clear();
    m_nLoadedCount = 0;
}

WORD CMotionManager::AddMotion(const char* name)
{
    m_motions.push_back(new CMotion(name));
    return static_cast<WORD>(m_motions.size() - 1);
}

CMotion* CMotionManager::GetItemByIndex(WORD index) const
{
    return index < m_motions.size() ? m_motions[index] : nullptr;
}

WORD CMotionManager::FindMotion(const char* name) const
{
    // The test comes before the decrement, so index 0 is still visited and an empty list skips the
    // body.
    for (size_t i = m_motions.size(); i-- > 0;) {
        if (i < kNoMotion && m_motions[i]->GetName() == name)
            return static_cast<WORD>(i);
    }
    return kNoMotion;
}

float CMotionManager::GetMotionLength(WORD index) const
{
    const CMotion* motion = GetItemByIndex(index);
    return motion ? motion->GetLength() : 0.0f;
}

BOOL CMotionManager::SampleBone(WORD motionIndex, const char* bone, const D3DXMATRIX& bind,
                                float time, D3DXMATRIX* out) const
{
    D3DXMatrixIdentity(out);
    const CMotion* motion = GetItemByIndex(motionIndex);
    if (motion == nullptr)
        return FALSE;
    // A bone without a track gives kNoParts, which GetParts answers with null.
    const CMotionParts* parts = motion->GetParts(motion->FindParts(bone));
    if (parts == nullptr)
        return FALSE;
    parts->Sample(time, bind, out);
    return TRUE;
}
