#pragma once
// One bone-motion override of a living, handed to CBoneManager::RenderModel each frame: the
// bone that carries the named piece plays its own motion, time and turn for its children.

#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <vector>

class TBoneMotion {
public:
    // The motion index that keeps the motion the bone already plays.
    static constexpr WORD kKeepMotion = 0xFFFF;

    TBoneMotion() = default;
    virtual ~TBoneMotion() = default;
    TBoneMotion(const TBoneMotion&) = default;
    TBoneMotion& operator=(const TBoneMotion&) = default;

    CString strPartsName;          // the attached piece that picks the bone
    CString strSecondName;
    int32_t nValues[5] = {0, 0, 0, 0, 0};
    WORD wMotion = kKeepMotion;    // the children's motion; kKeepMotion keeps the current one
    float fTime = 0.0f;            // the children's time, seconds
    D3DXMATRIX matrix{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                      0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};  // post-multiplies the bone's animated matrix
};

using TBoneMotionArray = std::vector<TBoneMotion>;
