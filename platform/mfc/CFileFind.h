#pragma once
// Walks the entries of one folder, as MFC's file finder does: FindFile names the folder and
// a pattern ("<folder>\*"), then each FindNextFile steps to the next entry, answering FALSE
// when the entry it stepped to is the last one (that entry is still valid).
//
//     BOOL more = finder.FindFile(path);
//     while (more) {
//         more = finder.FindNextFile();
//         if (finder.IsDirectory()) ...
//     }
//
// Only the patterns that match everything ("*" and "*.*") are served.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <string>
#include <vector>

class CFileFind {
public:
    CFileFind() = default;
    ~CFileFind() = default;

    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Starts a search over "<folder>\<pattern>"; a missing name means "*.*" in the current
    // folder. FALSE when the folder does not exist, holds no entry, or the pattern is one we
    // do not serve (reported once on stderr).
    // port: the entries come sorted by name (byte order), not in the order the disk keeps
    // them, so that every run lists a folder the same way; "." and ".." are not listed.
    BOOL FindFile(const char* name = nullptr, DWORD unused = 0);
    // Steps to the next entry; FALSE when that entry is the last one, or there is none.
    BOOL FindNextFile();
    // Ends the search.
    void Close();

    // The current entry's name as the disk holds it, its folder part as FindFile was given it.
    CString GetFileName() const;
    CString GetFilePath() const;
    // The folder part of the name given to FindFile, with its trailing separator.
    CString GetRoot() const { return CString(m_root.c_str()); }

    BOOL IsDirectory() const;
    // Always FALSE here: "." and ".." are never listed.
    BOOL IsDots() const;

private:
    struct Entry {
        std::string name;
        bool folder = false;
    };

    const Entry* Current() const;

    std::string m_root;   // as given, with the separator
    std::vector<Entry> m_entries;
    int m_next = 0;       // the entry FindNextFile steps to; the current one is m_next - 1
};
