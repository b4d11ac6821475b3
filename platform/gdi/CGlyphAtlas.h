#pragma once
// Rasterised glyphs of one device, packed into A8R8G8B8 textures (white, alpha = coverage),
// with a white block for solid fills. Private to platform/gdi; used under CFontEngine's lock.

#include <map>
#include <utility>
#include <vector>

#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/gdi/CFontFace.h"

class CGlyphAtlas {
public:
    static constexpr int kPageSize = 512;
    static constexpr int kMaxPages = 8;
    // Texels of page 0 that are always white and opaque.
    static constexpr int kWhiteLeft = 1;
    static constexpr int kWhiteTop = 1;
    static constexpr int kWhiteRight = 3;
    static constexpr int kWhiteBottom = 3;

    struct Slot {
        int page = 0;
        int x = 0;
        int y = 0;
        int width = 0;   // 0 for a glyph with no ink (a space)
        int height = 0;
        int left = 0;    // bitmap offset from the pen
        int top = 0;     // bitmap top above the baseline
    };

    explicit CGlyphAtlas(IDirect3DDevice9* device);
    ~CGlyphAtlas();
    CGlyphAtlas(const CGlyphAtlas&) = delete;
    CGlyphAtlas& operator=(const CGlyphAtlas&) = delete;

    // Once per drawing call, before Glyph: an atlas that ran full starts over.
    void StartCall();
    // StartCall would start over: what was placed before it goes.
    bool StartsOver() const { return m_full; }
    // The glyph's place, rasterised on first use; nullptr when it cannot be stored now.
    const Slot* Glyph(CFontFace& face, unsigned glyph);
    // Sends changed pages to their textures; false when a texture cannot be made.
    bool Upload();
    IDirect3DTexture9* Texture(int page) const;
    int PageCount() const { return static_cast<int>(m_pages.size()); }

private:
    struct Page {
        std::vector<BYTE> pixels; // B, G, R, A per texel
        IDirect3DTexture9* texture = nullptr;
        bool dirty = true;
        int shelfX = 0;
        int shelfY = 0;
        int shelfHeight = 0;
    };

    void Reset();
    void AddPage();
    bool Place(int width, int height, int& page, int& x, int& y);

    IDirect3DDevice9* m_device;
    std::vector<Page> m_pages;
    std::map<std::pair<uint64_t, unsigned>, Slot> m_slots;
    bool m_full = false;
};
