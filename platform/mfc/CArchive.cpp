/*
 * Moves numbers, strings and raw bytes between memory and a CFile through one buffer. Storing runs
 * through WriteLe and Write, which collect bytes in m_buffer until Flush hands them to the file.
 * Loading runs through ReadLe and ReadBytes, which refill m_buffer and count down m_fileLeft.
 * Nothing clears m_failed once it is set, so a caller can do a run of operations and ask IsFailed
 * once; when storing, ask after Close, which writes the last bytes. The CFile must live until
 * Close or the destructor has run.
 */
#include "platform/mfc/CArchive.h"

#include "platform/mfc/CFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kChunk = 64 * 1024;

} // namespace

CArchive::CArchive(CFile* file, UINT mode) : m_file(file), m_mode(mode == load ? load : store)
{
    if (!m_file) {
        m_failed = true;
        return;
    }
    if (m_mode == load) {
        uint64_t length = m_file->GetLength();
        uint64_t position = m_file->GetPosition();
        // Counted from the file's current position, so an archive can start in the middle of a
        // file. A position past the end gives 0 instead of wrapping around.
        m_fileLeft = position < length ? length - position : 0;
    }
}

CArchive::~CArchive()
{
    Close();
}

BOOL CArchive::IsStoring() const { return m_mode == store; }
BOOL CArchive::IsLoading() const { return m_mode == load; }
BOOL CArchive::IsFailed() const { return m_failed; }
CFile* CArchive::GetFile() const { return m_file; }

uint64_t CArchive::GetBytesLeft() const
{
    if (m_mode != load || m_failed)
        return 0;
    // Unread buffered bytes plus those still in the file: after 4 bytes of a 100000-byte file this
    // is 65532 + 34464 = 99996.
    return (m_buffer.size() - m_bufferPos) + m_fileLeft;
}

void CArchive::Fail()
{
    m_failed = true;
    m_buffer.clear();
    m_bufferPos = 0;
    m_fileLeft = 0;
}

bool CArchive::ReadBytes(void* out, size_t size)
{
    BYTE* dst = static_cast<BYTE*>(out);
    // Checked before anything is copied, so a request that is too large is refused whole and the
    // output is zeroed. Reading from a storing archive also gives zeros but leaves m_failed alone,
    // so its pending writes still go out.
    if (m_mode != load || m_failed || size > GetBytesLeft()) {
        if (m_mode == load)
            Fail();
        std::memset(dst, 0, size);
        return false;
    }
    size_t done = 0;
    // One request can span several refills; each turn copies what the buffer still holds.
    while (done < size) {
        if (m_bufferPos == m_buffer.size()) {
            size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, m_fileLeft));
            m_buffer.resize(want);
            m_bufferPos = 0;
            UINT got = want ? m_file->Read(m_buffer.data(), static_cast<UINT>(want)) : 0;
            m_buffer.resize(got);
            // Lowered by what arrived, not by what was asked for, so a partial read is made up by
            // the next refill.
            m_fileLeft -= std::min<uint64_t>(m_fileLeft, got);
            if (got == 0) {  // the file held less than its length said
                Fail();
                std::memset(dst, 0, size);
                return false;
            }
        }
        size_t n = std::min(size - done, m_buffer.size() - m_bufferPos);
        std::memcpy(dst + done, m_buffer.data() + m_bufferPos, n);
        m_bufferPos += n;
        done += n;
    }
    return true;
}

uint64_t CArchive::ReadLe(int bytes)
{
    BYTE raw[8] = {};
    if (!ReadBytes(raw, static_cast<size_t>(bytes)))
        return 0;
    uint64_t v = 0;
    // The lowest byte comes first in the file, so the loop starts at the last one: 34 12 gives
    // 0x12, then 0x1234.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | raw[i];
    return v;
}

void CArchive::WriteLe(uint64_t value, int bytes)
{
    BYTE raw[8];
    for (int i = 0; i < bytes; ++i) {
        raw[i] = static_cast<BYTE>(value & 0xFF);
        value >>= 8;
    }
    Write(raw, static_cast<UINT>(bytes));
}

UINT CArchive::Read(void* buffer, UINT size)
{
    if (!buffer || size == 0)
        return 0;
    // With 10 bytes left and 16 wanted, the first call copies 10; the second finds nothing left,
    // zeroes the last 6 and fails the archive. The answer is 10.
    if (m_mode == load && !m_failed && size > GetBytesLeft()) {
        // Hand out what is there, then fail: the caller asked for more than the archive has.
        UINT have = static_cast<UINT>(GetBytesLeft());
        ReadBytes(buffer, have);
        ReadBytes(static_cast<BYTE*>(buffer) + have, size - have);
        return have;
    }
    return ReadBytes(buffer, size) ? size : 0;
}

void CArchive::Write(const void* buffer, UINT size)
{
    if (m_mode != store || m_failed || !buffer || size == 0)
        return;
    const BYTE* src = static_cast<const BYTE*>(buffer);
    m_buffer.insert(m_buffer.end(), src, src + size);
    // The buffer may pass kChunk before it is flushed, so a large block goes to the file in one
    // write.
    if (m_buffer.size() >= kChunk)
        Flush();
}

void CArchive::Flush()
{
    if (m_mode != store || !m_file)
        return;
    if (!m_buffer.empty() && !m_failed) {
        if (!m_file->Write(m_buffer.data(), static_cast<UINT>(m_buffer.size())))
            m_failed = true;
    }
    // Dropped even when the write failed; those bytes are lost and m_failed tells the caller.
    m_buffer.clear();
}

void CArchive::Close()
{
    // Must come before m_file is cleared, because Flush does nothing without a file. A second
    // Close, as from the destructor, finds nothing to do.
    Flush();
    m_file = nullptr;
    if (m_mode == load) {
        m_buffer.clear();
        m_bufferPos = 0;
        m_fileLeft = 0;
    }
}

CArchive& CArchive::operator<<(BYTE value)
{
    WriteLe(value, 1);
    return *this;
}

CArchive& CArchive::operator<<(WORD value)
{
    WriteLe(value, 2);
    return *this;
}

CArchive& CArchive::operator<<(int16_t value)
{
    WriteLe(static_cast<uint16_t>(value), 2);
    return *this;
}

CArchive& CArchive::operator<<(int32_t value)
{
    WriteLe(static_cast<uint32_t>(value), 4);
    return *this;
}

CArchive& CArchive::operator<<(uint32_t value)
{
    WriteLe(value, 4);
    return *this;
}

CArchive& CArchive::operator<<(float value)
{
    uint32_t bits;
    // Stores the bit pattern, not a converted number: 1.0f is 0x3F800000 and is written as 00 00
    // 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    WriteLe(bits, 4);
    return *this;
}

CArchive& CArchive::operator<<(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLe(bits, 8);
    return *this;
}

CArchive& CArchive::operator<<(const CString& value)
{
    uint32_t length = static_cast<uint32_t>(value.GetLength());
    // The length takes 1, 3 or 7 bytes: 10 is 0A, 300 is FF 2C 01, and 70000 is FF FF FF 70 11 01
    // 00. A length of 0xFFFE already takes the longest form, since the loader reads that 16-bit
    // value as the mark of a wide string.
    if (length < 0xFF) {
        WriteLe(length, 1);
    } else if (length < 0xFFFE) {
        WriteLe(0xFF, 1);
        WriteLe(length, 2);
    } else {
        WriteLe(0xFF, 1);
        WriteLe(0xFFFF, 2);
        WriteLe(length, 4);
    }
    Write(value.GetString(), length);
    return *this;
}

CArchive& CArchive::operator<<(const char* value)
{
    return *this << CString(value);
}

CArchive& CArchive::operator>>(BYTE& value)
{
    value = static_cast<BYTE>(ReadLe(1));
    return *this;
}

CArchive& CArchive::operator>>(WORD& value)
{
    value = static_cast<WORD>(ReadLe(2));
    return *this;
}

CArchive& CArchive::operator>>(int16_t& value)
{
    value = static_cast<int16_t>(static_cast<uint16_t>(ReadLe(2)));
    return *this;
}

CArchive& CArchive::operator>>(int32_t& value)
{
    value = static_cast<int32_t>(static_cast<uint32_t>(ReadLe(4)));
    return *this;
}

CArchive& CArchive::operator>>(uint32_t& value)
{
    value = static_cast<uint32_t>(ReadLe(4));
    return *this;
}

CArchive& CArchive::operator>>(float& value)
{
    uint32_t bits = static_cast<uint32_t>(ReadLe(4));
    std::memcpy(&value, &bits, sizeof bits);
    return *this;
}

CArchive& CArchive::operator>>(double& value)
{
    uint64_t bits = ReadLe(8);
    std::memcpy(&value, &bits, sizeof bits);
    return *this;
}

CArchive& CArchive::operator>>(CString& value)
{
    value.Empty();
    uint64_t length = ReadLe(1);
    if (length == 0xFF) {
        length = ReadLe(2);
        if (length == 0xFFFE) {
            // port: a wide-character string; the game only stores byte strings.
            Fail();
            return *this;
        }
        if (length == 0xFFFF)
            length = ReadLe(4);
    }
    // A failed length read also gives 0, so the string stays empty either way.
    if (m_failed || length == 0)
        return *this;
    // Checked before allocating: a corrupt length must not reserve gigabytes.
    if (length > GetBytesLeft() || length > 0x7FFFFFFF) {
        Fail();
        return *this;
    }
    char* buffer = value.GetBufferSetLength(static_cast<int>(length));
    if (!ReadBytes(buffer, static_cast<size_t>(length))) {
        value.Empty();
        return *this;
    }
    value.ReleaseBuffer(static_cast<int>(length));
    return *this;
}

BOOL CArchive::ReadCount(uint32_t& count, uint32_t minBytesEach)
{
    count = static_cast<uint32_t>(ReadLe(4));
    // Multiplied in 64 bits: a count of 0x40000000 with 8 bytes each would wrap to 0 in 32 bits
    // and pass. This lets callers size a container by count before they read it.
    if (m_failed || static_cast<uint64_t>(count) * minBytesEach > GetBytesLeft()) {
        Fail();
        count = 0;
        return FALSE;
    }
    return TRUE;
}

void CArchive::WriteMfcCount(uint32_t count)
{
    // 65535 itself takes the long form, because 0xFFFF in the first two bytes announces a 32-bit
    // count.
    if (count < 0xFFFF) {
        WriteLe(count, 2);
    } else {
        WriteLe(0xFFFF, 2);
        WriteLe(count, 4);
    }
}

BOOL CArchive::ReadMfcCount(uint32_t& count, uint32_t minBytesEach)
{
    count = static_cast<uint32_t>(ReadLe(2));
    if (count == 0xFFFF)
        count = static_cast<uint32_t>(ReadLe(4));
    if (m_failed || static_cast<uint64_t>(count) * minBytesEach > GetBytesLeft()) {
        Fail();
        count = 0;
        return FALSE;
    }
    return TRUE;
}
