/*
 * Turns one line into an item, filling either the eight main fields or only the extra text.
 */
#include "mission/CItem.h"

#include "core/DataLine.h"
#include "platform/mfc/CStringArray.h"

int CItem::Parse(const char* line)
{
    CStringArray fields;
    const int count = SplitFields(CString(line), fields, ";,", TRUE);
    // A line of 5 fields answers 5 and leaves a new item's name empty and its scale at 1.0.
    if (count < 8) {
        if (count >= 1)
            m_strExtra = fields[0];
        return count;
    }
    m_strGroup = fields[0];
    m_strName = fields[1];
    m_strPiece = fields[2];
    m_fScale = ParseFloat(fields[3]);
    m_strTexture = fields[4];
    m_strAction = fields[5];
    m_strLabel = fields[6];
    m_strDescription = fields[7];
    if (count >= 9)
        m_strExtra = fields[8];
    return count;
}
