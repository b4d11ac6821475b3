/*
 * Lays out Shift-JIS text by decoding one character at a time, picking a face for it and adding up
 * whole-pixel advances.
 */
#include "platform/gdi/CGdiFont.h"

#include "platform/gdi/CFont.h"
#include "platform/gdi/CSjisDecoder.h"

CGdiFont::CGdiFont(const LOGFONTA& logFont, const CFontEngine::Faces& faces)
    : m_logFont(logFont), m_faces(faces)
{
}

CGdiFont::~CGdiFont() = default;

int CGdiFont::Layout(const BYTE* text, size_t count, std::vector<Placed>* out) const
{
    int pen = 0;
    size_t i = 0;
    while (i < count) {
        const int length = CSjisDecoder::CharLength(text + i, count - i);
        const char32_t code = CSjisDecoder::Decode(text + i, length);
        i += static_cast<size_t>(length);
        CFontFace* face = m_faces.primary.get();
        unsigned glyph = code == CSjisDecoder::kInvalid ? 0 : face->GlyphIndex(code);
        // The fallback is used only if it really has the character; otherwise glyph 0 of the
        // primary face stands in, as it does for invalid bytes.
        if (glyph == 0 && code != CSjisDecoder::kInvalid && m_faces.fallback) {
            const unsigned linked = m_faces.fallback->GlyphIndex(code);
            if (linked != 0) {
                face = m_faces.fallback.get();
                glyph = linked;
            }
        }
        const int advance = face->Advance(glyph);
        if (out) {
            // The face pointer is borrowed, so a placed glyph must not outlive this font.
            out->push_back(Placed{face, glyph, pen, advance});
        }
        pen += advance;
    }
    return pen;
}

CFont* CGdiFont::Wrapper()
{
    if (!m_wrapper) {
        m_wrapper = CFont::MakeTemporary(Handle());
    }
    return m_wrapper.get();
}
