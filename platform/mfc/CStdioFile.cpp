#include "platform/mfc/CStdioFile.h"

#include "platform/mfc/CString.h"

#include <cstring>
#include <utility>

namespace {

constexpr size_t kChunk = 8192;

}  // namespace

BOOL CStdioFile::Open(const char* path, UINT flags)
{
    m_bytes = false;
    m_buf.clear();
    m_bufPos = 0;
    m_text = (flags & typeBinary) == 0;
    return CFile::Open(path, flags);
}

void CStdioFile::OpenBytes(std::string bytes)
{
    Close();
    m_text = true;
    m_bytes = true;
    m_buf = std::move(bytes);
    m_bufPos = 0;
}

BOOL CStdioFile::IsOpen() const
{
    return m_bytes || CFile::IsOpen();
}

BOOL CStdioFile::FillBuffer()
{
    if (m_bytes)
        return FALSE;
    if (m_bufPos > 0) {
        m_buf.erase(0, m_bufPos);
        m_bufPos = 0;
    }
    char chunk[kChunk];
    UINT n = CFile::Read(chunk, sizeof chunk);
    if (n == 0)
        return FALSE;
    m_buf.append(chunk, n);
    return TRUE;
}

BOOL CStdioFile::ReadString(CString& line)
{
    if (!IsOpen())
        return FALSE;
    // port: a lone CR ends a line too (files saved with classic Mac line ends); CRLF is one
    // line end. Shift-JIS never uses 0x0D or 0x0A inside a character.
    size_t searchFrom = m_bufPos;
    for (;;) {
        size_t end = m_buf.find_first_of("\r\n", searchFrom);
        if (end != std::string::npos) {
            size_t next = end + 1;
            if (m_buf[end] == '\r') {
                if (next == m_buf.size()) {
                    // Whether an LF follows is in the next chunk; filling moves the bytes.
                    const size_t offset = end - m_bufPos;
                    const BOOL more = FillBuffer();
                    end = m_bufPos + offset;
                    next = end + 1;
                    if (more) {
                        searchFrom = end;
                        continue;
                    }
                } else if (m_buf[next] == '\n') {
                    ++next;
                }
            }
            line = CString(m_buf.data() + m_bufPos, static_cast<int>(end - m_bufPos));
            m_bufPos = next;
            return TRUE;
        }
        size_t scanned = m_buf.size() - m_bufPos;
        if (!FillBuffer())
            break;
        searchFrom = m_bufPos + scanned;
    }
    // port: in text mode an end-of-file mark (Ctrl+Z) as the file's very last byte, as old
    // DOS and Windows editors put it after the text, is not read, as Windows' text mode
    // does not read it. One anywhere else stays a byte of its line.
    if (m_text && m_bufPos < m_buf.size() && m_buf.back() == '\x1A')
        m_buf.pop_back();
    if (m_bufPos >= m_buf.size()) {
        m_buf.clear();
        m_bufPos = 0;
        return FALSE;
    }
    // A last line without a line end.
    line = CString(m_buf.data() + m_bufPos, static_cast<int>(m_buf.size() - m_bufPos));
    m_buf.clear();
    m_bufPos = 0;
    return TRUE;
}

void CStdioFile::WriteString(const char* text)
{
    if (!text || !IsOpen() || m_bytes)
        return;
    // Bytes read ahead by ReadString were not consumed: write where the reader stands.
    if (m_bufPos < m_buf.size())
        Seek(static_cast<int64_t>(GetPosition()), begin);
    m_buf.clear();
    m_bufPos = 0;
    if (!m_text) {
        Write(text, static_cast<UINT>(std::strlen(text)));
        return;
    }
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            out += '\r';
        out += *p;
    }
    Write(out.data(), static_cast<UINT>(out.size()));
}

// port: Read answers the file's bytes as they are (no CRLF -> LF folding in text mode);
// text is read with ReadString.
UINT CStdioFile::Read(void* buffer, UINT count)
{
    if (!buffer)
        return 0;
    UINT fromBuf = 0;
    if (m_bufPos < m_buf.size()) {
        size_t avail = m_buf.size() - m_bufPos;
        fromBuf = static_cast<UINT>(avail < count ? avail : count);
        std::memcpy(buffer, m_buf.data() + m_bufPos, fromBuf);
        m_bufPos += fromBuf;
        if (m_bufPos == m_buf.size()) {
            m_buf.clear();
            m_bufPos = 0;
        }
    }
    if (fromBuf == count)
        return fromBuf;
    return fromBuf + CFile::Read(static_cast<char*>(buffer) + fromBuf, count - fromBuf);
}

uint64_t CStdioFile::GetPosition() const
{
    uint64_t pos = CFile::GetPosition();
    uint64_t pending = m_buf.size() - m_bufPos;
    return pos >= pending ? pos - pending : 0;
}

uint64_t CStdioFile::Seek(int64_t offset, UINT from)
{
    if (from == current) {
        offset += static_cast<int64_t>(GetPosition());
        from = begin;
    }
    m_buf.clear();
    m_bufPos = 0;
    return CFile::Seek(offset, from);
}

BOOL CStdioFile::Close()
{
    m_bytes = false;
    m_buf.clear();
    m_bufPos = 0;
    return CFile::Close();
}

void CStdioFile::Abort()
{
    m_bytes = false;
    m_buf.clear();
    m_bufPos = 0;
    CFile::Abort();
}
