/*
 * Keeps a GL texture in step with the system-memory copy held by CMemoryTexture9. The constructor
 * creates the GL name and allocates every level; after that, each unlock uploads the whole level
 * again through Upload. Each upload also records whether the level is entirely opaque white.
 * BindWithSampler binds the texture for drawing and sends just the sampler values that changed.
 * All of this needs the GL context current on the calling thread.
 */
#include "platform/d3d/CGlTexture9.h"

#include <vector>

#include "platform/d3d/DxtDecode.h"
#include "platform/d3d/D3DFormatInfo.h"

namespace {

struct GlFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

// Direct3D names channels from the highest bit down, so A8R8G8B8 lies in little-endian memory as
// B, G, R, A, which is GL_BGRA with bytes. The 16-bit _REV types likewise put alpha in the top
// bits. X formats get an internal format without alpha, so sampling returns alpha 1.
GlFormat UncompressedFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case D3DFMT_X8R8G8B8:
        return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
    case D3DFMT_R5G6B5:
        return {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case D3DFMT_X1R5G5B5:
        return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case D3DFMT_A1R5G5B5:
        return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case D3DFMT_A4R4G4B4:
        return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    default:
        // Compressed data decoded on the CPU arrives as B, G, R, A bytes.
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    }
}

GLenum CompressedFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_DXT1:
        return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case D3DFMT_DXT3:
        return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    default:
        return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

// Every texel of the level is opaque white in the format's own layout (channels a format
// does not store read as one).
bool IsOpaqueWhiteLevel(D3DFORMAT format, const CMemoryTexture9::Level& level)
{
    UINT size = 0;
    uint16_t mask16 = 0xFFFF;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        size = 4;
        break;
    case D3DFMT_X1R5G5B5:
        // Bit 15 is unused here, so 0x7FFF and 0xFFFF both count as white. In A1R5G5B5 that bit is
        // alpha, and 0x7FFF is not opaque.
        mask16 = 0x7FFF;
        [[fallthrough]];
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        size = 2;
        break;
    default:
        return false;
    }
    // Guards the row walk below, which reads up to pitch * height bytes.
    if (level.bytes.size() < static_cast<size_t>(level.pitch) * level.height) {
        return false;
    }
    for (UINT y = 0; y < level.height; ++y) {
        const BYTE* row = level.bytes.data() + static_cast<size_t>(y) * level.pitch;
        for (UINT x = 0; x < level.width; ++x) {
            const BYTE* texel = row + static_cast<size_t>(x) * size;
            if (size == 4) {
                // B, G, R, then A (X8R8G8B8's fourth byte is unused).
                if (texel[0] != 0xFF || texel[1] != 0xFF || texel[2] != 0xFF ||
                    (format == D3DFMT_A8R8G8B8 && texel[3] != 0xFF)) {
                    return false;
                }
            } else if ((static_cast<uint16_t>(texel[0] | texel[1] << 8) & mask16) != mask16) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

CGlTexture9::CGlTexture9(std::shared_ptr<CGlContext> gl, UINT width, UINT height, UINT levels, DWORD usage,
                         D3DFORMAT format, D3DPOOL pool)
    : CMemoryTexture9(width, height, levels, usage, format, pool), m_gl(std::move(gl))
{
    m_gl->AssertCurrent();
    // Must come before the uploads, since Upload indexes this list through SetLevelWhite.
    m_levelWhite.assign(GetLevelCount(), false);
    glGenTextures(1, &m_name);
    m_gl->BindTexture(m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum level is 1000. With a shorter chain the texture would be incomplete
    // under a mipmap filter, so the limit is set to the last real level, 2 for three levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(GetLevelCount()) - 1);
    for (UINT level = 0; level < GetLevelCount(); ++level) {
        Upload(level, true);
    }
}

CGlTexture9::~CGlTexture9()
{
    m_gl->DeleteTexture(m_name);
}

void CGlTexture9::OnUnlockLevel(UINT level)
{
    m_gl->AssertCurrent();
    m_gl->BindTexture(m_name);
    Upload(level, false);
}

void CGlTexture9::Upload(UINT level, bool allocate)
{
    const Level& data = LevelData(level);
    const GLint lod = static_cast<GLint>(level);
    const GLsizei w = static_cast<GLsizei>(data.width);
    const GLsizei h = static_cast<GLsizei>(data.height);
    SetLevelWhite(level, IsOpaqueWhiteLevel(Format(), data));
    // Rows are read as tightly packed, so an uncompressed level's pitch must equal width times
    // texel size. GL's default alignment of 4 would skew a 16-bit level 1 or 3 texels wide.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (D3DIsCompressedFormat(Format())) {
        if (m_gl->HasS3tc()) {
            glCompressedTexImage2D(GL_TEXTURE_2D, lod, CompressedFormat(Format()), w, h, 0,
                                   static_cast<GLsizei>(data.bytes.size()), data.bytes.data());
            return;
        }
        // Without S3TC the blocks are decoded on the CPU. The allocating pass skips the decoding
        // and sends zeros, just to give the level its storage.
        std::vector<uint8_t> bgra(static_cast<size_t>(data.width) * data.height * 4, 0);
        if (!allocate) {
            DecodeDxtToBgra(Format(), data.bytes.data(), data.pitch, data.width, data.height, bgra.data());
        }
        glTexImage2D(GL_TEXTURE_2D, lod, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        return;
    }
    const GlFormat f = UncompressedFormat(Format());
    if (allocate) {
        glTexImage2D(GL_TEXTURE_2D, lod, f.internalFormat, w, h, 0, f.format, f.type, data.bytes.data());
    } else {
        // Replaces texels in storage that the constructor's allocating pass has already created;
        // without that pass this call would fail.
        glTexSubImage2D(GL_TEXTURE_2D, lod, 0, 0, w, h, f.format, f.type, data.bytes.data());
    }
}

void CGlTexture9::SetLevelWhite(UINT level, bool white)
{
    // The count moves only when the flag flips, so uploading a white level twice does not count it
    // twice.
    if (m_levelWhite[level] != white) {
        m_levelWhite[level] = white;
        m_whiteLevels = white ? m_whiteLevels + 1 : m_whiteLevels - 1;
    }
}

void CGlTexture9::BindWithSampler(const SamplerParams& params)
{
    m_gl->BindTexture(m_name);
    // GL keeps these parameters in the texture object, so the last values are remembered per
    // texture. Until the first bind m_params matches nothing in GL, and everything is sent.
    const bool force = m_gl->Shadow().IsForceAll() || !m_applied;
    if (force || params.minFilter != m_params.minFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, params.minFilter);
    }
    if (force || params.magFilter != m_params.magFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, params.magFilter);
    }
    if (force || params.wrapS != m_params.wrapS) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, params.wrapS);
    }
    if (force || params.wrapT != m_params.wrapT) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, params.wrapT);
    }
    if (force || params.border != m_params.border) {
        // A D3DCOLOR is 0xAARRGGBB while GL wants R, G, B, A floats: 0x80FF0000 becomes 1, 0, 0
        // and about 0.502.
        const DWORD c = params.border;
        const GLfloat color[4] = {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                                  ((c >> 24) & 0xFF) / 255.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, color);
    }
    m_params = params;
    m_applied = true;
}
