#pragma once
// An ordered, owned list of missions run every frame, optionally narrowed to one "solo"
// mission. Two exist: the scenario missions and the stage missions. The game scene runs
// the stage manager (check, then run) before the scenario manager, so every mission of a
// manager has its conditions checked before any of its missions runs events.
// Missions removed while the manager runs are deleted when the run ends.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <vector>

class CArchive;
class CMission;

class CMissionManager {
public:
    static CMissionManager* GetScenarioInstance();
    static CMissionManager* GetStageInstance();

    CMissionManager() = default;
    virtual ~CMissionManager();
    CMissionManager(const CMissionManager&) = delete;
    CMissionManager& operator=(const CMissionManager&) = delete;

    // The saved-game record: u32 count, the missions' records, the solo filter. A failed
    // load answers FALSE and leaves the manager as it was.
    virtual BOOL Serialize(CArchive& ar);

    // Deletes every mission; empties the list and the solo filter.
    void Clear();
    void AddMission(CMission* mission);               // takes ownership
    void InsertAt(int index, CMission* mission);      // before `index` (clamped)
    BOOL Swap(int a, int b);                          // FALSE when either index is out
    void RemoveAt(int index);                         // out of range does nothing
    CMission* FindMission(const char* name) const;    // first exact match, or null
    // Whether each set keeps its own mission of that name: the names the game itself enables
    // in both sets at once ("__startup" when a stage starts, "__menu_open" and
    // "__menu_close" with the game menu, "__testpilot" for a test play). Every other name is
    // looked up across both sets ([Enable], [MissionWait], [Solo], item actions) and must
    // name one mission of the two.
    static BOOL IsPerSetName(const char* name);
    int GetCount() const { return static_cast<int>(m_missions.size()); }
    CMission* GetMission(int index) const;            // null outside the list

    // Conditions, then events, of every mission in list order (or of the solo ones).
    void CheckAllConditions(float dt);
    void RunAllEvents(float dt);

    // The first mission of that name gets the flag and is reset; none: nothing happens.
    void SetEnabled(const char* name, BOOL enabled);
    // Every mission reset and disabled; the solo filter emptied.
    void ResetAll();
    // Finds or appends the mission, gives it one "<MissionFile>" event "[Load], "file"",
    // resets and enables it.
    void AddFileMission(const char* missionName, const char* fileName);

    // Writes every mission to a mission file; FALSE when it cannot be written, or a mission
    // would not read back (CMission::IsWritable) and nothing was written.
    BOOL Save(const char* path) const;
    // Replaces the list by the missions of a mission file (an unreadable file leaves the
    // manager empty and answers FALSE, as a file in UTF-16 does). The file's name (from the
    // program folder on) becomes the source of these missions and of the missions a saved
    // game loads later. A file mostly of lines no mission uses (random bytes), in UTF-16 or
    // in UTF-8 is named in a message line, and so is a file with no mission line at all
    // ("Mission file empty : <file>") and a last line cut short ("Mission line not usable :
    // <file> line <n> : cut short"; what it holds is read as it is).
    BOOL Load(const char* path);
    // Load on the mission file a stage names, looked up in the data roots; one that is not
    // there is named in a message line ("Mission file not found : <stage folder>\<name>", or
    // "<scenario folder>\<name>" on the scenario's manager) and leaves the manager empty.
    BOOL LoadStageFile(const char* name);
    // Clear, then a deep copy of the other manager's missions and solo filter.
    void CopyFrom(const CMissionManager& other);

    CString GetSolo() const { return m_strSolo; }
    void SetSolo(const char* name) { m_strSolo = name; }

private:
    BOOL IsSelected(const CMission* mission) const;
    void Dispose(CMission* mission);   // deletes now, or after the run that holds it
    void DeleteRetired();

    std::vector<CMission*> m_missions;
    CString m_strSolo;
    CString m_strSource;   // the file of the last Load, for message lines

    int m_nRunDepth = 0;
    std::vector<CMission*> m_retired;
};
