#include "mission/CMissionManager.h"

#include "core/CDataFileReport.h"
#include "core/CDataFolders.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "mission/CMission.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/fs/HostPath.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStdioFile.h"

#include <utility>

namespace {

// The least bytes of a mission record: three strings, two flags, the u16 index and the
// two counts.
constexpr uint64_t kMinMissionBytes = 1 + 4 + 1 + 4 + 2 + 1 + 4 + 4;

// A path as message lines name it: inside the program folder, from there on.
CString ContentName(const char* path)
{
    CString name(path ? path : "");
    const CString exe = GetExeFolder() + "\\";
    if (!exe.IsEmpty() && name.Left(exe.GetLength()) == exe)
        name = name.Mid(exe.GetLength());
    return name;
}

}  // namespace

CMissionManager* CMissionManager::GetScenarioInstance()
{
    static CMissionManager instance;
    return &instance;
}

CMissionManager* CMissionManager::GetStageInstance()
{
    static CMissionManager instance;
    return &instance;
}

CMissionManager::~CMissionManager()
{
    for (CMission* mission : m_missions)
        delete mission;
    DeleteRetired();
}

void CMissionManager::Dispose(CMission* mission)
{
    if (!mission)
        return;
    // Missions may be removed by an event of a running mission (the stage loader path,
    // editors, items): never delete one under the run that walks the list.
    if (m_nRunDepth > 0 || mission->IsRunning())
        m_retired.push_back(mission);
    else
        delete mission;
}

void CMissionManager::DeleteRetired()
{
    std::vector<CMission*> retired;
    retired.swap(m_retired);
    for (CMission* mission : retired)
        delete mission;
}

void CMissionManager::Clear()
{
    std::vector<CMission*> old;
    old.swap(m_missions);
    for (CMission* mission : old)
        Dispose(mission);
    m_strSolo.Empty();
}

void CMissionManager::AddMission(CMission* mission)
{
    if (mission)
        m_missions.push_back(mission);
}

void CMissionManager::InsertAt(int index, CMission* mission)
{
    if (!mission)
        return;
    if (index < 0)
        index = 0;
    if (index > GetCount())
        index = GetCount();
    m_missions.insert(m_missions.begin() + index, mission);
}

BOOL CMissionManager::Swap(int a, int b)
{
    if (a < 0 || a >= GetCount() || b < 0 || b >= GetCount())
        return FALSE;
    std::swap(m_missions[static_cast<size_t>(a)], m_missions[static_cast<size_t>(b)]);
    return TRUE;
}

void CMissionManager::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    CMission* mission = m_missions[static_cast<size_t>(index)];
    m_missions.erase(m_missions.begin() + index);
    Dispose(mission);
}

CMission* CMissionManager::FindMission(const char* name) const
{
    const CString wanted(name);
    for (CMission* mission : m_missions) {
        if (mission && mission->GetName() == wanted)
            return mission;
    }
    return nullptr;
}

BOOL CMissionManager::IsPerSetName(const char* name)
{
    static const char* const kPerSetNames[] = {"__startup", "__menu_open", "__menu_close", "__testpilot"};
    const CString wanted(name);
    for (const char* own : kPerSetNames) {
        if (wanted == own)
            return TRUE;
    }
    return FALSE;
}

CMission* CMissionManager::GetMission(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_missions[static_cast<size_t>(index)];
}

BOOL CMissionManager::IsSelected(const CMission* mission) const
{
    return m_strSolo.IsEmpty() || mission->GetName() == m_strSolo;
}

void CMissionManager::CheckAllConditions(float dt)
{
    ++m_nRunDepth;
    // By index: an event may append missions while the list is walked.
    for (size_t i = 0; i < m_missions.size(); ++i) {
        CMission* mission = m_missions[i];
        if (mission && IsSelected(mission))
            mission->CheckConditions(dt);
    }
    if (--m_nRunDepth == 0)
        DeleteRetired();
}

void CMissionManager::RunAllEvents(float dt)
{
    ++m_nRunDepth;
    for (size_t i = 0; i < m_missions.size(); ++i) {
        CMission* mission = m_missions[i];
        if (mission && IsSelected(mission))
            mission->RunEvents(dt);
    }
    if (--m_nRunDepth == 0)
        DeleteRetired();
}

void CMissionManager::SetEnabled(const char* name, BOOL enabled)
{
    if (CMission* mission = FindMission(name)) {
        mission->SetEnabled(enabled);
        mission->Reset();
    }
}

void CMissionManager::ResetAll()
{
    for (CMission* mission : m_missions) {
        if (!mission)
            continue;
        mission->Reset();
        mission->SetEnabled(FALSE);
    }
    m_strSolo.Empty();
}

void CMissionManager::AddFileMission(const char* missionName, const char* fileName)
{
    CMission* mission = FindMission(missionName);
    if (!mission) {
        mission = new CMission;
        mission->SetName(missionName);
        AddMission(mission);
    }
    mission->Clear();
    CString text;
    text.Format("[Load], \"%s\"", fileName ? fileName : "");
    CEvent* event = CreateEvent("<MissionFile>");
    event->SetText(text);
    mission->AddEvent(event);
    mission->Reset();
    mission->SetEnabled(TRUE);
}

BOOL CMissionManager::Save(const char* path) const
{
    for (const CMission* mission : m_missions) {
        if (mission && !mission->IsWritable()) {
            NoteRefusedRow("mission " + mission->GetName());
            return FALSE;
        }
    }
    CStdioFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return FALSE;
    for (const CMission* mission : m_missions) {
        if (mission)
            mission->WriteText(file);
    }
    return file.Close();
}

BOOL CMissionManager::Load(const char* path)
{
    Clear();
    m_strSource = ContentName(path);
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return FALSE;
    CDataFileReport report("Mission file", "Mission line", GetPathFileName(path));
    report.SetEncoding(CheckFileEncoding(path));
    // Read as Shift-JIS, every line of a UTF-16 file is a NUL-cut scrap: no mission at all.
    if (!report.IsUtf16()) {
        // A mission reads its own lines on from its name's, through the report, which
        // numbers them.
        CString line;
        while (report.ReadLine(file, line, FALSE)) {
            if (line.IsEmpty())
                continue;
            const int nameLine = report.GetLineNumber();
            auto* mission = new CMission;
            mission->SetName(StripQuotes(line));
            mission->SetSource(m_strSource);
            // The name line is of use when its mission has its "CONDITION:" line.
            if (mission->Parse(file, &report))
                report.AddUsable();
            else
                report.AddUnusable(nameLine, "no CONDITION: after it");
            AddMission(mission);
        }
    }
    file.Close();
    // Saved or copied only in part: the writer ends every line, so the file ends inside its
    // last one. A file named as a whole says enough; a cut line already named for what it
    // lacks is named for the cut instead.
    const int cut = report.IsUtf16() ? 0 : FindCutLastLine(path);
    const bool cutNamed = cut > 0 && report.ChangeReason(cut, "cut short");
    for (const CString& line : report.GetLines())
        CGeneral::GetInstance()->AddMessageOnce(line);
    if (!report.IsUtf16() && !report.IsMostlyUnusable() && !cutNamed) {
        if (cut > 0) {
            CString line;
            line.Format("Mission line not usable : %s line %d : cut short", GetPathFileName(path).GetString(), cut);
            CGeneral::GetInstance()->AddMessageOnce(line);
        }
    }
    // Deleted by hand or saved over with nothing: the stage would run without its player.
    if (!report.IsUtf16() && report.GetLineCount() == 0)
        AddMessageOnce("Mission file empty : %s", m_strSource);
    return report.IsUtf16() ? FALSE : TRUE;
}

BOOL CMissionManager::LoadStageFile(const char* name)
{
    const CString path = ResolveRootDataPath(name);
    // A refused name or stage folder was named by the resolver; a stage without a mission
    // file names none. The scenario's mission file is the scenario folder's, the stage's the
    // stage folder's (both are looked for in both).
    const CDataFolders* folders = CDataFolders::GetInstance();
    const CString folder = this == GetScenarioInstance() ? folders->GetScenarioFolder() : folders->GetMapFolder();
    if (path.IsEmpty() && name != nullptr && name[0] != '\0' && HostPath::IsContentNameSafe(name) &&
        (folder.IsEmpty() || HostPath::IsContentNameSafe(folder.View()))) {
        CString shown(name);
        if (!folder.IsEmpty())
            shown = folder + "\\" + shown;
        AddMessageOnce("Mission file not found : %s", shown);
    }
    return Load(path);
}

void CMissionManager::CopyFrom(const CMissionManager& other)
{
    if (&other == this)
        return;
    Clear();
    for (const CMission* mission : other.m_missions) {
        if (!mission)
            continue;
        auto* copy = new CMission;
        copy->CopyFrom(*mission);
        AddMission(copy);
    }
    m_strSolo = other.m_strSolo;
}

BOOL CMissionManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        uint32_t count = 0;
        for (const CMission* mission : m_missions)
            count += mission ? 1 : 0;
        ar << count;
        for (CMission* mission : m_missions) {
            if (mission && !mission->Serialize(ar))
                return FALSE;
        }
        ar << m_strSolo;
        return !ar.IsFailed();
    }

    // Read into a new list: a failed load leaves the manager as it was.
    int32_t count = 0;
    ar >> count;
    if (ar.IsFailed())
        return FALSE;
    if (count < 0)
        count = 0;
    if (static_cast<uint64_t>(count) > ar.GetBytesLeft() / kMinMissionBytes)
        return FALSE;
    std::vector<CMission*> loaded;
    bool ok = true;
    for (int32_t i = 0; i < count && ok; ++i) {
        auto* mission = new CMission;
        loaded.push_back(mission);
        ok = mission->Serialize(ar) != FALSE;
    }
    CString solo;
    if (ok)
        ar >> solo;
    if (!ok || ar.IsFailed()) {
        for (CMission* mission : loaded)
            delete mission;
        return FALSE;
    }
    Clear();
    m_missions = std::move(loaded);
    m_strSolo = solo;
    // A saved game holds no file names: its missions came from the file this stage loaded.
    for (CMission* mission : m_missions)
        mission->SetSource(m_strSource);
    return TRUE;
}
