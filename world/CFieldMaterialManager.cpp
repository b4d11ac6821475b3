/*
 * Loads, holds and saves the list of field materials and passes effects on to those whose name
 * matches. LoadStageFile takes the file name from the stage, resolves it to a path and hands that
 * to Load, which empties the list and feeds each data line to ParseLine. ParseLine finds or adds
 * the material, lets it read the fields and judges whether the line was of use; Load collects
 * these answers for its messages. Load and CopyFrom replace the material objects, so pointers from
 * FindMaterial or GetItemByIndex do not outlive them.
 */
#include "world/CFieldMaterialManager.h"

#include "core/CDataFileReport.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "platform/fs/HostPath.h"
#include "platform/mfc/CStdioFile.h"
#include "world/CFieldMaterial.h"
#include "world/CMaterialAction.h"

#include <utility>

namespace {
const char kDefaultFile[] = "fieldmaterial.txt";
}

CFieldMaterialManager* CFieldMaterialManager::GetInstance()
{
    // The first call runs the constructor and so reads the file of the stage current at that
    // moment; after a stage change LoadStageFile has to be called again.
    static CFieldMaterialManager instance;
    return &instance;
}

CFieldMaterialManager::CFieldMaterialManager()
{
    LoadStageFile();
}

CFieldMaterialManager::~CFieldMaterialManager() = default;

void CFieldMaterialManager::LoadStageFile()
{
    LoadStageFile(CStageManager::GetInstance()->GetCurrentStage());
}

void CFieldMaterialManager::LoadStageFile(const CStage* stage)
{
    // The default name serves only when there is no stage; a stage's own name is used as it is,
    // even when empty.
    const CString name = stage != nullptr ? stage->GetFieldMaterial() : CString(kDefaultFile);
    // The resolver keeps the name inside the data roots; a refused or missing file is no
    // file at all.
    const CString path = ResolveRootDataPath(name);
    // A refused name or stage folder was named by the resolver; a stage without materials
    // names none, and without a stage the default file is only looked for.
    const CString folder = stage != nullptr ? stage->GetFolder() : CString();
    if (path.IsEmpty() && stage != nullptr && !name.IsEmpty() && HostPath::IsContentNameSafe(name.View()) &&
        (folder.IsEmpty() || HostPath::IsContentNameSafe(folder.View()))) {
        CString shown = folder;
        shown = shown.IsEmpty() ? name : shown + "\\" + name;
        AddMessageOnce("Field material file not found : %s", shown);
    }
    // Runs with an empty path too, since Load clears the list first: the previous stage's
    // materials must not stay in force.
    Load(path);
}

BOOL CFieldMaterialManager::Load(const char* path)
{
    RemoveAll();
    CDataFileReport report("Field material file", "Field material line", GetPathFileName(path));
    report.SetEncoding(CheckFileEncoding(path));
    // Saved or copied only in part: the file ends inside its last line, and the materials of
    // the cut half are missing.
    const int cut = FindCutLastLine(path);
    // Remembers that the cut line was already reported as unusable, so that the check after the
    // loop does not name it a second time.
    BOOL cutNamed = FALSE;
    const BOOL opened = ForEachDataLine(path, DataLineRule::SkipCommentsAndBlanks, [&](int number, const CString& line) {
        if (ParseLine(line)) {
            report.AddUsable();
        } else {
            report.AddUnusable(number, number == cut ? "cut short" : "no material line");
            cutNamed = cutNamed || number == cut;
        }
        return true;
    });
    if (!opened)
        return FALSE;
    for (const CString& line : report.GetLines())
        AddMessageOnce("%s", line);
    // A cut line that still reads as a material is named all the same.
    if (cut > 0 && !cutNamed && !report.IsUtf16() && !report.IsMostlyUnusable()) {
        CString line;
        line.Format("Field material line not usable : %s line %d : cut short", GetPathFileName(path).GetString(), cut);
        AddMessageOnce("%s", line);
    }
    // Without its materials every floor loses its steps and dust.
    if (report.GetLineCount() == 0 && !report.IsUtf16())
        AddMessageOnce("Field material file empty : %s", GetPathFileName(path));
    // TRUE says that the file was opened, not that any line in it was usable.
    return TRUE;
}

BOOL CFieldMaterialManager::Save(const char* path) const
{
    // All materials are checked before the file is opened, because modeCreate truncates an
    // existing file: one refused material then costs nothing of the old contents.
    for (const auto& material : m_materials) {
        if (!material->IsWritable()) {
            NoteRefusedRow("field material " + material->GetName());
            return FALSE;
        }
    }
    CStdioFile file;
    if (path == nullptr || !file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return FALSE;
    for (const auto& material : m_materials)
        file.WriteString(material->ToString());
    return file.Close();
}

BOOL CFieldMaterialManager::ParseLine(const CString& line)
{
    CStringArray fields;
    const int count = SplitFields(line, fields, ";,", TRUE);
    if (count < 1)
        return FALSE;
    CFieldMaterial* material = FindMaterial(fields[0]);
    if (material == nullptr)
        material = AddMaterial(fields[0]);
    // Comes before the count is judged, so the answer serves the report alone: a line answered
    // FALSE has still created its material and, with three fields, possibly an action.
    material->ParseLine(fields);
    if (count < 3)
        return FALSE;
    // For the two number lines the keyword is enough; the number behind it is not checked here.
    return fields[1] == "[SlipFallDegree]" || fields[1] == "[GripFactor]" || CMaterialAction::IsEffectKeyword(fields[2]);
}

void CFieldMaterialManager::RemoveAll()
{
    m_materials.clear();
}

CFieldMaterial* CFieldMaterialManager::FindMaterial(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& material : m_materials) {
        if (material->GetName() == name)
            return material.get();
    }
    return nullptr;
}

void CFieldMaterialManager::ExecuteEffect(const char* material, const char* action, float x, float y, float z,
                                          float parameter, CEntity* entity) const
{
    if (material == nullptr)
        return;
    // AddMaterial accepts a name already in the list, so the loop goes on after a match.
    // FindMaterial answers the first one. An unknown material or action name runs nothing.
    for (const auto& item : m_materials) {
        if (item->GetName() == material)
            item->ExecuteAction(action, x, y, z, parameter, entity);
    }
}

CFieldMaterial* CFieldMaterialManager::GetItemByIndex(WORD index) const
{
    // WORD is unsigned, so the upper bound is the one check needed: a caller's -1 arrives as
    // 65535.
    if (index >= m_materials.size())
        return nullptr;
    return m_materials[index].get();
}

CFieldMaterial* CFieldMaterialManager::AddMaterial(const char* name)
{
    // The list holds pointers, so materials handed out earlier stay where they are when it grows.
    m_materials.push_back(std::make_unique<CFieldMaterial>(name));
    return m_materials.back().get();
}

void CFieldMaterialManager::CopyFrom(const CFieldMaterialManager& other)
{
    // RemoveAll would otherwise empty the source before it is copied.
    if (&other == this)
        return;
    RemoveAll();
    for (const auto& material : other.m_materials) {
        auto copy = std::make_unique<CFieldMaterial>();
        copy->CopyFrom(*material);
        m_materials.push_back(std::move(copy));
    }
}

BOOL CFieldMaterialManager::SwapMaterials(int first, int second)
{
    if (first < 0 || second < 0 || first >= GetCount() || second >= GetCount())
        return FALSE;
    // Order counts: Save writes in it, and of two materials with one name FindMaterial answers the
    // earlier.
    std::swap(m_materials[static_cast<size_t>(first)], m_materials[static_cast<size_t>(second)]);
    return TRUE;
}

void CFieldMaterialManager::RemoveMaterial(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_materials.erase(m_materials.begin() + index);
}

void CFieldMaterialManager::CollectActionNames(CStringArray& names) const
{
    for (const auto& material : m_materials) {
        for (int i = 0; i < material->GetActionCount(); ++i) {
            const CString name = material->GetAction(i)->GetName();
            bool known = false;
            // Names the caller put in beforehand count as known too. Starting empty, a material
            // with "step" and "jump" followed by one with "step" and "fall" gives step, jump,
            // fall.
            for (int j = 0; j < names.GetSize() && !known; ++j)
                known = names[j] == name;
            if (!known)
                names.Add(name);
        }
    }
}
