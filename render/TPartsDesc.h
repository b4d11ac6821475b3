#pragma once
// One render group: the instances that share a texture, a room light and a colour, drawn
// with one texture bind and one material.

#include "platform/d3dx/D3DXCOLOR.h"
#include "platform/mfc/CString.h"
#include "render/CRoomLight.h"
#include "render/TPartsNode.h"

class TPartsDesc {
public:
    TPartsDesc() = default;
    virtual ~TPartsDesc() = default;
    TPartsDesc(const TPartsDesc&) = default;
    TPartsDesc& operator=(const TPartsDesc&) = default;
    TPartsDesc(TPartsDesc&&) = default;
    TPartsDesc& operator=(TPartsDesc&&) = default;

    CString strTexture;          // texture name of every instance
    float fAlpha = 1.0f;         // alpha of the instance that made the group
    CRoomLight roomLight;        // copied from that instance
    D3DXCOLOR colour;            // emissive colour given with that instance
    TPartsNodeList instances;    // copies, in order of registration
};
