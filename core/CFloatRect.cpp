/*
 * Keeps four edges as given, in either order, until Normalize sorts each pair; the two axes are
 * independent.
 */
#include "core/CFloatRect.h"

#include <utility>

CFloatRect::CFloatRect(float left, float right, float top, float bottom)
    : left(left), right(right), top(top), bottom(bottom)
{
}

CFloatRect::~CFloatRect() = default;

void CFloatRect::Normalize()
{
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
}
