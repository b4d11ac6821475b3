#include "platform/fs/HostFileWriter.h"

#include "platform/fs/HostDataRoot.h"
#include "platform/fs/HostPath.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace {

std::atomic<bool> g_failCommits{false};

// The per-file test switches: a target path ending, or "" when off.
std::mutex g_failMutex;
std::string g_failWritesOf;
std::string g_failCommitOf;

bool EndsWithSwitch(const std::string& path, const std::string& ending)
{
    return !ending.empty() && path.size() >= ending.size() &&
           path.compare(path.size() - ending.size(), ending.size(), ending) == 0;
}

bool FailsWrites(const std::string& target)
{
    const std::lock_guard<std::mutex> lock(g_failMutex);
    return EndsWithSwitch(target, g_failWritesOf);
}

bool FailsCommit(const std::string& target)
{
    const std::lock_guard<std::mutex> lock(g_failMutex);
    return EndsWithSwitch(target, g_failCommitOf);
}

std::mutex g_hookMutex;
std::function<bool(HostFileWriter::Step, const std::string&)> g_stepHook;

// False (errno EIO) when the tests' hook fails this step.
bool StepAllowed(HostFileWriter::Step step, const std::string& target)
{
    std::function<bool(HostFileWriter::Step, const std::string&)> hook;
    {
        const std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_stepHook;
    }
    if (!hook || hook(step, target))
        return true;
    errno = EIO;
    return false;
}

// The temporaries of writers still at work in this process: never taken for leftovers.
std::mutex g_activeMutex;
std::set<std::string> g_activeTemps;

void SetActive(const std::string& temp, bool active)
{
    const std::lock_guard<std::mutex> lock(g_activeMutex);
    if (active)
        g_activeTemps.insert(temp);
    else
        g_activeTemps.erase(temp);
}

bool IsActiveTemp(const std::string& temp)
{
    const std::lock_guard<std::mutex> lock(g_activeMutex);
    return g_activeTemps.count(temp) != 0;
}

constexpr const char kTempSuffix[] = ".XXXXXX";
constexpr size_t kTempRandom = 6;   // the X's mkstemp fills with letters and digits

bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool InGroup(gid_t gid)
{
    if (gid == ::getegid())
        return true;
    int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    count = ::getgroups(count, groups.data());
    for (int i = 0; i < count; ++i) {
        if (groups[static_cast<size_t>(i)] == gid)
            return true;
    }
    return false;
}

// The write bits of the mode decide, as access(2) decides for an ordinary user. Root is
// held to them too: a read-only file is the user's word that it stays as it is.
bool MayWrite(const struct stat& st)
{
    if (st.st_uid == ::geteuid())
        return (st.st_mode & S_IWUSR) != 0;
    if (InGroup(st.st_gid))
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

// Whether `name` is one of the temporaries Begin makes for a target called `targetName`.
bool IsTemporaryName(const std::string& name, const std::string& targetName)
{
    // "." + target + "." + six letters or digits, as Begin asks mkstemp for.
    const size_t head = 1 + targetName.size() + 1;
    if (targetName.empty() || name.size() != head + kTempRandom || name[0] != '.' ||
        name.compare(1, targetName.size(), targetName) != 0 || name[head - 1] != '.')
        return false;
    for (size_t i = head; i < name.size(); ++i) {
        if (!IsAsciiAlnum(name[i]))
            return false;
    }
    return true;
}

// Removes the temporaries of `name` in `folder` that a killed program left: regular files
// with the writer's own names only, never one this process is still writing.
void RemoveLeftovers(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> leftovers;
    while (const struct dirent* entry = ::readdir(dir)) {
        if (IsTemporaryName(entry->d_name, name))
            leftovers.push_back(folder + entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& path : leftovers) {
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !IsActiveTemp(path))
            ::unlink(path.c_str());
    }
    if (!leftovers.empty())
        HostPath::InvalidateFolder(folder);
}

// Makes a rename in `folder` durable. A file system that cannot flush a folder (EINVAL)
// has nothing to flush.
bool SyncFolder(const std::string& folder, const std::string& target)
{
    if (!StepAllowed(HostFileWriter::Step::SyncFolder, target))
        return false;
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

}  // namespace

HostFileWriter::~HostFileWriter()
{
    Abort();
}

bool HostFileWriter::Begin(const std::string& hostTarget)
{
    Abort();
    m_finished.clear();
    if (hostTarget.empty() || hostTarget.back() == '/')
        return false;
    std::string target;
    if (!HostDataRoot::FinalTarget(hostTarget, target))
        return false;
    // Nothing outside the program folder is written, nor is a leftover swept there.
    if (!HostDataRoot::Allows(hostTarget, HostDataRoot::Use::Write)) {
        errno = EACCES;
        return false;
    }
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !MayWrite(st)) {
        errno = EACCES;
        return false;
    }
    std::string folder = FolderOf(target);
    std::string name = target.substr(folder.size());
    RemoveLeftovers(folder, name);
    std::vector<char> templ;
    std::string pattern = folder + "." + name + kTempSuffix;
    templ.assign(pattern.begin(), pattern.end());
    templ.push_back('\0');
    int fd = ::mkstemp(templ.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file private; give it the old file's mode, or the usual one.
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // A file system that keeps no modes refuses this; the bytes matter more than the mode.
    ::fchmod(fd, mode);
    m_fd = fd;
    m_failed = false;
    m_target = target;
    m_temp = templ.data();
    SetActive(m_temp, true);
    return true;
}

bool HostFileWriter::Write(const void* data, size_t size)
{
    if (m_fd < 0)
        return false;
    if (size > 0 && FailsWrites(m_target)) {
        errno = ENOSPC;
        m_failed = true;
        return false;
    }
    if (size > 0 && !StepAllowed(Step::Write, m_target)) {
        m_failed = true;
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_failed = true;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool HostFileWriter::Commit()
{
    if (!Finish())
        return false;
    const std::string temp = m_finished;
    m_finished.clear();
    if (Replace(temp, m_target))
        return true;
    // Not renamed, or renamed and its folder not flushed.
    struct stat st;
    if (::lstat(temp.c_str(), &st) == 0)
        ::unlink(temp.c_str());
    SetActive(temp, false);
    HostPath::InvalidateFolder(FolderOf(m_target));
    return false;
}

bool HostFileWriter::Finish()
{
    m_finished.clear();
    if (m_fd < 0)
        return false;
    // The bytes reach the disk before the name does: a rename flushed ahead of its file's
    // data can leave an empty target after a power loss.
    bool ok = !m_failed && StepAllowed(Step::SyncFile, m_target) && ::fsync(m_fd) == 0;
    if (::close(m_fd) != 0)
        ok = false;
    m_fd = -1;
    if (!ok) {
        ::unlink(m_temp.c_str());
        SetActive(m_temp, false);
        HostPath::InvalidateFolder(FolderOf(m_target));
    } else {
        // Still no leftover to the other writers of its target here, until it is renamed.
        m_finished = m_temp;
    }
    m_temp.clear();
    return ok;
}

bool HostFileWriter::Replace(const std::string& temp, const std::string& target)
{
    if (!HostDataRoot::Allows(temp, HostDataRoot::Use::Rename) ||
        !HostDataRoot::Allows(target, HostDataRoot::Use::Rename)) {
        errno = EACCES;
        return false;
    }
    bool ok = true;
    if (g_failCommits.load() || FailsCommit(target) || !StepAllowed(Step::Rename, target)) {
        errno = EIO;
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0)
        ok = false;
    const std::string folder = FolderOf(target);
    if (ok) {
        SetActive(temp, false);
        if (!SyncFolder(folder, target))
            ok = false;
    }
    HostPath::InvalidateFolder(folder);
    return ok;
}

bool HostFileWriter::Remove(const std::string& path)
{
    if (!HostDataRoot::Allows(path, HostDataRoot::Use::Remove)) {
        errno = EACCES;
        return false;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return false;
    SetActive(path, false);
    const std::string folder = FolderOf(path);
    HostPath::InvalidateFolder(folder);
    return SyncFolder(folder, path);
}

std::string HostFileWriter::TemporaryTarget(const std::string& name)
{
    // "." + target + "." + six letters or digits.
    if (name.size() < 1 + 1 + 1 + kTempRandom || name[0] != '.')
        return std::string();
    const std::string target = name.substr(1, name.size() - 1 - 1 - kTempRandom);
    return IsTemporaryName(name, target) ? target : std::string();
}

void HostFileWriter::Abort()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temp.c_str());
    SetActive(m_temp, false);
    m_temp.clear();
}

void HostFileWriter::SetStepHookForTests(std::function<bool(Step step, const std::string& target)> hook)
{
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    g_stepHook = std::move(hook);
}

void HostFileWriter::FailCommitsForTests(bool fail)
{
    g_failCommits.store(fail);
}

void HostFileWriter::FailWritesOfForTests(const std::string& ending)
{
    const std::lock_guard<std::mutex> lock(g_failMutex);
    g_failWritesOf = ending;
}

void HostFileWriter::FailCommitOfForTests(const std::string& ending)
{
    const std::lock_guard<std::mutex> lock(g_failMutex);
    g_failCommitOf = ending;
}
