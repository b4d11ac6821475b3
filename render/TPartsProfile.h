#pragma once
// One instance held on its own, to be drawn in distance order with its own material.

#include "platform/d3dx/D3DXCOLOR.h"
#include "platform/mfc/CString.h"
#include "render/CRoomLight.h"
#include "render/TPartsNode.h"

class TPartsProfile {
public:
    TPartsProfile() = default;
    virtual ~TPartsProfile() = default;
    TPartsProfile(const TPartsProfile&) = default;
    TPartsProfile& operator=(const TPartsProfile&) = default;
    TPartsProfile(TPartsProfile&&) = default;
    TPartsProfile& operator=(TPartsProfile&&) = default;

    CString strTexture;
    float fAlpha = 1.0f;
    CRoomLight roomLight;
    D3DXCOLOR colour;            // emissive colour
    TPartsNode node;             // copy of the instance
};
