/*
 * Keeps the table of stages in memory, filled from the scenario file on first use or from a saved
 * game. LoadFile passes each data line to ReadLine, which either sets the header values or adds a
 * row, and gathers the lines it could not use into a report. Lookups hand out pointers into the
 * table, which stay good while rows are added but not once the table is cleared or loaded again.
 */
#include "engine/CStageManager.h"

#include "engine/CSceneManager.h"
#include "core/CDataFileReport.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"

#include <cstdint>
#include <cstring>

namespace {

// A first field with this text marks the header; any other line is taken as a stage row.
const char* const kHeaderTag = "__scenario";

// The least record of a row: thirteen empty strings of one length byte each.
constexpr uint32_t kMinStageRecordBytes = 13;

}  // namespace

// The first call also loads the table. That happens while the static is being initialised, so
// nothing reached from Load may call GetInstance.
CStageManager* CStageManager::GetInstance()
{
    static CStageManager* const instance = [] {
        static CStageManager manager;
        manager.Load();
        return &manager;
    }();
    return instance;
}

BOOL CStageManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strTitle << m_strStartStageKey;
        ar << static_cast<uint32_t>(m_stages.size());
        for (CStage& stage : m_stages)
            stage.Serialize(ar);
        return TRUE;
    }

    // Read into a copy first: a short or corrupt record leaves the table as it was.
    CString title;
    CString startKey;
    ar >> title >> startKey;
    uint32_t count = 0;
    // The count is checked before the rows are made, so a refused count allocates nothing.
    if (ar.IsFailed() || !ar.ReadCount(count, kMinStageRecordBytes))
        return FALSE;
    std::deque<CStage> stages(count);
    for (CStage& stage : stages) {
        if (!stage.Serialize(ar))
            return FALSE;
    }
    // Nothing can fail from here on. The icon file is not in the record, and RemoveAll leaves it
    // alone, so it outlives the load.
    RemoveAll();
    m_strTitle = title;
    m_strStartStageKey = startKey;
    m_stages.swap(stages);
    return TRUE;
}

BOOL CStageManager::Load()
{
    // Cleared here as well as in LoadFile, so the table is also empty when no path is found.
    RemoveAll();
    const CString path = ResolveRootDataPath("scenario.txt");
    if (path.IsEmpty())
        return FALSE;
    return LoadFile(path);
}

BOOL CStageManager::LoadFile(const char* path)
{
    RemoveAll();
    CDataFileReport report("Scenario table", "Scenario line", GetPathFileName(path));
    report.SetEncoding(CheckFileEncoding(path));
    // A bad line is noted with its number and reading goes on, so one faulty row does not cost the
    // rest.
    const BOOL opened = ForEachDataLine(path, DataLineRule::SkipCommentsAndBlanks, [&](int number, const CString& line) {
        const CString reason = ReadLine(line);
        if (reason.IsEmpty())
            report.AddUsable();
        else
            report.AddUnusable(number, reason);
        return true;
    });
    if (opened) {
        for (const CString& line : report.GetLines())
            AddMessageOnce("%s", line);
    }
    return opened;
}

// An empty answer means the line was usable; otherwise it is the reason for the report. A stage
// line of 5 fields gives "5 fields, not 12" and still adds a row, so later rows keep their index
// in GetStage.
CString CStageManager::ReadLine(const CString& line)
{
    CStringArray fields;
    const int count = SplitFields(line, fields, ",", TRUE);
    CString reason;
    if (count < 1 || fields[0] != kHeaderTag) {
        // A row also when the line is malformed: it keeps its defaults but still counts.
        if (!AddStage()->ParseLine(line))
            reason.Format("%d fields, not %d", count, CStage::FieldCount);
        return reason;
    }
    // A header of three fields is what older editors wrote: it names no icon. Shorter
    // headers are dropped whole.
    if (count < 3) {
        reason.Format("%d fields, not 3 or 4", count);
        return reason;
    }
    m_strTitle = fields[1];
    m_strStartStageKey = fields[2];
    // Fields after the fourth are ignored.
    m_strIconFile = count >= 4 ? fields[3] : CString();
    return reason;
}

void CStageManager::RemoveAll()
{
    m_strTitle.Empty();
    m_strStartStageKey.Empty();
    RemoveAllStages();
}

void CStageManager::RemoveAllStages()
{
    m_stages.clear();
}

// The table is a deque, so adding at the end leaves pointers to earlier rows valid.
CStage* CStageManager::AddStage()
{
    m_stages.emplace_back();
    return &m_stages.back();
}

// Here n counts from 0 among the rows of the key: with keys A, B, A, asking for A and 1 passes the
// first row, lowers n to 0 and returns the third.
CStage* CStageManager::FindStage(const char* type, int n) const
{
    // An empty key names no stage: it would find the rows of malformed lines.
    if (type == nullptr || type[0] == '\0' || n < 0)
        return nullptr;
    for (CStage& stage : m_stages) {
        if (stage.GetType() != type)
            continue;
        if (n == 0)
            return &stage;
        --n;
    }
    return nullptr;
}

// The first row wins when several share a folder.
CStage* CStageManager::FindStageByFolder(const char* folder) const
{
    if (folder == nullptr || folder[0] == '\0')
        return nullptr;
    for (CStage& stage : m_stages) {
        if (stage.GetFolder() == folder)
            return &stage;
    }
    return nullptr;
}

// Looked up anew on each call, so it follows a reloaded table; nullptr when the scene manager's
// key and occurrence match no row.
CStage* CStageManager::GetCurrentStage() const
{
    const CSceneManager* scenes = CSceneManager::GetInstance();
    return FindStage(scenes->GetStageName(), scenes->GetOccurrenceIndex());
}

CStage* CStageManager::GetStage(int index) const
{
    if (index < 0 || index >= GetStageCount())
        return nullptr;
    return &m_stages[static_cast<size_t>(index)];
}

// Writes four fields even when the icon is empty, so ReadLine takes the line back as a full
// header.
CString CStageManager::FormatHeaderLine() const
{
    CString line;
    line.Format("%s, %s, %s, %s", QuoteString(kHeaderTag).GetString(),
                QuoteString(m_strTitle).GetString(), QuoteString(m_strStartStageKey).GetString(),
                QuoteString(m_strIconFile).GetString());
    return line;
}
