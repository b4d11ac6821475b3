#pragma once
// A binary file with MFC's interface. Paths are Windows-style and resolved by HostPath.
// A file opened for writing is written to a temporary file in the same folder and renamed
// over the target on Close, so a failed write never leaves a half-written file behind.

#include "platform/fs/HostFileWriter.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <string>

class CString;

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0,
        modeWrite = 1,
        modeReadWrite = 2,
        shareDenyNone = 0x40,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile();
    virtual ~CFile();  // closes (a pending write is committed)

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(const char* path, UINT flags);
    virtual UINT Read(void* buffer, UINT count);          // bytes read; 0 at end or on error
    virtual BOOL Write(const void* buffer, UINT count);   // FALSE on error (also fails Close)
    virtual uint64_t GetLength() const;
    virtual uint64_t GetPosition() const;
    // Answers the new position; a seek before the start fails and answers (uint64_t)-1.
    virtual uint64_t Seek(int64_t offset, UINT from);
    virtual void Flush();
    // Commits a file opened for writing; FALSE when anything failed (the old file then
    // survives and the temporary is removed). Closing a closed file answers TRUE.
    virtual BOOL Close();
    // Closes without committing: a file opened for writing drops its temporary and the old
    // file stays as it was (so a half-written file is never committed by the destructor).
    virtual void Abort();
    virtual BOOL IsOpen() const;
    // For files that replace their targets together: closes a file opened for writing with
    // its bytes flushed to the disk, without renaming its temporary over the target. Answers
    // the temporary's and the target's host paths, for the caller to rename the one over the
    // other (HostFileWriter::Replace) or to remove the temporary; FALSE when anything failed
    // (the temporary is then removed and the old file stays).
    BOOL Finish(std::string& temp, std::string& target);

    void SeekToBegin() { Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }

    // The path as it was given to Open.
    CString GetFilePath() const;
    // The host path actually opened ("" when closed or for a memory file).
    const std::string& GetHostPath() const { return m_hostPath; }

protected:
    // For derived files: remember the path shown by GetFilePath.
    void SetFilePath(const char* path) { m_path = path ? path : ""; }
    UINT GetOpenFlags() const { return m_flags; }

private:
    int m_fd = -1;            // the file read, or the writer's temporary
    UINT m_flags = 0;
    HostFileWriter m_writer;  // active while open for writing
    std::string m_path;
    std::string m_hostPath;
};
