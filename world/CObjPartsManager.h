#pragma once
// The registry of object definitions, in three tables: the stage's definitions
// (obj_define.txt, ids 0...), the scenario's (scenario_obj_define.txt, ids 10000...) and
// the implicit ones built on demand for map-piece names ("<kind>/<params>") that no file
// defines (ids 20000...). A placed object finds its definition through a CIdentify: the
// first lookup is by name and caches the table position in the identify's id, later ones
// go straight to the position. Ids are positions, so tables are only emptied whole, and a
// caller that reloads a table reloads the map or resets the cached ids.
//
// A stage or scenario table holds at most kMaxTableDefines definitions, so that its ids
// never reach the next table's range; further definitions are refused with a message line.

#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CIdentify;
class CObjPartsDefine;

class CObjPartsManager {
public:
    static constexpr int kStageIdBase = 0;
    static constexpr int kScenarioIdBase = 10000;
    static constexpr int kImplicitIdBase = 20000;
    // The most definitions a stage or scenario table takes.
    static constexpr int kMaxTableDefines = 10000;

    // The process-wide registry, built with three empty tables on first use.
    static CObjPartsManager* GetInstance();

    virtual ~CObjPartsManager();   // RemoveAllDefines
    CObjPartsManager(const CObjPartsManager&) = delete;
    CObjPartsManager& operator=(const CObjPartsManager&) = delete;

    // The definition for `identify`, or NULL. A cached id (0 or more) goes straight to its
    // table position, valid or not (the name is not consulted). Otherwise the name is looked
    // for in the stage, the scenario and the implicit table, in that order, and the id of
    // the first match is cached; a name no table has gets a new implicit definition from
    // CreatePartsDefine, with the id left at -1 (the next lookup caches it).
    CObjPartsDefine* GetDefine(CIdentify& identify);
    // Builds the implicit definition of a piece name "<kind>/<size>[_<variant>]", appends it
    // to the implicit table and answers it; NULL (nothing added) when the name gives no
    // usable size.
    CObjPartsDefine* CreatePartsDefine(const CIdentify& identify);

    // Append to a table, which takes the definition. The stage and scenario tables refuse
    // (and delete) a definition once they hold kMaxTableDefines, adding an "Invalid Data"
    // message line; FALSE then. A NULL definition is ignored (FALSE).
    BOOL AddStageDefine(std::unique_ptr<CObjPartsDefine> define);
    BOOL AddScenarioDefine(std::unique_ptr<CObjPartsDefine> define);
    BOOL AddImplicitDefine(std::unique_ptr<CObjPartsDefine> define);

    // Delete every definition of a table and empty it.
    void RemoveStageDefines();
    void RemoveScenarioDefines();
    void RemoveImplicitDefines();
    // RemoveImplicitDefines, RemoveScenarioDefines, RemoveStageDefines.
    void RemoveAllDefines();

    // Replace the table by the definitions of the file (a full path), one per data line;
    // comment and blank lines are skipped, equal names are all kept (lookups find the
    // first). A file that cannot be opened leaves the table empty, silently. A file that is
    // empty, in UTF-16, mostly lines that give no definition, or not Shift-JIS is read as it
    // is and named in a message line.
    void LoadStageDefine(const char* path);
    void LoadScenarioDefine(const char* path);
    // After LoadStageDefine on no file: the stage's file was looked for as `shown` (its
    // stage folder and name) and not found, and DescribeMissingDefines names it so.
    void NoteStageDefineNotFound(const char* shown);
    // The line for objects that found no definition, `names` their distinct definition
    // names in order: "Object definition file is empty : <stage file>" when the stage's file
    // was read and held none, "Object definition file not found : <stage file> : a, b, c and
    // <n> more" when it was noted as not found, else "Object definitions not found : <stage
    // file> : a, b, c and <n> more" (without the file when no stage file was read).
    CString DescribeMissingDefines(const std::vector<CString>& names) const;
    // Whether a table was last read from a file that could not be used as a whole (named in
    // its line): objects that find no definition are then covered by that line.
    BOOL IsDefineFileUnusable() const
    {
        return !m_stageDefines.fileReport.IsEmpty() || !m_scenarioDefines.fileReport.IsEmpty();
    }
    // Write the table, one definition per line. FALSE when the file could not be written,
    // or a definition's line would not read back (CObjPartsDefine::IsWritable) and nothing
    // was written: the old file is then kept.
    BOOL SaveStageDefine(const char* path) const;
    BOOL SaveScenarioDefine(const char* path) const;

    // For the map editor: the model name, scale and offset of the definition GetDefine finds
    // on the registry; without one "", (1, 1, 1) and (0, 0, 0).
    static CString GetDefineModelName(CIdentify& identify);
    static D3DXVECTOR3 GetDefineScale(CIdentify& identify);
    static D3DXVECTOR3 GetDefineOffset(CIdentify& identify);

    // The tables, for the editors. Lookups by name go through an index of each table's
    // names, rebuilt after a held definition has been renamed in place.
    int GetStageDefineCount() const { return m_stageDefines.Count(); }
    int GetScenarioDefineCount() const { return m_scenarioDefines.Count(); }
    int GetImplicitDefineCount() const { return m_implicitDefines.Count(); }
    // The definition at a table position; NULL out of range.
    CObjPartsDefine* GetStageDefineAt(int index) const;
    CObjPartsDefine* GetScenarioDefineAt(int index) const;
    CObjPartsDefine* GetImplicitDefineAt(int index) const;

private:
    // One table: the definitions in id order and, built on the first lookup after a change,
    // the position of the first definition of each name.
    struct TDefineTable {
        std::vector<std::unique_ptr<CObjPartsDefine>> entries;
        std::unordered_map<std::string, int> firstByName;
        bool indexed = false;
        // CObjPartsDefine::GetHeldRenameCount when the index was built.
        unsigned renamesSeen = 0;
        // The line naming the file it was read from when that could not be used as a whole.
        CString fileReport;
        // The name of the file it was read from ("" when none was), and whether that held
        // no definition line.
        CString fileName;
        bool fileEmpty = false;
        // Whether the file was looked for and not found (fileName is then as looked for).
        bool fileMissing = false;

        int Count() const { return static_cast<int>(entries.size()); }
        void Append(std::unique_ptr<CObjPartsDefine> define);
        void Clear();
    };

    CObjPartsManager();

    static CObjPartsDefine* At(const TDefineTable& table, int index);
    // The position of the first definition called `name`, or -1.
    static int FindByName(TDefineTable& table, const CString& name);
    static BOOL AddLimited(TDefineTable& table, std::unique_ptr<CObjPartsDefine> define,
                           const char* tableName);
    static void LoadTable(TDefineTable& table, const char* path, const char* tableName);
    static BOOL SaveTable(const TDefineTable& table, const char* path);

    TDefineTable m_scenarioDefines;
    TDefineTable m_stageDefines;
    TDefineTable m_implicitDefines;
    // Names that gave no implicit definition, so that an object whose definition name is a
    // plain model name does not build and delete one on every lookup. Emptied with the
    // tables.
    std::set<CString> m_noImplicitNames;
};
