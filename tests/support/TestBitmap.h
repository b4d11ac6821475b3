#pragma once

// 24-bit bitmap files for texture fixtures: the file header, the info header and the rows,
// bottom row first, each padded to four bytes.

#include "tests/support/LittleEndianBytes.h"

#include <cstdint>
#include <string>

// A bitmap whose colour (0xRRGGBB) at column x of the row y (0 = top) is pixel(x, y).
template <typename PixelFn>
std::string BitmapOf(int width, int height, PixelFn pixel)
{
    const int rowBytes = (width * 3 + 3) & ~3;
    std::string bytes = "BM";
    Put32(bytes, 54 + rowBytes * height);
    Put32(bytes, 0);
    Put32(bytes, 54);
    Put32(bytes, 40);
    Put32(bytes, width);
    Put32(bytes, height);
    Put16(bytes, 1);
    Put16(bytes, 24);
    Put32(bytes, 0);
    Put32(bytes, rowBytes * height);
    Put32(bytes, 2835);
    Put32(bytes, 2835);
    Put32(bytes, 0);
    Put32(bytes, 0);
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const uint32_t rgb = pixel(x, y);
            row += static_cast<char>(rgb & 0xFF);
            row += static_cast<char>((rgb >> 8) & 0xFF);
            row += static_cast<char>((rgb >> 16) & 0xFF);
        }
        row.resize(rowBytes, '\0');
        bytes += row;
    }
    return bytes;
}

// A bitmap of one colour (0xRRGGBB).
inline std::string SolidBitmap(int width, int height, uint32_t rgb)
{
    return BitmapOf(width, height, [rgb](int, int) { return rgb; });
}

// A 32-bit bitmap that keeps its alpha: the colour at column x of the row y (0 = top) is
// pixel(x, y) as 0xAARRGGBB.
template <typename PixelFn>
std::string AlphaBitmapOf(int width, int height, PixelFn pixel)
{
    std::string bytes = "BM";
    Put32(bytes, 54 + width * 4 * height);
    Put32(bytes, 0);
    Put32(bytes, 54);
    Put32(bytes, 40);
    Put32(bytes, width);
    Put32(bytes, height);
    Put16(bytes, 1);
    Put16(bytes, 32);
    Put32(bytes, 0);
    Put32(bytes, width * 4 * height);
    Put32(bytes, 2835);
    Put32(bytes, 2835);
    Put32(bytes, 0);
    Put32(bytes, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = pixel(x, y);
            for (int shift : {0, 8, 16, 24})
                bytes += static_cast<char>((argb >> shift) & 0xFF);
        }
    }
    return bytes;
}
