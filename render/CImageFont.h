#pragma once
// Text drawn with glyphs cut from one texture, as an image-font definition file describes
// them. A text is measured in image pixels and drawn stretched to fill a given box width;
// every glyph quad takes the box's full height.
//
// Definition file (found directly in the data roots, "/" comment lines skipped):
//   IMAGE:
//   "font_sheet.bmp"                 the font texture
//   POSITION:
//   A, top, bottom, left, right[, advance start[, advance end]]
//   ...                              every line to the end of the file is a glyph line
// Without the advances they are left and right; with one, it is the start and the end is
// right. A "," or " " glyph is written between double quotes. The first glyph of a
// character wins.
//
// Characters are single bytes, except that a byte from 0x80 to 0x9F and the byte after it
// make one character (a lead byte at the very end of a text stands alone).

#include "platform/win32/WinGeometry.h"
#include "platform/win32/WinTypes.h"
#include "render/TImageChar.h"

#include <vector>

class CStdioFile;

class CImageFont {
public:
    static CImageFont* GetInstance()
    {
        static CImageFont instance;
        return &instance;
    }

    virtual ~CImageFont() = default;
    CImageFont(const CImageFont&) = delete;
    CImageFont& operator=(const CImageFont&) = delete;

    // Forgets the font, then reads an image-font definition file found in the data roots;
    // answers 1 whether or not it exists (a missing file leaves the font empty).
    BOOL Load(const char* fileName);
    // The line after "IMAGE:": the texture's file name, its id and its pixel size.
    BOOL LoadImage(CStdioFile& file);
    // Every line after "POSITION:" to the end of the file: the glyphs.
    BOOL LoadPositions(CStdioFile& file);
    // Forgets the glyphs and the image (texture id -1, size 0 by 0); answers 1.
    BOOL RemoveAll();

    // The index of the first glyph whose character equals `character` exactly, or -1.
    int FindGlyph(const char* character) const;
    // The sum of the advances of the text's characters, in image pixels; characters
    // without a glyph add nothing.
    float GetTextWidth(const char* text) const;
    // The advance (cx) and height (cy) of the glyph "X", truncated; 0 and 0 without it.
    SIZE GetLetterSize() const;
    // Draws the text in the box from x to x + width and y to y + height, in screen pixels,
    // stretched so that its width fills the box. alpha 0..1; colour with red in the lowest
    // byte. The blend states are the caller's. Answers 1.
    BOOL DrawText(float x, float width, float y, float height, const char* text, float alpha,
                  DWORD colour);

    int GetTextureId() const { return m_nTextureId; }
    UINT GetImageWidth() const { return m_nImageWidth; }
    UINT GetImageHeight() const { return m_nImageHeight; }
    const std::vector<TImageChar>& GetGlyphs() const { return m_glyphs; }

private:
    CImageFont() = default;

    int m_nTextureId = -1;
    UINT m_nImageWidth = 0;
    UINT m_nImageHeight = 0;
    std::vector<TImageChar> m_glyphs;
};
