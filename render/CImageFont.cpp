/*
 * Turns an image-font definition into a table of glyphs and draws text from it as textured quads.
 * Load forgets the old font and hands the open file to LoadImage and LoadPositions, which read on
 * from where it stands. Measuring and drawing then look up each character of a text in m_glyphs.
 * DrawText calls GetTextWidth first to find its stretch factor, so both must split a text into
 * characters in the same way.
 */
#include "render/CImageFont.h"

#include "engine/CGeneral.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/MathUtil.h"
#include "platform/d3d/D3D9.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/mfc/CStringArray.h"
#include "render/CTextureManager.h"

#include <cmath>

namespace {

// The pre-transformed, coloured, textured vertex of a glyph quad.
struct TGlyphVertex {
    // The order of the fields is the one kGlyphFvf describes: position with rhw, then diffuse
    // colour, then one pair of texture coordinates. Change both together.
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
// Four position floats, the colour and two coordinates make 16 + 4 + 8 = 28 bytes. Padding would
// shift the vertices, as DrawPrimitiveUP steps by this size.
static_assert(sizeof(TGlyphVertex) == 28);

constexpr DWORD kGlyphFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A byte that starts a two-byte character.
bool IsLeadByte(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F;
}

// The length in bytes of the character at `text`: 2 for a lead byte followed by another
// byte, else 1. A lead byte at the very end of the text stands alone, so the walk never
// steps past the terminator.
int CharacterLength(const char* text)
{
    return IsLeadByte(static_cast<unsigned char>(text[0])) && text[1] != '\0' ? 2 : 1;
}

}  // namespace

BOOL CImageFont::Load(const char* fileName)
{
    RemoveAll();
    const CString path = ResolveRootDataPath(fileName);
    if (path.IsEmpty())
        return TRUE;
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return TRUE;
    // The sections read on from the file themselves.
    ForEachDataLine(file, DataLineRule::SkipCommentsAndBlanks, [&](int, const CString& line) {
        // LoadPositions reads to the end of the file, so the image section has to stand before the
        // positions; an "IMAGE:" after them is taken as a glyph line and dropped for having too
        // few fields.
        if (line == "IMAGE:")
            LoadImage(file);
        else if (line == "POSITION:")
            LoadPositions(file);
        return true;
    });
    return TRUE;
}

BOOL CImageFont::LoadImage(CStdioFile& file)
{
    CString line;
    ReadDataLine(file, line, TRUE);
    line.Trim();
    const CString name = StripQuotes(line);
    const WORD id = CTextureManager::GetInstance()->GetTextureId(name);
    // The manager's "no texture" value becomes -1, the value DrawText and RemoveAll use for a font
    // without an image.
    m_nTextureId = id == CTextureManager::kNoTexture ? -1 : static_cast<int>(id);
    CTextureManager::GetInstance()->GetImageSize(name, &m_nImageWidth, &m_nImageHeight);
    return TRUE;
}

BOOL CImageFont::LoadPositions(CStdioFile& file)
{
    CStringArray fields;
    ForEachDataLine(file, DataLineRule::SkipCommentsAndBlanks, [&](int, const CString& line) {
        const int count = SplitFields(line, fields, ",", TRUE);
        if (count < 5)
            return true;
        TImageChar glyph;
        glyph.m_strChar = fields[0];
        glyph.m_fTop = ParseFloat(fields[1]);
        glyph.m_fBottom = ParseFloat(fields[2]);
        glyph.m_fLeft = ParseFloat(fields[3]);
        glyph.m_fRight = ParseFloat(fields[4]);
        // The advance may be narrower than the picture. For left 10, right 30, start 12 and end 28
        // the quad is 20 wide, but the pen moves on by only 16, so neighbouring glyphs overlap by
        // their margins.
        glyph.m_fAdvanceStart = count >= 6 ? ParseFloat(fields[5]) : glyph.m_fLeft;
        glyph.m_fAdvanceEnd = count >= 7 ? ParseFloat(fields[6]) : glyph.m_fRight;
        m_glyphs.push_back(glyph);
        return true;
    });
    return TRUE;
}

BOOL CImageFont::RemoveAll()
{
    m_glyphs.clear();
    m_nTextureId = -1;
    m_nImageWidth = 0;
    m_nImageHeight = 0;
    return TRUE;
}

int CImageFont::FindGlyph(const char* character) const
{
    // A linear scan from the front, run once for each character measured and again for each one
    // drawn.
    const CString wanted(character);
    for (size_t i = 0; i < m_glyphs.size(); ++i) {
        if (m_glyphs[i].m_strChar == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

float CImageFont::GetTextWidth(const char* text) const
{
    float width = 0.0f;
    if (!text)
        return width;
    for (const char* p = text; *p != '\0';) {
        const int length = CharacterLength(p);
        const int index = FindGlyph(CString(p, length));
        if (index >= 0)
            width += m_glyphs[index].GetAdvance();
        p += length;
    }
    return width;
}

SIZE CImageFont::GetLetterSize() const
{
    SIZE size{0, 0};
    const int index = FindGlyph("X");
    if (index >= 0) {
        const TImageChar& glyph = m_glyphs[index];
        size.cx = TruncateToInt(glyph.GetAdvance());
        size.cy = TruncateToInt(glyph.m_fBottom - glyph.m_fTop);
    }
    return size;
}

BOOL CImageFont::DrawText(float x, float width, float y, float height, const char* text,
                          float alpha, DWORD colour)
{
    // A null text measures 0 and leaves at the check below, so the walk further down never reads
    // through a null pointer.
    const float textWidth = GetTextWidth(text);
    // Without an image size every texture coordinate would be a division by zero.
    if (!(textWidth > 0.0f) || m_nTextureId == -1 || m_nImageWidth == 0 || m_nImageHeight == 0)
        return TRUE;
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device)
        return TRUE;

    // An alpha outside 0..1 would spill into the colour bits.
    LONG alphaByte = TruncateToInt(alpha * 255.0f);
    alphaByte = alphaByte < 0 ? 0 : (alphaByte > 255 ? 255 : alphaByte);
    // Swaps red and blue, because D3DCOLOR keeps red above blue: colour 0x332211 with alpha 0.5
    // (127.5, cut to 127) gives 0x7F112233.
    const D3DCOLOR vertexColour = (static_cast<DWORD>(alphaByte) << 24) |
                                  ((colour & 0xFF) << 16) | (colour & 0xFF00) |
                                  ((colour >> 16) & 0xFF);

    // Depth testing is off so that the quads, all at z 0, cover what is already drawn. It is
    // switched on again outside the block below, even when the texture or the vertex format was
    // refused.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    if (CTextureManager::GetInstance()->SetTextureById(m_nTextureId) &&
        SUCCEEDED(device->SetFVF(kGlyphFvf))) {
        // A text 80 image pixels wide in a box of 160 gives a scale of 2. Only x is scaled by it;
        // the height comes from the box.
        const float scale = static_cast<float>(SafeDivide(width, textWidth));
        const float imageWidth = static_cast<float>(m_nImageWidth);
        const float imageHeight = static_cast<float>(m_nImageHeight);
        const float bottom = y + height;
        float pen = x;
        for (const char* p = text; *p != '\0';) {
            const int length = CharacterLength(p);
            const int index = FindGlyph(CString(p, length));
            p += length;
            if (index < 0)
                continue;
            const TImageChar& g = m_glyphs[index];
            // The pen marks the advance start, so the picture begins to its left by the margin
            // before it. With left 10, right 30, start 12, end 28, scale 1 and the pen at 100, the
            // quad runs from 98 to 118 and the pen ends at 116.
            const float left = pen - (g.m_fAdvanceStart - g.m_fLeft) * scale;
            const float right = left + (g.m_fRight - g.m_fLeft) * scale;
            const float u0 = g.m_fLeft / imageWidth;
            const float u1 = g.m_fRight / imageWidth;
            const float v0 = g.m_fTop / imageHeight;
            const float v1 = g.m_fBottom / imageHeight;
            const TGlyphVertex fan[4] = {
                {left, y, 0.0f, 1.0f, vertexColour, u0, v0},
                {right, y, 0.0f, 1.0f, vertexColour, u1, v0},
                {right, bottom, 0.0f, 1.0f, vertexColour, u1, v1},
                {left, bottom, 0.0f, 1.0f, vertexColour, u0, v1},
            };
            device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(TGlyphVertex));
            pen = left + (g.m_fAdvanceEnd - g.m_fLeft) * scale;
        }
    }
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    return TRUE;
}
