#pragma once
// What went wrong in one data file, turned into message lines: a file that is mostly
// unusable, or in UTF-16, is named once for itself; a few unusable lines are named one by
// one, many are gathered into one line with their count; a file in UTF-8, or with bytes
// no Shift-JIS text has, is named with that after its lines. The reader adds the lines.

#include "core/DataLine.h"
#include "platform/mfc/CString.h"

#include <vector>

class CStdioFile;

class CDataFileReport {
public:
    // Lines naming one line of a file, one by one, up to this many; past it one line
    // gathers them all.
    static constexpr int kLineReportLimit = 3;
    // Whether a data line holds a control byte other than tab: no line of a text file does,
    // so the line is random bytes, not text.
    static bool HoldsControlBytes(const CString& line)
    {
        for (const char c : line.View()) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
                return true;
        }
        return false;
    }

    // `fileWhat` names the file in lines ("Map", "Mission file"), `lineWhat` one of its lines
    // ("Map line"; null when its lines are only counted), `name` the file as shown.
    CDataFileReport(const char* fileWhat, const char* lineWhat, const char* name);

    // The encoding of the file's bytes (CheckFileEncoding).
    void SetEncoding(const TextEncodingCheck& check) { m_encoding = check; }
    // UTF-16: no line of it means anything to a Shift-JIS reader.
    BOOL IsUtf16() const;

    // A data line the reader used, and one it could not use, with its number and why.
    void AddUsable() { ++m_lines; }
    void AddUnusable(int number, const char* reason);

    // The reason noted for line `number`, or null when it was not noted as unusable.
    const char* FindUnusable(int number) const;
    // Gives line `number`, noted as unusable, the reason `reason` instead (a file's last line
    // cut short is named for that alone); false when that line was not noted.
    bool ChangeReason(int number, const char* reason);

    // A reader that takes its lines one at a time (ReadDataLine's rules) reads them through
    // here to know the number of the line it got, for AddUnusable: every line of the file
    // read so far is counted, comments and blank ones too.
    BOOL ReadLine(CStdioFile& file, CString& line, BOOL skipEmpty);
    int GetLineNumber() const { return m_lineNumber; }
    // ReadLine through `report`, or ReadDataLine when it is null: for readers that report
    // only when asked to.
    static BOOL ReadNumberedLine(CDataFileReport* report, CStdioFile& file, CString& line, BOOL skipEmpty);
    // Notes `line`, the line `report` read last, as passed over for `reason` (for bytes that
    // are no text whatever the reason); nothing when `report` is null.
    static void NotePassedOver(CDataFileReport* report, const CString& line, const CString& reason);

    int GetLineCount() const { return m_lines; }
    int GetUnusableCount() const { return static_cast<int>(m_unusable.size()); }
    // More than half of its data lines (and at least one) could not be used.
    BOOL IsMostlyUnusable() const;

    // The message lines, in the order to add them; none for a good file:
    //   "<file> not Shift-JIS : <name> : UTF-16"                 (nothing else)
    //   "<file> not usable : <name> : <unusable> of <lines> lines" (mostly unusable; nothing else)
    //   "<line> not usable : <name> line <n> : <reason>"           (each, up to the limit)
    //   "<line>s not usable : <name> : <unusable> of <lines> lines, first line <n>" (past it)
    //   "<file> not Shift-JIS : <name> : UTF-8"
    //   "<file> not Shift-JIS : <name> line <n>"                 (other bytes, at their first line)
    std::vector<CString> GetLines() const;

private:
    struct Unusable {
        int number;
        CString reason;
    };

    CString m_fileWhat;
    CString m_lineWhat;
    CString m_name;
    TextEncodingCheck m_encoding;
    int m_lines = 0;
    int m_lineNumber = 0;
    std::vector<Unusable> m_unusable;
};
