// Textures and image information from BMP, DDS and PNG files written by the tests, loaded
// into the recording device's in-memory textures.

#include "platform/d3d/CRecordingDevice.h"
#include "platform/d3dx/D3DXTexture.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

// Writes the low byte first by shifting, so the files come out little-endian on any host. Bits
// above the sixteenth are dropped.
void Put16(Bytes& b, uint32_t v)
{
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A BMP with a 40-byte header; pixels are given top-down as 0xAARRGGBB and stored bottom-up
// (or top-down with a negative height), each row padded to 4 bytes.
Bytes MakeBmp(int w, int h, int bits, const std::vector<uint32_t>& pixels, bool topDown = false)
{
    // Rounds the row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes for 9 bytes of pixels.
    const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    Bytes b = "BM";
    Put32(b, static_cast<uint32_t>(54 + stride * h));
    Put32(b, 0);
    // Pixel data starts at 54: a 14-byte file header and the 40-byte information header, with no
    // palette between them and the rows.
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    // The sign of the height carries the row order; -2 is stored as 0xFFFFFFFE.
    Put32(b, static_cast<uint32_t>(topDown ? -h : h));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bits));
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(stride * h));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    for (int i = 0; i < h; ++i) {
        // Picks the source row for stored row i. With h = 2 and bottom-up storage, row 1 is
        // written first and row 0 last.
        const int y = topDown ? i : h - 1 - i;
        Bytes row;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * w + x];
            row += static_cast<char>(p & 0xFF);
            row += static_cast<char>((p >> 8) & 0xFF);
            row += static_cast<char>((p >> 16) & 0xFF);
            if (bits == 32) {
                row += static_cast<char>(p >> 24);
            }
        }
        // Fills the row up to the stride with zeros, for example from 9 to 12 bytes.
        row.resize(stride, '\0');
        b += row;
    }
    return b;
}

// The fields stand in the order in which MakeDds writes them into the pixel format. Those that a
// format does not use stay 0: the masks for a four-character code, the code for a masked format.
struct DdsFormat {
    uint32_t flags;     // of the pixel format
    uint32_t fourCC;
    uint32_t bits;
    uint32_t r, g, b, a;
};

// Flag bits of the DDS pixel format. They tell a reader which fields count: the alpha mask, the
// four-character code, or the bit count with the colour masks.
constexpr uint32_t kPfAlpha = 0x1;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;

// The D3DFMT_DXT values are themselves four-character codes, so the cast yields exactly what the
// file stores.
DdsFormat FourCC(D3DFORMAT f)
{
    return {kPfFourCC, static_cast<uint32_t>(f), 0, 0, 0, 0, 0};
}

// A DDS header followed by `data`; `mips` 0 leaves the mip count out.
Bytes MakeDds(uint32_t w, uint32_t h, uint32_t mips, const DdsFormat& f, const Bytes& data, uint32_t caps2 = 0,
              uint32_t headerSize = 124)
{
    Bytes b = "DDS ";
    // A different headerSize changes only this field; the 124 bytes of header are still written in
    // full, so a test can present a wrong size with everything else in place.
    Put32(b, headerSize);
    // Marks caps, height, width and pixel format as present, and the mip count only when there is
    // one. The caps below likewise gain their mip and complex bits only then.
    Put32(b, 0x1007 | (mips ? 0x20000 : 0));
    // DDS stores the height before the width, the reverse of the parameter order.
    Put32(b, h);
    Put32(b, w);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, mips);
    for (int i = 0; i < 11; ++i) {
        Put32(b, 0);
    }
    // The size of the pixel format block itself: eight fields of 4 bytes, this one included.
    Put32(b, 32);
    Put32(b, f.flags);
    Put32(b, f.fourCC);
    Put32(b, f.bits);
    Put32(b, f.r);
    Put32(b, f.g);
    Put32(b, f.b);
    Put32(b, f.a);
    Put32(b, 0x1000 | (mips ? 0x400008 : 0));
    Put32(b, caps2);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    return b + data;
}

// One solid DXT5 block: alpha end points both `alpha`, colour end points both `color`.
Bytes Dxt5Block(uint8_t alpha, uint16_t color)
{
    Bytes b;
    b += static_cast<char>(alpha);
    b += static_cast<char>(alpha);
    // Sixteen 3-bit alpha indices, all 0, pick the first end point. The four zero bytes at the end
    // do the same for the sixteen 2-bit colour indices, so the block is solid and 16 bytes long.
    b += Bytes(6, '\0');
    Put16(b, color);
    Put16(b, color);
    Put32(b, 0);
    return b;
}

// A palette BMP of 8 or 4 bits with a 40-byte header. `pixels` holds the rows as stored:
// for compression 0 the indices top-down, written bottom-up and padded; otherwise the coded
// bytes as they are (`height` negative: rows stored top-down).
Bytes MakePaletteBmp(int w, int h, int bits, const std::vector<uint32_t>& palette, uint32_t compression,
                     const Bytes& coded, const std::vector<int>& indices = {})
{
    // Coded data passes through unchanged; only uncompressed images are built from the indices.
    // That branch needs a positive height, as its loop counts down from h - 1.
    Bytes data = coded;
    if (compression == 0) {
        const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
        for (int y = h - 1; y >= 0; --y) {
            Bytes row(stride, '\0');
            for (int x = 0; x < w; ++x) {
                const int index = indices[static_cast<size_t>(y) * w + x];
                if (bits == 8) {
                    row[x] = static_cast<char>(index);
                } else {
                    // Two pixels share a byte, the left one in the high half: indices 1 and 2
                    // become 0x12. The OR keeps the half already written.
                    row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
                }
            }
            data += row;
        }
    }
    // The palette sits between the headers and the pixels at 4 bytes an entry, so nine colours
    // move the pixels to offset 90.
    const uint32_t offset = 54 + static_cast<uint32_t>(palette.size()) * 4;
    Bytes b = "BM";
    Put32(b, offset + static_cast<uint32_t>(data.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    Put32(b, static_cast<uint32_t>(h));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bits));
    Put32(b, compression);
    Put32(b, static_cast<uint32_t>(data.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    // The entry count is written out because a zero would stand for the full 256 or 16 colours and
    // no longer match the offset.
    Put32(b, static_cast<uint32_t>(palette.size()));
    Put32(b, 0);
    for (uint32_t rgb : palette) {
        // Written low byte first, 0xRRGGBB lands as blue, green, red and a zero reserved byte.
        Put32(b, rgb & 0xFFFFFF);
    }
    return b + data;
}

// The compression codes of the BMP header, 8-bit and 4-bit run-length; 0 is uncompressed.
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kPfLuminance = 0x20000;

// Taking ints lets tests write values above 127, such as 0xEE, without a narrowing error, and
// zeros do not end the data as they would in a string literal.
Bytes ByteList(std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values) {
        b += static_cast<char>(v);
    }
    return b;
}

// Returns the raw bytes of one level, pitch times rows. Any row padding would be included, so the
// exact comparisons in the tests rely on the recording device using tight pitches.
std::vector<uint8_t> LevelBytes(IDirect3DTexture9* texture, UINT level)
{
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
    D3DLOCKED_RECT locked{};
    // Fatal ASSERT macros cannot be used in a function that returns a value, so the failure is
    // recorded by hand and an empty vector returned, which then fails the caller's comparison too.
    if (texture->LockRect(level, &locked, nullptr, 0) != D3D_OK) {
        ADD_FAILURE() << "LockRect " << level;
        return {};
    }
    const bool compressed = desc.Format == D3DFMT_DXT1 || desc.Format == D3DFMT_DXT3 || desc.Format == D3DFMT_DXT5;
    // Compressed data is locked in rows of 4x4 blocks, rounded up so that levels of height 2 and 1
    // still count as one. An 8x8 DXT5 level has 2 rows of 32 bytes, 64 in all.
    const UINT rows = compressed ? (desc.Height + 3) / 4 : desc.Height;
    const auto* p = static_cast<const uint8_t*>(locked.pBits);
    // The copy must be made before UnlockRect, since the pointer is valid only while the level is
    // locked.
    std::vector<uint8_t> bytes(p, p + static_cast<size_t>(locked.Pitch) * rows);
    texture->UnlockRect(level);
    return bytes;
}

// Lists each 0xAARRGGBB value low byte first, which is how 32-bit texels lie in memory, so
// expectations can be written as ordinary colour numbers.
std::vector<uint8_t> Bgra(std::initializer_list<uint32_t> argb)
{
    std::vector<uint8_t> out;
    for (uint32_t c : argb) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(static_cast<uint8_t>(c >> 24));
    }
    return out;
}

std::vector<uint8_t> AsVector(const Bytes& b)
{
    return std::vector<uint8_t>(b.begin(), b.end());
}

class D3DXTextureTest : public ::testing::Test {
protected:
    // Gives up the fixture's texture before the device that made it. A test that keeps a texture
    // outside m_texture has to release it itself.
    void TearDown() override
    {
        if (m_texture) {
            m_texture->Release();
        }
        m_device->Release();
    }

    // Writing the same name again replaces the file, which the loops over cases use; the returned
    // path is good until the next write.
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = m_folder.path + "/" + name;
        WriteBytes(path, bytes);
        return path;
    }

    // Loads with the defaults; the texture is released by the fixture.
    IDirect3DTexture9* Load(const std::string& path)
    {
        // Drops the texture of the previous call so that Load can be used in loops. A pointer
        // returned earlier must not be used after the next Load; a test that needs two textures at
        // once creates the other one directly.
        if (m_texture) {
            m_texture->Release();
            m_texture = nullptr;
        }
        // Only records a failure, because this function returns a value; callers stop themselves
        // with ASSERT_NE on the result.
        EXPECT_EQ(D3DXCreateTextureFromFileA(m_device, path.c_str(), &m_texture), D3D_OK) << path;
        return m_texture;
    }

    static D3DFORMAT FormatOf(IDirect3DTexture9* texture)
    {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        return desc.Format;
    }

    TempFolder m_folder;
    // Starts with the reference that TearDown releases. GoogleTest builds a new fixture for each
    // test, so no device or texture carries over.
    CRecordingDevice* m_device = new CRecordingDevice();
    IDirect3DTexture9* m_texture = nullptr;
};

} // namespace

TEST_F(D3DXTextureTest, Bmp24IsOpaqueTopDownBgra)
{
    // 3 texels of 3 bytes: every stored row carries 3 bytes of padding.
    const std::vector<uint32_t> pixels = {0x102030, 0x405060, 0x708090,
                                          0xA0B0C0, 0xD0E0F0, 0x010203};
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down rows" : "bottom-up rows");
        // The same picture is stored in both row orders and must give the same texels; one that
        // ignored the sign of the height would come out upside down.
        IDirect3DTexture9* texture = Load(Write("wall.bmp", MakeBmp(3, 2, 24, pixels, topDown)));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(FormatOf(texture), D3DFMT_X8R8G8B8);
        EXPECT_EQ(texture->GetLevelCount(), 2u);   // 3x2, 1x1
        // The file has no alpha, yet the unused byte must be FF. Padding read as pixels would
        // shift the second row.
        EXPECT_EQ(LevelBytes(texture, 0), Bgra({0xFF102030, 0xFF405060, 0xFF708090,
                                                0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203}));
    }
}

TEST_F(D3DXTextureTest, Bmp32KeepsItsAlpha)
{
    const std::vector<uint32_t> pixels = {0x00112233, 0x80445566, 0xFF778899, 0x40AABBCC};
    IDirect3DTexture9* texture = Load(Write("glass.bmp", MakeBmp(2, 2, 32, pixels)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(FormatOf(texture), D3DFMT_A8R8G8B8);
    // The first texel has alpha 0 and must still keep its colour 112233, so the colours are
    // neither cleared nor multiplied by alpha.
    EXPECT_EQ(LevelBytes(texture, 0), Bgra({0x00112233, 0x80445566, 0xFF778899, 0x40AABBCC}));
}

TEST_F(D3DXTextureTest, FullMipChainIsBoxFilteredDownToOneTexel)
{
    // Red and blue vary per texel, green is constant.
    const std::vector<uint32_t> pixels = {0x0010C8, 0x2810A0, 0x641064, 0xC81000,
                                          0x501078, 0x781050, 0x0010C8, 0x0410C4};
    // The values are chosen so that each box average is a whole number, which keeps the expected
    // levels independent of rounding.
    IDirect3DTexture9* texture = Load(Write("ramp.bmp", MakeBmp(4, 2, 24, pixels)));
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    const UINT sizes[3][2] = {{4, 2}, {2, 1}, {1, 1}};
    for (UINT level = 0; level < 3; ++level) {
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, sizes[level][0]);
        EXPECT_EQ(desc.Height, sizes[level][1]);
    }
    // Red: (0+40+80+120)/4 = 60, (100+200+0+4)/4 = 76, then (60+76)/2 = 68.
    // Blue: (200+160+120+80)/4 = 140, (100+0+200+196)/4 = 124, then 132.
    EXPECT_EQ(LevelBytes(texture, 1), Bgra({0xFF3C108C, 0xFF4C107C}));
    // The 2x1 level can only shrink along its width, so this last step averages two texels rather
    // than four.
    EXPECT_EQ(LevelBytes(texture, 2), Bgra({0xFF441084}));
}

TEST_F(D3DXTextureTest, ImageInfoComesFromTheHeader)
{
    // A PNG whose header is sound and whose pixel data is garbage: the information is read
    // without decoding, the texture cannot be made.
    Bytes png = "\x89PNG\r\n\x1A\n";
    // The explicit lengths are needed because the literals hold zero bytes, at which a plain
    // conversion would stop. The header gives a width of 0x30 = 48, a height of 0x14 = 20, 8 bits
    // a channel and colour type 6, which is RGB with alpha.
    png += Bytes("\0\0\0\x0D", 4) + "IHDR" + Bytes("\0\0\0\x30\0\0\0\x14", 8) + Bytes("\x08\x06\0\0\0", 5) +
           Bytes(4, '\0');
    png += Bytes("\0\0\0\x04", 4) + "IDAT" + "junk" + Bytes(4, '\0');
    png += Bytes(4, '\0') + "IEND" + Bytes(4, '\0');

    struct Case {
        const char* name;
        Bytes bytes;
        UINT width, height, mipLevels;
        D3DFORMAT format;
        D3DXIMAGE_FILEFORMAT fileFormat;
    };
    // The DXT5 file needs 7 blocks of 16 bytes: 4 for 8x8 and one each for 4x4, 2x2 and 1x1. A DDS
    // without a mip count reports one level. The 24-bit files report R8G8B8, the file's own
    // format, though their textures become X8R8G8B8.
    const Case cases[] = {
        {"bmp24.bmp", MakeBmp(5, 3, 24, std::vector<uint32_t>(15, 0x336699)), 5, 3, 1, D3DFMT_R8G8B8, D3DXIFF_BMP},
        {"bmp32.bmp", MakeBmp(2, 7, 32, std::vector<uint32_t>(14, 0x80336699)), 2, 7, 1, D3DFMT_A8R8G8B8,
         D3DXIFF_BMP},
        {"mips.dds", MakeDds(8, 8, 4, FourCC(D3DFMT_DXT5), Bytes(16 * 7, '\0')), 8, 8, 4, D3DFMT_DXT5, D3DXIFF_DDS},
        {"flat.dds", MakeDds(2, 1, 0, {kPfRgb, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0}, Bytes(6, '\0')), 2, 1, 1,
         D3DFMT_R8G8B8, D3DXIFF_DDS},
        {"junk.png", png, 48, 20, 1, D3DFMT_A8R8G8B8, D3DXIFF_PNG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileA(Write(c.name, c.bytes).c_str(), &info), D3D_OK);
        EXPECT_EQ(info.Width, c.width);
        EXPECT_EQ(info.Height, c.height);
        EXPECT_EQ(info.Depth, 1u);
        EXPECT_EQ(info.MipLevels, c.mipLevels);
        EXPECT_EQ(info.Format, c.format);
        EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
        EXPECT_EQ(info.ImageFileFormat, c.fileFormat);
    }

    // A non-null start value shows that the failing call itself clears the pointer. The file is
    // the junk.png left by the last case above.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_device, (m_folder.path + "/junk.png").c_str(), &texture),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
}

TEST_F(D3DXTextureTest, PathsAreWindowsStyle)
{
    // The file is written as Wall.bmp and then asked for with a backslash and in two other
    // spellings. On a case-sensitive file system the loader has to resolve the name itself for
    // these to succeed.
    Write("Wall.bmp", MakeBmp(1, 1, 24, {0x123456}));
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DXGetImageInfoFromFileA((m_folder.path + "\\WALL.BMP").c_str(), &info), D3D_OK);
    EXPECT_EQ(info.Width, 1u);
    IDirect3DTexture9* texture = Load(m_folder.path + "\\wall.bmp");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(LevelBytes(texture, 0), Bgra({0xFF123456}));
}

TEST_F(D3DXTextureTest, Dxt5WithStoredMipsLoadsEveryLevel)
{
    // Each level's blocks carry their own alpha so a level copied from the wrong place shows.
    Bytes data;
    for (int i = 0; i < 4; ++i) {
        // The four blocks get the alphas 0x10 to 0x13, so their order inside level 0 is checked as
        // well.
        data += Dxt5Block(static_cast<uint8_t>(0x10 + i), 0xF800);   // level 0: 2x2 blocks
    }
    data += Dxt5Block(0x20, 0x07E0);   // 4x4
    data += Dxt5Block(0x30, 0x001F);   // 2x2
    data += Dxt5Block(0x40, 0xFFFF);   // 1x1
    IDirect3DTexture9* texture = Load(Write("water.dds", MakeDds(8, 8, 4, FourCC(D3DFMT_DXT5), data)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(FormatOf(texture), D3DFMT_DXT5);
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    // Four blocks of 16 bytes make up level 0; the three smaller levels take one whole block each,
    // even where the level is only 1 or 2 texels wide.
    EXPECT_EQ(LevelBytes(texture, 0), AsVector(data.substr(0, 64)));
    EXPECT_EQ(LevelBytes(texture, 1), AsVector(Dxt5Block(0x20, 0x07E0)));
    EXPECT_EQ(LevelBytes(texture, 2), AsVector(Dxt5Block(0x30, 0x001F)));
    EXPECT_EQ(LevelBytes(texture, 3), AsVector(Dxt5Block(0x40, 0xFFFF)));
}

TEST_F(D3DXTextureTest, CompressedFileWithoutMipsStaysOneLevel)
{
    // No DXT encoder: the texture keeps the single stored level (the device caps the chain).
    const Bytes block = Dxt5Block(0x80, 0x07E0).substr(8);   // a DXT1 block is the colour half
    IDirect3DTexture9* texture = Load(Write("font.dds", MakeDds(4, 4, 0, FourCC(D3DFMT_DXT1), block)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(FormatOf(texture), D3DFMT_DXT1);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    EXPECT_EQ(LevelBytes(texture, 0), AsVector(block));

    // Asked for an uncompressed format, it is decoded and gets its full chain.
    IDirect3DTexture9* decoded = nullptr;
    // The same file is loaded a second time, now with the target format given. Default sizes and
    // mip levels leave 4x4 with a chain of 4, 2 and 1.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, (m_folder.path + "/font.dds").c_str(), D3DX_DEFAULT,
                                           D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                           D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &decoded),
              D3D_OK);
    EXPECT_EQ(decoded->GetLevelCount(), 3u);
    // 0x07E0 has all six green bits set and expands to 00FF00. The block is solid, so averaging
    // down to one texel leaves it unchanged, and it is opaque.
    EXPECT_EQ(LevelBytes(decoded, 2), Bgra({0xFF00FF00}));
    // This texture was never stored in m_texture, so TearDown would not release it.
    decoded->Release();
}

TEST_F(D3DXTextureTest, UncompressedDdsByChannelMasks)
{
    struct Case {
        const char* name;
        DdsFormat format;
        Bytes texels;   // two texels as stored
        D3DFORMAT textureFormat;
        std::vector<uint8_t> level0;
    };
    const auto bytes = [](std::initializer_list<int> v) {
        Bytes b;
        for (int x : v) {
            b += static_cast<char>(x);
        }
        return b;
    };
    // The mask order is red, green, blue, alpha. Without an alpha mask the fourth byte carries no
    // meaning, so 0x00 and 0x77 both become FF. With red in the low byte, the stored 1, 2, 3 must
    // come out as 3, 2, 1. The 16-bit layouts are copied unchanged.
    const Case cases[] = {
        {"A8R8G8B8", {kPfRgb | kPfAlpha, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
         bytes({1, 2, 3, 0x80, 4, 5, 6, 0x00}), D3DFMT_A8R8G8B8, AsVector(bytes({1, 2, 3, 0x80, 4, 5, 6, 0x00}))},
        {"X8R8G8B8", {kPfRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, bytes({1, 2, 3, 0x00, 4, 5, 6, 0x77}),
         D3DFMT_X8R8G8B8, AsVector(bytes({1, 2, 3, 0xFF, 4, 5, 6, 0xFF}))},
        {"R8G8B8 widens", {kPfRgb, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0}, bytes({1, 2, 3, 4, 5, 6}), D3DFMT_X8R8G8B8,
         AsVector(bytes({1, 2, 3, 0xFF, 4, 5, 6, 0xFF}))},
        {"A8B8G8R8 swizzles", {kPfRgb | kPfAlpha, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u},
         bytes({1, 2, 3, 0x80, 4, 5, 6, 0x40}), D3DFMT_A8R8G8B8, AsVector(bytes({3, 2, 1, 0x80, 6, 5, 4, 0x40}))},
        {"R5G6B5", {kPfRgb, 0, 16, 0xF800, 0x07E0, 0x001F, 0}, bytes({0x1F, 0x00, 0xE0, 0x07}), D3DFMT_R5G6B5,
         AsVector(bytes({0x1F, 0x00, 0xE0, 0x07}))},
        {"A1R5G5B5", {kPfRgb | kPfAlpha, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000}, bytes({0x1F, 0x80, 0x00, 0x7C}),
         D3DFMT_A1R5G5B5, AsVector(bytes({0x1F, 0x80, 0x00, 0x7C}))},
        {"A4R4G4B4", {kPfRgb | kPfAlpha, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000}, bytes({0x21, 0x43, 0x65, 0x87}),
         D3DFMT_A4R4G4B4, AsVector(bytes({0x21, 0x43, 0x65, 0x87}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DTexture9* texture = Load(Write("flat.dds", MakeDds(2, 1, 0, c.format, c.texels)));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(FormatOf(texture), c.textureFormat);
        EXPECT_EQ(LevelBytes(texture, 0), c.level0);
        EXPECT_EQ(texture->GetLevelCount(), 2u);   // the missing 1x1 level is generated
    }
    // The generated 5:6:5 level is the box of blue and green, (0, 128, 128), stored as 0x0410.
    IDirect3DTexture9* texture = Load(Write("flat.dds", MakeDds(2, 1, 0, cases[4].format, cases[4].texels)));
    ASSERT_NE(texture, nullptr);
    // The averages 127.5 round to 128; scaled to 5 and 6 bits that is 16 for blue and 32 for
    // green, and (32 << 5) | 16 = 0x0410, stored low byte first.
    EXPECT_EQ(LevelBytes(texture, 1), AsVector(bytes({0x10, 0x04})));
}

TEST_F(D3DXTextureTest, BrokenOrHostileFilesFailCleanly)
{
    // Exactly the data of one 8x8 DXT5 level, 4 blocks of 16 bytes; the cases below remove a byte
    // from it or claim more levels than it holds.
    const Bytes block8x8 = Bytes(16 * 4, '\0');
    Bytes bmpShort = MakeBmp(4, 4, 24, std::vector<uint32_t>(16, 0));
    // Rows of 4 pixels are 12 bytes and need no padding, so the byte cut off belongs to a pixel.
    bmpShort.resize(bmpShort.size() - 1);
    Bytes bmpHuge = MakeBmp(1, 1, 24, {0});
    // Width and height are the 4-byte fields at offsets 18 and 22; the replacement holds 65536 in
    // each, low byte first.
    bmpHuge.replace(18, 8, Bytes("\0\0\x01\0\0\0\x01\0", 8));   // 65536 x 65536
    Bytes bmpRle = MakeBmp(1, 1, 8, {0});
    // Sets the compression field at offset 30 to 8-bit run-length while the pixels still start at
    // 54, which leaves no room for a palette.
    bmpRle[30] = 1;

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Some sizes, worked out: "header only" keeps 100 of the 128 bytes of magic and header. "dds
    // mips missing" has 64 + 32 = 96 bytes, but four levels need 64 + 3 * 16 = 112.
    const Case cases[] = {
        {"empty", ""},
        {"not an image", "hello, this is text and not a picture"},
        {"header only", MakeDds(8, 8, 0, FourCC(D3DFMT_DXT5), "").substr(0, 100)},
        {"dds one byte short", MakeDds(8, 8, 0, FourCC(D3DFMT_DXT5), block8x8.substr(1))},
        {"dds mips missing", MakeDds(8, 8, 4, FourCC(D3DFMT_DXT5), block8x8 + Bytes(32, '\0'))},
        {"dds 65536 x 65536", MakeDds(65536, 65536, 0, FourCC(D3DFMT_DXT1), Bytes(64, '\0'))},
        {"dds zero width", MakeDds(0, 8, 0, FourCC(D3DFMT_DXT1), Bytes(64, '\0'))},
        {"dds bad header size", MakeDds(4, 4, 0, FourCC(D3DFMT_DXT1), Bytes(8, '\0'), 0, 100)},
        {"dds cube map", MakeDds(4, 4, 0, FourCC(D3DFMT_DXT1), Bytes(48, '\0'), 0xFE00)},
        {"dds extended header", MakeDds(4, 4, 0, FourCC(static_cast<D3DFORMAT>(D3DMakeFourCC('D', 'X', '1', '0'))),
                                        Bytes(64, '\0'))},
        {"dds unknown masks", MakeDds(1, 1, 0, {kPfRgb, 0, 32, 0xF0F0, 0x0F0F0000, 0xFF, 0}, Bytes(4, '\0'))},
        {"bmp truncated", bmpShort},
        {"bmp 65536 x 65536", bmpHuge},
        {"bmp run-length without its palette", bmpRle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("bad.bin", c.bytes);
        D3DXIMAGE_INFO info{};
        // The information call has to refuse these files as well, so for BMP and DDS it must look
        // beyond the header fields, for instance at whether the file is long enough for its
        // pixels.
        EXPECT_EQ(D3DXGetImageInfoFromFileA(path.c_str(), &info), D3DXERR_INVALIDDATA);
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(D3DXCreateTextureFromFileA(m_device, path.c_str(), &texture), D3DXERR_INVALIDDATA);
        EXPECT_EQ(texture, nullptr);
    }
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DXGetImageInfoFromFileA((m_folder.path + "/missing.bmp").c_str(), &info), D3DXERR_INVALIDDATA);
    IDirect3DTexture9* texture = nullptr;
    // The file exists but is broken, so D3DERR_INVALIDCALL rather than D3DXERR_INVALIDDATA shows
    // that the null device is noticed before the file's contents are judged.
    EXPECT_EQ(D3DXCreateTextureFromFileA(nullptr, (m_folder.path + "/bad.bin").c_str(), &texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_device, nullptr, &texture), D3DERR_INVALIDCALL);
}

TEST_F(D3DXTextureTest, ColorKeyedTexelsBecomeTransparentBlack)
{
    const std::string path = Write("sprite.bmp", MakeBmp(2, 2, 24, {0xFF00FF, 0x00FF00, 0x00FF00, 0xFF00FF}));
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    // The key 0xFFFF00FF includes alpha FF, which matches because texels of a 24-bit file are
    // opaque. The format is left open, and the key makes the texture take one with alpha.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                           D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0xFFFF00FF,
                                           &info, nullptr, &texture),
              D3D_OK);
    // Hands the texture to the fixture, which releases it in TearDown.
    m_texture = texture;
    EXPECT_EQ(info.Format, D3DFMT_R8G8B8);   // the file's, not the texture's
    EXPECT_EQ(FormatOf(texture), D3DFMT_A8R8G8B8);
    EXPECT_EQ(LevelBytes(texture, 0), Bgra({0x00000000, 0xFF00FF00, 0xFF00FF00, 0x00000000}));
    // The keyed texels take part in the box filter as transparent black.
    EXPECT_EQ(LevelBytes(texture, 1), Bgra({0x80008000}));
}

TEST_F(D3DXTextureTest, ExtendedOptionsSizeLevelsAndFormat)
{
    const std::vector<uint32_t> pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                          0x000000, 0x808080, 0xFF00FF, 0x00FFFF};
    const std::string path = Write("ramp.bmp", MakeBmp(4, 2, 24, pixels));

    // One level of 5:6:5.
    IDirect3DTexture9* texture = nullptr;
    // Zero for width and height takes the size from the file, 4x2, as the 16 bytes of two-byte
    // texels checked below confirm.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, path.c_str(), 0, 0, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED,
                                           D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(FormatOf(texture), D3DFMT_R5G6B5);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    // Pure red is 0xF800 and appears as 00 F8. The grey 0x80 becomes 16, 32 and 16 in 5:6:5, which
    // is 0x8410, so 10 84.
    EXPECT_EQ(LevelBytes(texture, 0), std::vector<uint8_t>({0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF,
                                                            0x00, 0x00, 0x10, 0x84, 0x1F, 0xF8, 0xFF, 0x07}));
    texture->Release();

    // Half the size with point sampling picks one texel of each 2x2 box.
    texture = nullptr;
    // D3DX_FROM_FILE takes the level count from the file, and a BMP stores one, so no chain is
    // generated even though a 2x1 texture could have two levels.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, path.c_str(), 2, 1, D3DX_FROM_FILE, 0, D3DFMT_UNKNOWN,
                                           D3DPOOL_MANAGED, D3DX_FILTER_POINT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                           &texture),
              D3D_OK);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    // The centre of each 2x2 box falls on its lower right texel, so columns 1 and 3 of the second
    // row are picked: 808080 and 00FFFF.
    EXPECT_EQ(LevelBytes(texture, 0), Bgra({0xFF808080, 0xFF00FFFF}));
    texture->Release();

    // Twice the width with the default filter interpolates between texel centres.
    const std::string pair = Write("pair.bmp", MakeBmp(2, 1, 24, {0x000000, 0xC80000}));
    texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, pair.c_str(), 4, 1, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                           D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              D3D_OK);
    // Target centres map to source positions -0.25, 0.25, 0.75 and 1.25, counted from the first
    // texel's centre. The outer two clamp to the edge texels; the inner two give 200 * 0.25 = 50
    // (0x32) and 200 * 0.75 = 150 (0x96).
    EXPECT_EQ(LevelBytes(texture, 0), Bgra({0xFF000000, 0xFF320000, 0xFF960000, 0xFFC80000}));
    texture->Release();
}

TEST_F(D3DXTextureTest, RunLengthBmpsLoadAsTheirUncompressedTwins)
{
    // Each palette ends in black, used in the twin only where the coded file sets nothing
    // (skipped by a delta or an early end of line): a decoder that fills those with index 0
    // or leaves them transparent differs from the twin.
    constexpr int U = -1;
    // The coded stream runs from the bottom row up, while top_down lists the same picture from the
    // top; the two must be kept in step by hand.
    struct Case {
        const char* name;
        int bits;
        uint32_t compression;
        int width, height;
        std::vector<uint32_t> palette;
        Bytes coded;
        std::vector<int> top_down;   // the indices the coded rows stand for, U where unset
    };
    const std::vector<uint32_t> palette8 = {0x102030, 0x400000, 0x004000, 0x000040, 0x808000,
                                            0x008080, 0x800080, 0xC0C0C0, 0x000000};
    std::vector<uint32_t> palette4;
    for (uint32_t i = 0; i < 15; ++i) {
        // The product is taken before the exclusive or. The low hex digit is i + 1, from 1 to 15,
        // so the fifteen colours all differ and none is black, and a wrong index always shows.
        palette4.push_back(0x111111u * (i + 1) ^ (i << 20));
    }
    palette4.push_back(0x000000);
    // Absolute runs are padded to an even number of bytes, and the pad is 0xEE so that a decoder
    // taking it for pixels or a command goes wrong visibly. In RLE4 a run of 5 takes 3 bytes and a
    // pad, while a run of 4 takes 2 bytes and none.
    const Case cases[] = {
        {"RLE8: absolute run with padding, encoded runs, an early end of line, a delta and an end of "
         "bitmap without a last end of line",
         8, kBiRle8, 5, 4, palette8,
         ByteList({0, 3, 2, 3, 4, 0xEE, 2, 5, 0, 0,   // bottom row: 2 3 4 | 5 5
                   2, 6, 0, 0,                        // 6 6, the rest unset
                   0, 2, 2, 1,                        // right 2, up 1: a row and two pixels skipped
                   3, 7, 0, 1}),                      // 7 7 7 at the top right
         {U, U, 7, 7, 7,
          U, U, U, U, U,
          6, 6, U, U, U,
          2, 3, 4, 5, 5}},
        {"RLE4: alternating nibbles over an odd width, absolute runs of odd and even length, a "
         "delta within the row, an end of line after the last row",
         4, kBiRle4, 7, 3, palette4,
         ByteList({7, 0x12, 0, 0,                            // 1 2 1 2 1 2 1
                   0, 5, 0x34, 0x56, 0x70, 0xEE, 2, 0x89, 0, 0,  // 3 4 5 6 7 | 8 9
                   0, 4, 0xAB, 0xCD, 0, 2, 1, 0, 1, 0xE0, 0, 0,  // A B C D, skip 1, E, 1 unset
                   0, 1}),
         {10, 11, 12, 13, U, 14, U,
          3, 4, 5, 6, 7, 8, 9,
          1, 2, 1, 2, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int black = static_cast<int>(c.palette.size()) - 1;
        std::vector<int> indices = c.top_down;
        for (int& index : indices) {
            // The twin stores a real index for each pixel, so unset pixels are given the black
            // entry, the last one in the palette.
            index = index == U ? black : index;
        }
        const std::string coded = Write("coded.bmp", MakePaletteBmp(c.width, c.height, c.bits, c.palette,
                                                                   c.compression, c.coded));
        const std::string twin = Write("twin.bmp", MakePaletteBmp(c.width, c.height, c.bits, c.palette, 0, "",
                                                                 indices));
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileA(coded.c_str(), &info), D3D_OK);
        EXPECT_EQ(info.Width, static_cast<UINT>(c.width));
        EXPECT_EQ(info.Height, static_cast<UINT>(c.height));
        EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
        EXPECT_EQ(info.ImageFileFormat, D3DXIFF_BMP);

        IDirect3DTexture9* expected = nullptr;
        // Created directly and not through Load, which would release it as soon as the coded file
        // is loaded. The loop releases it at its end.
        ASSERT_EQ(D3DXCreateTextureFromFileA(m_device, twin.c_str(), &expected), D3D_OK);
        IDirect3DTexture9* texture = Load(coded);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(FormatOf(texture), D3DFMT_X8R8G8B8);
        ASSERT_EQ(texture->GetLevelCount(), expected->GetLevelCount());
        for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
            EXPECT_EQ(LevelBytes(texture, level), LevelBytes(expected, level)) << "level " << level;
        }
        // The twin itself shows its indices: its bottom-left texel is that index's colour.
        const uint32_t bottomLeft = c.palette[static_cast<size_t>(indices[indices.size() - c.width])];
        const std::vector<uint8_t> twinTexels = LevelBytes(expected, 0);
        const size_t at = (static_cast<size_t>(c.height) - 1) * c.width * 4;
        // Must stop the test before iterators are formed past the end of a short vector.
        ASSERT_GE(twinTexels.size(), at + 4);
        EXPECT_EQ(std::vector<uint8_t>(twinTexels.begin() + at, twinTexels.begin() + at + 4),
                  Bgra({0xFF000000u | bottomLeft}));
        expected->Release();
    }
}

TEST_F(D3DXTextureTest, RunLengthBmpsThatDoNotFitFailCleanly)
{
    // A 4 x 2 image of 8 bits unless said otherwise. Under the sanitizers a read or write
    // outside the file or the image shows as a crash.
    const std::vector<uint32_t> palette(4, 0x808080);
    // The defaults describe an RLE8 image of height 2, so most rows give only the name and the
    // coded bytes.
    struct Case {
        const char* name;
        Bytes coded;
        int bits = 8;
        uint32_t compression = kBiRle8;
        int height = 2;
    };
    // Positions are checked strictly: a run may not wrap into the next row, and a delta two rows
    // up lands just past rows 0 and 1, so the pixel after it has no place. In "no end of bitmap"
    // both rows are filled, yet the file is refused because the closing 0, 1 is absent.
    const Case cases[] = {
        {"encoded run past the end of the row", ByteList({5, 1, 0, 1})},
        {"encoded run continuing into the next row", ByteList({4, 1, 1, 1, 0, 1})},
        {"absolute run past the end of the row", ByteList({0, 5, 1, 1, 1, 1, 1, 0, 0, 1})},
        {"absolute run longer than the file", ByteList({0, 200, 1, 2, 3})},
        {"odd absolute run cut before its pad byte", ByteList({0, 3, 1, 2, 3})},
        {"delta past the right edge", ByteList({0, 2, 5, 0, 0, 1})},
        {"delta below the last row", ByteList({0, 2, 0, 3, 0, 1})},
        {"delta to the end of the last row, then a pixel", ByteList({0, 2, 0, 2, 1, 1, 0, 1})},
        {"delta cut short", ByteList({0, 2, 1})},
        {"ends of line past the last row", ByteList({0, 0, 0, 0, 0, 0, 0, 1})},
        {"a pixel below the last row", ByteList({0, 0, 0, 0, 1, 1, 0, 1})},
        {"no end of bitmap", ByteList({4, 1, 0, 0, 4, 2})},
        {"no data at all", ""},
        {"one stray byte", ByteList({4})},
        {"4-bit run past the end of the row", ByteList({5, 0x12, 0, 1}), 4, kBiRle4},
        {"4-bit absolute run longer than the file", ByteList({0, 9, 0x12, 0x34}), 4, kBiRle4},
        {"top-down rows", ByteList({4, 1, 0, 0, 4, 2, 0, 1}), 8, kBiRle8, -2},
        {"RLE8 with 4 bits", ByteList({4, 1, 0, 1}), 4, kBiRle8},
        {"RLE4 with 8 bits", ByteList({4, 1, 0, 1}), 8, kBiRle4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The width is always 4, and the palette's four entries cover the indices used, so the
        // 8-bit runs are not refused for their colours. A negative height goes into the header as
        // top-down order.
        const std::string path = Write("bad.bmp", MakePaletteBmp(4, c.height, c.bits, palette, c.compression, c.coded));
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(D3DXCreateTextureFromFileA(m_device, path.c_str(), &texture), D3DXERR_INVALIDDATA);
        EXPECT_EQ(texture, nullptr);
    }
    // The same runs inside the image load.
    const std::string good = Write("good.bmp", MakePaletteBmp(4, 2, 8, palette, kBiRle8,
                                                              ByteList({4, 1, 0, 0, 0, 2, 3, 0, 1, 2, 0, 1})));
    EXPECT_NE(Load(good), nullptr);
}

TEST_F(D3DXTextureTest, LuminanceDdsLoadsAsItsRgbTwin)
{
    // 3 x 2 with a stored second level of 1 x 1: rows of odd length, texels of one and two bytes.
    struct Case {
        const char* name;
        DdsFormat format;
        Bytes texels;       // both levels as stored
        DdsFormat twinFormat;
        Bytes twinTexels;   // the same picture as 32-bit B, G, R, A
        D3DFORMAT textureFormat;
    };
    const DdsFormat x8r8g8b8 = {kPfRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
    const DdsFormat a8r8g8b8 = {kPfRgb | kPfAlpha, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    // Builds the twin's texels by repeating the luminance in blue, green and red and adding the
    // alpha.
    const auto grey = [](std::initializer_list<std::pair<int, int>> texels) {
        Bytes b;
        for (const auto& [l, a] : texels) {
            b += ByteList({l, l, l, a});
        }
        return b;
    };
    // Six texels for 3 x 2 and one for 1 x 1, with no row padding. The last value, 99, is not the
    // average of the first six (about 116), so a generated second level would be noticed.
    const Case cases[] = {
        {"L8", {kPfLuminance, 0, 8, 0xFF, 0, 0, 0}, ByteList({0, 40, 80, 120, 200, 255, 99}), x8r8g8b8,
         grey({{0, 0xFF}, {40, 0xFF}, {80, 0xFF}, {120, 0xFF}, {200, 0xFF}, {255, 0xFF}, {99, 0xFF}}),
         D3DFMT_X8R8G8B8},
        {"A8L8", {kPfLuminance | kPfAlpha, 0, 16, 0x00FF, 0, 0, 0xFF00},
         ByteList({0, 0xFF, 40, 0x80, 80, 0x00, 120, 0x10, 200, 0xC0, 255, 0x01, 99, 0x77}), a8r8g8b8,
         grey({{0, 0xFF}, {40, 0x80}, {80, 0x00}, {120, 0x10}, {200, 0xC0}, {255, 0x01}, {99, 0x77}}),
         D3DFMT_A8R8G8B8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("grey.dds", MakeDds(3, 2, 2, c.format, c.texels));
        const std::string twin = Write("twin.dds", MakeDds(3, 2, 2, c.twinFormat, c.twinTexels));
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileA(path.c_str(), &info), D3D_OK);
        EXPECT_EQ(info.Width, 3u);
        EXPECT_EQ(info.Height, 2u);
        EXPECT_EQ(info.MipLevels, 2u);
        // The reported format is the RGB one the texture will have, not a luminance format.
        EXPECT_EQ(info.Format, c.textureFormat);

        IDirect3DTexture9* expected = nullptr;
        // Held outside the fixture because Load keeps only one texture; released at the end of the
        // loop body.
        ASSERT_EQ(D3DXCreateTextureFromFileA(m_device, twin.c_str(), &expected), D3D_OK);
        IDirect3DTexture9* texture = Load(path);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(FormatOf(texture), c.textureFormat);
        ASSERT_EQ(texture->GetLevelCount(), 2u);
        for (UINT level = 0; level < 2; ++level) {
            EXPECT_EQ(LevelBytes(texture, level), LevelBytes(expected, level)) << "level " << level;
        }
        // The stored second level, not one made from the first.
        EXPECT_EQ(LevelBytes(texture, 1), AsVector(c.twinTexels.substr(24)));
        expected->Release();
    }

    // A luminance file a byte short of its second level is refused.
    const Bytes cut = MakeDds(3, 2, 2, cases[0].format, cases[0].texels.substr(0, 6));
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_device, Write("cut.dds", cut).c_str(), &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
}
