#pragma once
// Where a dialog lies in the program's window. A dialog that fits is drawn at its template's
// size, centred. One larger than the window is laid out whole at a smaller scale - text,
// controls and spacing alike - so that every control is on screen without scrolling: the
// scale is a whole font size over the full one, so that its text is drawn from a font made
// at that size, not stretched. Below the smallest readable size a dialog keeps that size,
// and the part that does not fit scrolls.
//
// Lengths of the template (the client area, the controls' rectangles) are "client units";
// what is drawn is in pixels of the program's window, with the origin at its top left.

#include "platform/win32/WinGeometry.h"

class CDialogLayout {
public:
    static constexpr int kFontPixels = 16;          // the dialogs' text at full size
    static constexpr int kSmallestFontPixels = 10;  // the smallest that stays readable
    // A dialog's window is never smaller than this client area (room for its title).
    static constexpr int kSmallestClientWidth = 120;
    static constexpr int kSmallestClientHeight = 40;

    CDialogLayout(int clientWidth, int clientHeight, int displayWidth, int displayHeight);

    // The size of the dialog's text: kFontPixels when the dialog fits at full size.
    int FontPixels() const { return m_fontPixels; }
    bool IsScaled() const { return m_fontPixels != kFontPixels; }
    float Scale() const { return static_cast<float>(m_fontPixels) / kFontPixels; }
    // The whole dialog lies inside the program's window.
    bool Fits() const;

    // A length or a coordinate of the template in pixels (rounded; a rectangle's two edges
    // round alike, so controls that do not overlap in the template do not overlap drawn).
    int Scaled(int clientUnits) const;
    // A length in pixels in client units: the inverse of Scaled.
    int Unscaled(int pixels) const;

    // The frame around the client area and the spacing inside it, in pixels.
    int WindowPadding() const { return Scaled(8); }
    int FramePaddingX() const { return Scaled(4); }
    int FramePaddingY() const { return Scaled(3); }
    int ItemSpacingX() const { return Scaled(8); }
    int ItemSpacingY() const { return Scaled(4); }
    int ItemInnerSpacing() const { return Scaled(4); }
    int CellPaddingX() const { return Scaled(4); }
    int CellPaddingY() const { return Scaled(2); }
    int ScrollbarSize() const { return Scaled(14); }
    int TitleHeight() const { return m_fontPixels + 2 * FramePaddingY(); }
    // A list control's heading row and each of its rows.
    int ListRowHeight() const { return m_fontPixels + 2 * CellPaddingY(); }

    // The dialog's window (title bar and frame included) and its client area.
    RECT WindowRect() const { return m_window; }
    RECT ClientRect() const;
    // A rectangle of the template (client units) where it is drawn.
    RECT ToScreen(const RECT& client) const;
    // The point of the window under the middle of a rectangle of the template.
    POINT CentreOf(const RECT& client) const;

private:
    int m_clientWidth;
    int m_clientHeight;
    int m_displayWidth;
    int m_displayHeight;
    int m_fontPixels = kFontPixels;
    RECT m_window{0, 0, 0, 0};
};
