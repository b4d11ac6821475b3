#pragma once
// A piece a living hangs on one of its bones (a weapon, a hat): which bone piece, which
// piece, its texture, and where it sits relative to the bone.

#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/mfc/CString.h"

#include <cstdint>

class TCustomParts {
public:
    TCustomParts() = default;
    virtual ~TCustomParts() = default;
    TCustomParts(const TCustomParts&) = default;
    TCustomParts& operator=(const TCustomParts&) = default;

    uint32_t dwBoneId = 0xFFFF;    // piece id of the bone's piece
    uint32_t dwPartsId = 0xFFFF;   // piece id of the added piece
    CString strTextureName;
    uint32_t dwAdditive = 0;       // handed to the added piece's node
    D3DXMATRIX matrix{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                      0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};  // placement in the bone's space
    CString strTag;                // the name it is removed by
};
