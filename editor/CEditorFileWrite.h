#pragma once
// The editors' saves answer whether their file was written (a save that fails leaves the
// old file as it was): a failed one is told to the user, with the path, so that an editor
// never reports a save that did not happen.

#include "platform/win32/WinTypes.h"

class CEditorFileWrite {
public:
    // Answers `written`; when it is FALSE, first shows "Cannot write <path>." and, when a
    // writer's check refused a value (TakeRefusedValue), the value, what in it the file
    // cannot keep and the entry it belongs to. The note is taken either way.
    static BOOL Report(BOOL written, const char* path);
    // A file the editor would not touch: the message line "Not written : <name> : <reason>"
    // ("Not read" for a load, `save` false) and the box "Cannot write <name> : <reason>."
    // (or "Cannot read"). `name` is the file as the content names it, or the path as chosen.
    static void Refuse(const char* name, const char* reason, bool save);
};
