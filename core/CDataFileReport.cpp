/*
 * Gathers what went wrong while a data file was read and turns it into message lines. Reading adds
 * to a running line number, rejected lines are stored with their number and reason, and GetLines
 * then picks between one verdict on the whole file and details per line. The static helpers accept
 * a null report, so a reader can run the same code with or without reporting.
 */
#include "core/CDataFileReport.h"

#include <algorithm>

CDataFileReport::CDataFileReport(const char* fileWhat, const char* lineWhat, const char* name)
    : m_fileWhat(fileWhat ? fileWhat : ""), m_lineWhat(lineWhat ? lineWhat : ""), m_name(name ? name : "")
{
}

BOOL CDataFileReport::IsUtf16() const
{
    return m_encoding.encoding == TextEncoding::Utf16LE || m_encoding.encoding == TextEncoding::Utf16BE;
}

void CDataFileReport::AddUnusable(int number, const char* reason)
{
    // A rejected line also counts towards the total, so m_lines - unusable in IsMostlyUnusable
    // leaves the other lines.
    ++m_lines;
    m_unusable.push_back({number, CString(reason ? reason : "")});
}

// Returns the first entry's reason, or nullptr if the line has none. The pointer belongs to the
// stored entry, so use it before the report changes.
const char* CDataFileReport::FindUnusable(int number) const
{
    for (const Unusable& unusable : m_unusable) {
        if (unusable.number == number)
            return unusable.reason.GetString();
    }
    return nullptr;
}

bool CDataFileReport::ChangeReason(int number, const char* reason)
{
    bool changed = false;
    for (Unusable& unusable : m_unusable) {
        if (unusable.number == number) {
            unusable.reason = reason ? reason : "";
            changed = true;
        }
    }
    return changed;
}

BOOL CDataFileReport::ReadLine(CStdioFile& file, CString& line, BOOL skipEmpty)
{
    BOOL found = FALSE;
    line.Empty();
    ForEachDataLine(file, skipEmpty ? DataLineRule::SkipCommentsAndBlanks : DataLineRule::SkipComments,
                    [&](int number, const CString& text) {
                        // The callback stops at the first line delivered, so number covers just
                        // this call: at 10, skipping two comments and taking the third line gives
                        // 13. If nothing is found, the number stays as it was.
                        m_lineNumber += number;
                        line = text;
                        found = TRUE;
                        return false;
                    });
    return found;
}

BOOL CDataFileReport::ReadNumberedLine(CDataFileReport* report, CStdioFile& file, CString& line, BOOL skipEmpty)
{
    return report != nullptr ? report->ReadLine(file, line, skipEmpty) : ReadDataLine(file, line, skipEmpty);
}

void CDataFileReport::NotePassedOver(CDataFileReport* report, const CString& line, const CString& reason)
{
    if (report == nullptr)
        return;
    // The number is that of the last line read through this report, so call this before reading
    // the next one. Control bytes in the line override the caller's reason.
    report->AddUnusable(report->GetLineNumber(), HoldsControlBytes(line) ? "bytes that are no text" : reason.GetString());
}

BOOL CDataFileReport::IsMostlyUnusable() const
{
    const int unusable = GetUnusableCount();
    // A strict majority is needed: 3 of 5 lines qualify, 2 of 4 do not.
    return unusable > 0 && unusable > m_lines - unusable;
}

std::vector<CString> CDataFileReport::GetLines() const
{
    std::vector<CString> lines;
    CString line;
    if (IsUtf16()) {
        line.Format("%s not Shift-JIS : %s : %s", m_fileWhat.GetString(), m_name.GetString(),
                    TextEncodingName(m_encoding.encoding));
        lines.push_back(line);
        return lines;
    }
    // A file of random bytes, or of another kind, is one line, not one per line of it.
    if (IsMostlyUnusable()) {
        line.Format("%s not usable : %s : %d of %d lines", m_fileWhat.GetString(), m_name.GetString(),
                    GetUnusableCount(), m_lines);
        lines.push_back(line);
        return lines;
    }
    if (!m_lineWhat.IsEmpty() && !m_unusable.empty()) {
        // In the file's order, though a reader may note a line after the lines it holds.
        std::vector<Unusable> unusables = m_unusable;
        // Stable, so several reasons for one line keep the order they were added in; front() below
        // is then the lowest line number.
        std::stable_sort(unusables.begin(), unusables.end(),
                         [](const Unusable& a, const Unusable& b) { return a.number < b.number; });
        if (GetUnusableCount() <= kLineReportLimit) {
            for (const Unusable& unusable : unusables) {
                line.Format("%s not usable : %s line %d : %s", m_lineWhat.GetString(), m_name.GetString(),
                            unusable.number, unusable.reason.GetString());
                lines.push_back(line);
            }
        } else {
            line.Format("%ss not usable : %s : %d of %d lines, first line %d", m_lineWhat.GetString(),
                        m_name.GetString(), GetUnusableCount(), m_lines, unusables.front().number);
            lines.push_back(line);
        }
    }
    if (m_encoding.encoding == TextEncoding::Utf8) {
        line.Format("%s not Shift-JIS : %s : %s", m_fileWhat.GetString(), m_name.GetString(),
                    TextEncodingName(m_encoding.encoding));
        lines.push_back(line);
    } else if (m_encoding.encoding == TextEncoding::Other) {
        line.Format("%s not Shift-JIS : %s line %d", m_fileWhat.GetString(), m_name.GetString(),
                    m_encoding.badLine);
        lines.push_back(line);
    }
    return lines;
}
