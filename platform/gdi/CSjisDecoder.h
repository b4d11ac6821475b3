#pragma once
// Splits Shift-JIS (code page 932) bytes into characters and gives their Unicode code points,
// the way a GDI device context on a Japanese system reads TextOutA's bytes.

#include <cstddef>

#include "platform/win32/WinTypes.h"

class CSjisDecoder {
public:
    static constexpr char32_t kInvalid = 0xFFFFFFFF;

    static bool IsLeadByte(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

    // Bytes of the character at text[0]: 2 for a lead byte with a trail byte after it, else 1.
    static int CharLength(const BYTE* text, size_t left);
    // The code point of a one- or two-byte character; kInvalid when CP932 has none.
    static char32_t Decode(const BYTE* text, int length);
};
