#pragma once
// A single- or multi-line edit. Multi-line text uses CRLF line breaks, as on Windows.

#include "platform/dialog/CWnd.h"

class CEdit : public CWnd {
public:
    void SetReadOnly(BOOL readOnly = TRUE);
    void LimitText(int maxChars = 0);
    void SetLimitText(UINT maxChars) { LimitText(static_cast<int>(maxChars)); }
    // port: the caret is the host's; selecting text is accepted and has no effect.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    // Appends at the end of the text (the caret is always at the end here).
    void ReplaceSel(const char* text, BOOL canUndo = FALSE);
};
