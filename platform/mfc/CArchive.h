#pragma once
// A binary archive over a CFile with the byte layout of MFC's archives: little-endian
// numbers and MFC's length-prefixed strings.
// port: loading never trusts the data. A short read or an impossible count sets the
// failed state (IsFailed); from then on every read answers zero or empty.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <vector>

class CFile;

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    CArchive(CFile* file, UINT mode);
    ~CArchive();  // a storing archive writes out what is buffered
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsStoring() const;
    BOOL IsLoading() const;
    BOOL IsFailed() const;
    CFile* GetFile() const;

    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(int16_t value);
    CArchive& operator<<(int32_t value);
    CArchive& operator<<(uint32_t value);
    CArchive& operator<<(float value);
    CArchive& operator<<(double value);
    CArchive& operator<<(const CString& value);
    CArchive& operator<<(const char* value);  // stored as a CString

    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(int16_t& value);
    CArchive& operator>>(int32_t& value);
    CArchive& operator>>(uint32_t& value);
    CArchive& operator>>(float& value);
    CArchive& operator>>(double& value);
    CArchive& operator>>(CString& value);

    // Bytes read; what could not be read is zero-filled and fails the archive.
    UINT Read(void* buffer, UINT size);
    void Write(const void* buffer, UINT size);
    void Flush();
    void Close();  // writes out and lets go of the file (which stays open)

    // A u32 count that is then checked against what is left: count * minBytesEach must fit.
    BOOL ReadCount(uint32_t& count, uint32_t minBytesEach);
    // MFC's own count form (collections): 16-bit, or 0xFFFF and then 32-bit.
    void WriteMfcCount(uint32_t count);
    BOOL ReadMfcCount(uint32_t& count, uint32_t minBytesEach);

    // The bytes a loading archive can still read.
    uint64_t GetBytesLeft() const;

private:
    bool ReadBytes(void* out, size_t size);
    void Fail();
    uint64_t ReadLe(int bytes);
    void WriteLe(uint64_t value, int bytes);

    CFile* m_file = nullptr;
    UINT m_mode = load;
    bool m_failed = false;
    std::vector<BYTE> m_buffer;
    size_t m_bufferPos = 0;     // loading: next unread byte of m_buffer
    uint64_t m_fileLeft = 0;    // loading: bytes of the file not yet buffered
};
