#pragma once
// The stage table of the scenario (scenario.txt): its title, the key of the stage to start
// with, the window icon and one row per stage. The scene manager starts stages by key; the
// loader, saved games, field materials and the game menu read a stage's files from its row.
//
// scenario.txt, one record per data line, fields split at "," with double quotes grouping:
//   "__scenario", title, start stage key[, icon file]
//   Type, Name, LoadingImage, Folder, ObjDefine(Scenario), ObjDefine(Map), Map,
//   Mission(Scenario), Mission(Map), FieldMaterial, MenuDefine, MenuWallPaper
// Any line not starting with "__scenario" adds a row; only a line of exactly twelve fields
// fills it, any other keeps the defaults (an empty key no lookup finds).

#include "engine/CStage.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <deque>

class CArchive;

class CStageManager {
public:
    // Built on first use; reads scenario.txt then.
    static CStageManager* GetInstance();

    CStageManager() = default;
    virtual ~CStageManager() = default;
    CStageManager(const CStageManager&) = delete;
    CStageManager& operator=(const CStageManager&) = delete;

    // The saved-game record: title, start stage key, u32 row count, each row's record.
    // The icon file is not saved. A failed load answers FALSE and leaves the table as it was.
    virtual BOOL Serialize(CArchive& ar);

    // RemoveAll, then reads scenario.txt from the data roots. A missing file leaves the
    // table empty and answers FALSE.
    BOOL Load();
    // RemoveAll, then reads the stage table from `path`. A table in UTF-16 or UTF-8, mostly of
    // lines of no use (random bytes), or with such lines (one cut short) is named in message
    // lines (CDataFileReport: "Scenario table ...", "Scenario line ...").
    BOOL LoadFile(const char* path);
    // One data line of scenario.txt: the "__scenario" line sets the title, start key and
    // icon; any other line appends a row. Answers why the line is of no use (a row without
    // its twelve fields, a header too short), "" when it is used.
    CString ReadLine(const CString& line);

    // Empties the title and the start stage key (the icon file stays) and removes every row.
    void RemoveAll();
    void RemoveAllStages();
    // Appends a row with the defaults. The row stays where it is while rows are added.
    CStage* AddStage();

    // The n-th row (from 0) whose key equals `type` exactly, or none. An empty key finds
    // none.
    CStage* FindStage(const char* type, int n) const;
    // The first row whose folder equals `folder` exactly, or none (also for an empty folder).
    CStage* FindStageByFolder(const char* folder) const;
    // The row of the scene manager's stage key and occurrence index, or none.
    CStage* GetCurrentStage() const;

    int GetStageCount() const { return static_cast<int>(m_stages.size()); }
    CStage* GetStage(int index) const;   // null outside the table

    CString GetTitle() const { return m_strTitle; }
    CString GetStartStageKey() const { return m_strStartStageKey; }
    // The window icon file named by the "__scenario" line.
    CString GetIconFile() const { return m_strIconFile; }
    void SetTitle(const char* text) { m_strTitle = text; }
    void SetStartStageKey(const char* text) { m_strStartStageKey = text; }
    void SetIconFile(const char* text) { m_strIconFile = text; }

    // The "__scenario" line for the current title, start key and icon, each in double
    // quotes, without a line end.
    CString FormatHeaderLine() const;

private:
    CString m_strTitle;
    CString m_strStartStageKey;
    CString m_strIconFile;
    // A deque keeps rows where they are when more are appended, so a row handed out by
    // AddStage or a lookup stays valid until rows are removed.
    mutable std::deque<CStage> m_stages;
};
