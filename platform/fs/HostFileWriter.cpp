#include "platform/fs/HostFileWriter.h"

#include "platform/fs/HostPath.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <vector>

namespace {

std::atomic<bool> g_failCommits{false};

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

HostFileWriter::~HostFileWriter()
{
    Abort();
}

bool HostFileWriter::Begin(const std::string& hostTarget)
{
    Abort();
    if (hostTarget.empty() || hostTarget.back() == '/')
        return false;
    std::string folder = FolderOf(hostTarget);
    std::string name = hostTarget.substr(folder.size());
    std::vector<char> templ;
    std::string pattern = folder + "." + name + ".XXXXXX";
    templ.assign(pattern.begin(), pattern.end());
    templ.push_back('\0');
    int fd = ::mkstemp(templ.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file private; give it the old file's mode, or the usual one.
    struct stat st;
    mode_t mode;
    if (::stat(hostTarget.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    m_fd = fd;
    m_failed = false;
    m_target = hostTarget;
    m_temp = templ.data();
    return true;
}

bool HostFileWriter::Write(const void* data, size_t size)
{
    if (m_fd < 0)
        return false;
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
    if (m_fd < 0)
        return false;
    bool ok = !m_failed && !g_failCommits.load();
    if (::close(m_fd) != 0)
        ok = false;
    m_fd = -1;
    if (ok && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(m_temp.c_str());
    HostPath::InvalidateFolder(FolderOf(m_target));
    m_temp.clear();
    return ok;
}

void HostFileWriter::Abort()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temp.c_str());
    m_temp.clear();
}

void HostFileWriter::FailCommitsForTests(bool fail)
{
    g_failCommits.store(fail);
}
