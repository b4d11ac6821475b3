/*
 * Reads, writes and fires a burst of drops with a bounded count.
 */
#include "world/CMaterialEffectSplash.h"

#include "core/DataLine.h"
#include "render/CVisualEffect.h"

namespace {
const char kKeyword[] = "[Splash]";
// Three leading fields and six values, the last at index 8.
const int kMinimumFields = 9;
}

void CMaterialEffectSplash::Parse(const CStringArray& fields)
{
    if (fields.GetSize() < kMinimumFields)
        return;
    m_strTexture = fields[3];
    m_fSize = ParseFloat(fields[4]);
    m_fSpeed = ParseFloat(fields[5]);
    m_fLife = ParseFloat(fields[6]);
    // Bounded here, so ToString writes the bounded count: a line with -5 comes back with 0.
    m_wCount = ParseCount(fields, 7);
    m_bAdditive = ParseBool(fields[8]);
}

CString CMaterialEffectSplash::ToString() const
{
    CString text;
    text.Format("%s, %s, %s, %s, %s, %s, %s", kKeyword, QuoteString(m_strTexture).GetString(),
                FormatFloat(m_fSize).GetString(), FormatFloat(m_fSpeed).GetString(), FormatFloat(m_fLife).GetString(),
                FormatInt(m_wCount).GetString(), FormatBool(m_bAdditive).GetString());
    return text;
}

void CMaterialEffectSplash::Execute(float x, float y, float z, float parameter, CEntity* /*entity*/) const
{
    // A count of none (also what a negative count is read as) makes no billboard.
    if (m_wCount == 0)
        return;
    // Strength makes the drops larger and faster, not more numerous or longer lived: at strength 2
    // a size of 1.5 becomes 3, the count stays.
    SpawnSplashEffect(x, y, z, m_strTexture, m_fSize * parameter, m_fSpeed * parameter, m_fLife, m_wCount,
                      m_bAdditive);
}
