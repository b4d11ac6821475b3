#pragma once
// One text macro: a name and the script event lines (category tag included) that run
// together when the macro is called.

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

class CArchive;

class CFramedMessageMacro {
public:
    CFramedMessageMacro() = default;
    explicit CFramedMessageMacro(const char* name) : m_strName(name) {}
    virtual ~CFramedMessageMacro() = default;

    const CString& GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    const CStringArray& GetLines() const { return m_lines; }
    void AddLine(const char* line) { m_lines.Add(CString(line)); }

    // The name, then the lines as a string-array record. A failed load answers FALSE.
    BOOL Serialize(CArchive& ar);

private:
    CString m_strName;
    CStringArray m_lines;
};
