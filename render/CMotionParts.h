#pragma once
// One track of a motion: the keys of one bone, in file order.

#include "render/TMotionFrame.h"

#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/mfc/CString.h"

#include <vector>

class CMotionParts {
public:
    CMotionParts() = default;
    virtual ~CMotionParts() = default;
    CMotionParts(const CMotionParts&) = delete;
    CMotionParts& operator=(const CMotionParts&) = delete;

    const CString& GetBoneName() const { return m_strBoneName; }
    void SetBoneName(const char* name) { m_strBoneName = name; }

    void AddFrame(const TMotionFrame& frame) { m_frames.push_back(frame); }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    const TMotionFrame& GetFrame(int index) const { return m_frames[index]; }

    // The last key's time in seconds; 0 without keys.
    float GetLength() const;
    // The bone's model-space matrix at `time` seconds: the bind matrix's 3x3 part turned by
    // the sampled rotation, with the sampled position as translation row. The track loops
    // with the last key's time as period.
    void Sample(float time, const D3DXMATRIX& bind, D3DXMATRIX* out) const;

private:
    CString m_strBoneName;    // the frame name as written in the model file
    std::vector<TMotionFrame> m_frames;
};
