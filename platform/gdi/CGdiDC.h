#pragma once
// What a device context handle points to: the back buffer of one device, with the selected
// font, colours and background mode. Private to platform/gdi; used under CFontEngine's lock.

#include <memory>
#include <string_view>

#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CGdiFont.h"
#include "platform/gdi/CTextRenderer.h"

struct HDC__ {};

class CGdiDC : public HDC__ {
public:
    // Keeps a reference to the device while it lives.
    CGdiDC(IDirect3DDevice9* device, UINT width, UINT height);
    ~CGdiDC();
    CGdiDC(const CGdiDC&) = delete;
    CGdiDC& operator=(const CGdiDC&) = delete;

    HDC Handle() { return this; }
    CDC& Wrapper() { return m_wrapper; }
    // The device went away: the context stays valid but draws nothing.
    void DetachDevice();

    int GetDeviceCaps(int index) const;
    // Answers the previous font, nullptr (and no change) for an unusable one.
    std::shared_ptr<CGdiFont> SelectFont(const std::shared_ptr<CGdiFont>& font);
    const std::shared_ptr<CGdiFont>& Font() const { return m_font; }

    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backColour = RGB(255, 255, 255);
    int backMode = OPAQUE;

    BOOL TextOut(int x, int y, std::string_view text);
    BOOL GetTextExtent(std::string_view text, SIZE& size) const;
    BOOL Fill(const RECT& rect, COLORREF colour);
    int DrawText(std::string_view text, RECT& rect, UINT format);

    // The calling thread's batch limit: how many drawing calls a context holds back before it
    // draws them together (1, the default, draws every call at once). Answers the previous one.
    static DWORD SetBatchLimit(DWORD limit);
    static DWORD BatchLimit();
    // Draws what the context holds back, in the order it was asked for; it also draws it when
    // it is released.
    BOOL Flush();

private:
    // Text at (x, y) cut to the clip rectangle.
    BOOL DrawLine(int x, int y, std::string_view text, const RECT& clip);
    // The atlas of the context's device, ready for a drawing call's glyphs: held-back output
    // on it is drawn first when the atlas is about to start over.
    CGlyphAtlas& AtlasForCall();
    // Draws the quads now, or holds them back with what the batch has.
    BOOL Output(CGlyphAtlas& atlas, const std::vector<CTextRenderer::Quad>& quads, const RECT& clip);
    RECT Bounds() const { return RECT{0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)}; }

    IDirect3DDevice9* m_device;
    UINT m_width;
    UINT m_height;
    std::shared_ptr<CGdiFont> m_font;
    CDC m_wrapper;
    CTextRenderer::Batch m_pending;
    DWORD m_pendingCalls = 0;
};
