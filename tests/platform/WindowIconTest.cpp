// Window icons read from .ico (BMP entries) and .bmp files.

#include "platform/window/CAppWindow.h"
#include "platform/window/CIconImage.h"
#include "platform/window/WinWindow.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

// A DIB as stored in an .ico: header with doubled height, palette, colour rows bottom-up,
// then the 1-bit mask bottom-up. Pixels are given top-down: palette indices for <= 8 bits,
// 0xAARRGGBB otherwise. mask[y][x] true = transparent.
Bytes MakeDib(int w, int h, int bits, const std::vector<uint32_t>& palette,
              const std::vector<std::vector<uint32_t>>& pixels, const std::vector<std::vector<bool>>& mask)
{
    Bytes b;
    // The 40-byte info header starts here: width at offset 4, height at 8, bits per pixel at 14
    // and the number of colours at 32. The damaged files below patch these offsets.
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    // The height counts the colour rows and the mask rows together, so a 2 x 2 icon stores 4.
    Put32(b, static_cast<uint32_t>(h * 2));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bits));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(palette.size()));
    Put32(b, 0);
    for (uint32_t c : palette)
        Put32(b, c);
    // Rows are padded to a multiple of four bytes: 2 pixels of 24 bits need 6 bytes and take 8.
    const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            const uint32_t v = pixels[y][x];
            if (bits <= 8) {
                const size_t bit = static_cast<size_t>(x) * bits;
                // The leftmost pixel goes in the high bits. With 4 bits, indices 1, 2, 0 become
                // the bytes 0x12 0x00. An index must fit in its bits, or it would spill into its
                // neighbour.
                row[bit / 8] = static_cast<char>(row[bit / 8] | (v << (8 - bits - bit % 8)));
            } else {
                // Low byte first, so the file holds blue, green, red and, with 32 bits, alpha.
                for (int k = 0; k < bits / 8; ++k)
                    row[x * (bits / 8) + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
            }
        }
        b += row;
    }
    if (!mask.empty()) {
        // The mask has its own stride at one bit per pixel, padded to four bytes as well.
        const size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
        for (int y = h - 1; y >= 0; --y) {
            Bytes row(maskStride, '\0');
            for (int x = 0; x < w; ++x)
                if (mask[y][x])
                    row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            b += row;
        }
    }
    return b;
}

// The side is written to the directory as both width and height. It is independent of the size in
// the DIB's own header, so the two can disagree.
struct Entry {
    int side;
    int bits;
    Bytes data;
};

Bytes MakeIco(const std::vector<Entry>& entries)
{
    Bytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(entries.size()));
    // Image data follows the 6-byte header and 16 bytes per entry. With one entry it starts at 22,
    // the base that the damaged-file test adds its offsets to; with two, at 38.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
    for (const Entry& e : entries) {
        // One byte per side: 256 would be stored as 0, which the format reads as 256.
        b += static_cast<char>(e.side & 0xFF);
        b += static_cast<char>(e.side & 0xFF);
        b += '\0';
        b += '\0';
        Put16(b, 1);
        Put16(b, static_cast<uint32_t>(e.bits));
        Put32(b, static_cast<uint32_t>(e.data.size()));
        Put32(b, offset);
        offset += static_cast<uint32_t>(e.data.size());
    }
    // The images must follow in the order in which the offsets were handed out above.
    for (const Entry& e : entries)
        b += e.data;
    return b;
}

uint32_t PixelAt(const SDL_Surface* s, int x, int y)
{
    // The pitch is in bytes and may include padding, so the row is found before the cast to
    // pixels. The surface must have 32 bits per pixel, and nothing checks the coordinates.
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// 2 x 2, 24-bit: red (masked out), green / blue, white.
Bytes TrueColourDib()
{
    return MakeDib(2, 2, 24, {}, {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}, {{true, false}, {false, false}});
}

TEST(WindowIconTest, IcoPicksTheLargestBmpEntryAndAppliesItsMask)
{
    const Bytes small = MakeDib(1, 1, 4, {0x000000, 0x00FF00FF}, {{1}}, {{false}});
    // The larger image is second in the directory, so taking the first entry would fail the size
    // check. Index 0 names the icon, not a directory entry.
    const Bytes ico = MakeIco({{1, 4, small}, {2, 24, TrueColourDib()}});
    CIconImage* icon = CIconImage::LoadFromMemory(ico, 0);
    ASSERT_NE(icon, nullptr);
    const SDL_Surface* s = icon->GetSurface();
    ASSERT_EQ(s->w, 2);
    ASSERT_EQ(s->h, 2);
    // Only the alpha is checked; the colour under a masked pixel is left open.
    EXPECT_EQ(PixelAt(s, 0, 0) & 0xFF000000u, 0u);        // transparent by the mask
    EXPECT_EQ(PixelAt(s, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(s, 0, 1), 0xFF0000FFu);             // bottom-up rows come out top-down
    EXPECT_EQ(PixelAt(s, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(CIconImage::FromHandle(icon->GetHandle()), icon);
    // Destroying the handle frees the icon, so this test has no delete.
    EXPECT_TRUE(DestroyIcon(icon->GetHandle()));
}

TEST(WindowIconTest, PalettedAndAlphaEntries)
{
    // 3 x 1, 4-bit: indices 1, 2, 0 through the palette (BGRx in the file).
    const Bytes paletted = MakeDib(3, 1, 4, {0x000000, 0xFF0000, 0x0000FF}, {{1, 2, 0}}, {{false, false, false}});
    CIconImage* a = CIconImage::LoadFromMemory(MakeIco({{3, 4, paletted}}), 0);
    ASSERT_NE(a, nullptr);
    // The palette's fourth byte is 0 here, yet the pixel must come out opaque: that byte is not
    // alpha.
    EXPECT_EQ(PixelAt(a->GetSurface(), 0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(a->GetSurface(), 1, 0), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(a->GetSurface(), 2, 0), 0xFF000000u);
    delete a;

    // 32-bit with its own alpha: the mask (all transparent here) does not override it.
    const Bytes alpha = MakeDib(2, 1, 32, {}, {{0x80112233, 0xFF445566}}, {{true, true}});
    CIconImage* b = CIconImage::LoadFromMemory(MakeIco({{2, 32, alpha}}), 0);
    ASSERT_NE(b, nullptr);
    // The half-transparent alpha 0x80 comes through unchanged, and the colour is not multiplied by
    // it.
    EXPECT_EQ(PixelAt(b->GetSurface(), 0, 0), 0x80112233u);
    EXPECT_EQ(PixelAt(b->GetSurface(), 1, 0), 0xFF445566u);
    delete b;
}

TEST(WindowIconTest, BrokenOrForeignFilesGiveNoIcon)
{
    // 86 bytes in all: 22 of directory, 40 of header, 16 of colour rows and 8 of mask. Each
    // damaged copy of it below changes one field or cuts the end.
    const Bytes good = MakeIco({{2, 24, TrueColourDib()}});
    Bytes pngEntry = "\x89PNG\r\n\x1a\n";
    // Makes the entry longer than a 40-byte DIB header, so its length alone does not rule it out.
    pngEntry += Bytes(40, '\0');
    Bytes hugeCount = good;
    hugeCount[4] = '\xFF';
    hugeCount[5] = '\xFF';
    Bytes offsetPastEnd = good;
    // The low byte of the entry's data offset: 22 becomes 127, beyond the 86 bytes.
    offsetPastEnd[18] = '\x7F';
    Bytes hugeWidth = good;
    hugeWidth[22 + 6] = '\xFF';   // biWidth's high bytes
    hugeWidth[22 + 7] = '\x7F';
    Bytes negativeHeight = good;
    // The top byte of the height, which makes the signed value negative.
    negativeHeight[22 + 11] = '\xFF';
    Bytes bigPalette = MakeIco({{1, 8, MakeDib(1, 1, 8, std::vector<uint32_t>(2, 0), {{0}}, {{false}})}});
    bigPalette[22 + 32] = '\x00';
    bigPalette[22 + 33] = '\x10';   // 4096 colours
    // The pixel cut drops 12 bytes: the whole mask and the last 4 bytes of the colour rows.
    const struct {
        const char* name;
        Bytes bytes;
        UINT index;
    } cases[] = {
        {"empty", "", 0},
        {"header only", good.substr(0, 6), 0},
        {"cut inside the pixels", good.substr(0, good.size() - 12), 0},
        {"PNG entry", MakeIco({{16, 32, pngEntry}}), 0},
        {"count larger than the file", hugeCount, 0},
        {"entry offset past the end", offsetPastEnd, 0},
        {"absurd width", hugeWidth, 0},
        {"negative height", negativeHeight, 0},
        {"palette larger than 256", bigPalette, 0},
        {"second icon of a one-icon file", good, 1},
        {"not an icon", "GIF89a....", 0},
    };
    for (const auto& c : cases) {
        CIconImage* icon = CIconImage::LoadFromMemory(c.bytes, c.index);
        EXPECT_EQ(icon, nullptr) << c.name;
        // Deleting null does nothing; this frees an icon that should not have been made.
        delete icon;
    }
}

// A 24-bit .bmp file of w x h pixels (all 0x0A141E), rows bottom up; a negative h stores
// them top down.
Bytes MakeBmp(int32_t w, int32_t h)
{
    // The row count ignores the sign, while the header below keeps it.
    const uint32_t rows = static_cast<uint32_t>(h < 0 ? -h : h);
    const uint32_t stride = ((static_cast<uint32_t>(w) * 24 + 31) / 32) * 4;
    Bytes b = "BM";
    Put32(b, 54 + stride * rows);
    Put32(b, 0);
    // The pixels begin after 14 bytes of file header and 40 of info header.
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    Put32(b, static_cast<uint32_t>(h));
    Put16(b, 1);
    Put16(b, 24);
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    for (uint32_t y = 0; y < rows; ++y) {
        Bytes row(stride, '\0');
        for (int32_t x = 0; x < w; ++x) {
            // Bytes are stored blue, green, red, so 0x0A141E goes out as 1E 14 0A.
            row[3 * x] = '\x1E';
            row[3 * x + 1] = '\x14';
            row[3 * x + 2] = '\x0A';
        }
        b += row;
    }
    return b;
}

// SDL makes the surface a .bmp header claims before it reads a pixel: a damaged size must
// give no icon rather than a surface of terabytes.
TEST(WindowIconTest, BmpWhoseHeaderClaimsMoreThanAnIconGivesNoIcon)
{
    // The width of 1024 must load and 1025 must fail below, which fixes the limit from both sides.
    for (const Bytes& good : {MakeBmp(2, 2), MakeBmp(2, -2), MakeBmp(1024, 1)}) {
        CIconImage* icon = CIconImage::LoadFromMemory(good, 0);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(PixelAt(icon->GetSurface(), 1, 0), 0xFF0A141Eu);
        delete icon;
    }
    // Takes the file by value and patches a little-endian number into the copy, so calls can be
    // nested and the original stays whole.
    const auto with32 = [](Bytes b, size_t at, uint32_t value) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
        return b;
    };
    const Bytes small = MakeBmp(2, 2);
    // The header of a .bmp whose file header took two bytes too many: its sizes read as
    // 0x400000 x 0x400000.
    Bytes shifted = small.substr(0, 6) + "\xFF\xFF" + small.substr(6);
    // The patched offsets are 10 for the pixel start, 14 for the info header size, 18 for the
    // width and 22 for the height. The 2 x 2 file loads unpatched, so the refusal comes from the
    // change. The height of -1025 shows that the limit applies to its magnitude.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"file header two bytes too long", shifted},
        {"4194304 x 4194304", with32(with32(small, 18, 0x400000), 22, 0x400000)},
        {"wider than an icon", with32(small, 18, 1025)},
        {"taller than an icon, top down", with32(small, 22, static_cast<uint32_t>(-1025))},
        {"no width", with32(small, 18, 0)},
        {"info header longer than the file", with32(small, 14, 4096)},
        {"pixels past the end", with32(small, 10, 4096)},
        {"cut inside the headers", small.substr(0, 20)},
    };
    for (const auto& c : cases) {
        CIconImage* icon = CIconImage::LoadFromMemory(c.bytes, 0);
        EXPECT_EQ(icon, nullptr) << c.name;
        delete icon;
    }
}

class WindowIconFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With an empty path, the files would be written to the root folder.
        ASSERT_FALSE(m_folder.path.empty());
        m_dir = m_folder.path;
    }
    TempFolder m_folder;
    std::string m_dir;
};

TEST_F(WindowIconFileTest, ExtractIconFromBmpAndIcoAndSetItOnTheWindow)
{
    SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(bmp, nullptr);
    // 10, 20, 30 is 0A 14 1E in hex, the colour expected back below.
    SDL_FillRect(bmp, nullptr, SDL_MapRGB(bmp->format, 10, 20, 30));
    ASSERT_EQ(SDL_SaveBMP(bmp, (m_dir + "/icon.bmp").c_str()), 0);
    SDL_FreeSurface(bmp);
    WriteBytes(m_dir + "/icon.ico", MakeIco({{2, 24, TrueColourDib()}}));

    HICON fromBmp = ExtractIconA(nullptr, (m_dir + "/icon.bmp").c_str(), 0);
    ASSERT_NE(fromBmp, nullptr);
    EXPECT_EQ(PixelAt(CIconImage::FromHandle(fromBmp)->GetSurface(), 3, 3), 0xFF0A141Eu);
    // Windows-style names with other case resolve too.
    HICON fromIco = ExtractIconA(nullptr, (m_dir + "\\ICON.ICO").c_str(), 0);
    ASSERT_NE(fromIco, nullptr);
    EXPECT_EQ(ExtractIconA(nullptr, (m_dir + "/missing.ico").c_str(), 0), nullptr);
    EXPECT_EQ(ExtractIconA(nullptr, (m_dir + "/icon.ico").c_str(), 1), nullptr);

    CAppWindow window;
    ASSERT_TRUE(window.Create(32, 32, FALSE));
    // Setting the icon does not take over the handle: the caller still destroys it below, while
    // the window exists.
    EXPECT_TRUE(window.SetIcon(fromIco));
    EXPECT_TRUE(window.SetIconFromFile((m_dir + "/icon.bmp").c_str()));
    EXPECT_FALSE(window.SetIconFromFile((m_dir + "/missing.bmp").c_str()));

    EXPECT_TRUE(DestroyIcon(fromBmp));
    EXPECT_TRUE(DestroyIcon(fromIco));
    // A destroyed or made-up handle is refused, not freed twice.
    EXPECT_FALSE(DestroyIcon(fromIco));
    // The window must turn down the dead handle as well.
    EXPECT_FALSE(window.SetIcon(fromIco));
    EXPECT_FALSE(DestroyIcon(nullptr));
}

}
