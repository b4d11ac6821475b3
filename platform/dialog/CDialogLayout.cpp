/*
 * Fits a dialog into the program's window by choosing one font size and deriving every other
 * length from it. The constructor settles the size and the window's rectangle, and the other
 * methods convert between client units and pixels from those two results.
 */
#include "platform/dialog/CDialogLayout.h"

#include <algorithm>
#include <cmath>

CDialogLayout::CDialogLayout(int clientWidth, int clientHeight, int displayWidth, int displayHeight)
    : m_clientWidth(std::max(clientWidth, kSmallestClientWidth)),
      m_clientHeight(std::max(clientHeight, kSmallestClientHeight)),
      m_displayWidth(std::max(displayWidth, 0)),
      m_displayHeight(std::max(displayHeight, 0))
{
    // The largest font size at which the whole window fits.
    for (m_fontPixels = kFontPixels; m_fontPixels > kSmallestFontPixels; --m_fontPixels) {
        // The paddings and title shrink with the font as well. A 600x480 client area on a 640x480
        // display needs heights of 518 at size 16, 487 at 15 and 454 at 14, so 14 is chosen. Size
        // 10 is taken without this test.
        if (Scaled(m_clientWidth) + 2 * WindowPadding() <= m_displayWidth &&
            Scaled(m_clientHeight) + 2 * WindowPadding() + TitleHeight() <= m_displayHeight)
            break;
    }
    const int width = Scaled(m_clientWidth) + 2 * WindowPadding();
    const int height = Scaled(m_clientHeight) + 2 * WindowPadding() + TitleHeight();
    // Centred; one that does not fit keeps its top left on screen.
    const int x = std::max(0, (m_displayWidth - width) / 2);
    const int y = std::max(0, (m_displayHeight - height) / 2);
    m_window = RECT{x, y, x + width, y + height};
}

bool CDialogLayout::Fits() const
{
    // The left and top edges are never negative, so these two comparisons are enough.
    return m_window.right <= m_displayWidth && m_window.bottom <= m_displayHeight;
}

int CDialogLayout::Scaled(int clientUnits) const
{
    // Exact in floating point: the scale is a sixteenth.
    return static_cast<int>(std::floor(static_cast<double>(clientUnits) * m_fontPixels / kFontPixels + 0.5));
}

int CDialogLayout::Unscaled(int pixels) const
{
    // Rounding loses detail: at size 10, lengths 1 and 2 both scale to 1, which comes back as 2.
    return static_cast<int>(std::floor(static_cast<double>(pixels) * kFontPixels / m_fontPixels + 0.5));
}

RECT CDialogLayout::ClientRect() const
{
    const int left = m_window.left + WindowPadding();
    const int top = m_window.top + TitleHeight() + WindowPadding();
    return RECT{left, top, left + Scaled(m_clientWidth), top + Scaled(m_clientHeight)};
}

RECT CDialogLayout::ToScreen(const RECT& client) const
{
    const RECT area = ClientRect();
    return RECT{area.left + Scaled(client.left), area.top + Scaled(client.top), area.left + Scaled(client.right),
                area.top + Scaled(client.bottom)};
}

POINT CDialogLayout::CentreOf(const RECT& client) const
{
    const RECT r = ToScreen(client);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
