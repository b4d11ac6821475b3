#pragma once
// One text of the framed-message overlay written in the image font (the one loaded last),
// stretched to fill its box.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CArchive;

class TImageFontMessage {
public:
    TImageFontMessage() = default;
    TImageFontMessage(const TImageFontMessage& other) = default;
    TImageFontMessage& operator=(const TImageFontMessage& other) = default;
    virtual ~TImageFontMessage();

    // text, x, width, y, height, alpha, colour. A short load answers FALSE and leaves the
    // text as it was.
    virtual BOOL Serialize(CArchive& ar);

    // Draws the text with the image font in pixels of the back buffer; nothing without a
    // device or a loaded font.
    void Render() const;

    CString m_strText;
    float m_fX = 0.0f;       // fractions of the screen width
    float m_fWidth = 0.0f;
    float m_fY = 0.0f;       // fractions of the screen height
    float m_fHeight = 0.0f;
    float m_fAlpha = 0.0f;   // 0..1
    DWORD m_dwColor = 0;     // GDI colour 0x00BBGGRR
};
