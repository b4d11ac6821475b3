#pragma once
// A looping 3D sound asked for in this frame: every position it was requested at, resolved
// against the listener once per frame by CSoundEffect::FrameMove.

#include <vector>

#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CString.h"

class C3DSoundRequest {
public:
    C3DSoundRequest() = default;
    C3DSoundRequest(const char* name, float volumeScale) : m_strName(name), m_fVolumeScale(volumeScale) {}
    virtual ~C3DSoundRequest() = default;

    CString m_strName;
    float m_fVolumeScale = 1.0f;
    std::vector<D3DXVECTOR3> m_candidates;
};
