#pragma once
// Every motion the model loader read, named "model:set". Livings look motions up by name;
// the skeleton drawing samples one bone of one at a time.

#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <vector>

class CMotion;

class CMotionManager {
public:
    static constexpr WORD kNoMotion = 0xFFFF;

    static CMotionManager* GetInstance();

    virtual ~CMotionManager();
    CMotionManager(const CMotionManager&) = delete;
    CMotionManager& operator=(const CMotionManager&) = delete;

    // Deletes every motion and forgets the loaded count.
    void RemoveAll();
    // Appends an empty motion of that name; answers its index.
    WORD AddMotion(const char* name);
    // The motion of an index, or null past the end.
    CMotion* GetItemByIndex(WORD index) const;
    int GetCount() const { return static_cast<int>(m_motions.size()); }
    // The newest motion of exactly that name; kNoMotion when none.
    WORD FindMotion(const char* name) const;
    // Seconds; 0 past the end.
    float GetMotionLength(WORD index) const;
    // Identity in `out`, then the bone's sample when the motion has a track for it (answers
    // TRUE); FALSE otherwise.
    BOOL SampleBone(WORD motion, const char* bone, const D3DXMATRIX& bind, float time,
                    D3DXMATRIX* out) const;

    // The count when the model loader ended; the debug report shows the motions added since.
    int GetLoadedCount() const { return m_nLoadedCount; }
    void SetLoadedCount(int count) { m_nLoadedCount = count; }

private:
    CMotionManager() = default;

    std::vector<CMotion*> m_motions;
    int m_nLoadedCount = 0;
};
