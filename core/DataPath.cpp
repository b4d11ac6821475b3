#include "core/DataPath.h"

#include "core/CDataFolders.h"
#include "platform/fs/HostDataRoot.h"
#include "platform/fs/HostPath.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Index just past the last separator, skipping Shift-JIS trail bytes (0x5C can be one).
// port: "/" separates too, because the file dialog answers host paths.
size_t NameStart(std::string_view path)
{
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsLeadByte(c) && i + 1 < path.size()) {
            ++i;
        } else if (c == '\\' || c == '/') {
            start = i + 1;
        }
    }
    return start;
}

// The longest name of one file or folder a file system holds, in bytes.
constexpr size_t kLongestName = 255;

bool HasWildcard(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

// FALSE, with its message line, for a folder that would leave the program folder.
bool CheckFolder(const CString& folder, const char* format)
{
    if (IsDataNameSafe(folder)) {
        return true;
    }
    AddMessageOnce(format, folder.GetString());
    return false;
}

CString FindInRoot(const CString& exe, const CString& root, const char* rootFormat, const CString& map,
                   const CString& kindPart, const char* name, BOOL searchMap,
                   BOOL searchRootAndCommon)
{
    const bool rootSafe = CheckFolder(root, rootFormat);
    CString candidate;
    if (searchMap && rootSafe && CheckFolder(map, "Invalid stage folder : %s")) {
        candidate.Format("%s\\%s\\%s%s\\%s", exe.GetString(), root.GetString(), map.GetString(),
                         kindPart.GetString(), name);
        if (FileExists(candidate)) {
            return candidate;
        }
    }
    if (searchRootAndCommon) {
        if (rootSafe) {
            candidate.Format("%s\\%s%s\\%s", exe.GetString(), root.GetString(),
                             kindPart.GetString(), name);
            if (FileExists(candidate)) {
                return candidate;
            }
        }
        candidate.Format("%s\\%s%s\\%s", exe.GetString(),
                         CDataFolders::GetCommonFolder().GetString(), kindPart.GetString(), name);
        if (FileExists(candidate)) {
            return candidate;
        }
    }
    return CString();
}


}  // namespace

CString GetExeFolder()
{
    static const CString folder = [] {
        std::string exe = HostPath::ExeFolder();
        while (exe.size() > 1 && (exe.back() == '/' || exe.back() == '\\')) {
            exe.pop_back();
        }
        return GetLongPath(exe.c_str());
    }();
    return folder;
}

CString GetLongPath(const char* path)
{
    // port: there are no short 8.3 names here; HostPath resolves every path as it is used.
    return CString(path);
}

CString GetFileExtension(const char* path)
{
    const CString text(path);
    const int dot = text.ReverseFind('.');
    return dot < 0 ? text : text.Mid(dot + 1);
}

CString GetPathFileName(const char* path)
{
    const std::string_view text = path ? std::string_view(path) : std::string_view();
    return CString(std::string(text.substr(NameStart(text))));
}

CString GetFileBaseName(const char* path)
{
    const std::string_view text = path ? std::string_view(path) : std::string_view();
    const size_t start = NameStart(text);
    const std::string_view name = text.substr(start);
    const size_t dot = name.rfind('.');
    return CString(std::string(dot == std::string_view::npos ? name : name.substr(0, dot)));
}

BOOL FileExists(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return FALSE;
    }
    return HostPath::Find(path).empty() ? FALSE : TRUE;
}

BOOL IsDataNameSafe(const char* name)
{
    const std::string_view text = name != nullptr ? std::string_view(name) : std::string_view();
    if (!HostPath::IsContentNameSafe(text) || HasWildcard(text))
        return FALSE;
    // No file system holds a longer name: such a folder could only be written as a failure.
    for (const std::string& component : HostPath::SplitComponents(text)) {
        if (component.size() > kLongestName)
            return FALSE;
    }
    return TRUE;
}

namespace {

CString ResolveDataPathIn(const CString& map, const char* name, const char* kind, BOOL searchMap,
                          BOOL searchRootAndCommon);

}  // namespace

CString ResolveDataPath(const char* name, const char* kind, BOOL searchMap,
                        BOOL searchRootAndCommon)
{
    return ResolveDataPathIn(CDataFolders::GetInstance()->GetMapFolder(), name, kind, searchMap,
                             searchRootAndCommon);
}

CString ResolveStageDataPath(const char* folder, const char* name)
{
    return ResolveDataPathIn(CString(folder != nullptr ? folder : ""), name, nullptr, TRUE, TRUE);
}

namespace {

CString ResolveDataPathIn(const CString& map, const char* name, const char* kind, BOOL searchMap,
                          BOOL searchRootAndCommon)
{
    if (name == nullptr || name[0] == '\0') {
        return CString();
    }
    // A name from data never leaves the data roots, and names one file only.
    if (!IsDataNameSafe(name)) {
        AddMessageOnce("Invalid file name : %s", name);
        return CString();
    }
    const CDataFolders* folders = CDataFolders::GetInstance();
    const CString exe = GetExeFolder();
    CString kindPart;
    if (kind != nullptr && kind[0] != '\0') {
        kindPart.Format("\\%s", kind);
    }
    const CString mod = folders->GetModFolder();
    if (!mod.IsEmpty()) {
        const CString found = FindInRoot(exe, mod, "Invalid MOD folder : %s", map, kindPart, name,
                                         searchMap, searchRootAndCommon);
        if (!found.IsEmpty()) {
            return found;
        }
    }
    return FindInRoot(exe, folders->GetScenarioFolder(), "Invalid scenario folder : %s", map,
                      kindPart, name, searchMap, searchRootAndCommon);
}

}  // namespace

CString ResolveTexturePath(const char* name)
{
    return ResolveDataPath(name, "texture", TRUE, TRUE);
}

CString ResolveSoundPath(const char* name)
{
    return ResolveDataPath(name, "sound", TRUE, TRUE);
}

CString ResolveModelPath(const char* name)
{
    return ResolveDataPath(name, "model", TRUE, TRUE);
}

CString ResolveEffectPath(const char* name)
{
    return ResolveDataPath(name, "effect", TRUE, TRUE);
}

CString ResolveAnimationPath(const char* name)
{
    return ResolveDataPath(name, "animation", TRUE, TRUE);
}

CString ResolveDemoPath(const char* name)
{
    const CString path = ResolveDataPath(name, "demo", TRUE, TRUE);
    return path.IsEmpty() ? ResolveDataPath(name, nullptr, TRUE, TRUE) : path;
}

CString ResolveRootDataPath(const char* name)
{
    return ResolveDataPath(name, nullptr, TRUE, TRUE);
}


namespace {

// The loader threads look files up and read them too. The sink is called under the lock,
// so lines from several threads reach it one at a time.
std::mutex g_reportMutex;
std::set<std::string> g_waiting;
std::function<void(const char*)> g_messageLineSink;
// Lines reported before the sink was set, in order.
std::vector<std::string> g_waitingLines;

}  // namespace

void SetMessageLineSink(std::function<void(const char*)> sink)
{
    // A file the program will not touch outside its folder is named as the others are.
    HostDataRoot::SetReporter([](const std::string& line) { AddMessageOnce("%s", line.c_str()); });
    const std::lock_guard<std::mutex> lock(g_reportMutex);
    g_messageLineSink = std::move(sink);
    if (!g_messageLineSink) {
        return;
    }
    for (const std::string& line : g_waitingLines) {
        g_messageLineSink(line.c_str());
    }
    g_waitingLines.clear();
    g_waiting.clear();
}

void AddMessageOnce(const char* format, const char* what)
{
    CString line;
    line.Format(format, what);
    const std::lock_guard<std::mutex> lock(g_reportMutex);
    if (g_messageLineSink) {
        g_messageLineSink(line);
        return;
    }
    // Until there is a sink the lines wait here, each once.
    if (g_waiting.insert(std::string(line.View())).second) {
        g_waitingLines.emplace_back(line.View());
    }
}
