#pragma once
// One text of the framed-message overlay written in the private font, a font file shipped
// with the scenario and added to the system while the overlay uses it. The static helpers
// do the font file's side: adding, removing, and switching the text font to its face for
// the drawing.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CArchive;

class TPrivateFontMessage {
public:
    TPrivateFontMessage() = default;
    TPrivateFontMessage(const TPrivateFontMessage& other) = default;
    TPrivateFontMessage& operator=(const TPrivateFontMessage& other) = default;
    virtual ~TPrivateFontMessage();

    // text, left, width, top, height, small-font scale, colour, alignment word, bold,
    // italic. A short load answers FALSE and leaves the text as it was.
    virtual BOOL Serialize(CArchive& ar);

    // 2 for "Right", 1 for "Center", 0 for anything else (compared exactly).
    int GetAlignment() const;
    // Draws the text with the text font's current face: from left to left + width and
    // from top to the bottom of the screen, markup on, no ellipsis, no wrapping.
    void Render(float lineSpacing) const;

    // The font file looked up in the data roots (map folder, then scenario and common
    // folders, no kind folder) and added to the system; its path, or "" when it is missing,
    // outside the data roots or refused.
    static CString AddFontFile(const char* fileName);
    // Takes a font file added by AddFontFile off the system again; "" does nothing.
    static void RemoveFontFile(const char* path);
    // A path kept by a loaded game: added again when the file still exists inside a data
    // root, else emptied. TRUE when the path is kept.
    static BOOL RestoreFontFile(CString& path);
    // The text font draws with the face (bold off) until EndFont puts its defaults back.
    static void BeginFont(const char* faceName, int charSet);
    static void EndFont();

    CString m_strText;
    float m_fLeft = 0.0f;     // fractions of the screen width
    float m_fWidth = 0.0f;
    float m_fTop = 0.0f;      // fraction of the screen height
    float m_fHeight = 0.0f;   // text height, a fraction of the screen height
    float m_fSmallFontScale = 0.0f;
    DWORD m_dwColor = 0;      // GDI colour 0x00BBGGRR
    CString m_strAlign;       // "Right", "Center", anything else left
    BOOL m_bBold = FALSE;
    BOOL m_bItalic = FALSE;
};
