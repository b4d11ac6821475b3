/*
 * Turns a comma-separated model line into a record and back; Format writes the fields in the order
 * Parse reads them, so the two must change together.
 */
#include "render/TModelFile.h"

#include "core/DataLine.h"
#include "platform/mfc/CStringArray.h"

BOOL TModelFile::Parse(const CString& line, TModelFile& record)
{
    CStringArray fields;
    // A short line returns before the first assignment, so the caller's record stays as it was.
    if (SplitFields(line, fields, ",", TRUE) < 3)
        return FALSE;
    record.fScale = ParseFloat(fields[0]);
    record.strName = fields[1];
    record.strFile = fields[2];
    // Set even on a reused record, so old vectors don't survive: a line of 3 to 8 fields ends with
    // these values.
    record.vFirst = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    record.vSecond = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    if (fields.GetSize() >= 9) {
        record.vFirst = D3DXVECTOR3(ParseFloat(fields[3]), ParseFloat(fields[4]), ParseFloat(fields[5]));
        record.vSecond = D3DXVECTOR3(ParseFloat(fields[6]), ParseFloat(fields[7]), ParseFloat(fields[8]));
    }
    return TRUE;
}

BOOL TModelFile::IsFormattable() const
{
    return IsQuotableText(strName) && IsQuotableText(strFile);
}

CString TModelFile::Format() const
{
    CString line;
    line.Format("%s, %s, %s, %s, %s, %s, %s, %s, %s", FormatFloat(fScale).GetString(),
                QuoteString(strName).GetString(), QuoteString(strFile).GetString(),
                FormatFloat(vFirst.x).GetString(), FormatFloat(vFirst.y).GetString(),
                FormatFloat(vFirst.z).GetString(), FormatFloat(vSecond.x).GetString(),
                FormatFloat(vSecond.y).GetString(), FormatFloat(vSecond.z).GetString());
    return line;
}
