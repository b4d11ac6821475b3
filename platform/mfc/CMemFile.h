#pragma once
// A CFile over bytes in memory: archives built or read without touching the disk.

#include "platform/mfc/CFile.h"

#include <vector>

class CMemFile : public CFile {
public:
    CMemFile();                                    // empty, for writing
    explicit CMemFile(const std::vector<BYTE>& bytes);  // a copy of the bytes, at position 0

    BOOL Open(const char* path, UINT flags) override;  // port: a memory file has no path; FALSE
    UINT Read(void* buffer, UINT count) override;
    BOOL Write(const void* buffer, UINT count) override;  // at the position, growing as needed
    uint64_t GetLength() const override;
    uint64_t GetPosition() const override;
    uint64_t Seek(int64_t offset, UINT from) override;
    void Flush() override;
    BOOL Close() override;   // keeps the bytes; the file stays usable
    BOOL IsOpen() const override;

    const std::vector<BYTE>& Data() const;

private:
    std::vector<BYTE> m_bytes;
    size_t m_position = 0;
};
