#pragma once
// Replaces a host file safely: the bytes go to a temporary file in the same folder, which
// is renamed over the target on Commit. Until then, and after any failure, the old file is
// untouched; an abandoned temporary is removed. A symbolic link is written through (the
// file it names is replaced, the link stays), and a file without write permission for us
// is not written at all, as Windows refuses to open a read-only file for writing.

#include <string>

class HostFileWriter {
public:
    HostFileWriter() = default;
    ~HostFileWriter();   // abandons an uncommitted temporary

    HostFileWriter(const HostFileWriter&) = delete;
    HostFileWriter& operator=(const HostFileWriter&) = delete;

    // Creates the temporary for `hostTarget` (a host path, e.g. from HostPath::ForWrite).
    // False when the file exists without write permission for us (its mode against our
    // user and groups, also for root), or its links go round in a loop.
    bool Begin(const std::string& hostTarget);
    // The temporary's descriptor (open for reading and writing), -1 when not begun.
    int Fd() const { return m_fd; }
    // Writes all of `size` bytes at the current position; a failure is remembered.
    bool Write(const void* data, size_t size);
    // Remembers a failure from outside (Commit then fails).
    void MarkFailed() { m_failed = true; }
    // Renames the temporary over the target; false (temporary removed) when anything failed.
    bool Commit();
    // Removes the temporary, keeps the old file.
    void Abort();
    bool IsActive() const { return m_fd >= 0; }
    // The file that Commit replaces: the final target of a symbolic link.
    const std::string& Target() const { return m_target; }

    // Tests only: while set, every Commit fails as a full disk would.
    static void FailCommitsForTests(bool fail);
    // Tests only: while `ending` is not empty, a writer whose target path ends with it fails
    // its writes, or its Commit, as a full disk would ("" turns the switch off).
    static void FailWritesOfForTests(const std::string& ending);
    static void FailCommitOfForTests(const std::string& ending);

private:
    int m_fd = -1;
    bool m_failed = false;
    std::string m_target;
    std::string m_temp;
};
