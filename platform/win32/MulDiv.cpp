/*
 * Scales an integer by a fraction, working on magnitudes and restoring the sign last.
 */
#include "platform/win32/MulDiv.h"

#include <cstdint>

int MulDiv(int a, int b, int c)
{
    if (c == 0) {
        return -1;
    }
    const int64_t product = static_cast<int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    // Magnitudes fit in 64 bits unsigned: |a * b| <= 2^62, |c| <= 2^31.
    const uint64_t num = product < 0 ? static_cast<uint64_t>(-product) : static_cast<uint64_t>(product);
    const uint64_t den = c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
    // Adding half the divisor rounds halves up in magnitude: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and
    // -7 gives -4.
    const uint64_t quotient = (num + den / 2) / den;
    // Windows answers -1 for anything outside +-(2^31 - 1).
    if (quotient > 2147483647u) {
        return -1;
    }
    const int64_t result = negative ? -static_cast<int64_t>(quotient) : static_cast<int64_t>(quotient);
    return static_cast<int>(result);
}
