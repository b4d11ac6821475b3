#pragma once
// The program folder, path pieces, and finding a data file of a kind in the data roots
// (the MOD folder when one is in use, then the scenario folder, with "__common" under
// the program folder as the shared fallback). Paths are built Windows-style with
// backslashes; the file layer maps them to the disk.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <functional>

// Adds the message line format % what through the sink, which names each distinct line once
// per stage: a refused name comes again for every file of a stage (and for a texture in every
// frame), a model file read in part again with every model load. Safe from the loader threads.
void AddMessageOnce(const char* format, const char* what);
// Where those lines go: the game's message lines. Lines added before a sink is set wait
// for it and are handed over, in order, when it is set. From the first sink on, the files the
// platform will not touch outside the program folder are named through the same lines.
void SetMessageLineSink(std::function<void(const char*)> sink);

// The program folder without a trailing separator; computed once.
CString GetExeFolder();
// The long form of a path. The file layer already resolves names, so this answers the
// path unchanged.
CString GetLongPath(const char* path);
// The text after the last "." (the whole text when there is none).
CString GetFileExtension(const char* path);
// The last path component, as message lines name a file.
CString GetPathFileName(const char* path);
// The last path component up to its last "." (the whole component when it has none).
CString GetFileBaseName(const char* path);
// TRUE when the path names an existing file or folder. Wildcards are not matched.
BOOL FileExists(const char* path);

// Whether a folder or file name from content, a saved game or an editor stays inside the
// data roots and names one entry: not absolute, no drive letter, no "..", no wildcard, and
// no part longer than a file system holds (255 bytes).
BOOL IsDataNameSafe(const char* name);

// The first existing candidate for `name`, or "". For the MOD root (when a MOD is in use)
// and then the scenario root: the map folder's kind folder (with `searchMap`), the root's
// kind folder and the kind folder of "__common" (with `searchRootAndCommon`). `kind` may be
// null for files kept directly in those folders. A name that would leave the data roots
// (absolute, drive letter, "..") or holds a wildcard is never found, and a MOD, scenario or
// stage folder of that kind is not searched; the first refusal of each such text adds a
// message line naming it ("Invalid file name : %s", "Invalid stage folder : %s", ...).
CString ResolveDataPath(const char* name, const char* kind, BOOL searchMap,
                        BOOL searchRootAndCommon);
CString ResolveTexturePath(const char* name);    // "texture"
CString ResolveSoundPath(const char* name);      // "sound"
CString ResolveModelPath(const char* name);      // "model"
CString ResolveEffectPath(const char* name);     // "effect"
CString ResolveAnimationPath(const char* name);  // "animation"
CString ResolveDemoPath(const char* name);       // "demo", then no kind folder
CString ResolveRootDataPath(const char* name);   // no kind folder
// ResolveRootDataPath with `folder` standing for the map folder: the file `name` of a stage
// other than the one in use. A folder that fails the check is not searched (and named once).
CString ResolveStageDataPath(const char* folder, const char* name);

