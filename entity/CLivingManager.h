#pragma once
// The living types of the scenario, read from living.txt at every stage start and
// written back by the map editor. This list is the master copy and never runs; the
// living editor works on a copy made with CopyFrom.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <memory>
#include <vector>

class CDataFileReport;
class CLivingDefine;

class CLivingManager {
public:
    static CLivingManager* GetInstance();

    CLivingManager();
    virtual ~CLivingManager();
    CLivingManager(const CLivingManager&) = delete;
    CLivingManager& operator=(const CLivingManager&) = delete;

    static constexpr const char* kFileName = "living.txt";

    // LoadFrom the living.txt the data roots give (the current map folder's, else the
    // root's, else "__common"'s); an empty list and the message line "Living file not
    // found : living.txt" (once a stage) when there is none. Main thread, before the stage
    // loader starts.
    void Load();
    // Replaces the list with the types of the file; a file that cannot be opened leaves it
    // empty, with the same message line naming the file. Reading stops at a block whose
    // name line is missing.
    void LoadFrom(const char* path);
    // Writes every type in list order; FALSE (and the old file kept) when it cannot be
    // written, or a control of a type would not read back (CLivingActionControl::IsWritable)
    // and nothing was written.
    BOOL Save(const char* path) const;
    // The line naming the file when the last load found it missing, empty, in UTF-16 or
    // mostly unusable; "" when it could be used. While it is set, the types the stage asks
    // for and cannot find are covered by it and not named one by one.
    const CString& GetFileReport() const { return m_fileReport; }
    BOOL IsFileUnusable() const { return !m_fileReport.IsEmpty(); }
    // The name of the file the last load read ("living.txt"), for lines naming a type it lacks.
    const CString& GetFileName() const { return m_fileName; }
    // Replaces the list with copies of `other`'s types.
    void CopyFrom(const CLivingManager& other);

    int GetCount() const { return static_cast<int>(m_defines.size()); }
    // Null outside 0..count-1.
    CLivingDefine* GetAt(int index) const;
    // The first type named exactly `name`, or null.
    CLivingDefine* FindByName(const char* name) const;
    // Takes ownership and inserts at `index`; an index past the end (or below 0) is
    // clamped into the list, so no gap is left. Null is ignored.
    void InsertAt(int index, CLivingDefine* define);
    // Deletes the type at `index`; nothing outside the list.
    void RemoveAt(int index);
    // Exchanges two entries; FALSE and no change when either is outside the list.
    BOOL Swap(int first, int second);
    void RemoveAll();

private:
    void ReportFileNotFound(const char* name);
    // Names the file at `path` in a message line when it is empty, in UTF-16, mostly lines
    // of bytes that are no text, or not Shift-JIS, its lines of bytes that are no text and
    // those the reader passed over (`passedOver`'s), and its last line when the file ends
    // inside it; keeps the line when the file as a whole could not be used.
    void CheckFile(const char* path, const char* name, const CDataFileReport& passedOver);

    std::vector<std::unique_ptr<CLivingDefine>> m_defines;
    CString m_fileReport;
    CString m_fileName = kFileName;
};
