#pragma once
// One group of a billboard layer: the billboards that share a texture, a piece, a depth test
// and a blend, drawn together. The group owns its billboards, in creation order.

#include "render/CBillboardBase.h"

#include "platform/mfc/CString.h"

#include <cstdint>
#include <list>
#include <memory>

class TBillboardDesc {
public:
    TBillboardDesc() = default;
    TBillboardDesc(TBillboardDesc&&) = default;
    TBillboardDesc& operator=(TBillboardDesc&&) = default;

    CString strTexture;
    CString strParts;                 // piece drawn for each billboard
    int32_t nDepthTest = 1;           // 0: drawn with depth testing off
    int32_t nAdditive = 0;            // non-zero: drawn with additive blending
    std::list<std::unique_ptr<CBillboardBase>> billboards;
};
