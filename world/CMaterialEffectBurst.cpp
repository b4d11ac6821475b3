/*
 * Holds what the burst kinds share. Parse fills the values from a line, ToString writes them back
 * in the same order, and Execute scales three of them and hands them to the kind's own Spawn.
 */
#include "world/CMaterialEffectBurst.h"

#include "core/DataLine.h"

namespace {
// Three leading fields and eight values: the last index read is 10.
const int kMinimumFields = 11;
}

void CMaterialEffectBurst::Parse(const CStringArray& fields)
{
    if (fields.GetSize() < kMinimumFields)
        return;
    m_strTexture = fields[3];
    m_fSize = ParseFloat(fields[4]);
    m_fSpeed = ParseFloat(fields[5]);
    m_fLife = ParseFloat(fields[6]);
    m_wCount = ParseCount(fields, 7);
    m_fSpread = ParseFloat(fields[8]);
    m_fHorizontal = ParseFloat(fields[9]);
    m_bAdditive = ParseBool(fields[10]);
}

CString CMaterialEffectBurst::ToString() const
{
    CString text;
    text.Format("%s, %s, %s, %s, %s, %s, %s, %s, %s", GetKeyword(), QuoteString(m_strTexture).GetString(),
                FormatFloat(m_fSize).GetString(), FormatFloat(m_fSpeed).GetString(), FormatFloat(m_fLife).GetString(),
                FormatInt(m_wCount).GetString(), FormatFloat(m_fSpread).GetString(),
                FormatFloat(m_fHorizontal).GetString(), FormatBool(m_bAdditive).GetString());
    return text;
}

void CMaterialEffectBurst::Execute(float x, float y, float z, float parameter, CEntity* /*entity*/) const
{
    // A count of none (also what a negative count is read as) makes no billboard.
    if (m_wCount == 0)
        return;
    // A size of 2 at strength 0.5 arrives as 1. Life, count and horizontal stay unscaled; Spawn
    // takes them from the members.
    Spawn(x, y, z, m_fSize * parameter, m_fSpeed * parameter, m_fSpread * parameter);
}
