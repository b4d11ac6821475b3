#pragma once
// The glow drawn around a placed object: its size, a colour and the extent handed to the
// glow billboard. All zero: no glow.

#include "platform/win32/WinTypes.h"

class CArchive;

class CBacklightParameter {
public:
    CBacklightParameter() = default;
    CBacklightParameter(float size, float red, float green, float blue, float extent)
        : fSize(size), fRed(red), fGreen(green), fBlue(blue), fExtent(extent)
    {
    }
    virtual ~CBacklightParameter() = default;
    CBacklightParameter(const CBacklightParameter&) = default;
    CBacklightParameter& operator=(const CBacklightParameter&) = default;

    // The five values in order, 4 bytes each. A load that runs short answers FALSE and
    // keeps the values.
    virtual BOOL Serialize(CArchive& ar);

    // The five values by position (0 size, 1-3 colour, 4 extent); others answer 0.
    float GetValue(int index) const;
    void SetValue(int index, float value);

    // Every value := 0.
    void Clear() { *this = CBacklightParameter(); }

    float fSize = 0.0f;     // size of the glow
    float fRed = 0.0f;      // lowest byte of the billboard colour
    float fGreen = 0.0f;
    float fBlue = 0.0f;     // third byte of the billboard colour
    float fExtent = 0.0f;   // handed to the billboard as both extents
};
