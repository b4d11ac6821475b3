#pragma once
// Line helpers shared by the living.txt reader and writer.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

// A command line "tag, text": the tag is the first comma field (quotes protect commas);
// the text is the rest of the line after as many bytes as the tag has plus its comma,
// leading blanks removed. FALSE for a line of fewer than two fields.
BOOL SplitLivingCommand(const CString& line, CString& tag, CString& text);
// `text` in double quotes, a CR or LF inside turned into a blank so the line block keeps
// its shape.
CString QuoteLivingText(const CString& text);
