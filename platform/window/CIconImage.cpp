/*
 * Decodes .bmp and .ico bytes into an ARGB8888 SDL surface and hands the result around as a
 * window-icon handle. LoadFromFile reads the bytes and LoadFromMemory picks the format from the
 * first of them: a bitmap goes to SDL once its headers pass a check, an icon goes to DecodeIco,
 * which tries its entries best first through DecodeDib. Sizes and offsets come from the file, so
 * they are compared with the bytes present before pixels are read. Each object is listed in g_live
 * while it exists, which lets FromHandle recognise a handle without touching the memory behind it.
 */
#include "platform/window/CIconImage.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/HostPath.h"

namespace {

// Guards g_live, which holds addresses only and owns nothing.
std::mutex g_liveMutex;
std::set<const CIconImage*> g_live;

// Little-endian: the bytes 28 00 00 00 (hex) read as 40. Each char goes through uint8_t first,
// since a signed char of 0x80 or more would spread its sign over the higher bytes. The caller must
// know that at + 4 bytes exist.
uint32_t ReadU32(std::string_view b, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

uint16_t ReadU16(std::string_view b, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                                 (static_cast<uint8_t>(b[at + 1]) << 8));
}

uint8_t Byte(std::string_view b, size_t at)
{
    return static_cast<uint8_t>(b[at]);
}

constexpr size_t kMaxIconFile = 16u << 20;
constexpr int32_t kMaxIconSide = 1024;

// A .bmp's headers as far as the icon needs them: SDL makes a surface of the size the
// header claims before it reads any pixel, so a damaged size must not reach it.
bool IsIconSizedBmp(std::string_view b)
{
    // 14 bytes of file header plus the smallest info header, 12 bytes. It also covers the height
    // read at 22 to 25 below and keeps size() - 14 from wrapping.
    if (b.size() < 26)
        return false;
    const uint32_t pixelsAt = ReadU32(b, 10);
    const uint32_t infoSize = ReadU32(b, 14);
    if (infoSize < 12 || infoSize > b.size() - 14 || pixelsAt > b.size())
        return false;
    // 64 bits wide, so that negating the lowest 32-bit height, -2147483648, does not overflow.
    int64_t width = 0;
    int64_t height = 0;
    // The 12-byte header stores its sizes as 16-bit numbers; the longer ones use 32 bits with a
    // sign.
    if (infoSize == 12) {
        width = ReadU16(b, 18);
        height = ReadU16(b, 20);
    } else {
        width = static_cast<int32_t>(ReadU32(b, 18));
        // Negative for rows stored top down.
        height = static_cast<int32_t>(ReadU32(b, 22));
        if (height < 0)
            height = -height;
    }
    return width > 0 && width <= kMaxIconSide && height > 0 && height <= kMaxIconSide;
}

}

// Takes over the surface, which the destructor frees.
CIconImage::CIconImage(SDL_Surface* surface)
    : m_surface(surface)
{
    std::lock_guard<std::mutex> lock(g_liveMutex);
    g_live.insert(this);
}

CIconImage::~CIconImage()
{
    {
        // Leaves the list before the surface is freed, so FromHandle cannot return an image whose
        // pixels are already gone.
        std::lock_guard<std::mutex> lock(g_liveMutex);
        g_live.erase(this);
    }
    SDL_FreeSurface(m_surface);
}

CIconImage* CIconImage::FromHandle(HICON icon)
{
    auto* image = reinterpret_cast<CIconImage*>(icon);
    std::lock_guard<std::mutex> lock(g_liveMutex);
    // Looks up the pointer's value without following it, so a stale or null handle is simply not
    // found. The lock ends with the lookup; the caller must keep the icon alive while using it.
    return g_live.count(image) ? image : nullptr;
}

CIconImage* CIconImage::LoadFromFile(const char* path, UINT index)
{
    if (!path || !*path)
        return nullptr;
    std::string host = HostPath::Find(path);
    if (host.empty())
        return nullptr;
    std::ifstream in(host, std::ios::binary);
    if (!in)
        return nullptr;
    std::string bytes;
    char chunk[65536];
    // The last, short read fails but still delivers bytes, hence the gcount test: a file of 70000
    // bytes comes as 65536, then 4464, then 0, which ends the loop.
    while (in.read(chunk, sizeof(chunk)) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
        if (bytes.size() > kMaxIconFile)
            return nullptr;
    }
    return LoadFromMemory(bytes, index);
}

CIconImage* CIconImage::LoadFromMemory(std::string_view bytes, UINT index)
{
    // Both formats hold a single icon.
    if (index != 0)
        return nullptr;
    SDL_Surface* surface = nullptr;
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        if (!IsIconSizedBmp(bytes))
            return nullptr;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 makes SDL close rw, also when loading fails.
        SDL_Surface* loaded = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
        if (loaded) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    } else if (bytes.size() >= 6 && ReadU16(bytes, 0) == 0 && ReadU16(bytes, 2) == 1) {
        // An .ico starts with a zero word and the type 1; a cursor file has type 2 and is turned
        // down.
        surface = DecodeIco(bytes);
    }
    // Nothing here deletes the new object; it lives until the holder of the pointer does.
    return surface ? new CIconImage(surface) : nullptr;
}

SDL_Surface* CIconImage::DecodeIco(std::string_view bytes)
{
    struct Candidate {
        int side;
        int bits;
        uint32_t size;
        uint32_t offset;
    };
    const uint16_t count = ReadU16(bytes, 4);
    // A 6-byte header and 16 bytes per entry: 3 images need 54 bytes before the first entry may be
    // read.
    if (6 + static_cast<size_t>(count) * 16 > bytes.size())
        return nullptr;
    std::vector<Candidate> candidates;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t e = 6 + static_cast<size_t>(i) * 16;
        Candidate c;
        // The width is a single byte, in which 0 stands for 256.
        c.side = Byte(bytes, e) ? Byte(bytes, e) : 256;
        c.bits = ReadU16(bytes, e + 6);
        c.size = ReadU32(bytes, e + 8);
        c.offset = ReadU32(bytes, e + 12);
        // Subtracting avoids a 32-bit overflow of offset + size. A bad entry is skipped and the
        // others still get their chance.
        if (c.offset >= bytes.size() || c.size > bytes.size() - c.offset)
            continue;
        candidates.push_back(c);
    }
    // The largest, deepest image makes the best title-bar icon.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.side != b.side ? a.side > b.side : a.bits > b.bits;
    });
    // An entry that DecodeDib turns down, such as a PNG, gives way to the next best.
    for (const Candidate& c : candidates) {
        if (SDL_Surface* s = DecodeDib(bytes.substr(c.offset, c.size)))
            return s;
    }
    return nullptr;
}

SDL_Surface* CIconImage::DecodeDib(std::string_view dib)
{
    if (dib.size() < 40)
        return nullptr;
    const uint32_t headerSize = ReadU32(dib, 0);
    const int32_t width = static_cast<int32_t>(ReadU32(dib, 4));
    const int32_t doubleHeight = static_cast<int32_t>(ReadU32(dib, 8));
    const int bits = ReadU16(dib, 14);
    const uint32_t compression = ReadU32(dib, 16);
    const uint32_t colorsUsed = ReadU32(dib, 32);
    // A PNG entry, a compressed DIB or an odd size is not ours to read.
    if (headerSize < 40 || headerSize > dib.size() || compression != 0)
        return nullptr;
    if (width <= 0 || width > kMaxIconSide || doubleHeight <= 0 || doubleHeight > 2 * kMaxIconSide)
        return nullptr;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return nullptr;
    // The height counts the colour image and the mask below it.
    const int32_t height = std::max(1, doubleHeight / 2);

    size_t paletteCount = 0;
    if (bits <= 8) {
        // A count of 0 means the full palette, 16 colours at 4 bits.
        paletteCount = colorsUsed ? colorsUsed : (1u << bits);
        if (paletteCount > 256)
            return nullptr;
    }
    const size_t paletteAt = headerSize;
    const size_t pixelsAt = paletteAt + paletteCount * 4;
    // Rows are padded to 4 bytes: 17 pixels at 4 bits are 68 bits, so 12 bytes, and the mask row
    // of 17 bits takes 4.
    const size_t xorStride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t maskAt = pixelsAt + xorStride * height;
    if (maskAt > dib.size())
        return nullptr;
    // A 32-bit image may lack its mask because it can carry alpha; the other depths cannot do
    // without one.
    const bool hasMask = maskAt + andStride * height <= dib.size();
    if (!hasMask && bits != 32)
        return nullptr;

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;

    bool anyAlpha = false;
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom up, so y = 0 reads the last one.
        const size_t row = pixelsAt + static_cast<size_t>(height - 1 - y) * xorStride;
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t b = 0, g = 0, r = 0, a = 255;
            if (bits <= 8) {
                const size_t bitPos = static_cast<size_t>(x) * bits;
                const uint8_t packed = Byte(dib, row + bitPos / 8);
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shift 0, the low half.
                const unsigned shift = 8 - bits - (bitPos % 8);
                const size_t index = (packed >> shift) & ((1u << bits) - 1);
                // An index past a short palette stays black.
                if (index < paletteCount) {
                    const size_t p = paletteAt + index * 4;
                    b = Byte(dib, p);
                    g = Byte(dib, p + 1);
                    r = Byte(dib, p + 2);
                }
            } else {
                const size_t p = row + static_cast<size_t>(x) * (bits / 8);
                b = Byte(dib, p);
                g = Byte(dib, p + 1);
                r = Byte(dib, p + 2);
                if (bits == 32) {
                    a = Byte(dib, p + 3);
                    // If every alpha byte is 0, the alpha is taken as unused and the mask decides
                    // instead.
                    anyAlpha = anyAlpha || a != 0;
                }
            }
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }

    // The mask decides transparency unless a 32-bit image carries its own alpha.
    if (hasMask && !(bits == 32 && anyAlpha)) {
        for (int32_t y = 0; y < height; ++y) {
            const size_t row = maskAt + static_cast<size_t>(height - 1 - y) * andStride;
            auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int32_t x = 0; x < width; ++x) {
                // A set bit means transparent, highest bit first: x = 10 is byte 1, shifted by 5.
                const bool transparent = (Byte(dib, row + x / 8) >> (7 - x % 8)) & 1;
                out[x] = (out[x] & 0x00FFFFFFu) | (transparent ? 0u : 0xFF000000u);
            }
        }
    }
    return surface;
}
