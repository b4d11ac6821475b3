#pragma once
// The editors' file dialogs: a file chosen to load or to save, with the dialog's filter, the
// folder it opens in and the name it proposes; and the name of a data file chosen for a field.

#include "platform/mfc/CString.h"

class CEditorFileChoice {
public:
    // The path of a file chosen in an open dialog, or "" on Cancel. Only a file that exists
    // can be chosen: the editors' loads empty what they load into first. The dialog opens in
    // `folder` (none or "": the dialog's own choice) proposing `fileName` (none: no name).
    // A file outside the program folder is not taken: it is told (CEditorSavePath::CheckChosen)
    // and "" answered, for a save too.
    static CString ToLoad(const char* filter, const char* folder = nullptr, const char* fileName = nullptr);
    // The path chosen in a save dialog, which asks before an existing file is replaced, or ""
    // on Cancel. `fileName` may be a whole path.
    static CString ToSave(const char* filter, const char* folder, const char* fileName);

    // The name, with its extension, of a file chosen in an open dialog for a field that names
    // a file of the data folders, or "" on Cancel: a texture proposed from the map folder's
    // "texture", a sound from its "sound", another file from the program folder by `pattern`.
    static CString TextureName(void* parent);
    static CString SoundName(void* parent);
    static CString FileName(void* parent, const char* pattern, const char* filter);
};
