#include "editor/CEditorSavePath.h"

#include "core/CDataFolders.h"
#include "core/DataPath.h"
#include "editor/CEditorFileWrite.h"
#include "platform/fs/HostPath.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The folders below the program folder that make up `place`, in order; an empty scenario
// folder is the program folder itself and adds none.
std::vector<CString> FolderParts(CEditorSavePath::Place place)
{
    std::vector<CString> parts;
    if (place == CEditorSavePath::Place::Program)
        return parts;
    const CDataFolders* folders = CDataFolders::GetInstance();
    const CString scenario = folders->GetScenarioFolder();
    if (!scenario.IsEmpty())
        parts.push_back(scenario);
    if (place == CEditorSavePath::Place::Stage) {
        const CString stage = folders->GetMapFolder();
        if (!stage.IsEmpty())
            parts.push_back(stage);
    }
    return parts;
}

// Why the folders of `place` cannot be written to: "" when they can.
CString FolderRefusal(CEditorSavePath::Place place)
{
    if (place == CEditorSavePath::Place::Program)
        return CString();
    const CDataFolders* folders = CDataFolders::GetInstance();
    if (!IsDataNameSafe(folders->GetScenarioFolder()))
        return "invalid scenario folder";
    if (place == CEditorSavePath::Place::Stage && !IsDataNameSafe(folders->GetMapFolder()))
        return "invalid stage folder";
    return CString();
}

CString Join(CString path, const std::vector<CString>& parts)
{
    for (const CString& part : parts)
        path += "\\" + part;
    return path;
}

// The components of `path` from the root, with "." and ".." resolved; a relative path is
// taken from the current folder.
std::vector<std::string> NormalComponents(std::string_view path)
{
    std::vector<std::string> parts = HostPath::SplitComponents(path);
    std::vector<std::string> whole;
    if (parts.empty() || !parts.front().empty()) {
        std::error_code error;
        const std::string current = std::filesystem::current_path(error).string();
        whole = HostPath::SplitComponents(current);
    }
    whole.insert(whole.end(), parts.begin(), parts.end());
    std::vector<std::string> normal;
    for (const std::string& part : whole) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!normal.empty())
                normal.pop_back();
            continue;
        }
        normal.push_back(part);
    }
    return normal;
}

// Whether a file dialog opens in `folder` (a checked one, "" when refused): it stands as a
// folder, its links leading nowhere outside the program folder. The dialog opens where its
// folder is found, and in the current folder, which may lie anywhere, when it is not.
bool IsFolderToOpen(const CString& folder)
{
    if (folder.IsEmpty())
        return false;
    const std::string found = HostPath::Find(folder.View());
    std::error_code error;
    return !found.empty() && std::filesystem::is_directory(found, error);
}

}  // namespace

CString CEditorSavePath::Folder(Place place)
{
    if (!FolderRefusal(place).IsEmpty())
        return CString();
    return Join(GetExeFolder(), FolderParts(place));
}

CString CEditorSavePath::Path(Place place, const char* name)
{
    if (!Refusal(place, name).IsEmpty())
        return CString();
    return Folder(place) + "\\" + name;
}

CString CEditorSavePath::ContentName(Place place, const char* name)
{
    CString shown;
    for (const CString& part : FolderParts(place))
        shown += part + "\\";
    return shown + (name != nullptr ? name : "");
}

CString CEditorSavePath::Refusal(Place place, const char* name)
{
    const CString folder = FolderRefusal(place);
    if (!folder.IsEmpty())
        return folder;
    const CString file(name);
    if (file.IsEmpty() || !IsDataNameSafe(file))
        return "invalid file name";
    return CString();
}

CString CEditorSavePath::ForWrite(Place place, const char* name)
{
    const CString refusal = Refusal(place, name);
    if (refusal.IsEmpty())
        return Path(place, name);
    CEditorFileWrite::Refuse(ContentName(place, name), refusal, true);
    return CString();
}

CString CEditorSavePath::DialogFolder(Place place)
{
    if (place == Place::Stage && IsFolderToOpen(Folder(Place::Stage)))
        return Folder(Place::Stage);
    if (place != Place::Program && IsFolderToOpen(Folder(Place::Scenario)))
        return Folder(Place::Scenario);
    return GetExeFolder();
}

bool CEditorSavePath::IsInsideProgramFolder(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    const std::vector<std::string> program = NormalComponents(GetExeFolder().View());
    const std::vector<std::string> file = NormalComponents(path);
    if (file.size() <= program.size())
        return false;
    for (size_t i = 0; i < program.size(); ++i) {
        if (file[i] != program[i])
            return false;
    }
    return true;
}

BOOL CEditorSavePath::CheckChosen(const char* path, bool save)
{
    if (IsInsideProgramFolder(path))
        return TRUE;
    CEditorFileWrite::Refuse(path, "outside the program folder", save);
    return FALSE;
}
