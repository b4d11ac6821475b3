/*
 * Opens, reads, writes and closes binary files through one descriptor, m_fd, which has two
 * possible owners. A file opened with modeRead owns it; for any other access it belongs to
 * m_writer, which fills a temporary until Close commits it, Abort drops it or Finish hands it
 * over. That is why the closing methods ask m_writer.IsActive() first and close m_fd themselves
 * only for a file being read.
 */
#include "platform/mfc/CFile.h"

#include "platform/fs/HostPath.h"
#include "platform/mfc/CString.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The access mode is a number in the low two bits. modeRead is 0, so it can only be recognised by
// comparing after the mask, not by testing a bit.
constexpr UINT kAccessMask = 3;

bool CopyAll(int from, HostFileWriter& to)
{
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(from, buf, sizeof buf);
        // A signal can interrupt a read before any byte arrives; that is no error, so it is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!to.Write(buf, static_cast<size_t>(n)))
            return false;
    }
}

}  // namespace

CFile::CFile() = default;

CFile::~CFile()
{
    // Named with its class because a virtual call in a destructor no longer reaches a derived
    // class; such a class must close its own state.
    CFile::Close();
}

BOOL CFile::Open(const char* path, UINT flags)
{
    // A write still pending from an earlier Open is committed here, and its result is not
    // reported.
    Close();
    if (!path || !*path)
        return FALSE;
    const UINT access = flags & kAccessMask;
    if (access == modeRead) {
        std::string host = HostPath::Find(path);
        if (host.empty())
            return FALSE;
        int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return FALSE;
        struct stat st;
        // Opening a folder read-only succeeds on POSIX systems, so folders are turned away here.
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(fd);
            return FALSE;
        }
        m_fd = fd;
        m_hostPath = host;
    } else {
        // Without modeCreate the file must exist; without truncation its bytes are kept
        // (and overwritten from the start, as on Windows).
        const bool create = (flags & modeCreate) != 0;
        // modeCreate alone starts empty; modeCreate with modeNoTruncate, or no modeCreate, keeps
        // the old bytes.
        const bool keep = !create || (flags & modeNoTruncate) != 0;
        std::string host = create ? HostPath::ForWrite(path) : HostPath::Find(path);
        if (host.empty())
            return FALSE;
        struct stat st;
        bool exists = ::stat(host.c_str(), &st) == 0;
        if (exists && S_ISDIR(st.st_mode))
            return FALSE;
        if (!m_writer.Begin(host))
            return FALSE;
        // The temporary will replace the whole target, so bytes to be kept must be copied into it
        // first. The seek back to 0 then makes the first write land on the start instead of after
        // the copy.
        if (keep && exists) {
            int old = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
            bool copied = old >= 0 && CopyAll(old, m_writer);
            if (old >= 0)
                ::close(old);
            if (!copied || ::lseek(m_writer.Fd(), 0, SEEK_SET) != 0) {
                m_writer.Abort();
                return FALSE;
            }
        }
        m_fd = m_writer.Fd();
        m_hostPath = host;
    }
    m_flags = flags;
    m_path = path;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_fd < 0 || !buffer || (m_flags & kAccessMask) == modeWrite)
        return 0;
    char* p = static_cast<char*>(buffer);
    UINT total = 0;
    while (total < count) {
        ssize_t n = ::read(m_fd, p + total, count - total);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file and errors both stop the loop, and the bytes read so far still count. A
        // result below count does not tell which it was.
        if (n <= 0)
            break;
        total += static_cast<UINT>(n);
    }
    return total;
}

BOOL CFile::Write(const void* buffer, UINT count)
{
    if (!m_writer.IsActive())
        return FALSE;
    // Tested before the buffer, so writing zero bytes from a null pointer succeeds.
    if (count == 0)
        return TRUE;
    if (!buffer) {
        m_writer.MarkFailed();
        return FALSE;
    }
    return m_writer.Write(buffer, count) ? TRUE : FALSE;
}

uint64_t CFile::GetLength() const
{
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

uint64_t CFile::GetPosition() const
{
    if (m_fd < 0)
        return 0;
    off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    return pos < 0 ? 0 : static_cast<uint64_t>(pos);
}

uint64_t CFile::Seek(int64_t offset, UINT from)
{
    if (m_fd < 0)
        return static_cast<uint64_t>(-1);
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : from == end ? SEEK_END : -1;
    if (whence < 0)
        return static_cast<uint64_t>(-1);
    off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    return pos < 0 ? static_cast<uint64_t>(-1) : static_cast<uint64_t>(pos);
}

void CFile::Flush()
{
}

BOOL CFile::Close()
{
    BOOL ok = TRUE;
    if (m_writer.IsActive()) {
        ok = m_writer.Commit() ? TRUE : FALSE;
    } else if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_flags = 0;
    // m_path is kept, so GetFilePath still answers after the file is closed.
    m_hostPath.clear();
    return ok;
}

void CFile::Abort()
{
    if (m_writer.IsActive()) {
        m_writer.Abort();
    } else if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_flags = 0;
    m_hostPath.clear();
}

BOOL CFile::Finish(std::string& temp, std::string& target)
{
    temp.clear();
    target.clear();
    BOOL ok = FALSE;
    if (m_writer.IsActive()) {
        // The writer closes its own descriptor, whatever the answer.
        m_fd = -1;
        if (m_writer.Finish()) {
            temp = m_writer.FinishedTemp();
            target = m_writer.Target();
            ok = TRUE;
        }
    } else {
        // A file opened for reading has nothing to hand over: it is just closed, and the answer is
        // FALSE with both paths empty.
        Abort();
    }
    m_fd = -1;
    m_flags = 0;
    m_hostPath.clear();
    return ok;
}

BOOL CFile::IsOpen() const
{
    return m_fd >= 0;
}

CString CFile::GetFilePath() const
{
    return CString(m_path);
}
