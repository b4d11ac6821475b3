#include "engine/CSceneManager.h"

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CFrameworkTimer.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CMp3.h"
#include "engine/CSaveJournal.h"
#include "engine/CSavedGamePath.h"
#include "engine/CScene.h"
#include "engine/CSceneWorld.h"
#include "engine/CSoundEffect.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "platform/fs/HostPath.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CMemFile.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/WinWindow.h"

#include <sys/stat.h>

#include <ctime>
#include <utility>

namespace {

constexpr const char* kSystemSaveFile = "__SystemSaveSlot.sav";

// Set on the main thread when a loader was given the context, so that thread takes it back.
bool g_contextHandedOver = false;

std::function<void()> g_stageLoadedHook;
std::function<void()> g_stageLoadStartHook;
std::function<void()> g_saveRenameHook;

// The key and occurrence of the stage last started (or read from a saved game): what a start
// of a key the table does not have goes back to.
CString g_startedKey;
int32_t g_startedOccurrence = 0;

// The manager once built, for those that must not build it.
CSceneManager* g_pBuilt = nullptr;

// The game's world behind the manager; a world of nothing until the program installs its own.
CSceneWorld* g_pWorld = nullptr;

CSceneWorld& World()
{
    static CSceneWorld nothing;
    return g_pWorld != nullptr ? *g_pWorld : nothing;
}

D3DXCOLOR SwitchColor(int r, int g, int b)
{
    const CCheat* cheat = CCheat::GetInstance();
    return D3DXCOLOR(static_cast<float>(cheat->GetValue(r)) * 0.01f,
                     static_cast<float>(cheat->GetValue(g)) * 0.01f,
                     static_cast<float>(cheat->GetValue(b)) * 0.01f, 1.0f);
}

// TRUE when the stage folder stands in a data root (the MOD folder when one is used, or the
// scenario folder).
bool StageFolderExists(const CString& folder)
{
    const CGeneral* general = CGeneral::GetInstance();
    for (const CString& root : {general->GetModFolder(), general->GetScenarioFolder()}) {
        if (root.IsEmpty() || !HostPath::IsContentNameSafe(root.View()))
            continue;
        CString path;
        path.Format("%s\\%s\\%s", GetExeFolder().GetString(), root.GetString(), folder.GetString());
        if (FileExists(path))
            return true;
    }
    return false;
}

// A stage without its folder, or whose map is missing, unreadable or places nothing, loads
// as an empty white room; the lines say why.
void ReportMissingStageFiles(const CStage& stage)
{
    CGeneral* general = CGeneral::GetInstance();
    CString line;
    const CString folder = stage.GetFolder();
    // A folder that would leave the program folder is refused, and named, by the path
    // resolver itself.
    if (!folder.IsEmpty() && HostPath::IsContentNameSafe(folder.View()) && !StageFolderExists(folder)) {
        line.Format("Invalid stage folder : %s", folder.GetString());
        general->AddMessageOnce(line);
    }
    const CString map = stage.GetMap();
    if (map.IsEmpty())
        return;
    const CString path = ResolveRootDataPath(map);
    if (path.IsEmpty()) {
        line.Format("Map not found : %s", map.GetString());
        general->AddMessageOnce(line);
        return;
    }
    // A map that places nothing is as much a white room to fall through as a missing one.
    // Map lines have no comments: any line with more than blanks places something.
    bool places = false;
    if (!ForEachDataLine(path, DataLineRule::EveryLine, [&](int, const CString& text) {
            places = !CString(text).Trim(" \t\r\n").IsEmpty();
            return !places;
        })) {
        line.Format("Map not readable : %s", map.GetString());
        general->AddMessageOnce(line);
        return;
    }
    if (places)
        return;
    line.Format("Map is empty : %s", map.GetString());
    general->AddMessageOnce(line);
}

// The map file of a stage row as the stage load finds it: its map name in its folder, or
// in the scenario's and the shared folders ("" when there is none).
CString StageMapFile(const CStage* stage)
{
    if (stage == nullptr || stage->GetMap().IsEmpty())
        return CString();
    return ResolveStageDataPath(stage->GetFolder(), stage->GetMap());
}

}  // namespace

CSceneManager* CSceneManager::GetInstance()
{
    static CSceneManager instance;
    return &instance;
}

CSceneManager* CSceneManager::GetBuiltInstance()
{
    return g_pBuilt;
}

CSceneManager::CSceneManager()
{
    g_pBuilt = this;
    World().ShowSplash();
    CStageManager::GetInstance()->Load();
    StartModelLoader();
}

CSceneManager::~CSceneManager()
{
    g_pBuilt = nullptr;
    // The loaders fill what the destructors of other singletons release.
    if (m_stageLoader.joinable())
        m_stageLoader.join();
    if (m_modelLoader.joinable())
        m_modelLoader.join();
    DeleteScene();
}

void CSceneManager::SetWorld(CSceneWorld* world)
{
    g_pWorld = world;
}

void CSceneManager::SetRequest(int code, int argument)
{
    m_nRequestCode = code;
    if (argument != -1)
        m_nRequestArgument = argument;
}

void CSceneManager::ProcessRequest()
{
    const int code = m_nRequestCode;
    // Cleared first: starting a stage may post again, and that request must survive.
    m_nRequestCode = RequestNone;
    switch (code) {
    case RequestStartScenario:
        StartScenario();
        break;
    case RequestRestartStage:
        StartStageByName("");
        break;
    case RequestLoadSlot: {
        CString name;
        name.Format("__SaveSlot%02d.sav", m_nRequestArgument);
        StartStageByName(name);
        break;
    }
    case RequestScenarioSelect:
        // There is no scenario chooser: the world is reset and the scenario starts again,
        // so the program never sits without a scene. A start stage the table no longer has
        // leaves the scene as it is, with its menu back.
        if (CStageManager::GetInstance()->FindStage(CStageManager::GetInstance()->GetStartStageKey(), 0) != nullptr)
            ChangeScene(SceneEmpty);
        StartScenario();
        break;
    case RequestStageComplete:
        StageComplete();
        break;
    default:
        break;
    }
}

void CSceneManager::StageComplete()
{
    if (m_nSceneKind != SceneGame) {
        m_nRequestArgument = 0;
        StartStageByName("");
        return;
    }
    // A test play from the map editor keeps running.
    if (CCheat::GetInstance()->IsEnabled(CheatId::TESTPILOT))
        return;
    const int rows = CStageManager::GetInstance()->GetStageCount();
    if (m_nOccurrence == rows - 1) {
        StartScenario();
        return;
    }
    // Content moves on by changing the stage key before it completes the stage; the
    // first row of that key is started.
    ++m_nOccurrence;
    m_nRequestArgument = m_nOccurrence;
    StartStageByName("");
}

void CSceneManager::OpenMenu(int kind)
{
    if (m_pScene != nullptr)
        m_pScene->OpenMenu(kind);
}

void CSceneManager::SetScene(int kind)
{
    DeleteScene();
    m_pScene = World().MakeScene(kind);
    m_nSceneKind = kind;
}

void CSceneManager::DeleteScene()
{
    delete m_pScene;
    m_pScene = nullptr;
}

BOOL CSceneManager::ChangeScene(int kind)
{
    ResetWorld();
    SetScene(kind);
    // The load time is not a frame step.
    CFrameworkTimer::GetInstance()->Reset();
    // Kinds without a scene object (scenario select) have nothing to initialise.
    if (m_pScene != nullptr)
        m_pScene->Init();
    return TRUE;
}

void CSceneManager::ResetWorld()
{
    CCheat* cheat = CCheat::GetInstance();
    cheat->ResetStageSwitches();
    m_strWallpaper = "solid_white.bmp";
    cheat->SetValue(CheatId::VIEWPOSITION, 0);
    cheat->SetEnabled(CheatId::WORLDSTOP, FALSE);

    CMp3::GetInstance()->SetVolume(0);
    CMp3::GetInstance()->Stop();

    cheat->SetEnabled(CheatId::MUTELIVINGSOUND, FALSE);
    cheat->SetEnabled(CheatId::MUTEOBJECTSOUND, FALSE);

    CInput::GetInstance()->Flush();
    World().ResetWorld();

    ResetPlayState();
}

void CSceneManager::ResetPlayState()
{
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetEnabled(CheatId::MANUALCAMERA, FALSE);
    cheat->SetEnabled(CheatId::WORLDSTOP, FALSE);
    if (m_pScene != nullptr)
        m_pScene->SetPassedTime(0.0f);
    m_strReserved.Empty();
}

void CSceneManager::StartScenario()
{
    m_strStageKey = CStageManager::GetInstance()->GetStartStageKey();
    m_nRequestArgument = 0;
    StartStageByName("");
}

void CSceneManager::StartStageByName(const char* saveFile)
{
    m_nOccurrence = 0;
    CStage* stage = CStageManager::GetInstance()->FindStage(m_strStageKey, 0);
    if (stage == nullptr) {
        CString line;
        // Stage keys are the rows of the scenario table.
        line.Format("Stage not found : scenario.txt : \"%s\"", m_strStageKey.GetString());
        CGeneral::GetInstance()->AddMessage(line);
        if (m_nSceneKind == SceneGame && m_pScene != nullptr) {
            // The stage in play goes on: a save names it, not the key that was not found,
            // and the game menu the start was chosen from opens again (the title's menu key
            // may be off, and nothing else would bring it back).
            m_strStageKey = g_startedKey;
            m_nOccurrence = g_startedOccurrence;
            CCheat::GetInstance()->SetEnabled(CheatId::OPENMENU, TRUE);
        }
        return;
    }
    g_startedKey = m_strStageKey;
    g_startedOccurrence = m_nOccurrence;
    CGeneral::GetInstance()->SetMapFolder(stage->GetFolder());

    World().ReloadTextures();
    CSoundEffect::GetInstance()->ReleaseAll();

    ChangeScene(SceneGame);
    stage->SetSaveFile(saveFile ? saveFile : "");
    StartStage(stage);
}

BOOL CSceneManager::HandContextOver()
{
    CAppWindow* window = CAppWindow::GetInstance();
    if (window == nullptr || !window->IsContextOwner())
        return FALSE;
    if (!window->ReleaseContext())
        return FALSE;
    g_contextHandedOver = true;
    return TRUE;
}

BOOL CSceneManager::StartStage(const CStage* stage)
{
    CGeneral* general = CGeneral::GetInstance();
    // The previous loader has cleared its flag; only its thread object is left. Joined before
    // the flag is set, so that no loader still running could clear the new one.
    if (m_stageLoader.joinable())
        m_stageLoader.join();
    World().StartLoadingScreen(stage);
    general->SetStageLoaderRunning(TRUE);
    // Each stage names a missing or unreadable file again, once.
    general->ForgetReportedOnce();
    if (stage != nullptr)
        ReportMissingStageFiles(*stage);
    // Livings copy their types when they are reset, which the stage loader does: the
    // stage's living.txt is read before it starts.
    World().PrepareStageLoad();

    // The thread owns a copy of the row: the table may change once the flag is clear.
    CStage* copy = stage ? new CStage(*stage) : nullptr;
    const BOOL handed = HandContextOver();
    m_stageLoader = std::thread(&CSceneManager::StageLoaderThread, this, copy, handed);
    return TRUE;
}

void CSceneManager::StageLoaderThread(CStage* stage, BOOL hasContext)
{
    m_stageLoaderId = std::this_thread::get_id();
    CGeneral* general = CGeneral::GetInstance();
    while (general->IsModelLoaderRunning())
        Sleep(100);

    CAppWindow* window = hasContext ? CAppWindow::GetInstance() : nullptr;
    if (window != nullptr && !window->AcquireContext())
        window = nullptr;
    if (window != nullptr)
        World().DrawLoadingScreen();

    if (stage != nullptr) {
        if (g_stageLoadStartHook)
            g_stageLoadStartHook();
        World().LoadStageFiles(*stage);

        if (m_pScene != nullptr)
            m_pScene->Init();
        CFrameworkTimer::GetInstance()->Reset();

        CStateManager::GetInstance()->RemoveAll();
        const CString saveFile = stage->GetSaveFile();
        // A damaged slot puts the fresh stage back; it then starts as a stage without a slot,
        // so it never runs half-loaded.
        if (saveFile.IsEmpty() || !LoadGame(saveFile)) {
            LoadGame(kSystemSaveFile);
            World().StartStageMissions();
        }
        if (g_stageLoadedHook)
            g_stageLoadedHook();
    }
    delete stage;

    if (window != nullptr)
        window->ReleaseContext();
    // Last: the main thread may use everything the moment the flag is clear.
    general->SetStageLoaderRunning(FALSE);
}

void CSceneManager::SetStageLoadedHook(std::function<void()> hook)
{
    g_stageLoadedHook = std::move(hook);
}

void CSceneManager::SetStageLoadStartHook(std::function<void()> hook)
{
    g_stageLoadStartHook = std::move(hook);
}

BOOL CSceneManager::StartModelLoader()
{
    // The previous loader has cleared its flag; joined before the new flag is set.
    if (m_modelLoader.joinable())
        m_modelLoader.join();
    m_modelLoader = World().StartModelLoader(&CSceneManager::HandContextOver);
    m_modelLoaderId = m_modelLoader.get_id();
    return TRUE;
}

BOOL CSceneManager::ReclaimContext()
{
    if (CGeneral::GetInstance()->IsLoaderRunning())
        return FALSE;
    if (g_contextHandedOver) {
        CAppWindow* window = CAppWindow::GetInstance();
        if (window == nullptr || window->AcquireContext())
            g_contextHandedOver = false;
    }
    return TRUE;
}

BOOL CSceneManager::IsContextHandedOver()
{
    return g_contextHandedOver ? TRUE : FALSE;
}

BOOL CSceneManager::EndLoaders()
{
    if (!ReclaimContext())
        return FALSE;
    if (m_stageLoader.joinable())
        m_stageLoader.join();
    if (m_modelLoader.joinable())
        m_modelLoader.join();
    return TRUE;
}

void CSceneManager::WaitForLoaders()
{
    while (!EndLoaders())
        Sleep(1);
}

// The map file is stored relative to the program folder. Loaded, it is taken only inside the
// scenario folder in use (an older save's absolute path under the program folder too), else
// it is the current stage row's map as the stage load finds it.
BOOL CSceneManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_nRequestCode) << static_cast<int32_t>(m_nRequestArgument)
           << static_cast<int32_t>(m_nSceneKind) << static_cast<int32_t>(m_nOccurrence);
        ar << m_strStageKey << m_strWallpaper;
        ar << static_cast<uint32_t>(m_pScene != nullptr ? 1 : 0);
        if (m_pScene != nullptr)
            m_pScene->Serialize(ar);
        // The map file goes relative to the program folder: a saved game names no host path.
        ar << CSavedGamePath::StoredMapFile(m_strMapFile) << m_strReserved;
        return !ar.IsFailed();
    }

    // Read into locals first: a short record leaves the manager and its scene as they were.
    int32_t code = 0, argument = 0, kind = 0, occurrence = 0;
    CString stageKey, wallpaper, mapFile, reserved;
    uint32_t hasScene = 0;
    ar >> code >> argument >> kind >> occurrence;
    ar >> stageKey >> wallpaper;
    ar >> hasScene;
    CScene* scene = nullptr;
    if (!ar.IsFailed() && hasScene == 1) {
        // Made as SetScene makes it, without Init; a kind without a scene object has none.
        scene = World().MakeScene(kind);
        if (scene == nullptr || !scene->Serialize(ar)) {
            delete scene;
            return FALSE;
        }
    }
    ar >> mapFile >> reserved;
    if (ar.IsFailed() || hasScene > 1) {
        delete scene;
        return FALSE;
    }
    DeleteScene();
    m_pScene = scene;
    m_nRequestCode = code;
    m_nRequestArgument = argument;
    m_nSceneKind = kind;
    m_nOccurrence = occurrence;
    m_strStageKey = stageKey;
    g_startedKey = stageKey;
    g_startedOccurrence = occurrence;
    m_strWallpaper = wallpaper;
    m_strReserved = reserved;
    // The map file the editors write to is never a path from the file: one inside the
    // scenario folder in use is taken, any other is found again from the stage row.
    const CString accepted =
        CSavedGamePath::AcceptedMapFile(mapFile, CGeneral::GetInstance()->GetScenarioFolder());
    if (!accepted.IsEmpty())
        m_strMapFile = GetExeFolder() + "\\" + accepted;
    else
        m_strMapFile = StageMapFile(CStageManager::GetInstance()->GetCurrentStage());
    return TRUE;
}

CString CSceneManager::GetSavePath(const char* name)
{
    CString path;
    path.Format("%s\\%s\\%s", GetExeFolder().GetString(),
                CGeneral::GetInstance()->GetScenarioFolder().GetString(), name ? name : "");
    return path;
}

void CSceneManager::SetSaveRenameHook(std::function<void()> hook)
{
    g_saveRenameHook = std::move(hook);
}

BOOL CSceneManager::WriteSaveRecords(CArchive& ar)
{
    if (!World().SerializeRecords(ar))
        return FALSE;
    return ar.IsFailed() ? FALSE : TRUE;
}

BOOL CSceneManager::ReadSaveRecords(CArchive& ar)
{
    // The same order as WriteSaveRecords; the format has no header, so the records must
    // take exactly the bytes there are.
    if (!WriteSaveRecords(ar))
        return FALSE;
    return ar.GetBytesLeft() == 0 ? TRUE : FALSE;
}

std::vector<BYTE> CSceneManager::TakeSnapshot()
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        WriteSaveRecords(ar);
        ar.Close();
    }
    return memory.Data();
}

BOOL CSceneManager::WriteSaveArchive(const char* path)
{
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return FALSE;
    BOOL ok;
    {
        CArchive ar(&file, CArchive::store);
        ok = WriteSaveRecords(ar);
        ar.Close();
    }
    if (!ok) {
        file.Abort();
        return FALSE;
    }
    return file.Close();
}

BOOL CSceneManager::ReadCompanion(CFile& file, const char* path,
                                  const std::vector<BYTE>& snapshot)
{
    BOOL ok;
    CSavedGamePath::TakeRefusal();
    {
        CArchive ar(&file, CArchive::load);
        ok = ReadSaveRecords(ar);
    }
    CSavedGamePath::Refusal refusal = CSavedGamePath::TakeRefusal();
    if (!ok && refusal != CSavedGamePath::Refusal::None) {
        // Refused for its folders: named so only when the rest of it is a whole saved game
        // (read on into the game, which comes back from memory below), else it is damaged.
        file.SeekToBegin();
        CSavedGamePath::SetReadingOn(true);
        BOOL whole;
        {
            CArchive ar(&file, CArchive::load);
            whole = ReadSaveRecords(ar);
        }
        CSavedGamePath::SetReadingOn(false);
        CSavedGamePath::TakeRefusal();
        if (!whole)
            refusal = CSavedGamePath::Refusal::None;
    }
    file.Close();
    if (!ok) {
        // Records already read may have changed their owners: the game before the load
        // comes back from memory.
        CMemFile memory(snapshot);
        CArchive ar(&memory, CArchive::load);
        const BOOL restored = ReadSaveRecords(ar);
        // A refused one is named by its slot file: the companion's name without its "bin".
        CString slotName = GetPathFileName(path);
        if (slotName.GetLength() > 3 && slotName.Right(3).CompareNoCase("bin") == 0)
            slotName = slotName.Left(slotName.GetLength() - 3);
        CString line;
        if (refusal == CSavedGamePath::Refusal::OtherScenario)
            line.Format("LoadGame : %s is a saved game of another scenario (not loaded)", slotName.GetString());
        else if (refusal == CSavedGamePath::Refusal::InvalidStageFolder)
            line.Format("LoadGame : %s names an invalid stage folder (not loaded)", slotName.GetString());
        else
            line.Format("LoadGame : damaged saved game %s (not loaded)", path);
        CGeneral::GetInstance()->AddMessage(line);
        World().ResolveObjectDefines();
        if (!restored)
            CGeneral::GetInstance()->AddMessage("LoadGame : the game before the load could not be restored");
        return FALSE;
    }
    CCheat::GetInstance()->ApplyCommand("RESETMATERIAL");
    // Definitions are not saved: the stage row names them.
    if (CStage* stage = CStageManager::GetInstance()->GetCurrentStage())
        World().ReloadStageDefines(*stage);
    World().ResolveObjectDefines();
    return TRUE;
}

BOOL CSceneManager::ReadSaveArchive(const char* path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return TRUE;
    return ReadCompanion(file, path, TakeSnapshot());
}

BOOL CSceneManager::SaveGame(const char* name, BOOL systemOnly)
{
    const CString path = GetSavePath(name);
    CString line;
    line.Format("SaveGame : %s could not be written", name ? name : "");

    CStdioFile slot;
    if (!slot.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        CGeneral::GetInstance()->AddMessage(line);
        return FALSE;
    }
    if (systemOnly) {
        CStateManager::GetInstance()->WriteText(slot, TRUE);
        if (!slot.Close()) {
            CGeneral::GetInstance()->AddMessage(line);
            return FALSE;
        }
        return TRUE;
    }
    CString scene;
    scene.Format("<Scene>, %s\n", QuoteString(m_strStageKey).GetString());
    slot.WriteString(scene);

    // Both halves are complete before either replaces its file, and they take their places
    // together (CSaveJournal).
    CFile companion;
    BOOL ok = companion.Open(path + "bin", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    if (ok) {
        CArchive ar(&companion, CArchive::store);
        ok = WriteSaveRecords(ar);
        ar.Close();
    }
    if (!ok) {
        companion.Abort();
        slot.Abort();
        CGeneral::GetInstance()->AddMessage(line);
        return FALSE;
    }
    if (!CSaveJournal::CommitPair(slot, companion, g_saveRenameHook)) {
        CGeneral::GetInstance()->AddMessage(line);
        return FALSE;
    }
    return TRUE;
}

void CSceneManager::FinishInterruptedSaves()
{
    const CString scenario = CGeneral::GetInstance()->GetScenarioFolder();
    CString folder = GetExeFolder();
    if (!scenario.IsEmpty())
        folder += "\\" + scenario;
    const std::string host = HostPath::Find(folder.GetString());
    if (!host.empty())
        CSaveJournal::FinishInterruptedSaves(host);
}

CSceneManager::SlotState CSceneManager::ReadSlotState(const char* name, BOOL report)
{
    const CString slotName = name ? name : "";
    const CString binName = slotName + "bin";
    const CString path = GetSavePath(name);
    BOOL companionHolds = FALSE;
    CFile companion;
    if (companion.Open(path + "bin", CFile::modeRead | CFile::typeBinary)) {
        // An empty file holds no game: every save writes its thirteen records.
        companionHolds = companion.GetLength() != 0 ? TRUE : FALSE;
        companion.Close();
    }
    CString damaged;
    if (!companionHolds) {
        if (!FileExists(path) && !FileExists(path + "bin")) {
            if (report) {
                CString line;
                line.Format("LoadGame : no saved game %s", binName.GetString());
                CGeneral::GetInstance()->AddMessage(line);
            }
            return SlotState::Empty;
        }
        damaged = binName;
    } else if (!IsSlotFileWhole(name)) {
        // The journal puts a save's two files in place together: a companion beside no slot
        // file, or beside one cut short or of other bytes, was left so from outside, and is
        // not known to be the game the slot lists.
        damaged = slotName;
    } else {
        return SlotState::Saved;
    }
    if (report) {
        CString line;
        line.Format("LoadGame : damaged saved game %s (not loaded)", damaged.GetString());
        CGeneral::GetInstance()->AddMessage(line);
    }
    return SlotState::Damaged;
}

BOOL CSceneManager::IsSlotFileWhole(const char* name)
{
    const CString path = GetSavePath(name);
    BOOL namesStage = FALSE;
    CStringArray fields;
    // The line ReadSaveHeader lists the stage by.
    ForEachDataLine(path, DataLineRule::SkipCommentsAndBlanks, [&](int, const CString& text) {
        if (SplitFields(text, fields, ";, ", TRUE) >= 2 && fields[0] == "<Scene>")
            namesStage = TRUE;
        return true;
    });
    // The writer ends its line and writes text: a file copied in part, or of other bytes
    // round a "<Scene>", is not the one it wrote.
    return namesStage && FindCutLastLine(path) == 0 &&
                   CheckFileEncoding(path).encoding != TextEncoding::Other
               ? TRUE
               : FALSE;
}

BOOL CSceneManager::LoadGame(const char* name, BOOL reportMissing)
{
    // A load the player asked for is all or nothing: a slot without both its files whole is
    // refused before anything is read, not even the slot file's lines.
    if (reportMissing && ReadSlotState(name, TRUE) != SlotState::Saved)
        return FALSE;
    const CString path = GetSavePath(name);
    CFile companion;
    const BOOL hasCompanion = companion.Open(path + "bin", CFile::modeRead | CFile::typeBinary);
    if (!hasCompanion && reportMissing) {
        // Gone since it was looked at.
        CString line;
        line.Format("LoadGame : damaged saved game %sbin (not loaded)", name ? name : "");
        CGeneral::GetInstance()->AddMessage(line);
        return FALSE;
    }
    // Taken before the slot file's lines change the store.
    std::vector<BYTE> snapshot;
    if (hasCompanion)
        snapshot = TakeSnapshot();

    CStringArray fields;
    ForEachDataLine(path, DataLineRule::SkipCommentsAndBlanks, [&](int, const CString& text) {
        if (SplitFields(text, fields, ";, ", TRUE) >= 3 && fields[0] == "<MissionState>")
            CStateManager::GetInstance()->SetState(fields[1], fields[2]);
        return true;
    });
    if (!hasCompanion)
        return TRUE;
    CString binName = name ? name : "";
    binName += "bin";
    return ReadCompanion(companion, binName, snapshot);
}

BOOL CSceneManager::IsGameInPlay() const
{
    if (m_nSceneKind != SceneGame || m_pScene == nullptr || CGeneral::GetInstance()->IsLoaderRunning())
        return FALSE;
    // The title is the stage the scenario starts on, with no player in it; a scenario that
    // starts on a stage the player walks (a modder trying a stage out), or that has no other
    // stage, is played from its start.
    const CStageManager* stages = CStageManager::GetInstance();
    if (stages->GetStageCount() < 2 || m_strStageKey != stages->GetStartStageKey())
        return TRUE;
    return World().IsPlayerInField();
}

void CSceneManager::KeepQuickLoadGame()
{
    m_quickLoadGame = TakeSnapshot();
}

BOOL CSceneManager::LoadQuickLoadGame()
{
    if (m_quickLoadGame.empty())
        return FALSE;
    std::vector<BYTE> snapshot = TakeSnapshot();
    CMemFile kept(m_quickLoadGame);
    return ReadCompanion(kept, "(the game loaded last)", snapshot);
}

void CSceneManager::ReadSaveHeader(const char* name, CString& stageKey, CString& time)
{
    stageKey.Empty();
    time.Empty();
    const CString path = GetSavePath(name);
    const std::string host = HostPath::Find(path.GetString());
    struct stat st;
    if (host.empty() || ::stat(host.c_str(), &st) != 0)
        return;
    struct tm local;
    const time_t modified = st.st_mtime;
    if (::localtime_r(&modified, &local) != nullptr) {
        time.Format("%04d/%02d/%02d %02d:%02d'%02d", local.tm_year + 1900, local.tm_mon + 1,
                    local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    }
    CStringArray fields;
    ForEachDataLine(path, DataLineRule::SkipCommentsAndBlanks, [&](int, const CString& text) {
        if (SplitFields(text, fields, ";, ", TRUE) >= 2 && fields[0] == "<Scene>")
            stageKey = fields[1];
        return true;
    });
}

D3DXVECTOR3 GetStageLightDirection()
{
    const CCheat* cheat = CCheat::GetInstance();
    D3DXVECTOR3 direction(static_cast<float>(cheat->GetValue(CheatId::STAGEDIRLIGHTX)) * 0.01f,
                          static_cast<float>(cheat->GetValue(CheatId::STAGEDIRLIGHTY)) * 0.01f,
                          static_cast<float>(cheat->GetValue(CheatId::STAGEDIRLIGHTZ)) * 0.01f);
    D3DXVec3Normalize(&direction, &direction);
    return direction;
}

void SetStageLightDirection(const D3DXVECTOR3& direction)
{
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetValue(CheatId::STAGEDIRLIGHTX, static_cast<int>(direction.x * 100.0f));
    cheat->SetValue(CheatId::STAGEDIRLIGHTY, static_cast<int>(direction.y * 100.0f));
    cheat->SetValue(CheatId::STAGEDIRLIGHTZ, static_cast<int>(direction.z * 100.0f));
}

D3DXCOLOR GetStageLightColor()
{
    return SwitchColor(CheatId::STAGEDIRLIGHTR, CheatId::STAGEDIRLIGHTG, CheatId::STAGEDIRLIGHTB);
}

D3DXCOLOR GetStageDiffuseColor()
{
    return SwitchColor(CheatId::STAGEDIFFUSER, CheatId::STAGEDIFFUSEG, CheatId::STAGEDIFFUSEB);
}

D3DXCOLOR GetStageAmbientColor()
{
    return SwitchColor(CheatId::STAGEAMBIENTR, CheatId::STAGEAMBIENTG, CheatId::STAGEAMBIENTB);
}

D3DXCOLOR GetStageFogColor()
{
    return SwitchColor(CheatId::STAGEFOGR, CheatId::STAGEFOGG, CheatId::STAGEFOGB);
}

float GetGravity()
{
    return static_cast<float>(CCheat::GetInstance()->GetValue(CheatId::GRAVITYFACTOR)) * 0.01f *
           -30.0f;
}
