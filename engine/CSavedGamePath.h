#pragma once
// The folders and the map file a saved game keeps, checked as content names: a saved game
// may come from anywhere (a content folder someone else made), so nothing it holds is used
// as a host path. Folders compare as the path resolver compares them: ASCII letters in any
// case, "\" and "/" alike.

#include "platform/mfc/CString.h"

class CSavedGamePath {
public:
    // Whether two folder names name the same folder (empty components are dropped).
    static bool SameFolder(const char* a, const char* b);
    // The stored form of the map file `mapFile` (a path under the program folder): relative
    // to it; "" for a path elsewhere.
    static CString StoredMapFile(const char* mapFile);
    // The map file a saved game names, relative to the program folder, when it may be used:
    // a safe name inside `scenarioFolder` (an older save's absolute path under the program
    // folder is taken as relative to it); "" otherwise.
    static CString AcceptedMapFile(const char* stored, const char* scenarioFolder);

    // Why the holder's record of the last saved game read was refused: its scenario is not
    // the one in use, or its map folder is no stage folder. The holder notes it, the load
    // that reads the records takes it (None afterwards).
    enum class Refusal { None, OtherScenario, InvalidStageFolder };
    static void NoteRefusal(Refusal refusal);
    static Refusal TakeRefusal();
    // While set, the holder notes a refusal and reads on without taking anything of its
    // record, so that a load can tell a whole saved game it refuses from a damaged file.
    static void SetReadingOn(bool readOn);
    static bool IsReadingOn();
};
