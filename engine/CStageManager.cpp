#include "engine/CStageManager.h"

#include "engine/CSceneManager.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"

#include <cstdint>
#include <cstring>

namespace {

const char* const kHeaderTag = "__scenario";

// The least record of a row: thirteen empty strings of one length byte each.
constexpr uint32_t kMinStageRecordBytes = 13;

}  // namespace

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
    if (ar.IsFailed() || !ar.ReadCount(count, kMinStageRecordBytes))
        return FALSE;
    std::deque<CStage> stages(count);
    for (CStage& stage : stages) {
        if (!stage.Serialize(ar))
            return FALSE;
    }
    RemoveAll();
    m_strTitle = title;
    m_strStartStageKey = startKey;
    m_stages.swap(stages);
    return TRUE;
}

BOOL CStageManager::Load()
{
    RemoveAll();
    const CString path = ResolveRootDataPath("scenario.txt");
    if (path.IsEmpty())
        return FALSE;
    return LoadFile(path);
}

BOOL CStageManager::LoadFile(const char* path)
{
    RemoveAll();
    return ForEachDataLine(path, DataLineRule::SkipCommentsAndBlanks, [&](int, const CString& line) {
        ReadLine(line);
        return true;
    });
}

void CStageManager::ReadLine(const CString& line)
{
    CStringArray fields;
    const int count = SplitFields(line, fields, ",", TRUE);
    if (count < 1 || fields[0] != kHeaderTag) {
        // A row also when the line is malformed: it keeps its defaults but still counts.
        AddStage()->ParseLine(line);
        return;
    }
    // A header of three fields is what older editors wrote: it names no icon. Shorter
    // headers are dropped whole.
    if (count < 3)
        return;
    m_strTitle = fields[1];
    m_strStartStageKey = fields[2];
    m_strIconFile = count >= 4 ? fields[3] : CString();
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

CStage* CStageManager::AddStage()
{
    m_stages.emplace_back();
    return &m_stages.back();
}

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

CString CStageManager::FormatHeaderLine() const
{
    CString line;
    line.Format("%s, %s, %s, %s", QuoteString(kHeaderTag).GetString(),
                QuoteString(m_strTitle).GetString(), QuoteString(m_strStartStageKey).GetString(),
                QuoteString(m_strIconFile).GetString());
    return line;
}
