/*
 * Loads an image file into a Direct3D 9 texture, or reports only its properties. The whole file is
 * read into memory, then parsed as DDS or as an ordinary picture, and both kinds are presented
 * through one source object. Texture creation settles size, level count and format in that order,
 * since each choice depends on the earlier ones. The levels are then filled along one of two
 * paths: compressed DDS blocks copied unchanged, or texels decoded, keyed, resized and converted.
 * The caller receives the texture only after every level has been stored.
 */
#include "platform/d3dx/D3DXTexture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d/D3DFormatInfo.h"
#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/d3d/IDirect3DTexture9.h"
#include "platform/d3dx/CBgraImage.h"
#include "platform/d3dx/CDdsReader.h"
#include "platform/d3dx/CStbImageReader.h"
#include "platform/mfc/CFile.h"

namespace {

// Far above any texture the game draws; keeps a hostile file from exhausting memory.
constexpr uint64_t kMaxFileBytes = uint64_t{256} << 20;

// Succeeds only when the full stated length has been read; an empty file counts as a failure.
bool ReadWholeFile(const char* path, std::vector<BYTE>& bytes)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) {
        return false;
    }
    const uint64_t length = file.GetLength();
    if (length == 0 || length > kMaxFileBytes) {
        return false;
    }
    bytes.resize(static_cast<size_t>(length));
    size_t done = 0;
    // A read may deliver fewer bytes than asked, so it continues from where the last one stopped.
    // Zero bytes before the end means the file is shorter than its reported length. The size limit
    // above keeps the remaining count within UINT.
    while (done < bytes.size()) {
        const UINT got = file.Read(bytes.data() + done, static_cast<UINT>(bytes.size() - done));
        if (got == 0) {
            return false;
        }
        done += got;
    }
    return true;
}

// A parsed image file: either a DDS or a picture stb_image reads.
struct SourceImage {
    std::vector<BYTE> bytes;
    bool isDds = false;
    CDdsReader dds;
    CStbImageReader picture;
    D3DXIMAGE_INFO info{};

    UINT FileLevels() const { return isDds ? dds.LevelCount() : 1; }
    D3DFORMAT NaturalFormat() const
    {
        if (isDds) {
            return dds.TextureFormat();
        }
        return picture.HasAlpha() ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    }
    // A picture has no stored mip levels, so anything but level 0 fails for it.
    bool DecodeLevel(UINT level, CBgraImage& out) const
    {
        return isDds ? dds.DecodeLevel(level, out) : (level == 0 && picture.Decode(out));
    }
};

HRESULT OpenSource(const char* path, SourceImage& src)
{
    if (!ReadWholeFile(path, src.bytes)) {
        return D3DXERR_INVALIDDATA;
    }
    D3DXIMAGE_INFO& info = src.info;
    info.Depth = 1;
    info.ResourceType = D3DRTYPE_TEXTURE;
    // The leading four bytes decide the reader, not the file name. Once they match, a failed DDS
    // parse is final and the picture reader is not tried. The size test keeps the comparison
    // inside the buffer.
    if (src.bytes.size() >= 4 && std::memcmp(src.bytes.data(), "DDS ", 4) == 0) {
        src.isDds = true;
        if (!src.dds.Parse(src.bytes.data(), src.bytes.size())) {
            return D3DXERR_INVALIDDATA;
        }
        info.Width = src.dds.Width();
        info.Height = src.dds.Height();
        info.MipLevels = src.dds.LevelCount();
        info.Format = src.dds.FileFormat();
        info.ImageFileFormat = D3DXIFF_DDS;
        return D3D_OK;
    }
    if (!src.picture.Parse(src.bytes.data(), src.bytes.size())) {
        return D3DXERR_INVALIDDATA;
    }
    info.Width = src.picture.Width();
    info.Height = src.picture.Height();
    info.MipLevels = 1;
    info.Format = src.picture.FileFormat();
    info.ImageFileFormat = src.picture.FileType();
    return D3D_OK;
}

// D3DX_DEFAULT is not rounded up to a power of two here: a 300x200 file keeps 300x200.
bool MeansFileSize(UINT size)
{
    return size == 0 || size == D3DX_DEFAULT || size == D3DX_DEFAULT_NONPOW2 || size == D3DX_FROM_FILE;
}

// DXT1 counts because its blocks can mark texels transparent. The answer steers both the
// colour-key promotion and the fallback format during creation.
bool FormatHasAlpha(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return true;
    default:
        return false;
    }
}

bool IsPointFilter(DWORD filter)
{
    // The low byte selects the filter and the higher bits are modifier flags. D3DX_DEFAULT, all
    // bits set, gives 0xFF and so is not treated as point filtering.
    const DWORD kind = filter & 0xFF;
    return kind == D3DX_FILTER_NONE || kind == D3DX_FILTER_POINT;
}

// Copies the file's compressed blocks into the texture, level by level.
HRESULT StoreCompressedLevels(const CDdsReader& dds, IDirect3DTexture9* texture)
{
    // Every level of the texture is looked up in the file, so the texture must not have more
    // levels than the file stores; the caller caps the count before creating it.
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DLOCKED_RECT locked{};
        if (FAILED(texture->LockRect(level, &locked, nullptr, 0))) {
            return E_FAIL;
        }
        const UINT pitch = dds.LevelPitch(level);
        // These are rows of 4x4 blocks, not texels: a 64x64 DXT1 level has a pitch of 128 bytes
        // and 2048 bytes in all, hence 16 rows.
        const UINT rows = static_cast<UINT>(dds.LevelSize(level) / pitch);
        // The two pitches may differ, so each side advances by its own and only the shorter length
        // is copied. A negative locked pitch becomes 0 before the cast, which would otherwise turn
        // it into a huge count.
        const UINT copy = std::min(pitch, static_cast<UINT>(std::max(0, locked.Pitch)));
        for (UINT row = 0; row < rows; ++row) {
            std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<size_t>(row) * locked.Pitch,
                        dds.LevelData(level) + static_cast<size_t>(row) * pitch, copy);
        }
        texture->UnlockRect(level);
    }
    return D3D_OK;
}

HRESULT StoreImageLevels(const SourceImage& src, IDirect3DTexture9* texture, D3DFORMAT format, UINT width,
                         UINT height, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey)
{
    const bool resize = width != src.info.Width || height != src.info.Height;
    CBgraImage image;
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        // image carries over between iterations, so a level the file lacks is halved from the one
        // before. A 256x256 DDS storing 3 of 9 levels decodes 0 to 2 and derives 3 to 8. After a
        // resize the stored mips no longer fit, so all but the top are derived.
        if (level == 0 || (!resize && level < src.FileLevels())) {
            // The file's own level: the top one, or a stored mip level of a DDS.
            if (!src.DecodeLevel(level, image)) {
                return D3DXERR_INVALIDDATA;
            }
            // Keying comes before resizing because filtering blends neighbouring colours, after
            // which texels would no longer match the key. A key of 0 turns it off.
            if (colorKey != 0) {
                image.ApplyColorKey(colorKey);
            }
            if (resize) {
                image = image.Resized(width, height, filter);
            }
        } else {
            image = image.HalfSize(IsPointFilter(mipFilter));
        }
        D3DLOCKED_RECT locked{};
        if (FAILED(texture->LockRect(level, &locked, nullptr, 0))) {
            return E_FAIL;
        }
        const bool stored = image.StoreAs(format, static_cast<BYTE*>(locked.pBits), static_cast<UINT>(locked.Pitch));
        // Unlocked before the result is examined, so a failed conversion does not leave the level
        // locked.
        texture->UnlockRect(level);
        if (!stored) {
            return E_FAIL;
        }
    }
    return D3D_OK;
}

} // namespace

HRESULT D3DXGetImageInfoFromFileA(const char* pSrcFile, D3DXIMAGE_INFO* pSrcInfo)
{
    if (!pSrcFile || !pSrcInfo) {
        return D3DERR_INVALIDCALL;
    }
    SourceImage src;
    const HRESULT hr = OpenSource(pSrcFile, src);
    // On failure the caller's structure keeps its previous contents.
    if (SUCCEEDED(hr)) {
        *pSrcInfo = src.info;
    }
    return hr;
}

// The defaults mean file size, a full mip chain, the file's natural format and no colour key.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile, IDirect3DTexture9** ppTexture)
{
    return D3DXCreateTextureFromFileExA(pDevice, pSrcFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                        nullptr, ppTexture);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, const char* pSrcFile, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* pSrcInfo,
                                     PALETTEENTRY* /*pPalette*/, IDirect3DTexture9** ppTexture)
{
    // Cleared ahead of the argument checks so that every failure return leaves the caller with
    // null.
    if (ppTexture) {
        *ppTexture = nullptr;
    }
    if (!pDevice || !pSrcFile || !ppTexture) {
        return D3DERR_INVALIDCALL;
    }
    SourceImage src;
    const HRESULT opened = OpenSource(pSrcFile, src);
    if (FAILED(opened)) {
        return opened;
    }
    // Describes the file rather than the texture, so it ignores any requested size or format, and
    // it is filled even if a later step fails.
    if (pSrcInfo) {
        *pSrcInfo = src.info;
    }

    const UINT w = MeansFileSize(width) ? src.info.Width : width;
    const UINT h = MeansFileSize(height) ? src.info.Height : height;
    // Checked after the file size is substituted, so it limits both requested and stored
    // dimensions. The product is widened because 65536 * 65536 would wrap to 0 in 32 bits.
    if (w > CDdsReader::kMaxSide || h > CDdsReader::kMaxSide ||
        static_cast<uint64_t>(w) * h > CStbImageReader::kMaxTexels) {
        return D3DERR_INVALIDCALL;
    }
    const bool resize = w != src.info.Width || h != src.info.Height;
    const UINT fullChain = D3DFullMipCount(w, h);
    // Zero and D3DX_DEFAULT keep the full chain; an explicit count is only an upper limit, so
    // asking for 20 levels at 256x256 yields 9.
    UINT levels = fullChain;
    if (mipLevels == D3DX_FROM_FILE) {
        levels = std::min(src.FileLevels(), fullChain);
    } else if (mipLevels != 0 && mipLevels != D3DX_DEFAULT) {
        levels = std::min(mipLevels, fullChain);
    }

    const bool formatFromFile = format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE;
    D3DFORMAT target = formatFromFile ? src.NaturalFormat() : format;
    // Applies only when the format was left to the file; an explicitly requested opaque format is
    // not promoted.
    if (colorKey != 0 && formatFromFile && !FormatHasAlpha(target)) {
        target = D3DFMT_A8R8G8B8;   // keyed texels need somewhere to be transparent
    }
    // Raw blocks can be copied only if nothing has to touch individual texels: a format change, a
    // resize or a colour key each forces decoding.
    const bool copyBlocks = src.isDds && src.dds.IsCompressed() && target == src.dds.TextureFormat() && !resize &&
                            colorKey == 0;
    if (copyBlocks) {
        // port: there is no DXT encoder, so a compressed file keeps the levels it stores; the
        // device caps the texture at its last level, which keeps the sampler mip-complete.
        levels = std::min(levels, src.dds.LevelCount());
    } else if (!CBgraImage::CanStore(target)) {
        // port: formats we cannot write (compressed from other data among them) are replaced
        // by the nearest 32-bit one, as D3DX replaces formats the device lacks.
        target = (target == D3DFMT_R8G8B8 || !FormatHasAlpha(target)) ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
    }

    IDirect3DTexture9* texture = nullptr;
    const HRESULT created = pDevice->CreateTexture(w, h, levels, usage, target, pool, &texture, nullptr);
    if (FAILED(created) || !texture) {
        return FAILED(created) ? created : E_FAIL;
    }
    const HRESULT stored = copyBlocks ? StoreCompressedLevels(src.dds, texture)
                                      : StoreImageLevels(src, texture, target, w, h, filter, mipFilter, colorKey);
    // A partly filled texture is released here, and the caller's pointer is still null from the
    // start.
    if (FAILED(stored)) {
        texture->Release();
        return stored;
    }
    *ppTexture = texture;
    return D3D_OK;
}
