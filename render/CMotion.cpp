/*
 * Holds one motion's tracks as raw pointers it owns, so a pointer or index handed out here is good
 * only until RemoveAll or the destructor deletes the tracks.
 */
#include "render/CMotion.h"

#include "render/CMotionParts.h"

CMotion::~CMotion()
{
    RemoveAll();
}

WORD CMotion::AddParts()
{
    m_parts.push_back(new CMotionParts());
    return static_cast<WORD>(m_parts.size() - 1);
}

CMotionParts* CMotion::GetParts(WORD index) const
{
    return index < m_parts.size() ? m_parts[index] : nullptr;
}

WORD CMotion::FindParts(const char* bone) const
{
    // Stopping below kNoParts keeps a found index from being mistaken for "none".
    for (size_t i = 0; i < m_parts.size() && i < kNoParts; ++i) {
        if (m_parts[i]->GetBoneName() == bone)
            return static_cast<WORD>(i);
    }
    return kNoParts;
}

float CMotion::GetLength() const
{
    return m_parts.empty() ? 0.0f : m_parts[0]->GetLength();
}

void CMotion::RemoveAll()
{
    for (CMotionParts* parts : m_parts)
        delete parts;
    m_parts.clear();
}
