#pragma once
// Where the editors write their files. Every path an editor builds to write to, or to open a
// file dialog in, is made here from the program folder, the scenario folder and the stage's
// folder in use and a file name, each part passing the check the data readers apply to a folder or name
// from content (no absolute name, no "..", no wildcard). A part that fails gives no path: the
// editor writes nothing and says which file and why, in one message line ("Not written :
// sample\..\x\stage.mapmission : invalid stage folder") and in the box of a failed save. A path
// answered by a file dialog is taken only inside the program folder.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CEditorSavePath {
public:
    // Where a file lies: directly in the program folder, in the scenario folder, or in the
    // stage's folder inside the scenario folder.
    enum class Place { Program, Scenario, Stage };

    // The folder at `place`: "<program folder>\<scenario>\<stage>" (an empty scenario folder is
    // the program folder itself); "" when a folder fails the check.
    static CString Folder(Place place);
    // The file `name` in that folder; "" when a folder or the name fails the check.
    static CString Path(Place place, const char* name);
    // The same file as the content names it, relative to the program folder with "\"
    // separators, whether or not it may be written: "sample\stage1\stage.mapmission".
    static CString ContentName(Place place, const char* name);
    // Why the file cannot be written: "" when it can, else "invalid scenario folder",
    // "invalid stage folder" or "invalid file name".
    static CString Refusal(Place place, const char* name);
    // Path; when there is none, the refusal is told (CEditorFileWrite::Refuse) and "" answered.
    static CString ForWrite(Place place, const char* name);

    // The folder a load or save dialog opens in: the one at `place` when it passes the check
    // and stands as a folder inside the program folder (a stage folder that is missing, or
    // linked outside, is not one), else the nearest one above it that does (the scenario
    // folder, the program folder).
    static CString DialogFolder(Place place);

    // Whether `path` (a host path, or one with "\" separators; a relative one is taken from
    // the current folder) lies inside the program folder once its "." and ".." are resolved.
    static bool IsInsideProgramFolder(const char* path);
    // TRUE when `path` lies inside the program folder; else the file is told as not written
    // (`save`) or not read, "outside the program folder", and FALSE answered.
    static BOOL CheckChosen(const char* path, bool save);
};
