#include "platform/fs/HostPath.h"

#include "platform/fs/HostDataRoot.h"

#include <dirent.h>
#include <iconv.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Lower-cases the single-byte ASCII letters of a Shift-JIS text; both bytes of a
// double-byte character are kept.
std::string FoldShiftJis(std::string_view s)
{
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (IsLeadByte(c) && i + 1 < out.size() && IsTrailByte(static_cast<unsigned char>(out[i + 1]))) {
            ++i;
            continue;
        }
        out[i] = FoldAscii(out[i]);
    }
    return out;
}

// UTF-8 has no ASCII bytes inside its multi-byte characters, so plain folding is safe.
std::string FoldUtf8(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = FoldAscii(c);
    return out;
}

bool HasHighBytes(std::string_view s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// CP932 -> UTF-8; "" when the bytes are not valid CP932.
std::string Cp932ToUtf8(const std::string& s)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(s.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(s.data());
    size_t inLeft = s.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || inLeft != 0)
        return {};
    out.resize(out.size() - outLeft);
    return out;
}

bool Exists(const std::string& hostPath)
{
    struct stat st;
    return !hostPath.empty() && ::stat(hostPath.c_str(), &st) == 0;
}

std::mutex g_cacheMutex;
std::map<std::string, std::vector<std::string>> g_cache;   // host folder -> its names

std::string ListingName(const std::string& base) { return base.empty() ? std::string(".") : base; }

// The names in `base` (a folder path ending in "/", or "" for the current folder).
std::vector<std::string> CachedListing(const std::string& base, bool refresh)
{
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto it = g_cache.find(base);
        if (it != g_cache.end() && !refresh)
            return it->second;
    }
    std::vector<std::string> names = HostPath::ListFolder(ListingName(base));
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache[base] = names;
    return names;
}

// The existing entry of `base` that `component` names, or "" when there is none.
// The exact name wins; then its UTF-8 form; then a case-insensitive match of either.
std::string ResolveComponent(const std::string& base, const std::string& component)
{
    if (component == "." || component == "..")
        return Exists(base + component) ? component : std::string();
    if (Exists(base + component))
        return component;
    std::string utf8;
    if (HasHighBytes(component)) {
        utf8 = Cp932ToUtf8(component);
        if (!utf8.empty() && Exists(base + utf8))
            return utf8;
    }
    const std::string folded = FoldShiftJis(component);
    const std::string foldedUtf8 = FoldUtf8(utf8);
    // A cached listing may be stale (a file created since); a miss re-reads the folder once.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::string> names = CachedListing(base, pass == 1);
        std::sort(names.begin(), names.end());   // several case variants: pick the same one every time
        for (const std::string& name : names) {
            bool match = FoldShiftJis(name) == folded || (!utf8.empty() && FoldUtf8(name) == foldedUtf8);
            if (match && Exists(base + name))
                return name;
        }
    }
    return {};
}

struct SplitPath {
    std::string base;                     // a literal host prefix ("", "/" or ".../")
    std::vector<std::string> components;  // to resolve below it
};

// Splits a path from the game. The program folder is a host path (its bytes are not
// Shift-JIS), so a path that starts with it keeps that prefix literally.
SplitPath Split(std::string_view path)
{
    SplitPath out;
    const std::string exe = HostPath::ExeFolder();
    if (exe.size() > 1 && path.size() >= exe.size() && path.substr(0, exe.size()) == exe &&
        (path.size() == exe.size() || IsSeparator(path[exe.size()]))) {
        out.base = exe + "/";
        path.remove_prefix(exe.size());
        out.components = HostPath::SplitComponents(path);
        if (!out.components.empty() && out.components.front().empty())
            out.components.erase(out.components.begin());
        return out;
    }
    out.components = HostPath::SplitComponents(path);
    if (!out.components.empty() && out.components.front().empty()) {
        out.base = "/";
        out.components.erase(out.components.begin());
    }
    return out;
}

std::string Join(const SplitPath& p)
{
    std::string s = p.base;
    for (size_t i = 0; i < p.components.size(); ++i) {
        if (i)
            s += '/';
        s += p.components[i];
    }
    return s;
}

// Resolves the first `count` components of `p`; answers the host folder path ending in "/"
// (or the literal base), or false when one of them is missing.
bool ResolveFolders(const SplitPath& p, size_t count, std::string& base)
{
    base = p.base;
    for (size_t i = 0; i < count; ++i) {
        std::string name = ResolveComponent(base, p.components[i]);
        if (name.empty())
            return false;
        base += name;
        base += '/';
    }
    return true;
}

}  // namespace

std::vector<std::string> HostPath::SplitComponents(std::string_view path)
{
    std::vector<std::string> out;
    std::string current;
    bool absolute = !path.empty() && IsSeparator(path[0]);
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsLeadByte(c) && i + 1 < path.size() && IsTrailByte(static_cast<unsigned char>(path[i + 1]))) {
            current += path[i];
            current += path[i + 1];
            ++i;
        } else if (IsSeparator(path[i])) {
            if (!current.empty())
                out.push_back(std::move(current));
            current.clear();
        } else {
            current += path[i];
        }
    }
    if (!current.empty())
        out.push_back(std::move(current));
    if (absolute)
        out.insert(out.begin(), std::string());
    return out;
}

std::string HostPath::Find(std::string_view windowsPath)
{
    if (windowsPath.empty() || windowsPath.find('\0') != std::string_view::npos)
        return {};
    SplitPath p = Split(windowsPath);
    std::string literal = Join(p);
    if (literal.empty())
        return {};
    std::string found;
    if (Exists(literal)) {
        found = literal;
    } else {
        std::string base;
        if (p.components.empty() || !ResolveFolders(p, p.components.size() - 1, base))
            return {};
        const std::string name = ResolveComponent(base, p.components.back());
        if (name.empty())
            return {};
        found = base + name;
    }
    // A file under the program folder is read only where its links keep it inside.
    return HostDataRoot::Allows(found, HostDataRoot::Use::Read) ? found : std::string();
}

std::string HostPath::ForWrite(std::string_view windowsPath)
{
    if (windowsPath.empty() || windowsPath.find('\0') != std::string_view::npos)
        return {};
    SplitPath p = Split(windowsPath);
    if (p.components.empty())
        return {};
    const std::string& last = p.components.back();
    if (last == "." || last == "..")
        return {};
    std::string base;
    if (!ResolveFolders(p, p.components.size() - 1, base))
        return {};
    // An existing entry that differs only in case is replaced rather than doubled.
    std::string name = ResolveComponent(base, last);
    // port: a new file keeps the name's bytes as given (Shift-JIS stays Shift-JIS on disk),
    // so the game finds it again by the same bytes.
    if (name.empty())
        name = last;
    InvalidateFolder(base);
    return base + name;
}

bool HostPath::IsContentNameSafe(std::string_view name)
{
    if (name.find('\0') != std::string_view::npos)
        return false;
    if (!name.empty() && IsSeparator(name[0]))
        return false;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    for (const std::string& c : SplitComponents(name)) {
        if (c == "..")
            return false;
    }
    return true;
}

std::string HostPath::ExeFolder()
{
    return HostDataRoot::ProgramFolder();
}

void HostPath::SetExeFolderForTests(std::string folder)
{
    HostDataRoot::SetProgramFolderForTests(std::move(folder));
}

std::vector<std::string> HostPath::ListFolder(const std::string& hostFolder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(hostFolder.empty() ? "." : hostFolder.c_str());
    if (!dir)
        return names;
    while (dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(std::move(n));
    }
    ::closedir(dir);
    return names;
}

void HostPath::InvalidateCache()
{
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        g_cache.clear();
    }
    HostDataRoot::Forget();
}

void HostPath::InvalidateFolder(const std::string& hostFolder)
{
    std::string key = hostFolder;
    if (!key.empty() && key.back() != '/')
        key += '/';
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache.erase(key);
}
