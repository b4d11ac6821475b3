#pragma once
// A text file: lines end in CRLF on write (text mode) and in CRLF, LF or a lone CR on read.

#include "platform/mfc/CFile.h"

#include <string>

class CString;

class CStdioFile : public CFile {
public:
    CStdioFile() = default;

    // Text mode unless typeBinary is given, as on Windows.
    BOOL Open(const char* path, UINT flags) override;
    // Our extra: reads `bytes` as the text of a file opened for reading, with no file on
    // disk behind it, so that a text reader can be fed from memory (fuzzing, tests). Only
    // ReadString and Read serve it; writes are dropped. Close forgets the bytes.
    void OpenBytes(std::string bytes);

    // The next line without its line end ("\r\n", "\n" or a lone "\r"). FALSE only at the
    // end of the file with nothing read; a last line without a line end is still answered.
    // In text mode an end-of-file mark (Ctrl+Z, 0x1A) that is the file's last byte is not
    // read: a file ending "\r\n\x1A" has no line after its last line end.
    BOOL ReadString(CString& line);
    // In text mode every "\n" is written as "\r\n" (an "\r\n" becomes "\r\r\n", as on
    // Windows). A failed write makes Close answer FALSE.
    void WriteString(const char* text);

    UINT Read(void* buffer, UINT count) override;
    uint64_t GetPosition() const override;
    uint64_t Seek(int64_t offset, UINT from) override;
    BOOL Close() override;
    void Abort() override;
    BOOL IsOpen() const override;

private:
    BOOL FillBuffer();

    bool m_text = true;
    // Opened with OpenBytes: m_buf holds the whole text.
    bool m_bytes = false;
    // Read-ahead for ReadString; m_bufPos..m_buf.size() is not yet consumed.
    std::string m_buf;
    size_t m_bufPos = 0;
};
