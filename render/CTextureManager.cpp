/*
 * Turns texture names into 16-bit ids, loads the files when an id is first used, and draws
 * textured rectangles in screen pixels. An id is an index into parallel lists of names, textures,
 * failure marks and translucency marks, so these must grow and be cleared together. Names listed
 * in texture.txt are animated: FrameMove advances them, and GetTextureId answers the id of the
 * frame now showing. A caller binds a texture with SetTexture or SetTextureById and then draws the
 * quads, which use whatever is bound to stage 0. Releasing a texture keeps its id, while RemoveAll
 * makes all ids given out so far meaningless.
 */
#include "render/CTextureManager.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/CFloatRect.h"
#include "core/MathUtil.h"
#include "platform/d3d/DxtDecode.h"
#include "platform/d3dx/D3DXTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The pre-transformed, coloured, textured vertex of the screen quads.
struct TScreenVertex {
    // The order position, colour, texture coordinates is the one Direct3D expects for kScreenFvf.
    // Positions are pixels, as XYZRHW vertices skip the transforms.
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
// Four floats, a 4-byte colour and two floats make 16 + 4 + 8 = 28. The size is passed as the
// vertex stride, so padding would shift every vertex after the first.
static_assert(sizeof(TScreenVertex) == 28);

constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Ids are 16 bits and 0xFFFF means none, so 0xFFFF names at most.
constexpr int kMaxTextureNames = CTextureManager::kNoTexture;

// One level of a texture: TRUE when some texel's alpha is below full (or the format is one
// whose alpha is not read here).
bool LevelHasTranslucentTexel(IDirect3DTexture9* texture, UINT level)
{
    D3DSURFACE_DESC desc{};
    // Where the texels cannot be examined, here and below, the answer is TRUE: the texture is
    // taken as translucent and not wrongly as opaque.
    if (FAILED(texture->GetLevelDesc(level, &desc)))
        return true;
    // Formats without alpha bits are settled without locking the texture.
    switch (desc.Format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
        return false;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        break;
    default:
        return true;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY)) || locked.pBits == nullptr)
        return true;
    const auto* bits = static_cast<const uint8_t*>(locked.pBits);
    // Rows are stepped by the pitch and not by the width, as the driver may pad them. For the DXT
    // formats it is the distance between rows of blocks.
    const size_t pitch = static_cast<size_t>(std::max(0, locked.Pitch));
    bool translucent = false;
    if (desc.Format == D3DFMT_DXT1 || desc.Format == D3DFMT_DXT3 || desc.Format == D3DFMT_DXT5) {
        // Compressed levels are unpacked to four bytes per texel, 262144 bytes for 256 x 256, and
        // alpha is every fourth byte from index 3. If the decoding fails, the level counts as
        // translucent and the scan is skipped.
        std::vector<uint8_t> bgra(static_cast<size_t>(desc.Width) * desc.Height * 4);
        translucent = !DecodeDxtToBgra(desc.Format, bits, static_cast<uint32_t>(pitch), desc.Width, desc.Height,
                                       bgra.data());
        for (size_t i = 3; !translucent && i < bgra.size(); i += 4)
            translucent = bgra[i] != 0xFF;
    } else {
        for (UINT y = 0; !translucent && y < desc.Height; ++y) {
            const uint8_t* row = bits + y * pitch;
            for (UINT x = 0; !translucent && x < desc.Width; ++x) {
                if (desc.Format == D3DFMT_A8R8G8B8) {
                    // A8R8G8B8 lies in memory as blue, green, red, alpha, so alpha is the byte at
                    // offset 3.
                    translucent = row[x * 4 + 3] != 0xFF;
                } else {
                    uint16_t texel = 0;
                    std::memcpy(&texel, row + x * 2, sizeof(texel));
                    // The top bit is the whole alpha of A1R5G5B5; the top four bits are that of
                    // A4R4G4B4. There 0xF123 is opaque, while 0xE123 has alpha 14 of 15 and counts
                    // as translucent.
                    translucent = desc.Format == D3DFMT_A1R5G5B5 ? (texel & 0x8000u) == 0 : (texel & 0xF000u) != 0xF000u;
                }
            }
        }
    }
    // The scans end by their loop conditions and not by a return, so that the level is always
    // unlocked here.
    texture->UnlockRect(level);
    return translucent;
}

// TRUE when a texel of any level is not fully opaque. Texels of alpha 0 count too: filtering
// between them and their neighbours gives alphas in between.
BOOL HasTranslucentTexel(IDirect3DTexture9* texture)
{
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        if (LevelHasTranslucentTexel(texture, level))
            return TRUE;
    }
    return FALSE;
}

// One colour channel brightened by the gamma factor and kept in 20..255.
DWORD GammaChannel(DWORD channel, double gamma)
{
    // With a factor of 1.5, 100 becomes 150 and 200 becomes 300, held at 255. The lower limit
    // works at a factor of 1 too: a black channel comes out as 20.
    const LONG value = TruncateToInt(static_cast<float>(channel) * gamma);
    if (value >= 255)
        return 255;
    if (value <= 20)
        return 20;
    return static_cast<DWORD>(value);
}

}  // namespace

CTextureManager* CTextureManager::GetInstance()
{
    static CTextureManager instance;
    return &instance;
}

// The animated names are known from the start, so GetTextureId can be called at once. No image is
// loaded yet.
CTextureManager::CTextureManager()
{
    LoadMultiTextures();
}

CTextureManager::~CTextureManager()
{
    RemoveAll();
}

// Looks in the cache of resolved names first, then among the animated names, then among the file
// names, where a new name gets an id. The id of an animated name belongs to its present frame, so
// a caller must ask again to follow the animation. Null counts as the empty name.
WORD CTextureManager::GetTextureId(const char* name)
{
    const char* const text = name ? name : "";
    const std::string_view key(text);
    const auto resolved = m_resolvedNames.find(key);
    if (resolved != m_resolvedNames.end()) {
        const ResolvedName& found = resolved->second;
        // For an animated name the cache holds its index and not an id, since the id changes from
        // frame to frame.
        return found.multi < 0 ? found.id : GetCurrentFrameId(static_cast<size_t>(found.multi));
    }
    // An animated name stands for its current frame's file.
    for (size_t i = 0; i < m_multiTextures.size(); ++i) {
        if (m_multiTextures[i].m_strName == text) {
            m_resolvedNames.emplace(std::string(key), ResolvedName{kNoTexture, static_cast<int32_t>(i)});
            return GetCurrentFrameId(i);
        }
    }
    const WORD id = RegisterFileName(key);
    // "No texture" is not kept: a full registry reports the next new name itself.
    if (id != kNoTexture)
        m_resolvedNames.emplace(std::string(key), ResolvedName{id, -1});
    return id;
}

// Keeps a table of ids per animated name, one slot per frame, filled as the frames are first
// shown. After that a frame costs no name lookup.
WORD CTextureManager::GetCurrentFrameId(size_t multi)
{
    const TMultiTexture& texture = m_multiTextures[multi];
    const int frame = texture.m_wCurrentFrame;
    // Past its frames an animated name stands for a file of its own name.
    if (frame >= texture.m_frameFiles.GetSize())
        return RegisterFileName(texture.m_strName.View());
    // The tables are sized here on use, because ForgetResolvedNames empties them whenever a frame
    // is added.
    if (m_multiFrameIds.size() < m_multiTextures.size())
        m_multiFrameIds.resize(m_multiTextures.size());
    std::vector<WORD>& ids = m_multiFrameIds[multi];
    if (ids.size() < static_cast<size_t>(texture.m_frameFiles.GetSize()))
        ids.resize(static_cast<size_t>(texture.m_frameFiles.GetSize()), kNoTexture);
    // The reference stays valid through the call below because RegisterFileName does not touch
    // these tables. If the registry is full the slot keeps kNoTexture, and registering is tried
    // again at the next call.
    WORD& id = ids[static_cast<size_t>(frame)];
    if (id == kNoTexture)
        id = RegisterFileName(texture.m_frameFiles[frame].View());
    return id;
}

// Gives a name its id without looking for the file; that waits until the texture is wanted. A
// known name gets the id it already has, and an empty one gets none.
WORD CTextureManager::RegisterFileName(std::string_view file)
{
    if (file.empty())
        return kNoTexture;
    const auto found = m_nameIds.find(file);
    if (found != m_nameIds.end())
        return found->second;
    const CString text(file.data(), static_cast<int>(file.size()));
    // Ids run from 0 to 0xFFFE. The message about a full registry comes once and can come again
    // only after RemoveAll.
    if (m_names.GetSize() >= kMaxTextureNames) {
        // Another id would alias "no texture" and then the earlier ids.
        if (!m_bFullReported) {
            CString message;
            message.Format("Too many textures : %s", text.GetString());
            CGeneral::GetInstance()->AddMessage(message);
            m_bFullReported = TRUE;
        }
        return kNoTexture;
    }
    // The new id is the index of the entries appended below, so it must be taken before the name
    // is added, and none of the lists may miss its entry.
    const WORD id = static_cast<WORD>(m_names.GetSize());
    m_textures.push_back(nullptr);
    m_failed.push_back(FALSE);
    m_translucent.push_back(FALSE);
    m_names.Add(text);
    m_nameIds.emplace(std::string(file), id);
    return id;
}

// Drops only the shortcuts from names to ids. The ids themselves and the loaded textures stay, so
// the next lookup finds the same ids again.
void CTextureManager::ForgetResolvedNames()
{
    m_resolvedNames.clear();
    m_multiFrameIds.clear();
}

// A name without an id arrives as 65535, which is past the last possible index: the answer is
// FALSE and the bound texture stays.
BOOL CTextureManager::SetTexture(const char* name)
{
    return SetTextureById(GetTextureId(name));
}

BOOL CTextureManager::SetTextureById(int id)
{
    // Makes no device call; it only forgets which id is bound, so that the next id is sent to the
    // device again.
    if (id == -1) {
        m_nCurrentId = -1;
        return TRUE;
    }
    if (id < 0 || id >= static_cast<int>(m_textures.size()))
        return FALSE;
    // Loading comes before the test against the current id, and a texture that cannot be loaded
    // leaves the previous binding in place.
    if (!m_textures[id]) {
        m_textures[id] = LoadTextureOfId(id);
        if (!m_textures[id])
            return FALSE;
    }
    // Skips a needless device call. This relies on stage 0 still holding what was bound here: code
    // that sets that stage directly must pass -1 afterwards.
    if (id == m_nCurrentId)
        return TRUE;
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device || FAILED(device->SetTexture(0, m_textures[id])))
        return FALSE;
    m_nCurrentId = id;
    return TRUE;
}

// Loads on first use and answers null for an unknown id or a failed load. No reference is added,
// so the pointer belongs to the manager and a caller must not release it or keep it past
// ReleaseTexture.
IDirect3DTexture9* CTextureManager::GetTexture(int id)
{
    if (id < 0 || id >= static_cast<int>(m_textures.size()))
        return nullptr;
    if (!m_textures[id])
        m_textures[id] = LoadTextureOfId(id);
    return m_textures[id];
}

BOOL CTextureManager::HasTranslucentTexels(const char* name)
{
    // The mark is only filled in by loading, so GetTexture has to run before it is read.
    const WORD id = GetTextureId(name);
    if (id == kNoTexture || !GetTexture(id))
        return FALSE;
    return m_translucent[id];
}

// Goes around the registry: each call reads the file again, nothing is remembered, and the caller
// owns the texture and must release it.
IDirect3DTexture9* CTextureManager::LoadTexture(const char* name)
{
    BOOL failed = FALSE;
    return LoadTextureFile(name, &failed);
}

IDirect3DTexture9* CTextureManager::LoadTextureFile(const char* name, BOOL* failed)
{
    *failed = FALSE;
    const CString path = ResolveTexturePath(name);
    if (path.IsEmpty()) {
        CString message;
        message.Format("Texture not found : %s", name ? name : "");
        CGeneral::GetInstance()->AddMessage(message);
        *failed = TRUE;
        return nullptr;
    }
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    // A missing device is not the file's fault, so the failure mark stays FALSE and a later call
    // tries again.
    if (!device)
        return nullptr;
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileA(device, path, &texture))) {
        // Found but not an image we can use (the surface draws without it); once per stage.
        CString message;
        message.Format("Texture not readable : %s", name ? name : "");
        CGeneral::GetInstance()->AddMessageOnce(message);
        *failed = TRUE;
        return nullptr;
    }
    return texture;
}

IDirect3DTexture9* CTextureManager::LoadTextureOfId(int id)
{
    // A file that was missing or unreadable is not looked for again until the id is
    // released: the billboard layers bind every group's texture every frame.
    if (m_failed[id])
        return nullptr;
    // The id must be in range; the callers check it. The texels are scanned once per load and the
    // result is kept, since walking every mip level is too slow to repeat at each query.
    BOOL failed = FALSE;
    IDirect3DTexture9* texture = LoadTextureFile(m_names[id], &failed);
    m_failed[id] = failed;
    m_translucent[id] = texture ? HasTranslucentTexel(texture) : FALSE;
    return texture;
}

// Marks a name as missing ahead of time, so that using it neither searches for the file nor
// reports it. A name not seen before is registered for this.
void CTextureManager::NoteNotFound(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return;
    // An animated name would resolve to its current frame, and the mark would fall on that frame's
    // file.
    for (const TMultiTexture& multi : m_multiTextures) {
        if (multi.m_strName == name)
            return;
    }
    const WORD id = GetTextureId(name);
    // A texture that is already loaded is proof that the file exists, so it is not marked.
    if (id == kNoTexture || id >= m_textures.size() || m_textures[id] != nullptr)
        return;
    m_failed[id] = TRUE;
}

// Reads the image's description from the file without creating a texture or an id. On failure both
// sizes are 0, and either pointer may be null.
BOOL CTextureManager::GetImageSize(const char* name, UINT* width, UINT* height)
{
    D3DXIMAGE_INFO info{};
    const CString path = ResolveTexturePath(name);
    const BOOL read = !path.IsEmpty() && SUCCEEDED(D3DXGetImageInfoFromFileA(path, &info));
    if (width)
        *width = read ? info.Width : 0;
    if (height)
        *height = read ? info.Height : 0;
    return read;
}

// The id and its name stay registered. With the failure mark cleared, the next use looks for the
// file again, which is how a changed or added file gets picked up.
void CTextureManager::ReleaseTexture(int id)
{
    if (id < 0 || id >= static_cast<int>(m_textures.size()))
        return;
    if (m_textures[id]) {
        m_textures[id]->Release();
        m_textures[id] = nullptr;
    }
    m_failed[id] = FALSE;
    // The reloaded texture will be a new object under the same id, so the id must not pass for
    // bound any more.
    if (id == m_nCurrentId)
        m_nCurrentId = -1;
}

// Searches the file names only. An unknown name is therefore not registered by the attempt, and an
// animated name is not followed to its frames.
void CTextureManager::ReleaseTextureByName(const char* name)
{
    const auto found = m_nameIds.find(name ? std::string_view(name) : std::string_view());
    if (found != m_nameIds.end())
        ReleaseTexture(found->second);
}

// Does for every id what ReleaseTexture does for one. Ids held by callers stay good and load their
// files again when used.
void CTextureManager::ReleaseTextures()
{
    for (IDirect3DTexture9*& texture : m_textures) {
        if (texture) {
            texture->Release();
            texture = nullptr;
        }
    }
    std::fill(m_failed.begin(), m_failed.end(), FALSE);
    m_nCurrentId = -1;
}

void CTextureManager::RemoveAll()
{
    // The list holds plain pointers, so the textures must be released before it is cleared.
    // Numbering then starts again at 0, and the animated names are gone until LoadMultiTextures
    // runs.
    ReleaseTextures();
    m_textures.clear();
    m_failed.clear();
    m_translucent.clear();
    m_names.RemoveAll();
    m_nameIds.clear();
    m_bFullReported = FALSE;
    RemoveAllMultiTextures();
}

void CTextureManager::RemoveAllMultiTextures()
{
    m_multiTextures.clear();
    ForgetResolvedNames();
}

void CTextureManager::LoadMultiTextures()
{
    // The old list goes first, otherwise a second load would append every frame again to the names
    // already there.
    RemoveAllMultiTextures();
    CStringArray fields;
    ForEachDataLine(ResolveTexturePath("texture.txt"), DataLineRule::SkipCommentsAndBlanks,
                    [&](int, const CString& line) {
                        // A line holds the animated name, the file of one frame and its time.
                        // Lines with the same name add frames in the order they appear; lines with
                        // fewer than three fields are passed over.
                        if (SplitFields(line, fields, ",", TRUE) >= 3)
                            AddMultiTextureFrame(fields[0], fields[1], ParseFloat(fields[2]));
                        return true;
                    });
}

void CTextureManager::AddMultiTextureFrame(const char* name, const char* frameFile, float frameTime)
{
    // A name may stand for a file until now, and a frame's id is kept by its position.
    ForgetResolvedNames();
    const CString wanted(name);
    for (TMultiTexture& multi : m_multiTextures) {
        if (multi.m_strName == wanted) {
            multi.AddFrame(frameFile, frameTime);
            return;
        }
    }
    m_multiTextures.emplace_back(name, frameFile, frameTime);
}

// Only the frame counters move. The new frame's file is registered and loaded when its name is
// next asked for.
void CTextureManager::FrameMove(float seconds)
{
    for (TMultiTexture& multi : m_multiTextures)
        multi.Advance(seconds);
}

namespace {

// A screen quad's GDI-ordered colour with its alpha, as the vertices' colour: VISIBLEGAMMA applied.
double ScreenGamma()
{
    const CCheat* cheat = CCheat::GetInstance();
    return cheat->IsEnabled(CheatId::VISIBLEGAMMA) ? cheat->GetValue(CheatId::VISIBLEGAMMA) * 0.01 : 1.0;
}

// Swaps red and blue, as GDI keeps red in the lowest byte and Direct3D keeps blue there. At a
// factor of 1, 0x80FF6432 becomes 0x803264FF; the alpha byte is not brightened.
D3DCOLOR ScreenVertexColour(DWORD colour)
{
    const double gamma = ScreenGamma();
    const DWORD red = GammaChannel(colour & 0xFF, gamma);
    const DWORD green = GammaChannel((colour >> 8) & 0xFF, gamma);
    const DWORD blue = GammaChannel((colour >> 16) & 0xFF, gamma);
    return (colour & 0xFF000000u) | (red << 16) | (green << 8) | blue;
}

// Alpha 0..1 in the top byte of a colour; outside 0..1 it would spill into the colour bits.
DWORD WithAlpha(float alpha, DWORD colour)
{
    // 0.5 gives 127.5, cut to 127; 1.5 gives 382, held at 255.
    LONG alphaByte = TruncateToInt(alpha * 255.0f);
    alphaByte = alphaByte < 0 ? 0 : (alphaByte > 255 ? 255 : alphaByte);
    return (static_cast<DWORD>(alphaByte) << 24) | (colour & 0x00FFFFFFu);
}

}  // namespace

// Gives other code the scaling and limits of the quads here, so that colours drawn elsewhere can
// match them.
DWORD CTextureManager::ScreenGammaChannel(DWORD channel)
{
    return GammaChannel(channel, ScreenGamma());
}

BOOL CTextureManager::DrawScreenQuad(const D3DXVECTOR2& p1, const D3DXVECTOR2& p2,
                                     const D3DXVECTOR2& p3, const D3DXVECTOR2& p4,
                                     const D3DXVECTOR2& uv1, const D3DXVECTOR2& uv2,
                                     const D3DXVECTOR2& uv3, const D3DXVECTOR2& uv4, DWORD colour,
                                     WORD primitiveCount)
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device)
        return TRUE;
    // Four vertices make a fan of two triangles at most; more would read past them.
    const UINT count = primitiveCount < 2 ? primitiveCount : 2;
    // A count of 1 draws only the triangle p1, p2, p4.
    if (count == 0)
        return TRUE;

    const D3DCOLOR vertexColour = ScreenVertexColour(colour);
    // The corners come in row by row, p3 being bottom-left and p4 bottom-right when called from
    // DrawScreenRect. A fan needs them in order round the edge, so p4 goes before p3; otherwise
    // the two triangles would not fill the rectangle.
    const TScreenVertex vertices[4] = {
        {p1.x, p1.y, 0.0f, 1.0f, vertexColour, uv1.x, uv1.y},
        {p2.x, p2.y, 0.0f, 1.0f, vertexColour, uv2.x, uv2.y},
        {p4.x, p4.y, 0.0f, 1.0f, vertexColour, uv4.x, uv4.y},
        {p3.x, p3.y, 0.0f, 1.0f, vertexColour, uv3.x, uv3.y},
    };
    // The quad is drawn over the scene whatever its depth. Depth testing is on afterwards
    // regardless of its earlier state, so a caller that wants it off must switch it off again.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, count, vertices, sizeof(TScreenVertex));
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    return TRUE;
}

BOOL CTextureManager::DrawScreenRect(LONG left, LONG top, LONG right, LONG bottom, float u1,
                                     float v1, float u2, float v2, float u3, float v3, float u4,
                                     float v4, float alpha, DWORD colour)
{
    const DWORD argb = WithAlpha(alpha, colour);

    float x1 = static_cast<float>(right);
    float y1 = static_cast<float>(bottom);
    // Equal left and right edges stand for "as far as the back buffer goes": the bottom is
    // replaced too, whatever was passed, so (0, 0, 0, 0) covers the whole screen.
    if (right == left) {
        const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc();
        x1 = desc ? static_cast<float>(desc->Width) : 0.0f;
        y1 = desc ? static_cast<float>(desc->Height) : 0.0f;
    }
    const float x0 = static_cast<float>(left);
    const float y0 = static_cast<float>(top);
    return DrawScreenQuad(D3DXVECTOR2(x0, y0), D3DXVECTOR2(x1, y0), D3DXVECTOR2(x0, y1),
                          D3DXVECTOR2(x1, y1), D3DXVECTOR2(u1, v1), D3DXVECTOR2(u2, v2),
                          D3DXVECTOR2(u3, v3), D3DXVECTOR2(u4, v4), argb, 2);
}

BOOL CTextureManager::DrawScreenRectUV(LONG left, LONG top, LONG right, LONG bottom,
                                       const CFloatRect& uvRect, float alpha, DWORD colour)
{
    // Spreads the rectangle over the corners in the order top-left, top-right, bottom-left,
    // bottom-right that DrawScreenRect takes.
    return DrawScreenRect(left, top, right, bottom, uvRect.left, uvRect.top, uvRect.right,
                          uvRect.top, uvRect.left, uvRect.bottom, uvRect.right, uvRect.bottom,
                          alpha, colour);
}

// Draws many rectangles in one device call, which requires them to share the bound texture, the
// alpha and the colour. The result matches calling DrawScreenRectUV for each in turn, including
// the meaning of equal left and right edges.
BOOL CTextureManager::DrawScreenRectsUV(const ScreenRectUV* rects, size_t count, float alpha, DWORD colour)
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device || count == 0)
        return TRUE;
    const D3DCOLOR vertexColour = ScreenVertexColour(WithAlpha(alpha, colour));
    const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc();
    std::vector<TScreenVertex> vertices;
    vertices.reserve(6 * count);
    for (size_t i = 0; i < count; ++i) {
        const ScreenRectUV& r = rects[i];
        float x1 = static_cast<float>(r.right);
        float y1 = static_cast<float>(r.bottom);
        if (r.right == r.left) {
            x1 = desc ? static_cast<float>(desc->Width) : 0.0f;
            y1 = desc ? static_cast<float>(desc->Height) : 0.0f;
        }
        const float x0 = static_cast<float>(r.left);
        const float y0 = static_cast<float>(r.top);
        // DrawScreenQuad's fan (top-left, top-right, bottom-right, bottom-left) as its two triangles.
        const TScreenVertex fan[4] = {
            {x0, y0, 0.0f, 1.0f, vertexColour, r.uv.left, r.uv.top},
            {x1, y0, 0.0f, 1.0f, vertexColour, r.uv.right, r.uv.top},
            {x1, y1, 0.0f, 1.0f, vertexColour, r.uv.right, r.uv.bottom},
            {x0, y1, 0.0f, 1.0f, vertexColour, r.uv.left, r.uv.bottom},
        };
        // Corners 0 and 2 are used twice, as a triangle list shares no vertices: ten rectangles
        // become 60 vertices and 20 triangles.
        vertices.insert(vertices.end(), {fan[0], fan[1], fan[2], fan[0], fan[2], fan[3]});
    }
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(2 * count), vertices.data(), sizeof(TScreenVertex));
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    return TRUE;
}

BOOL CTextureManager::DrawScreenRectRelative(const CFloatRect& screenRect, const CFloatRect& uvRect,
                                             float alpha, DWORD colour)
{
    const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc();
    const float width = desc ? static_cast<float>(desc->Width) : 0.0f;
    const float height = desc ? static_cast<float>(desc->Height) : 0.0f;
    // Takes the rectangle as fractions of the back buffer: 0.25 of a width of 1280 is pixel 320.
    // Each edge is cut to a whole pixel by itself, so rectangles with a common edge meet without a
    // gap.
    return DrawScreenRectUV(TruncateToInt(width * screenRect.left),
                            TruncateToInt(height * screenRect.top),
                            TruncateToInt(width * screenRect.right),
                            TruncateToInt(height * screenRect.bottom), uvRect, alpha, colour);
}
