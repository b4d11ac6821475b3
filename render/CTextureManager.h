#pragma once
// The process-wide texture cache and the 2D screen quads of every overlay. Each distinct
// image file name gets a 16-bit id on first mention (0xFFFF is "no texture"); the image is
// loaded when the id is first bound or asked for, and loaded again after a release. The
// animated textures of "texture.txt" stand in for their current frame's file.
//
// No lock: the loader threads use the manager while the main thread skips its frames.

#include "core/CFloatRect.h"
#include "platform/d3d/D3D9.h"
#include "platform/d3dx/D3DXVECTOR2.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"
#include "render/TMultiTexture.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>


class CTextureManager {
public:
    // The id meaning "no texture".
    static constexpr WORD kNoTexture = 0xFFFF;

    // Built on first use, which reads "texture.txt".
    static CTextureManager* GetInstance();

    // One colour channel of a screen quad as drawn: brightened by the VISIBLEGAMMA switch and
    // kept in 20..255.
    static DWORD ScreenGammaChannel(DWORD channel);

    virtual ~CTextureManager();
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // The id of a file name (an animated name answers its current frame's file), registered
    // on first mention; names are compared exactly, case included. 0xFFFF for an empty name,
    // and once 65535 names are registered (ids would run into 0xFFFF).
    WORD GetTextureId(const char* name);
    // Binds the texture of that name to stage 0; 1 when bound.
    BOOL SetTexture(const char* name);
    // Binds an id to stage 0; 1 when bound. -1 forgets the bound id without a device call,
    // so the next bind reaches the device (the device keeps its texture meanwhile).
    BOOL SetTextureById(int id);
    // The texture of an id, loaded on first use; null for an unknown id or an unreadable file.
    IDirect3DTexture9* GetTexture(int id);
    // TRUE when the texture of that name (loaded if it is not yet) has a texel that is not
    // fully opaque, in any level: drawn with blending, it lets the colour under it through.
    // FALSE for a name without a texture. Found once, when the texture is loaded.
    BOOL HasTranslucentTexels(const char* name);
    // A new texture (the caller owns its reference) from the file found by the texture
    // resolver; null when there is none ("Texture not found : %s" is added) or it cannot be
    // read (silently).
    IDirect3DTexture9* LoadTexture(const char* name);
    // A name its user found no file for and named in a line of its own, with where it was
    // asked for: remembered as missing, as after a failed load, so that its first use adds no
    // second line. Animated names and textures already loaded are left as they are.
    void NoteNotFound(const char* name);
    // The pixel size of an image file; 0 and 0 (answer FALSE) when it cannot be read.
    BOOL GetImageSize(const char* name, UINT* width, UINT* height);

    // A name whose file was missing or unreadable is remembered: binding or fetching it
    // answers 0 or null at once, without looking for the file or adding the message again,
    // until one of the releases below lets it load again.
    //
    // Releases one id's device texture (loaded again on next use); unknown ids are ignored.
    void ReleaseTexture(int id);
    // The same for the first id registered under exactly that name.
    void ReleaseTextureByName(const char* name);
    // Releases every device texture; names and ids stay.
    void ReleaseTextures();
    // Releases everything and forgets every name, id and animated texture.
    void RemoveAll();

    // The number of registered names; 0 while the manager holds none at all.
    int GetTextureNameCount() const { return static_cast<int>(m_names.GetSize()); }

    // Animated textures.
    void RemoveAllMultiTextures();
    // Reads "texture.txt" (lines "name, frame file, frame time") again.
    void LoadMultiTextures();
    void AddMultiTextureFrame(const char* name, const char* frameFile, float frameTime);
    // Advances every animated texture by `seconds`.
    void FrameMove(float seconds);

    // Screen quads of the bound texture, in pixels, pre-transformed. A colour has red in its
    // lowest byte (GDI order); channels are brightened by VISIBLEGAMMA and kept in 20..255.
    //
    // A fan of the four points p1, p2, p4, p3 with their texture coordinates; `colour` keeps
    // its alpha in the top byte. `primitiveCount` is 2 for the whole quad (at most 2).
    BOOL DrawScreenQuad(const D3DXVECTOR2& p1, const D3DXVECTOR2& p2, const D3DXVECTOR2& p3,
                        const D3DXVECTOR2& p4, const D3DXVECTOR2& uv1, const D3DXVECTOR2& uv2,
                        const D3DXVECTOR2& uv3, const D3DXVECTOR2& uv4, DWORD colour,
                        WORD primitiveCount);
    // A pixel rectangle (left, top, right, bottom); the texture coordinates (u, v) belong to
    // the top-left, top-right, bottom-left and bottom-right corners. With right equal to left
    // the rectangle reaches from (left, top) to the back buffer's right and bottom edges.
    // Alpha 0..1 replaces the colour's top byte.
    BOOL DrawScreenRect(LONG left, LONG top, LONG right, LONG bottom, float u1, float v1, float u2,
                        float v2, float u3, float v3, float u4, float v4, float alpha, DWORD colour);
    // The same with the texture coordinates taken from a rectangle.
    BOOL DrawScreenRectUV(LONG left, LONG top, LONG right, LONG bottom, const CFloatRect& uvRect,
                          float alpha, DWORD colour);
    // The same with the rectangle in fractions of the back buffer's size.
    BOOL DrawScreenRectRelative(const CFloatRect& screenRect, const CFloatRect& uvRect, float alpha,
                                DWORD colour);
    // Rectangles as DrawScreenRectUV draws them one after another, the same triangles in the
    // same order, in a single draw.
    struct ScreenRectUV {
        LONG left, top, right, bottom;
        CFloatRect uv;
    };
    BOOL DrawScreenRectsUV(const ScreenRectUV* rects, size_t count, float alpha, DWORD colour);

private:
    CTextureManager();

    // The file of a name; `failed` is set when it is missing or unreadable (no device is
    // not a failure of the file).
    IDirect3DTexture9* LoadTextureFile(const char* name, BOOL* failed);
    // Loads an id's texture unless its file failed before.
    IDirect3DTexture9* LoadTextureOfId(int id);
    // The id of a file name, registered on first mention (no animated names here).
    WORD RegisterFileName(std::string_view file);
    // The id an animated texture stands for now.
    WORD GetCurrentFrameId(size_t multi);
    // Forgets every resolved name, after the names or the animated textures changed.
    void ForgetResolvedNames();

    // Lookups by std::string_view, so that asking for a name copies nothing.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    template <class Value>
    using NameMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;

    // What a name asked for stands for: an id, or an animated texture (multi >= 0).
    struct ResolvedName {
        WORD id = kNoTexture;
        int32_t multi = -1;
    };

    int32_t m_nCurrentId = -1;
    std::vector<IDirect3DTexture9*> m_textures;
    std::vector<BOOL> m_failed;          // parallel to m_textures
    std::vector<BOOL> m_translucent;     // parallel to m_textures: HasTranslucentTexels
    CStringArray m_names;
    // The first id of each name, so that a lookup does not walk every name.
    NameMap<WORD> m_nameIds;
    // Every name asked for once, resolved, so that binding by name each frame neither walks
    // the animated textures nor registers anything; kept until the names or the animated
    // textures change.
    NameMap<ResolvedName> m_resolvedNames;
    // The ids of each animated texture's frames as they are first shown (kNoTexture: not yet).
    std::vector<std::vector<WORD>> m_multiFrameIds;
    std::vector<TMultiTexture> m_multiTextures;
    BOOL m_bFullReported = FALSE;
};
