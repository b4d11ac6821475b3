#pragma once
// The field materials of the current stage, read from the stage's field material file
// (fieldmaterial.txt by default). Movement reads a material's slip angle and grip through
// FindMaterial; livings fire a material's effects through ExecuteEffect. The editors work
// on a second manager of their own and copy it back.
//
// fieldmaterial.txt, one record per data line, fields split at ";" or "," with double
// quotes grouping:
//   material, "[SlipFallDegree]", degrees
//   material, "[GripFactor]", factor
//   material, action, effect keyword, effect values...
// A line of one or two fields only creates its material; the slope and grip lines may stand
// anywhere, the last one of each wins. A line whose effect keyword is none of the effects'
// (the writer's empty "" among them) creates its action without adding an effect.

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

#include <memory>
#include <vector>

class CEntity;
class CFieldMaterial;
class CStage;

class CFieldMaterialManager {
public:
    // The live materials; built on first use with the current stage's file.
    static CFieldMaterialManager* GetInstance();

    // A manager of its own (the editors' working copy); it also starts with the current
    // stage's file.
    CFieldMaterialManager();
    virtual ~CFieldMaterialManager();
    CFieldMaterialManager(const CFieldMaterialManager&) = delete;
    CFieldMaterialManager& operator=(const CFieldMaterialManager&) = delete;

    // Reads the current stage's field material file ("fieldmaterial.txt" when there is no
    // current stage), found directly in the data roots.
    void LoadStageFile();
    // The same for a given stage row (none: "fieldmaterial.txt"); the stage loader passes
    // the row it loads.
    void LoadStageFile(const CStage* stage);
    // Deletes every material, then reads the file. A file that cannot be opened leaves the
    // manager empty and answers FALSE. A file with no data line, in UTF-16 or UTF-8, mostly
    // of lines no material uses (random bytes), or with such lines, is named in message
    // lines ("Field material file empty : <file>", CDataFileReport); a stage's file that is
    // not there is named by LoadStageFile ("Field material file not found : <folder>\<name>").
    BOOL Load(const char* path);
    // Writes every material: its slope and grip lines, then one line per effect of each
    // action (one with an empty effect keyword for an action without effects). An empty
    // manager writes an empty file. A material whose lines would not read back
    // (CFieldMaterial::IsWritable) writes nothing: FALSE, the old file stays.
    BOOL Save(const char* path) const;
    // Reads one line of the file into the materials; FALSE when the line is of no use: fewer
    // than three fields, or an effect keyword no effect has.
    BOOL ParseLine(const CString& line);
    // Deletes every material.
    void RemoveAll();

    // The first material whose name equals `name` exactly, or none.
    CFieldMaterial* FindMaterial(const char* name) const;
    // Runs the action of that name of every material of that name at (x, y, z) with the
    // strength `parameter`; `entity` is the living that acts, or none.
    void ExecuteEffect(const char* material, const char* action, float x, float y, float z, float parameter,
                       CEntity* entity) const;

    int GetCount() const { return static_cast<int>(m_materials.size()); }
    // The material at `index`, or none out of range.
    CFieldMaterial* GetItemByIndex(WORD index) const;
    // Appends a new material of that name with the defaults and answers it.
    CFieldMaterial* AddMaterial(const char* name);

    // --- Editing. Indexes outside the list are ignored.
    // Deletes every material and appends a deep copy of each of `other`'s.
    void CopyFrom(const CFieldMaterialManager& other);
    // Exchanges two materials; FALSE (nothing done) when either index is out of range.
    BOOL SwapMaterials(int first, int second);
    // Deletes the material and closes the gap.
    void RemoveMaterial(int index);
    // Appends to `names` every action name of every material, in material and action
    // order, that `names` does not hold yet (exact comparison).
    void CollectActionNames(CStringArray& names) const;

private:
    std::vector<std::unique_ptr<CFieldMaterial>> m_materials;
};
