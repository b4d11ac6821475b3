#pragma once
// MFC's font.

#include <memory>

#include "platform/gdi/CGdiObject.h"

class CFont : public CGdiObject {
public:
    CFont() = default;

    BOOL CreateFontIndirect(const LOGFONTA* logFont);
    // The wrapper of a font handle; nullptr for an unknown handle. The wrapper lives as long as
    // the font and never deletes it.
    static CFont* FromHandle(HFONT font);
    // Makes a wrapper that does not own the handle (what FromHandle hands out).
    static std::unique_ptr<CFont> MakeTemporary(HFONT font);

    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    // Copies the font's description; 0 when no font is attached.
    int GetLogFont(LOGFONTA* logFont) const;
};
