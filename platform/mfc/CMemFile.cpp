/*
 * Keeps a file's contents in a growable byte vector with one position shared by reading and
 * writing. Read and Write advance that position, and Seek may put it past the end, where Read
 * answers 0 and Write first fills the gap.
 */
#include "platform/mfc/CMemFile.h"

#include <algorithm>
#include <cstring>

CMemFile::CMemFile() = default;

CMemFile::CMemFile(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}

BOOL CMemFile::Open(const char*, UINT)
{
    return FALSE;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // Leaving here at or past the end also keeps the unsigned subtraction below from wrapping.
    if (!buffer || m_position >= m_bytes.size())
        return 0;
    size_t n = std::min<size_t>(count, m_bytes.size() - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

BOOL CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return TRUE;
    if (!buffer)
        return FALSE;
    // With 4 bytes and the position at 6, writing 2 bytes grows the vector to 8.
    if (m_bytes.size() < m_position + count)
        m_bytes.resize(m_position + count);  // a gap left by a seek past the end reads as zeros
    std::memcpy(m_bytes.data() + m_position, buffer, count);
    m_position += count;
    return TRUE;
}

uint64_t CMemFile::GetLength() const { return m_bytes.size(); }
uint64_t CMemFile::GetPosition() const { return m_position; }

uint64_t CMemFile::Seek(int64_t offset, UINT from)
{
    int64_t base = 0;
    if (from == current)
        base = static_cast<int64_t>(m_position);
    else if (from == end)
        base = static_cast<int64_t>(m_bytes.size());
    else if (from != begin)
        return static_cast<uint64_t>(-1);
    // The upper limit is tested by subtraction, since base + offset could itself overflow. A
    // refused seek leaves the position where it was.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && offset > INT64_MAX - base))
        return static_cast<uint64_t>(-1);
    m_position = static_cast<size_t>(base + offset);
    return m_position;
}

void CMemFile::Flush() {}
BOOL CMemFile::Close() { return TRUE; }
BOOL CMemFile::IsOpen() const { return TRUE; }

const std::vector<BYTE>& CMemFile::Data() const { return m_bytes; }
