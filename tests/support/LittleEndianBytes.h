#pragma once

// Builds binary file images (headers of bitmaps, icons, archives) byte by byte.

#include <cstdint>
#include <string>

inline void Put16(std::string& bytes, uint32_t v)
{
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>((v >> 8) & 0xFF);
}

inline void Put32(std::string& bytes, uint32_t v)
{
    Put16(bytes, v & 0xFFFF);
    Put16(bytes, v >> 16);
}
