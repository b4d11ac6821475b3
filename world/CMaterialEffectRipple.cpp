/*
 * Reads, writes and fires a floor ring, of whose values only the size follows the strength.
 */
#include "world/CMaterialEffectRipple.h"

#include "core/DataLine.h"
#include "render/CVisualEffect.h"

namespace {
const char kKeyword[] = "[Ripple]";
// Three leading fields and six values, the last at index 8.
const int kMinimumFields = 9;
}

void CMaterialEffectRipple::Parse(const CStringArray& fields)
{
    if (fields.GetSize() < kMinimumFields)
        return;
    m_strTexture = fields[3];
    m_fSize = ParseFloat(fields[4]);
    m_fSpeed = ParseFloat(fields[5]);
    m_fLife = ParseFloat(fields[6]);
    m_fProbability = ParseFloat(fields[7]);
    m_bAdditive = ParseBool(fields[8]);
}

CString CMaterialEffectRipple::ToString() const
{
    CString text;
    // The speed is written although nothing uses it, to hold its place: without it the line would
    // have 8 fields, and Parse would turn it down.
    text.Format("%s, %s, %s, %s, %s, %s, %s", kKeyword, QuoteString(m_strTexture).GetString(),
                FormatFloat(m_fSize).GetString(), FormatFloat(m_fSpeed).GetString(), FormatFloat(m_fLife).GetString(),
                FormatFloat(m_fProbability).GetString(), FormatBool(m_bAdditive).GetString());
    return text;
}

void CMaterialEffectRipple::Execute(float x, float y, float z, float parameter, CEntity* /*entity*/) const
{
    // The ring's generator has no speed: the stored speed changes nothing.
    SpawnRippleEffect(x, y, z, m_strTexture, m_fSize * parameter, m_fLife, m_fProbability, m_bAdditive);
}
