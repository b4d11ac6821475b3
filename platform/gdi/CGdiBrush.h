#pragma once
// What a brush handle points to: a solid colour. Private to platform/gdi.

#include "platform/gdi/GdiTypes.h"

struct HBRUSH__ {};

class CGdiBrush : public HBRUSH__ {
public:
    explicit CGdiBrush(COLORREF colour) : m_colour(colour) {}

    HBRUSH Handle() { return this; }
    COLORREF Colour() const { return m_colour; }

private:
    COLORREF m_colour;
};
