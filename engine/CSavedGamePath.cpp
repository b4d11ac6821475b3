/*
 * Checks and converts the folder and map names that pass through a saved game. A map path loses
 * its program folder on the way into the save, and on the way back it must pass the name check and
 * lie below the scenario folder, component by component. An empty string means refused. The
 * refusal and the reading-on flag are process-wide atomics, shared by the code that reads a record
 * and the load that asked for it.
 */
#include "engine/CSavedGamePath.h"

#include "core/DataPath.h"
#include "platform/fs/HostPath.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::atomic<CSavedGamePath::Refusal> g_refusal{CSavedGamePath::Refusal::None};
std::atomic<bool> g_readOn{false};

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

// The part of `path` after the program folder and a separator; false when it is not under it.
bool AfterExeFolder(const std::string& path, std::string& rest)
{
    // The prefix must match in exact case, end at a separator and leave at least one character:
    // with "/game", "/game/a.txt" gives "a.txt", while "/gamer/a.txt" and "/game/" fail.
    const std::string exe = GetExeFolder().GetString();
    if (exe.empty() || path.size() <= exe.size() + 1 || path.compare(0, exe.size(), exe) != 0 ||
        (path[exe.size()] != '/' && path[exe.size()] != '\\'))
        return false;
    rest = path.substr(exe.size() + 1);
    return true;
}

}  // namespace

bool CSavedGamePath::SameFolder(const char* a, const char* b)
{
    const std::vector<std::string> left = HostPath::SplitComponents(a ? a : "");
    const std::vector<std::string> right = HostPath::SplitComponents(b ? b : "");
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i) {
        if (!SameName(left[i], right[i]))
            return false;
    }
    return true;
}

CString CSavedGamePath::StoredMapFile(const char* mapFile)
{
    std::string rest;
    if (mapFile == nullptr || !AfterExeFolder(mapFile, rest))
        return CString();
    return CString(rest);
}

CString CSavedGamePath::AcceptedMapFile(const char* stored, const char* scenarioFolder)
{
    std::string relative = stored ? stored : "";
    std::string rest;
    if (AfterExeFolder(relative, rest))
        relative = rest;
    if (relative.empty() || !IsDataNameSafe(relative.c_str()))
        return CString();
    const std::vector<std::string> path = HostPath::SplitComponents(relative);
    const std::vector<std::string> scenario = HostPath::SplitComponents(scenarioFolder ? scenarioFolder : "");
    // At least one component must remain after the scenario folder, so the folder itself is no map
    // file.
    if (path.size() <= scenario.size())
        return CString();
    // A "." would count as a component without naming anything: "scn/." is longer than "scn" yet
    // is the same folder.
    for (const std::string& component : path) {
        if (component == ".")
            return CString();
    }
    for (size_t i = 0; i < scenario.size(); ++i) {
        if (!SameName(path[i], scenario[i]))
            return CString();
    }
    return CString(relative);
}

void CSavedGamePath::NoteRefusal(Refusal refusal)
{
    g_refusal.store(refusal);
}

CSavedGamePath::Refusal CSavedGamePath::TakeRefusal()
{
    // Reading and clearing are one atomic step, so a refusal is taken once.
    return g_refusal.exchange(Refusal::None);
}

void CSavedGamePath::SetReadingOn(bool readOn)
{
    g_readOn.store(readOn);
}

bool CSavedGamePath::IsReadingOn()
{
    return g_readOn.load();
}
