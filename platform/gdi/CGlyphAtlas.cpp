/*
 * Packs rasterised glyphs into fixed-size pages held in memory and copies changed pages to
 * Direct3D textures. Glyph looks a glyph up by face serial and index, and on a miss renders it,
 * has Place find room and writes its coverage into the page, marking it dirty. Upload must run
 * before Texture is asked for a page's texture. When the last allowed page overflows, a flag is
 * raised and the next StartCall empties everything, so slots stay put within a drawing call.
 */
#include "platform/gdi/CGlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kPadding = 1;
}

CGlyphAtlas::CGlyphAtlas(IDirect3DDevice9* device) : m_device(device)
{
    Reset();
}

CGlyphAtlas::~CGlyphAtlas()
{
    for (Page& page : m_pages) {
        if (page.texture) {
            page.texture->Release();
        }
    }
}

// Invalidates the Slot pointers and page numbers handed out earlier, so a batch that still refers
// to them has to be drawn first.
void CGlyphAtlas::Reset()
{
    for (Page& page : m_pages) {
        if (page.texture) {
            page.texture->Release();
        }
    }
    m_pages.clear();
    m_slots.clear();
    m_full = false;
    AddPage();
    Page& first = m_pages.front();
    // The block covers texels 0 to 3 both ways, one more to the left and above than the corners
    // that fills use as texture coordinates.
    for (int y = kWhiteTop - 1; y <= kWhiteBottom; ++y) {
        for (int x = kWhiteLeft - 1; x <= kWhiteRight; ++x) {
            std::memset(&first.pixels[(static_cast<size_t>(y) * kPageSize + x) * 4], 0xFF, 4);
        }
    }
    // 3 + 1 + 1 = 5, so glyphs start at row 5 and row 4 stays empty.
    first.shelfY = kWhiteBottom + 1 + kPadding;
}

void CGlyphAtlas::AddPage()
{
    Page page;
    page.pixels.assign(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
    // White with no coverage, so filtering at glyph edges never pulls in black.
    for (size_t i = 0; i < page.pixels.size(); i += 4) {
        page.pixels[i] = page.pixels[i + 1] = page.pixels[i + 2] = 0xFF;
    }
    m_pages.push_back(std::move(page));
}

void CGlyphAtlas::StartCall()
{
    if (m_full) {
        Reset();
    }
}

bool CGlyphAtlas::Place(int width, int height, int& pageIndex, int& x, int& y)
{
    // With padding the largest side is 511. A bigger glyph fails without setting m_full, since
    // starting over would not make it fit.
    if (width + kPadding > kPageSize || height + kPadding > kPageSize) {
        return false;
    }
    for (;;) {
        // Fetched again on each pass, because AddPage can move the pages in memory. Only the last
        // page is tried.
        Page& page = m_pages.back();
        if (page.shelfX + width + kPadding > kPageSize) {
            // A shelf at row 5 whose tallest glyph is 30 high is followed by one at row 36.
            page.shelfY += page.shelfHeight + kPadding;
            page.shelfX = 0;
            page.shelfHeight = 0;
        }
        if (page.shelfY + height + kPadding <= kPageSize) {
            pageIndex = static_cast<int>(m_pages.size()) - 1;
            x = page.shelfX;
            y = page.shelfY;
            page.shelfX += width + kPadding;
            page.shelfHeight = std::max(page.shelfHeight, height);
            return true;
        }
        if (static_cast<int>(m_pages.size()) >= kMaxPages) {
            m_full = true;
            return false;
        }
        AddPage();
    }
}

const CGlyphAtlas::Slot* CGlyphAtlas::Glyph(CFontFace& face, unsigned glyph)
{
    const auto key = std::make_pair(face.Serial(), glyph);
    auto it = m_slots.find(key);
    if (it != m_slots.end()) {
        return &it->second;
    }
    CFontFace::Bitmap bitmap;
    Slot slot;
    if (face.Render(glyph, bitmap) && bitmap.width > 0 && bitmap.height > 0) {
        if (!Place(bitmap.width, bitmap.height, slot.page, slot.x, slot.y)) {
            return nullptr;
        }
        slot.width = bitmap.width;
        slot.height = bitmap.height;
        slot.left = bitmap.left;
        slot.top = bitmap.top;
        Page& page = m_pages[static_cast<size_t>(slot.page)];
        for (int row = 0; row < bitmap.height; ++row) {
            for (int col = 0; col < bitmap.width; ++col) {
                const size_t at = (static_cast<size_t>(slot.y + row) * kPageSize + slot.x + col) * 4;
                page.pixels[at + 3] = bitmap.coverage[static_cast<size_t>(row) * bitmap.width + col];
            }
        }
        page.dirty = true;
    }
    // A glyph without ink, or one that failed to render, is stored with zero size and not rendered
    // again. Map entries do not move, so the pointer holds until Reset.
    return &m_slots.emplace(key, slot).first->second;
}

bool CGlyphAtlas::Upload()
{
    for (Page& page : m_pages) {
        if (!page.dirty) {
            continue;
        }
        if (!page.texture && FAILED(m_device->CreateTexture(kPageSize, kPageSize, 1, 0, D3DFMT_A8R8G8B8,
                                                            D3DPOOL_MANAGED, &page.texture, nullptr))) {
            page.texture = nullptr;
            return false;
        }
        D3DLOCKED_RECT locked{};
        if (FAILED(page.texture->LockRect(0, &locked, nullptr, 0))) {
            // The page is still dirty here, so the next Upload tries it again.
            return false;
        }
        for (int y = 0; y < kPageSize; ++y) {
            // Copied row by row, because the texture's pitch may be wider than 2048 bytes.
            std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch,
                        &page.pixels[static_cast<size_t>(y) * kPageSize * 4], static_cast<size_t>(kPageSize) * 4);
        }
        page.texture->UnlockRect(0);
        page.dirty = false;
    }
    return true;
}

IDirect3DTexture9* CGlyphAtlas::Texture(int page) const
{
    return page >= 0 && page < static_cast<int>(m_pages.size()) ? m_pages[static_cast<size_t>(page)].texture
                                                                : nullptr;
}
