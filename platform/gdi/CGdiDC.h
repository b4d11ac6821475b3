#pragma once
// What a device context handle points to: the back buffer of one device, with the selected
// font, colours and background mode. Private to platform/gdi; used under CFontEngine's lock.

#include <memory>
#include <string_view>

#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CGdiFont.h"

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

private:
    // Text at (x, y) cut to the clip rectangle.
    BOOL DrawLine(int x, int y, std::string_view text, const RECT& clip);
    RECT Bounds() const { return RECT{0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)}; }

    IDirect3DDevice9* m_device;
    UINT m_width;
    UINT m_height;
    std::shared_ptr<CGdiFont> m_font;
    CDC m_wrapper;
};
