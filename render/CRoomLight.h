#pragma once
// The lighting record of every placed object and entity: the stage's light colours or its
// own colour, and optionally an own light with colour, weight and direction. The render
// groups group instances by it (every field compared exactly) and derive their material
// from it.

#include "platform/d3dx/D3DXCOLOR.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class CArchive;

class CRoomLight {
public:
    CRoomLight() = default;
    virtual ~CRoomLight() = default;
    CRoomLight(const CRoomLight&) = default;
    CRoomLight& operator=(const CRoomLight&) = default;

    // Stage lighting, mode, colour, own light, light colour, direction (this order, not the
    // field order). A load that runs short answers FALSE and keeps the record.
    virtual BOOL Serialize(CArchive& ar);

    void Copy(const CRoomLight& other) { *this = other; }
    // 1 when every field is equal; floats compared exactly.
    BOOL IsEqual(const CRoomLight& other) const;

    // The weight with which the own light replaces the base colour.
    float GetWeight() const { return colLight.a; }

    // The accessors object scripts use: each touches its one field only.
    D3DXCOLOR GetColor() const { return colColour; }
    void SetStageLighting(int32_t stageLighting) { nStageLighting = stageLighting; }
    void SetColor(float r, float g, float b, float a) { colColour = D3DXCOLOR(r, g, b, a); }

    int32_t nStageLighting = 1;                          // nonzero: lit with the stage's colours
    D3DXCOLOR colColour = D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);   // own colour without stage lighting
    int32_t nMode = 0;                                   // compared and saved only
    int32_t nOwnLight = 0;                               // nonzero: brings its own light
    D3DXCOLOR colLight = D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);    // r, g, b and the weight
    D3DXVECTOR3 vecDirection = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
};
