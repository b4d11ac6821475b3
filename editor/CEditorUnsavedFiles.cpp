/*
 * Tells whether the tables edited in the map editor's dialogs differ from what was last saved or
 * loaded, by running each table's own writer into a scratch file and hashing the bytes. An edit
 * runs in three steps: the caller takes Digest before the dialog, the dialog changes the table,
 * then NoteEdit or NoteModelRows takes a second digest and Mark compares the two with the saved
 * one. Save works out a checked path and hands it to SaveTo, which writes, reports the outcome and
 * moves the saved digest on. The model table differs from the rest: its edited rows wait in
 * m_modelRows, and GetModelRows prefers them to the bone manager's records.
 */
#include "editor/CEditorUnsavedFiles.h"

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "editor/CEditorFileWrite.h"
#include "editor/CEditorSavePath.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "entity/CLivingManager.h"
#include "mission/CMissionManager.h"
#include "platform/fs/HostDataRoot.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/win32/MessageBox.h"
#include "render/CBoneManager.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjPartsManager.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* kEmptyMaterialsQuestion =
    "The field material list is empty.\n%s holds field materials: replace them with an empty file?";

struct TFileInfo {
    bool inMapFolder;   // the map folder's file, else the scenario folder's
    const char* name;
    const char* what;
};

// Indexed by File, so the rows must stand in the order of the enum. A new file needs a row here
// and a case in both Digest and SaveTo, which otherwise fall to their defaults (0 and FALSE).
const TFileInfo kFiles[CEditorUnsavedFiles::kFileCount] = {
    {true, "stage.mapmission", "The stage's missions have"},
    {false, "scenario.mapmission", "The scenario's missions have"},
    {true, "obj_define.txt", "The stage's object definitions have"},
    {false, "scenario_obj_define.txt", "The scenario's object definitions have"},
    {true, "fieldmaterial.txt", "The field materials have"},
    {false, CLivingManager::kFileName, "The living types have"},
    {false, "modelz.txt", "The model table has"},
    {false, "scenario.txt", "The scenario table has"},
};

// FNV-1a over the bytes.
uint64_t DigestOfBytes(const std::string& bytes)
{
    uint64_t digest = 14695981039346656037ull;
    for (const char byte : bytes) {
        // Without the cast a byte of 0x80 or more could be sign-extended where char is signed:
        // 0xE9 would become -23 and flip the upper 56 bits of the digest too.
        digest ^= static_cast<unsigned char>(byte);
        digest *= 1099511628211ull;
    }
    return digest;
}

// Whether the field material list may be written to `path`: an empty list replaces a file
// that holds materials only when the user agrees, since it is most often one that was never
// loaded.
bool MayWriteFieldMaterials(const char* path)
{
    if (CFieldMaterialManager::GetInstance()->GetCount() > 0)
        return true;
    // The file is read into a list of its own, so the editor's list stays as it is while the
    // question is asked. A file that does not load, or loads no materials, is replaced without
    // asking.
    CFieldMaterialManager onDisk;
    if (!onDisk.Load(path) || onDisk.GetCount() == 0)
        return true;
    CString question;
    question.Format(kEmptyMaterialsQuestion, path);
    // The second button, No, is the default: a hasty Enter keeps the file.
    return AfxMessageBox(question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// Where the file lies: the stage's folder or the scenario folder.
CEditorSavePath::Place PlaceOf(CEditorUnsavedFiles::File file)
{
    return kFiles[file].inMapFolder ? CEditorSavePath::Place::Stage : CEditorSavePath::Place::Scenario;
}

}  // namespace

CString CEditorUnsavedFiles::GetPath(File file)
{
    return CEditorSavePath::Path(PlaceOf(file), kFiles[file].name);
}

CString CEditorUnsavedFiles::GetContentName(File file)
{
    return CEditorSavePath::ContentName(PlaceOf(file), kFiles[file].name);
}

const char* CEditorUnsavedFiles::GetWhat(File file)
{
    return kFiles[file].what;
}

bool CEditorUnsavedFiles::IsStageFile(File file)
{
    // This is not the same split as inMapFolder: the scenario's missions and definitions lie in
    // the scenario folder, yet they count here because a stage change loads them anew.
    return file == STAGE_MISSIONS || file == SCENARIO_MISSIONS || file == STAGE_DEFINES || file == SCENARIO_DEFINES ||
           file == FIELD_MATERIALS;
}

// Since the table's real writer makes the bytes, the digest changes exactly with what a save would
// put on disk, barring a hash collision. A writer that refuses its table gives 0.
uint64_t CEditorUnsavedFiles::DigestOfWrite(const std::function<BOOL(const char* path)>& write)
{
    // A save flushes its file to the disk, which takes a while there: the file goes to memory
    // where the system has a folder for that.
    std::error_code error;
    std::filesystem::path folder = "/dev/shm";
    if (!std::filesystem::is_directory(folder, error) || ::access(folder.c_str(), W_OK) != 0) {
        folder = std::filesystem::temp_directory_path(error);
        if (error)
            folder = "/tmp";
    }
    std::string path = (folder / "tarvin-unsaved-XXXXXX").string();
    // mkstemp replaces the six X in place, hence the writable data(), and creates the file under a
    // name not yet in use. The descriptor is not needed, as the writer opens the file by its path.
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return 0;
    ::close(fd);
    uint64_t digest = 0;
    // The program's own scratch file, outside the program folder on purpose.
    const HostDataRoot::ScratchFile scratch(path);
    if (write(path.c_str())) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        digest = DigestOfBytes(bytes);
        // 0 stands for no digest.
        if (digest == 0)
            digest = 1;
    }
    ::unlink(path.c_str());
    return digest;
}

// Each case must use the same writer as its case in SaveTo; otherwise the digest would describe
// other bytes than the file receives.
uint64_t CEditorUnsavedFiles::Digest(File file) const
{
    switch (file) {
    case STAGE_MISSIONS:
        return DigestOfWrite([](const char* path) { return CMissionManager::GetStageInstance()->Save(path); });
    case SCENARIO_MISSIONS:
        return DigestOfWrite([](const char* path) { return CMissionManager::GetScenarioInstance()->Save(path); });
    case STAGE_DEFINES:
        return DigestOfWrite([](const char* path) { return CObjPartsManager::GetInstance()->SaveStageDefine(path); });
    case SCENARIO_DEFINES:
        return DigestOfWrite(
            [](const char* path) { return CObjPartsManager::GetInstance()->SaveScenarioDefine(path); });
    case FIELD_MATERIALS:
        return DigestOfWrite([](const char* path) { return CFieldMaterialManager::GetInstance()->Save(path); });
    case LIVINGS:
        return DigestOfWrite([](const char* path) { return CLivingManager::GetInstance()->Save(path); });
    case MODEL_TABLE: {
        const std::vector<TModelFile> rows = GetModelRows();
        return DigestOfWrite([&rows](const char* path) { return WriteModelRows(rows, path); });
    }
    case SCENARIO_TABLE:
        return DigestOfWrite([](const char* path) { return WriteStageTable(*CStageManager::GetInstance(), path); });
    default:
        return 0;
    }
}

// Example with a saved digest of 5: an edit from 5 to 7 marks the file, an OK that leaves it at 7
// returns early and keeps the mark, and an edit from 7 back to 5 clears it. With no saved digest
// (0), a change marks the file and no later edit can clear the mark.
void CEditorUnsavedFiles::Mark(File file, uint64_t before, uint64_t after)
{
    // A table a save cannot write has no digest: its edit counts.
    if (before != 0 && after == before)
        return;
    TState& state = m_states[file];
    state.unsaved = !(after != 0 && after == state.saved);
}

void CEditorUnsavedFiles::NoteEdit(File file, uint64_t before)
{
    Mark(file, before, Digest(file));
}

void CEditorUnsavedFiles::KeepAsSaved(File file)
{
    TState& state = m_states[file];
    state.saved = Digest(file);
    state.unsaved = false;
}

void CEditorUnsavedFiles::Drop(File file)
{
    // The saved digest stays, so later edits are still compared with the last save or load. The
    // table in memory is not put back here.
    m_states[file].unsaved = false;
    if (file == MODEL_TABLE)
        m_modelRows.reset();
}

BOOL CEditorUnsavedFiles::IsUnsaved(File file) const
{
    return m_states[file].unsaved ? TRUE : FALSE;
}

BOOL CEditorUnsavedFiles::HasAny() const
{
    for (const TState& state : m_states) {
        if (state.unsaved)
            return TRUE;
    }
    return FALSE;
}

BOOL CEditorUnsavedFiles::SaveTo(File file, const char* path)
{
    BOOL written = FALSE;
    switch (file) {
    case STAGE_MISSIONS:
        written = CMissionManager::GetStageInstance()->Save(path);
        break;
    case SCENARIO_MISSIONS:
        written = CMissionManager::GetScenarioInstance()->Save(path);
        break;
    case STAGE_DEFINES:
        written = CObjPartsManager::GetInstance()->SaveStageDefine(path);
        break;
    case SCENARIO_DEFINES:
        written = CObjPartsManager::GetInstance()->SaveScenarioDefine(path);
        break;
    case FIELD_MATERIALS:
        // The user kept the file: nothing written, nothing to tell.
        if (!MayWriteFieldMaterials(path))
            return FALSE;
        written = CFieldMaterialManager::GetInstance()->Save(path);
        break;
    case LIVINGS:
        written = CLivingManager::GetInstance()->Save(path);
        break;
    case MODEL_TABLE:
        written = WriteModelRows(GetModelRows(), path);
        break;
    case SCENARIO_TABLE:
        written = WriteStageTable(*CStageManager::GetInstance(), path);
        break;
    default:
        return FALSE;
    }
    // The saved digest moves on only after a reported success; a failed save leaves the mark and
    // any kept model rows, so it can be tried again.
    if (!CEditorFileWrite::Report(written, path))
        return FALSE;
    // GetModelRows answers a copy, which matters here: KeepModelRowsAsSaved empties m_modelRows
    // while its argument is in use.
    if (file == MODEL_TABLE)
        KeepModelRowsAsSaved(GetModelRows());
    else
        KeepAsSaved(file);
    return TRUE;
}

BOOL CEditorUnsavedFiles::Save(File file)
{
    // A folder that would lead out of the program folder is no place to write: told, and
    // nothing written.
    const CString path = CEditorSavePath::ForWrite(PlaceOf(file), kFiles[file].name);
    // ForWrite has already told the refusal, so nothing more is reported.
    if (path.IsEmpty())
        return FALSE;
    return SaveTo(file, path);
}

std::vector<TModelFile> CEditorUnsavedFiles::GetModelRows() const
{
    if (m_modelRows)
        return *m_modelRows;
    return CBoneManager::GetInstance()->GetModelFiles();
}

void CEditorUnsavedFiles::NoteModelRows(const std::vector<TModelFile>& rows, uint64_t before)
{
    // Rows that cannot be written give an after digest of 0, which Mark counts as an edit, so they
    // are kept for the dialog to open with again.
    Mark(MODEL_TABLE, before, DigestOfWrite([&rows](const char* path) { return WriteModelRows(rows, path); }));
    // The mark decides, not whether this OK changed anything: rows from an earlier edit stay kept
    // after an unchanged OK, and rows brought back to the saved bytes are let go.
    if (m_states[MODEL_TABLE].unsaved)
        m_modelRows = rows;
    else
        m_modelRows.reset();
}

void CEditorUnsavedFiles::KeepModelRowsAsSaved(const std::vector<TModelFile>& rows)
{
    TState& state = m_states[MODEL_TABLE];
    state.saved = DigestOfWrite([&rows](const char* path) { return WriteModelRows(rows, path); });
    state.unsaved = false;
    m_modelRows.reset();
}

BOOL CEditorUnsavedFiles::WriteModelRows(const std::vector<TModelFile>& rows, const char* path)
{
    // A name or file that cannot stand between quotes would not read back: nothing is written.
    for (const TModelFile& record : rows) {
        if (!record.IsFormattable()) {
            NoteRefusedRow("model " + record.strName);
            return FALSE;
        }
    }
    CStdioFile file;
    if (path == nullptr || !file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return FALSE;
    for (const TModelFile& record : rows)
        file.WriteString(record.Format() + "\n");
    return file.Close();
}

BOOL CEditorUnsavedFiles::WriteStageTable(const CStageManager& table, const char* path)
{
    // Every value is written between quotes: one that would not read back from there (a
    // line break, a quote before a comma) keeps anything from being written. A quote the
    // reader took from the file into a value goes back as it stood.
    if (!ReadsBackQuoted(table.GetTitle()) || !ReadsBackQuoted(table.GetStartStageKey()) ||
        !ReadsBackQuoted(table.GetIconFile()))
        return FALSE;
    for (int i = 0; i < table.GetStageCount(); ++i) {
        const CStage* stage = table.GetStage(i);
        // Rows without a Type are skipped here as in the writing loop below, so a value in a row
        // that is not written cannot block the save.
        if (stage->GetType().IsEmpty())
            continue;
        for (const CString& value :
             {stage->GetType(), stage->GetName(), stage->GetLoadingImage(), stage->GetFolder(),
              stage->GetObjDefineScenario(), stage->GetObjDefineMap(), stage->GetMap(), stage->GetMissionScenario(),
              stage->GetMissionMap(), stage->GetFieldMaterial(), stage->GetMenuDefine(), stage->GetMenuWallPaper()}) {
            if (!ReadsBackQuoted(value))
                return FALSE;
        }
    }
    CStdioFile file;
    if (path == nullptr || !file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    file.WriteString(table.FormatHeaderLine());
    file.WriteString("\n\n");
    for (int i = 0; i < table.GetStageCount(); ++i) {
        const CStage* stage = table.GetStage(i);
        if (stage->GetType().IsEmpty())
            continue;
        file.WriteString(stage->FormatLine());
        file.WriteString("\n");
    }
    return file.Close();
}

// Afterwards no saved digest is known, so KeepAsSaved has to run again before an edit can be
// recognised as undone.
void CEditorUnsavedFiles::Reset()
{
    for (TState& state : m_states)
        state = TState{};
    m_modelRows.reset();
}
