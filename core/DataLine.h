#pragma once
// The shared mechanics of the text data files: reading data lines, splitting them into
// fields and converting values to and from text. Lines are Shift-JIS byte strings and
// every test here is on single bytes. Numbers are read and written in the C locale,
// whatever locale the process runs in.

#include "platform/d3dx/D3DXVECTOR2.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

#include <functional>
#include <string_view>
#include <vector>

class CStdioFile;

// Which lines of a text file a line loop hands on.
enum class DataLineRule {
    // Data lines only: as read (not trimmed), up to a NUL byte when they hold one; lines
    // whose first non-blank byte is "/" are comments and skipped, blank lines too.
    SkipCommentsAndBlanks,
    // The same, but blank lines are handed on.
    SkipComments,
    // Every line exactly as read: no comment, blank line or NUL byte rule.
    EveryLine,
};
// What a line loop does with a line: `number` counts the lines the loop read, from 1, skipped
// ones too (it stops at INT_MAX). Answers false to stop the loop there.
using DataLineVisitor = std::function<bool(int number, const CString& line)>;
// The lines of `file` from where it stands to its end that `rule` takes, each handed to
// `visit` in turn until it answers false.
void ForEachDataLine(CStdioFile& file, DataLineRule rule, const DataLineVisitor& visit);
// The same on the text file at `path`. FALSE, nothing handed on, when `path` is null or
// empty or the file does not open.
BOOL ForEachDataLine(const char* path, DataLineRule rule, const DataLineVisitor& visit);

// Whether a line as read is no data line: a comment (its first non-blank byte is "/"), or
// blank when `skipEmpty` is nonzero. For readers that take lines from elsewhere than a file.
BOOL IsSkippedDataLine(std::string_view line, BOOL skipEmpty);

// The next data line of `file` (ForEachDataLine's rules, blank lines skipped when
// `skipEmpty` is nonzero, else handed back). FALSE, `line` empty, at the end of the file.
BOOL ReadDataLine(CStdioFile& file, CString& line, BOOL skipEmpty);

// A data line with its line number in the file, counted from 1 over every line.
struct NumberedLine {
    int number = 0;
    CString text;
};
// How reading a whole data file went.
enum class DataFileRead {
    Read,         // at least one data line
    Empty,        // nothing but comments and blank lines
    NotReadable,  // it does not open, or it holds a byte no text has (random bytes)
};
// Every data line of the text file at `path` (comments and blank lines skipped) with its
// number; `lines` is left empty unless the answer is Read.
DataFileRead ReadDataLines(const char* path, std::vector<NumberedLine>& lines);
// ReadDataLines on `path`, the resolved path of the data file `name` (empty when it was not
// found); what keeps the file from being used is returned as its message line ("<what> not
// found : <name>", "<what> not readable : <name>", "<what> is empty : <name>"), else "".
CString ReadNamedDataLines(const char* what, const char* name, const char* path, std::vector<NumberedLine>& lines);

// How the bytes of a text file are encoded, as far as a reader of Shift-JIS text cares.
enum class TextEncoding {
    ShiftJis,  // Shift-JIS, plain ASCII included: what every text file of the game is
    Utf8,      // UTF-8 with characters beyond ASCII (or its byte order mark)
    Utf16LE,   // UTF-16 by its byte order mark, or by a NUL byte beside most characters
    Utf16BE,
    Other,     // bytes no Shift-JIS text holds: control bytes, broken double-byte characters
};
struct TextEncodingCheck {
    TextEncoding encoding = TextEncoding::ShiftJis;
    // The line (from 1) of the first byte that is no Shift-JIS; 0 when there is none.
    int badLine = 0;
};
// Which encoding `bytes`, a whole text file, is in. Text that is valid UTF-8 with a
// character beyond ASCII is taken for UTF-8, though it may also pair up as Shift-JIS:
// Japanese in Shift-JIS (kana, most kanji) begins with bytes no UTF-8 character begins with.
// Only a text whose bytes beyond ASCII are all half-width kana (0xA1 to 0xDF, Shift-JIS's
// letters of one byte) is Shift-JIS though it pairs up as UTF-8. One end-of-file mark
// (Ctrl+Z, 0x1A) as the very last byte is no part of the text; anywhere else it is a
// control byte.
TextEncodingCheck CheckTextEncoding(std::string_view bytes);
// The same on the file at `path`; Shift-JIS when it does not open (its reader says so).
TextEncodingCheck CheckFileEncoding(const char* path);
// The encoding's name in message lines: "UTF-8", "UTF-16", else "".
const char* TextEncodingName(TextEncoding encoding);

// The number (from 1) of the last line of the text file at `path` when the file ends inside
// that line, as a file saved or copied only in part does: its last byte (one end-of-file mark
// at the very end aside) is no line end, and the line is not blank. 0 when the file ends
// with a line end, holds nothing but blanks there, or does not open. For files whose writer
// ends every line.
int FindCutLastLine(const char* path);

// Splits `text` at any byte of `separators` into `fields` (emptied first); each field is
// trimmed of blanks and unquoted. A field whose first non-blank byte is a double quote
// protects separators up to the next quote when `honourQuotes` is set. A separator always
// closes a field, blanks after the last separator add none. Answers the field count.
int SplitFields(const CString& text, CStringArray& fields, const char* separators,
                BOOL honourQuotes);

// The bytes strictly between the first and the last double quote, else `text` unchanged.
CString StripQuotes(const CString& text);
// `text` between double quotes.
CString QuoteString(const CString& text);
// Whether QuoteString(text), as a field of a line, reads back through SplitFields (quotes
// honoured) as `text` itself, whatever the separators: it holds no double quote, which would
// end the quotes early, and no line break. Writers check their quoted texts with it.
BOOL IsQuotableText(const CString& text);
// Whether `text`, written without quotes as a field of a line split at `separators`, reads
// back as itself: it holds no separator byte, no double quote, no line break and no blank at
// either end (the reader trims those).
BOOL IsPlainFieldText(const CString& text, const char* separators);
// Whether `text`, written between double quotes as a field of a comma-separated line, reads
// back as itself: one line, and no double quote that a comma follows (the reader keeps a
// quote inside a field, as a value it read from the file may hold one).
BOOL ReadsBackQuoted(const CString& text);
// Whether `text` holds no line break (CR or LF): it can stand on one line of a text file.
BOOL IsOneLineText(const CString& text);
// Whether `text`, written after a script line's tag and its comma ("<Frame>, text"), reads
// back as itself: one line, and no blank at its start (the reader drops those).
BOOL IsTaggedLineText(const CString& text);

// The last value a writer's check refused (the three checks above note theirs; a writer
// notes a value that would read back as a keyword with NoteRefusedValue), what in it the
// file cannot keep ("the character \"", "a line break", "the keyword [Function] as an
// argument"), and the entry it belongs to, as the writer names it ("mission gate"). An
// editor that reports a save that wrote nothing takes it to name the value; a check that
// passes leaves it alone. Per thread.
struct TRefusedValue {
    CString text;
    CString what;
    CString row;
};
void NoteRefusedValue(const CString& text, const char* what);
// Names the entry of the value noted last, unless one is named already.
void NoteRefusedRow(const CString& row);
// The note (empty texts when none), emptied.
TRefusedValue TakeRefusedValue();

CString FormatBool(BOOL value);           // "TRUE" / "FALSE"
BOOL ParseBool(const CString& text);      // trimmed, upper-cased text equals "TRUE"
BOOL IsTrueText(std::string_view text);   // ParseBool of the text, without a copy
CString FormatInt(LONG value);            // "%d"
// A leading decimal integer (blanks and a sign allowed); 0 when there is none.
// Out-of-range values saturate at the 32-bit limits.
LONG ParseInt(const CString& text);
LONG ParseIntView(std::string_view text);
CString FormatFloat(float value);         // "%0.04f"
// A leading decimal number with optional fraction and exponent; 0 when there is none.
// No hex, "inf" or "nan"; out-of-range values saturate at the largest float.
float ParseFloat(const CString& text);
float ParseFloatView(std::string_view text);
// The same in double precision; out-of-range values saturate at the largest double.
double ParseDouble(const CString& text);
double ParseDoubleView(std::string_view text);
// `value` in `format`; an empty (or null) format gives "%0.04f" unless that text reads
// back 0.000125 or more away from the "%0.06f" text, which is then used instead.
CString FormatDouble(double value, const char* format);

// (digit of the second byte, digit of the first byte); a missing or non-digit byte gives 0.
D3DXVECTOR2 ParseDigitPair(const CString& text);
// "a" gives (a, 0, a), "axb" gives (a, b, a), "axbxc" gives (a, b, c), "" gives zeros.
D3DXVECTOR3 ParseSizeVector(const CString& text);

BOOL ContainsDigit(const char* text);     // any byte "0" to "9"
int MonthFromName(const char* name);      // "Jan" 1 ... "Dec" 12, exact; else 0
// The number of lines from `start` (inclusive) up to the next line that begins with "["
// or the end of `lines`.
int CountLinesToTag(WORD start, const CStringArray& lines);
