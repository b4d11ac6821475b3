/*
 * Decides whether a host path may be read, written, renamed or removed, by comparing its real
 * location with that of the program folder. Allows calls Refusal, which makes the path absolute,
 * lets scratch files through, follows links as far as the use needs and gives a reason or nullptr;
 * Allows then sends a reason to the reporter. Real folder paths are kept between calls under one
 * mutex, and the program folder and the reporter have a mutex each. These locks are never nested.
 * After a folder moves, Forget must run before its kept path is worked out again.
 */
#include "platform/fs/HostDataRoot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {

constexpr const char kOutside[] = "outside the program folder";
constexpr const char kLinkOut[] = "a link to a file outside the program folder";
constexpr const char kFolderOut[] = "in a folder that leads outside the program folder";

std::mutex g_programMutex;
std::string g_programFolder;

// The real locations worked out so far, under one lock: the loader threads look files up too.
std::mutex g_mutex;
std::string g_rootFor;    // the program folder g_realRoot was worked out for
std::string g_realRoot;   // its real path
// Only folders that exist are kept, so one created after a failed lookup is found the next time.
std::map<std::string, std::string> g_realFolders;   // host folder ("/"-terminated) -> real path
std::multiset<std::string> g_scratch;

std::mutex g_reporterMutex;
std::function<void(const std::string&)> g_reporter;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CurrentFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

// The path from the root of the file system ("x" in the current folder is "<current>/x").
std::string Absolute(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    const std::string current = CurrentFolder();
    if (path.empty())
        return current;
    return current.back() == '/' ? current + path : current + "/" + path;
}

bool RealPath(const std::string& path, std::string& real)
{
    char* resolved = ::realpath(path.empty() ? "." : path.c_str(), nullptr);
    if (resolved == nullptr)
        return false;
    real = resolved;
    std::free(resolved);
    return true;
}

bool IsLink(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Whether `path` is `folder` or lies below it, as written.
bool IsAtOrBelow(const std::string& path, const std::string& folder)
{
    if (folder == "/")
        return !path.empty() && path.front() == '/';
    // The character after the folder must be a slash: "/a/bc" starts with "/a/b" but has "c" at
    // index 4, so it is not below it.
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// Whether `path` lies below `folder` as written, without a ".." that could climb out of it.
bool IsWrittenBelow(const std::string& path, const std::string& folder)
{
    if (!IsAtOrBelow(path, folder))
        return false;
    // Walks the components after the folder, `at` standing on the slash before each. For
    // "/a/b/../c" and "/a/b" it starts at 4, compares characters 5 and 6 with ".." and answers
    // false.
    size_t at = folder == "/" ? 0 : folder.size();
    while (at < path.size()) {
        const size_t start = at + 1;
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        at = end;
    }
    return true;
}

// The real program folder; the lock is held.
const std::string& RealRootLocked(const std::string& programFolder)
{
    // An empty g_realRoot means not worked out yet, or dropped by Forget. When the folder has no
    // real path, the written one is used.
    if (programFolder != g_rootFor || g_realRoot.empty()) {
        g_rootFor = programFolder;
        if (!RealPath(programFolder, g_realRoot))
            g_realRoot = programFolder;
        g_realFolders.clear();
    }
    return g_realRoot;
}

// The real path of the folder `folder` ("/"-terminated), "" when there is none.
std::string RealFolder(const std::string& folder)
{
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        const auto found = g_realFolders.find(folder);
        if (found != g_realFolders.end())
            return found->second;
    }
    // The lock is not held during the file system call, so other threads need not wait for it; two
    // of them may resolve the same folder at once, and the later result is kept.
    std::string real;
    if (!RealPath(folder, real))
        return std::string();
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_realFolders[folder] = real;
    return real;
}

// Where the entry `path` really stands: its folder's real path and its name. "" when its
// folder does not exist. A last component of "." or ".." is the folder it names.
std::string RealEntry(const std::string& path)
{
    const std::string name = NameOf(path);
    if (name.empty() || name == "." || name == "..") {
        std::string real;
        return RealPath(path, real) ? real : std::string();
    }
    // Only the folder's links are followed. The name stays as written, so the entry need not exist
    // and a link is judged by where it stands.
    const std::string folder = RealFolder(FolderOf(path));
    if (folder.empty())
        return std::string();
    return folder == "/" ? folder + name : folder + "/" + name;
}

bool IsScratch(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    for (const std::string& scratch : g_scratch) {
        if (path == scratch)
            return true;
        // The writer's temporaries of it: "." + its name + "." + six letters, beside it.
        const std::string name = NameOf(path);
        const std::string prefix = "." + NameOf(scratch) + ".";
        if (FolderOf(path) == FolderOf(scratch) && name.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

const char* Verb(HostDataRoot::Use use)
{
    switch (use) {
    case HostDataRoot::Use::Read:
        return "Not read";
    case HostDataRoot::Use::Remove:
        return "Not removed";
    case HostDataRoot::Use::Write:
    case HostDataRoot::Use::Rename:
        break;
    }
    return "Not written";
}

void Report(const std::string& line)
{
    std::function<void(const std::string&)> reporter;
    {
        const std::lock_guard<std::mutex> lock(g_reporterMutex);
        // Copied here and called without the lock, so the reporter may itself call SetReporter or
        // cause another report without a deadlock.
        reporter = g_reporter;
    }
    if (reporter) {
        reporter(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace

std::string HostDataRoot::ProgramFolder()
{
    const std::lock_guard<std::mutex> lock(g_programMutex);
    if (!g_programFolder.empty())
        return g_programFolder;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string folder;
    if (n > 0) {
        folder.assign(buf, static_cast<size_t>(n));
        const size_t slash = folder.rfind('/');
        // "/opt/app/run" gives "/opt/app"; for "/run" the cut leaves nothing, and the root is put
        // back below.
        folder = (slash == std::string::npos) ? std::string() : folder.substr(0, slash);
        if (folder.empty() && slash == 0)
            folder = "/";
    }
    if (folder.empty() && ::getcwd(buf, sizeof buf))
        folder = buf;
    if (folder.empty())
        folder = ".";
    g_programFolder = folder;
    return g_programFolder;
}

void HostDataRoot::SetProgramFolderForTests(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::lock_guard<std::mutex> lock(g_programMutex);
    g_programFolder = folder.empty() ? std::string(".") : std::move(folder);
}

const char* HostDataRoot::Refusal(const std::string& hostPath, Use use)
{
    if (hostPath.empty())
        return nullptr;
    const std::string path = Absolute(hostPath);
    const std::string program = Absolute(ProgramFolder());
    const bool written = IsWrittenBelow(path, program);
    // Reads elsewhere are the file dialog's and the system's; content names no such path.
    if (use == Use::Read && !IsAtOrBelow(path, program))
        return nullptr;
    // Must come before the real locations are compared: a scratch file outside the root would be
    // refused there.
    if (IsScratch(path))
        return nullptr;

    std::string real;
    if (use == Use::Read) {
        // A plain file's folder is looked up once; a link is followed every time.
        if (IsLink(path) ? !RealPath(path, real) : (real = RealEntry(path)).empty())
            return nullptr;
    } else if (use == Use::Write) {
        // The file may not exist yet, and realpath would fail on it, so the links of the last
        // component are followed one by one and RealEntry then resolves the folder.
        std::string target;
        if (!FinalTarget(path, target))
            return nullptr;
        real = RealEntry(Absolute(target));
    } else {
        real = RealEntry(path);
    }
    if (real.empty())
        return nullptr;

    std::string root;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        root = RealRootLocked(program);
    }
    if (IsAtOrBelow(real, root))
        return nullptr;
    if (use != Use::Remove && use != Use::Rename && IsLink(path))
        return kLinkOut;
    // With the program in "/p", "/p/../etc/f" is not written below it and gives kOutside, while
    // "/p/d/f" with "d" linked to "/etc" gives kFolderOut.
    return written ? kFolderOut : kOutside;
}

bool HostDataRoot::Allows(const std::string& hostPath, Use use)
{
    const char* why = Refusal(hostPath, use);
    if (why == nullptr)
        return true;
    Report(std::string(Verb(use)) + " : " + ShownName(hostPath) + " : " + why);
    return false;
}

std::string HostDataRoot::ShownName(const std::string& hostPath)
{
    const std::string path = Absolute(hostPath);
    const std::string program = Absolute(ProgramFolder());
    std::string shown = hostPath;
    if (IsAtOrBelow(path, program) && path.size() > program.size()) {
        // Cuts off the folder and its slash: with "/p", "/p/a/b.map" is cut at 3 and ends as
        // "a\b.map". The root is its own slash, so 1 is enough.
        shown = path.substr(program == "/" ? 1 : program.size() + 1);
        for (char& c : shown) {
            if (c == '/')
                c = '\\';
        }
    }
    return shown;
}

void HostDataRoot::SetReporter(std::function<void(const std::string& line)> reporter)
{
    // A report under way on another thread holds its own copy, so the old function can still run
    // after this returns.
    const std::lock_guard<std::mutex> lock(g_reporterMutex);
    g_reporter = std::move(reporter);
}

bool HostDataRoot::FinalTarget(const std::string& hostPath, std::string& target)
{
    std::string at = hostPath;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A missing file ends the chase too and counts as found, since a write would create it
        // there.
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = at;
            return true;
        }
        // One byte more than the link's reported length, so a full buffer shows that the link grew
        // in between, which fails below. A reported size of 0 gets room for 255.
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<size_t>(n) >= buf.size())
            return false;
        const std::string link(buf.data(), static_cast<size_t>(n));
        // A relative link starts from the folder the link is in: "../b" read from "/p/a/l" leads
        // to "/p/a/../b".
        at = link.front() == '/' ? link : FolderOf(at) + link;
    }
    errno = ELOOP;
    return false;
}

void HostDataRoot::Forget()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_realFolders.clear();
    g_realRoot.clear();
}

// Kept in absolute form because Refusal compares absolute paths; a later change of the current
// folder does not affect it.
HostDataRoot::ScratchFile::ScratchFile(std::string hostPath) : m_path(Absolute(hostPath))
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_scratch.insert(m_path);
}

HostDataRoot::ScratchFile::~ScratchFile()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    const auto found = g_scratch.find(m_path);
    // Erasing by iterator drops one entry; erasing by value would also drop those of other
    // ScratchFile objects with the same path.
    if (found != g_scratch.end())
        g_scratch.erase(found);
}
