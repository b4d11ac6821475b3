#pragma once
// The editors' file dialogs: a file chosen to load or to save, with the dialog's filter, the
// folder it opens in and the name it proposes.

#include "platform/mfc/CString.h"

class CEditorFileChoice {
public:
    // The path of a file chosen in an open dialog, or "" on Cancel. Only a file that exists
    // can be chosen: the editors' loads empty what they load into first. The dialog opens in
    // `folder` (none or "": the dialog's own choice) proposing `fileName` (none: no name).
    static CString ToLoad(const char* filter, const char* folder = nullptr, const char* fileName = nullptr);
    // The path chosen in a save dialog, which asks before an existing file is replaced, or ""
    // on Cancel. `fileName` may be a whole path.
    static CString ToSave(const char* filter, const char* folder, const char* fileName);
};
