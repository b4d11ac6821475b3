#pragma once
// What a font handle points to: the description and the faces it draws with. Private to
// platform/gdi; used under CFontEngine's lock.

#include <memory>
#include <vector>

#include "platform/gdi/CFontEngine.h"
#include "platform/gdi/GdiTypes.h"

class CFont;

struct HFONT__ {};

class CGdiFont : public HFONT__ {
public:
    struct Placed {
        CFontFace* face = nullptr;
        unsigned glyph = 0;
        int x = 0;       // pen position from the text's start
        int advance = 0;
    };

    CGdiFont(const LOGFONTA& logFont, const CFontEngine::Faces& faces);
    ~CGdiFont();

    HFONT Handle() { return this; }
    const LOGFONTA& LogFont() const { return m_logFont; }
    int Ascent() const { return m_faces.primary->Ascent(); }
    int Height() const { return m_faces.primary->Height(); }
    const CFontFace& Primary() const { return *m_faces.primary; }

    // Places the characters of Shift-JIS text; answers the total advance.
    int Layout(const BYTE* text, size_t count, std::vector<Placed>* out) const;

    CFont* Wrapper();

    // Selections into device contexts, and whether DeleteObject has been asked for.
    int selections = 0;
    bool deleted = false;
    bool stock = false;

private:
    LOGFONTA m_logFont;
    CFontEngine::Faces m_faces;
    std::unique_ptr<CFont> m_wrapper;
};
