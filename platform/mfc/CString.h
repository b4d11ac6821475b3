#pragma once
// A byte string with the interface and index rules the game code expects of its
// Windows string class. Text is bytes: Shift-JIS passes through untouched.

#include <cstdarg>
#include <string>
#include <string_view>

class CString {
public:
    CString();
    CString(const char* text);              // nullptr gives an empty string
    CString(const char* text, int length);  // the first `length` bytes (nullptr or <= 0: empty)
    CString(char ch, int repeat = 1);
    CString(const std::string& text);
    CString(const CString& other);
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* text);
    CString& operator=(char ch);

    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);

    int GetLength() const;
    bool IsEmpty() const;
    void Empty();
    char GetAt(int index) const;          // out of range: '\0'
    void SetAt(int index, char ch);       // out of range: ignored
    char operator[](int index) const;     // out of range: '\0'

    operator const char*() const;
    const char* GetString() const;
    std::string_view View() const;

    // Byte-wise, unsigned, like strcmp: <0, 0 or >0.
    int Compare(const char* text) const;
    // ASCII letters fold; the second byte of a Shift-JIS pair is compared as is.
    int CompareNoCase(const char* text) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* charSet) const;
    CString SpanExcluding(const char* charSet) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* charSet);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* charSet);
    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* charSet);

    // port: searching for '\0' finds nothing (MFC answers the terminator's index).
    int Find(char ch) const;
    int Find(char ch, int start) const;
    int Find(const char* text) const;
    int Find(const char* text, int start) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* charSet) const;

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    void AppendFormatV(const char* format, va_list args);

    // The buffer holds at least minLength bytes plus a terminator; the caller writes into
    // it and then calls ReleaseBuffer (-1: the length is up to the first '\0').
    // port: until ReleaseBuffer, GetLength counts the whole buffer.
    char* GetBuffer(int minLength);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string m_text;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, const char* b);
bool operator<(const char* a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, const char* b);
bool operator>(const char* a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, const char* b);
bool operator<=(const char* a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, const char* b);
bool operator>=(const char* a, const CString& b);
