#pragma once
// The editors' saves answer whether their file was written (a save that fails leaves the
// old file as it was): a failed one is told to the user, with the path, so that an editor
// never reports a save that did not happen.

#include "platform/win32/WinTypes.h"

class CEditorFileWrite {
public:
    // Answers `written`; when it is FALSE, first shows "Cannot write <path>.".
    static BOOL Report(BOOL written, const char* path);
};
