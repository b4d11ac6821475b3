/*
 * Turns text and fill calls on a device context into coloured quads for the text renderer.
 * DrawText splits and aligns lines, DrawLine lays each one out and fetches its glyphs from the
 * device's atlas, and Output either draws the quads or holds them back until the batch limit is
 * reached. Held-back quads refer to atlas pages, so AtlasForCall has to run before glyphs are
 * fetched: it flushes them before the pages are reused. Selecting a font keeps the selection
 * counts that the handle table relies on for deletion.
 */
#include "platform/gdi/CGdiDC.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/d3d/D3D9Unsupported.h"
#include "platform/gdi/CGdiHandles.h"
#include "platform/gdi/CTextRenderer.h"

namespace {

// port: our displays count as 96 dots per inch, as Windows reports at 100 % scaling.
constexpr int kDotsPerInch = 96;

// port: Windows batches 20 calls by default; here every call draws at once unless asked.
constexpr DWORD kDefaultBatchLimit = 1;
// The limit belongs to the thread but the held-back calls belong to the context, so a context used
// by two threads is measured against the limit of whichever one is calling.
thread_local DWORD t_batchLimit = kDefaultBatchLimit;

// Works byte by byte on Shift-JIS, which is sound because trail bytes start at 0x40 and cannot
// equal '&' (0x26). "A&&B" gives "A&B", and a lone '&' at the end is kept.
std::string WithoutPrefixes(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i; // "&&" is one "&"; "&x" is x (its underline is not drawn)
        }
        out += text[i];
    }
    return out;
}

} // namespace

CGdiDC::CGdiDC(IDirect3DDevice9* device, UINT width, UINT height)
    : m_device(device), m_width(width), m_height(height)
{
    if (m_device) {
        m_device->AddRef();
    }
    CGdiHandles& handles = CGdiHandles::Instance();
    handles.AddDC(this);
    // When no font can be opened StockFont answers nullptr, the selection is refused and m_font
    // stays empty; text calls then fail until a font is selected.
    SelectFont(handles.StockFont());
    m_wrapper.m_hDC = Handle();
    m_wrapper.m_hAttribDC = Handle();
}

CGdiDC::~CGdiDC()
{
    // Held-back output must be drawn first, while the context still has its device; DetachDevice
    // below throws away whatever is left.
    Flush();
    CGdiHandles& handles = CGdiHandles::Instance();
    handles.Deselect(m_font);
    m_font.reset();
    handles.RemoveDC(this);
    DetachDevice();
}

void CGdiDC::DetachDevice()
{
    m_pending.clear();
    m_pendingCalls = 0;
    if (m_device) {
        m_device->Release();
        m_device = nullptr;
    }
}

int CGdiDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kDotsPerInch;
    case HORZRES:
        return static_cast<int>(m_width);
    case VERTRES:
        return static_cast<int>(m_height);
    case BITSPIXEL:
        return 32;
    default:
        return 0;
    }
}

std::shared_ptr<CGdiFont> CGdiDC::SelectFont(const std::shared_ptr<CGdiFont>& font)
{
    if (!font) {
        return nullptr;
    }
    // The new font is counted before the old one is let go. Reselecting the same deleted font goes
    // 1, 2, 1; the other order would touch 0 and drop its handle while it is still in use.
    ++font->selections;
    std::shared_ptr<CGdiFont> previous = m_font;
    m_font = font;
    CGdiHandles::Instance().Deselect(previous);
    return previous;
}

BOOL CGdiDC::GetTextExtent(std::string_view text, SIZE& size) const
{
    if (!m_font) {
        return FALSE;
    }
    // Measuring needs no device, so it still works after DetachDevice. Empty text has width 0 but
    // the full line height.
    size.cx = m_font->Layout(reinterpret_cast<const BYTE*>(text.data()), text.size(), nullptr);
    size.cy = m_font->Height();
    return TRUE;
}

BOOL CGdiDC::TextOut(int x, int y, std::string_view text)
{
    return DrawLine(x, y, text, Bounds());
}

BOOL CGdiDC::DrawLine(int x, int y, std::string_view text, const RECT& clip)
{
    if (!m_font || !m_device) {
        return FALSE;
    }
    if (text.empty()) {
        return TRUE;
    }
    std::vector<CGdiFont::Placed> placed;
    const int width = m_font->Layout(reinterpret_cast<const BYTE*>(text.data()), text.size(), &placed);
    const int baseline = y + m_font->Ascent();
    // Must come before the first atlas.Glyph call, as it may flush older quads and let the atlas
    // start over.
    CGlyphAtlas& atlas = AtlasForCall();

    std::vector<CTextRenderer::Quad> quads;
    auto solid = [&quads](LONG left, LONG top, LONG right, LONG bottom, COLORREF colour) {
        CTextRenderer::Quad quad;
        quad.target = RECT{left, top, right, bottom};
        quad.solid = true;
        quad.colour = colour;
        quads.push_back(quad);
    };
    // Goes in first so that the glyphs land on top of it; it covers the advance width and the full
    // cell height.
    if (backMode == OPAQUE) {
        solid(x, y, x + width, y + m_font->Height(), backColour);
    }
    for (const CGdiFont::Placed& glyph : placed) {
        const CGlyphAtlas::Slot* slot = atlas.Glyph(*glyph.face, glyph.glyph);
        // Glyphs without ink, such as a space, need no quad; Layout has already moved the pen past
        // them.
        if (!slot || slot->width == 0) {
            continue;
        }
        CTextRenderer::Quad quad;
        const LONG left = x + glyph.x + slot->left;
        // slot->top counts upward from the baseline: y = 100 with ascent 14 puts the baseline at
        // 114, and a glyph top of 10 starts at row 104.
        const LONG top = baseline - slot->top;
        quad.target = RECT{left, top, left + slot->width, top + slot->height};
        quad.page = slot->page;
        quad.u = slot->x;
        quad.v = slot->y;
        quad.colour = textColour;
        quads.push_back(quad);
    }
    const LOGFONTA& logFont = m_font->LogFont();
    // Line positions come from the primary face even where the fallback drew the glyphs, so the
    // bar stays level along the whole text.
    const CFontFace& face = m_font->Primary();
    if (logFont.lfUnderline) {
        const LONG top = baseline + face.UnderlinePosition();
        solid(x, top, x + width, top + face.UnderlineThickness(), textColour);
    }
    if (logFont.lfStrikeOut) {
        const LONG top = baseline - face.StrikeoutPosition();
        solid(x, top, x + width, top + face.StrikeoutThickness(), textColour);
    }
    return Output(atlas, quads, clip);
}

BOOL CGdiDC::Fill(const RECT& rect, COLORREF colour)
{
    if (!m_device) {
        return FALSE;
    }
    CTextRenderer::Quad quad;
    quad.target = rect;
    quad.solid = true;
    quad.colour = colour;
    CGlyphAtlas& atlas = AtlasForCall();
    // Fills take the same path as text, so a held-back fill keeps its place between the text calls
    // around it.
    return Output(atlas, {quad}, Bounds());
}

DWORD CGdiDC::SetBatchLimit(DWORD limit)
{
    const DWORD previous = t_batchLimit;
    t_batchLimit = limit == 0 ? kDefaultBatchLimit : limit;
    return previous;
}

DWORD CGdiDC::BatchLimit()
{
    return t_batchLimit;
}

BOOL CGdiDC::Flush()
{
    if (m_pending.empty() || !m_device) {
        m_pending.clear();
        m_pendingCalls = 0;
        return TRUE;
    }
    CTextRenderer::Batch batch;
    // The batch is emptied before drawing, so a failed draw is reported once and its quads are not
    // tried again.
    batch.swap(m_pending);
    m_pendingCalls = 0;
    return CTextRenderer::Draw(m_device, m_width, m_height, CTextRenderer::Atlas(m_device), batch) ? TRUE : FALSE;
}

CGlyphAtlas& CGdiDC::AtlasForCall()
{
    CGlyphAtlas& atlas = CTextRenderer::Atlas(m_device);
    if (atlas.StartsOver()) {
        // Held-back glyphs of any context on this device point into the pages about to be cleared.
        for (CGdiDC* dc : CGdiHandles::Instance().DCs()) {
            // This context is in the list too, so its own held-back quads are also drawn before
            // StartCall.
            if (dc->m_device == m_device) {
                dc->Flush();
            }
        }
    }
    atlas.StartCall();
    return atlas;
}

BOOL CGdiDC::Output(CGlyphAtlas& atlas, const std::vector<CTextRenderer::Quad>& quads, const RECT& clip)
{
    // With calls still held back, even a limit of 1 must go through the batch, or this output
    // would overtake them. At a limit of 3 two calls wait and the third draws all three; if the
    // limit drops to 1 after two, the next call flushes them together.
    if (t_batchLimit <= 1 && m_pending.empty()) {
        return CTextRenderer::Draw(m_device, m_width, m_height, atlas, quads, clip) ? TRUE : FALSE;
    }
    CTextRenderer::Append(m_pending, quads, clip);
    if (++m_pendingCalls >= t_batchLimit) {
        return Flush();
    }
    return TRUE;
}

int CGdiDC::DrawText(std::string_view text, RECT& rect, UINT format)
{
    if (!m_font) {
        return 0;
    }
    if (format & (DT_WORDBREAK | DT_EXPANDTABS)) {
        D3DLogUnsupportedOnce("DrawText DT_WORDBREAK/DT_EXPANDTABS");
    }
    const std::string clean = (format & DT_NOPREFIX) ? std::string(text) : WithoutPrefixes(text);
    std::vector<std::string> lines;
    if (format & DT_SINGLELINE) {
        // Single-line text loses its line breaks and the pieces join up: "a\r\nb" becomes "ab".
        std::string line;
        for (char c : clean) {
            if (c != '\r' && c != '\n') {
                line += c;
            }
        }
        lines.push_back(line);
    } else {
        std::string line;
        for (size_t i = 0; i < clean.size(); ++i) {
            if (clean[i] == '\r' || clean[i] == '\n') {
                lines.push_back(line);
                line.clear();
                // "\r\n" is one break, while "\r" or "\n" alone also ends a line. Text ending in a
                // break yields an empty last line, which counts in the height.
                if (clean[i] == '\r' && i + 1 < clean.size() && clean[i + 1] == '\n') {
                    ++i;
                }
            } else {
                line += clean[i];
            }
        }
        lines.push_back(line);
    }
    const int lineHeight = m_font->Height();
    const int total = lineHeight * static_cast<int>(lines.size());
    int top = rect.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            // A rectangle from 10 to 50 with a 16-pixel line gives 10 + 24 / 2 = 22; a line taller
            // than the rectangle starts above it.
            top = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
        } else if (format & DT_BOTTOM) {
            top = rect.bottom - lineHeight;
        }
    }
    std::vector<int> widths;
    int widest = 0;
    for (const std::string& line : lines) {
        widths.push_back(m_font->Layout(reinterpret_cast<const BYTE*>(line.data()), line.size(), nullptr));
        widest = std::max(widest, widths.back());
    }
    // Only measures: left and top stay, right and bottom are set to fit the text, and nothing is
    // drawn.
    if (format & DT_CALCRECT) {
        rect.right = rect.left + widest;
        rect.bottom = rect.top + total;
        return total;
    }
    RECT clip = Bounds();
    if (!(format & DT_NOCLIP)) {
        clip = RECT{std::max(clip.left, rect.left), std::max(clip.top, rect.top), std::min(clip.right, rect.right),
                    std::min(clip.bottom, rect.bottom)};
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        int x = rect.left;
        if (format & DT_CENTER) {
            x = rect.left + (rect.right - rect.left - widths[i]) / 2;
        } else if (format & DT_RIGHT) {
            x = rect.right - widths[i];
        }
        if (!lines[i].empty()) {
            DrawLine(x, top + static_cast<int>(i) * lineHeight, lines[i], clip);
        }
    }
    // Includes the offset from vertical alignment: the centred example above answers 12 + 16 = 28.
    return (top - rect.top) + total;
}
