/*
 * Fills a placed object from two sources: the token list of a furniture event, scanned for light
 * settings, and an archive, which carries three texts behind the base class's data. The texts are
 * reached by index, with the bounds checked on both access paths.
 */
#include "world/CFurniture.h"

#include "core/DataLine.h"
#include "platform/mfc/CArchive.h"

namespace {

// Must equal the array size of m_strReserved in the header, or the accessors would step outside
// it.
constexpr int kReservedCount = 3;
constexpr int kVisibleTypeValues = 5;

} // namespace

BOOL CFurniture::Serialize(CArchive& ar)
{
    if (!CObjPartsFunctional::Serialize(ar))
        return FALSE;
    for (CString& text : m_strReserved) {
        if (ar.IsStoring())
            ar << text;
        else
            ar >> text;
    }
    return ar.IsFailed() ? FALSE : TRUE;
}

int CFurniture::ParseFurniture(int start, const CStringArray& tokens)
{
    const int count = tokens.GetSize();
    int index = start < 0 ? 0 : start;
    while (index < count) {
        const CString keyword = tokens[index];
        ++index;
        // The index already stands behind the keyword: with 8 tokens and the keyword at 2 it is 3,
        // and 8 - 3 = 5 values just suffice.
        if (keyword == "[VisibleType]" && count - index >= kVisibleTypeValues) {
            // Read as written, not through the state store.
            m_bTranslucent = ParseBool(tokens[index]);
            m_ambientLight.nStageLighting = ParseBool(tokens[index + 1]);
            const D3DXCOLOR colour(ParseFloat(tokens[index + 2]), ParseFloat(tokens[index + 3]),
                                   ParseFloat(tokens[index + 4]), 1.0f);
            m_ambientLight.colColour = colour;
            m_reflectLight.colColour = colour;
            index += kVisibleTypeValues;
        }
    }
    // Equals the token count, unless `start` lay beyond it: then `start` comes back unchanged.
    return index;
}

const CString& CFurniture::GetReservedText(int index) const
{
    // Static, so that the returned reference outlives the call.
    static const CString s_empty;
    if (index < 0 || index >= kReservedCount)
        return s_empty;
    return m_strReserved[index];
}

void CFurniture::SetReservedText(int index, const char* text)
{
    if (index >= 0 && index < kReservedCount)
        m_strReserved[index] = text;
}
