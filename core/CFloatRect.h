#pragma once
// A rectangle of floats: screen fractions or pixels for gauges, texture coordinates,
// and the face rectangles of the box sweep. left/right bound the horizontal extent,
// top/bottom the vertical one.

class CFloatRect {
public:
    CFloatRect() = default;
    CFloatRect(float left, float right, float top, float bottom);
    CFloatRect(const CFloatRect& other) = default;
    CFloatRect& operator=(const CFloatRect& other) = default;
    virtual ~CFloatRect();

    // Puts each range in order: swaps left/right and top/bottom when the first is greater.
    void Normalize();

    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};
