#pragma once
// Owns the current scene and the pending scene request. Code that wants another scene or
// stage posts a request; the frame loop lets the manager act on it once a frame. Starting a
// stage resets the world, makes a game scene and loads the stage's files on the stage loader
// thread while the main thread only pumps events; saved games are written and read here. What
// touches the game's registries it asks of the world the program installs (CSceneWorld).
// Also supplies the stage light and colours that the developer switches carry.
//
// The loader threads draw the loading screen, so the GL context goes with them: the main
// thread releases it before a loader starts, the loader releases it before it clears its
// flag, and the main thread takes it back in ReclaimContext once every flag is clear.

#include "platform/d3dx/D3DX.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

class CArchive;
class CFile;
class CScene;
class CSceneWorld;
class CStage;

class CSceneManager {
public:
    // Request codes of SetRequest.
    enum : int {
        RequestNone = 0,
        RequestStartScenario = 1,
        RequestRestartStage = 2,
        RequestLoadSlot = 3,
        RequestScenarioSelect = 6,
        RequestStageComplete = 255,
    };
    // Scene kinds.
    enum : int { SceneNone = 0, SceneGame = 2, SceneEmpty = 6 };

    // Built on the first frame: drops the textures, shows the splash picture, reads the
    // stage table again and starts the model loader.
    static CSceneManager* GetInstance();
    // The manager when it has been built, else none; never builds it (the entities' frame
    // gate asks it from the object tree's walk, which tests run without a game).
    static CSceneManager* GetBuiltInstance();

    // The game's world the manager starts, loads and saves (not owned; none: a world of
    // nothing). Installed before the manager is built (app/CServiceHooks).
    static void SetWorld(CSceneWorld* world);

    virtual ~CSceneManager();
    CSceneManager(const CSceneManager&) = delete;
    CSceneManager& operator=(const CSceneManager&) = delete;

    // The saved-game record: code, argument, kind, occurrence; stage key, wallpaper; u32
    // has-scene and the scene's record; map file, reserved text. Loading replaces the scene
    // (made without Init). A failed load answers FALSE.
    virtual BOOL Serialize(CArchive& ar);

    // A later request replaces an earlier one; an argument of -1 keeps the previous one.
    void SetRequest(int code, int argument);
    int GetRequestCode() const { return m_nRequestCode; }
    int GetRequestArgument() const { return m_nRequestArgument; }
    // Acts on the pending request, then clears it.
    void ProcessRequest();

    int GetSceneKind() const { return m_nSceneKind; }
    int GetOccurrenceIndex() const { return m_nOccurrence; }
    CScene* GetScene() const { return m_pScene; }
    CString GetStageName() const { return m_strStageKey; }
    void SetStageName(const char* key) { m_strStageKey = key; }
    CString GetWallpaper() const { return m_strWallpaper; }
    void SetWallpaper(const char* name) { m_strWallpaper = name; }
    // The stage map file last loaded (set by the object tree's loader).
    CString GetMapFile() const { return m_strMapFile; }
    void SetMapFile(const char* name) { m_strMapFile = name; }
    // The save-variable name: the save menu stores the saved slot's text in this mission
    // state variable (when not empty).
    CString GetReservedText() const { return m_strReserved; }
    void SetReservedText(const char* name) { m_strReserved = name; }

    // Forwards to the current scene; nothing without one.
    void OpenMenu(int kind);
    // Kinds 2 and 3 get a game scene, every other kind none; the kind is kept.
    void SetScene(int kind);
    void DeleteScene();
    // World reset, the new scene, the frame timer restarted, the scene's Init. Answers 1.
    BOOL ChangeScene(int kind);
    void ResetWorld();
    void ResetPlayState();
    // The start stage of the table, from its first row.
    void StartScenario();
    // The first row of the current stage key, loading `saveFile` after it (empty: the
    // system save and "__startup"). A key the table lacks is named in a message line; a game
    // scene then goes on with its stage (key and occurrence back as they were) and opens its
    // game menu again.
    void StartStageByName(const char* saveFile);
    // Sets the stage loader flag and starts the stage loader thread on a copy of the row
    // (none: the thread only clears the flag). Answers 1.
    BOOL StartStage(const CStage* stage);
    // Empties the model registries, sets the model loader flag and starts the model loader
    // thread, which takes the GL context for its progress screen. Answers 1.
    BOOL StartModelLoader();

    // FALSE while a loader flag is set. Otherwise takes the GL context back for this thread
    // when a loader had it and answers TRUE. The frame loop calls it once the flags are clear,
    // before any GL call of the frame; it never builds the manager.
    static BOOL ReclaimContext();
    // TRUE from the moment a loader is given the GL context until ReclaimContext takes it
    // back, even when the loader has ended meanwhile.
    static BOOL IsContextHandedOver();
    // ReclaimContext, and the ended loader threads joined.
    BOOL EndLoaders();
    // Blocks until both loaders have ended, then EndLoaders (shut-down and tests).
    void WaitForLoaders();
    // The id of the thread that ran the last stage load (none before the first); set by that
    // thread, so it is read once the stage loader flag is clear.
    std::thread::id GetStageLoaderThreadId() const { return m_stageLoaderId; }
    // The id of the thread that ran the last model load (none before the first).
    std::thread::id GetModelLoaderThreadId() const { return m_modelLoaderId; }
    // Called on the stage loader thread once a stage's files are loaded and "__startup" is
    // enabled, while the flag is still set (tools and tests act during a load with it).
    // Set it before a load starts.
    static void SetStageLoadedHook(std::function<void()> hook);
    // Called on the stage loader thread before it reads a stage's files (the model loader has
    // ended by then). Set it before a load starts.
    static void SetStageLoadStartHook(std::function<void()> hook);

    // Saved games. A save is a pair in the scenario folder: the slot file (text: the
    // "<Scene>" line, or the system "<MissionState>" lines) and its binary companion (the
    // slot's path + "bin") holding the thirteen records in their fixed order.
    //
    // Both files of a pair go to temporaries beside their targets and are renamed only once
    // both are complete, the slot file first and the companion last, with a journal beside
    // them meanwhile (CSaveJournal): a save stopped between the renames is finished at the
    // next start. Any failure keeps the previous pair, removes the temporaries and adds one
    // message line naming the slot; answers FALSE then.
    BOOL SaveGame(const char* name, BOOL systemOnly);
    // At start-up, once the scenario folder is known: a save the program was stopped in the
    // middle of is finished, and the temporaries of saves it left are removed.
    static void FinishInterruptedSaves();
    // The slot file's "<MissionState>" lines, then the companion. A damaged companion is not
    // taken: the game is put back as it was before the load (it was first written to
    // memory), one message line names the file, and the answer is FALSE. Missing files are
    // no damage (a missing companion changes nothing but the lines): TRUE. With
    // `reportMissing` (a load the player asked for) a slot that is not SlotState::Saved
    // refuses the load instead: nothing is read, not even the slot file's lines, a message
    // line names the slot's damaged file (as ReadSlotState reports it) and the answer is FALSE.
    BOOL LoadGame(const char* name, BOOL reportMissing = FALSE);
    // What the two files of a game's slot hold, as far as they tell without reading the game.
    enum class SlotState {
        Empty,    // neither file is there
        Damaged,  // one is missing or damaged (see ReadSlotState)
        Saved,    // a whole slot file beside a companion that holds anything
    };
    // The state of the slot whose slot file is `name`. Damaged: a companion that does not open
    // for reading or holds nothing (a missing file, a folder, an unreadable or an empty file),
    // or a slot file that is not whole (IsSlotFileWhole), while the other file is there. A
    // companion damaged otherwise (cut short, other bytes) is found only by a load. With
    // `report`, a slot that is not Saved is named in one message line: its damaged file (the
    // companion first) as a damaged saved game, an empty slot's companion as no saved game.
    static SlotState ReadSlotState(const char* name, BOOL report = FALSE);
    // Whether the slot file `name` is whole as a game's save writes it: a "<Scene>" line that
    // names the stage, a last line that ends, and text bytes only. A missing, empty, cut or
    // random file is not, nor a folder.
    static BOOL IsSlotFileWhole(const char* name);
    // The thirteen records into a new file at `path` (a full path). FALSE when it cannot be
    // written (the old file then stays).
    BOOL WriteSaveArchive(const char* path);
    // The thirteen records from `path`, which they must consume exactly; then the field
    // materials are reset and the current stage's definitions reloaded. A missing file
    // changes nothing (TRUE); a damaged one is rejected as LoadGame says (FALSE).
    BOOL ReadSaveArchive(const char* path);
    // Whether a game is in play that a save could keep: a game scene on a stage other than
    // the scenario's title (its start stage without a player, where a load would only start
    // the scenario again). A scenario of a single stage has no title apart from its play.
    BOOL IsGameInPlay() const;
    // The quick load after a load from the load menu. The loaded game is kept in memory, and
    // the quick load (F9, "[QuickLoad]") brings it back until the next quick save, so that
    // the quick-save slot on disk stays the player's own.
    void KeepQuickLoadGame();
    void ForgetQuickLoadGame() { m_quickLoadGame.clear(); }
    BOOL HasQuickLoadGame() const { return m_quickLoadGame.empty() ? FALSE : TRUE; }
    // Loads the kept game as LoadGame loads a companion (FALSE, the game as it was, when it
    // cannot be read back).
    BOOL LoadQuickLoadGame();
    // For the save and load menus: the file's modification time in local time as
    // "YYYY/MM/DD hh:mm'ss" and the last "<Scene>" key of the slot file; both empty for a
    // missing file.
    static void ReadSaveHeader(const char* name, CString& stageKey, CString& time);
    // The full path of a save name in the scenario folder.
    static CString GetSavePath(const char* name);
    // Tests: called by SaveGame after the slot file's rename and before the companion's.
    static void SetSaveRenameHook(std::function<void()> hook);

private:
    CSceneManager();

    // The body of the stage loader thread; `stage` is owned by it (may be null).
    void StageLoaderThread(CStage* stage, BOOL hasContext);
    // Hands the context over when this thread holds it; answers whether it did.
    static BOOL HandContextOver();
    void StageComplete();
    // The thirteen records through one archive, in their order; FALSE at the first failure.
    BOOL WriteSaveRecords(CArchive& ar);
    BOOL ReadSaveRecords(CArchive& ar);
    // Reads an opened companion against a snapshot of the game taken before the load began.
    BOOL ReadCompanion(CFile& file, const char* path, const std::vector<BYTE>& snapshot);
    // The game as the records would save it, into memory.
    std::vector<BYTE> TakeSnapshot();

    int32_t m_nRequestCode = 0;
    int32_t m_nRequestArgument = 0;
    int32_t m_nSceneKind = SceneNone;
    int32_t m_nOccurrence = 0;
    CString m_strStageKey;
    CString m_strWallpaper = "solid_white.bmp";
    CScene* m_pScene = nullptr;
    CString m_strMapFile;
    CString m_strReserved;

    std::vector<BYTE> m_quickLoadGame;

    std::thread m_stageLoader;
    std::thread m_modelLoader;
    std::thread::id m_stageLoaderId;
    std::thread::id m_modelLoaderId;
};

// The stage light and colours carried by the developer switches (their values are read
// whether the switches are enabled or not).
D3DXVECTOR3 GetStageLightDirection();
void SetStageLightDirection(const D3DXVECTOR3& direction);
D3DXCOLOR GetStageLightColor();
D3DXCOLOR GetStageDiffuseColor();
D3DXCOLOR GetStageAmbientColor();
D3DXCOLOR GetStageFogColor();
// Gravity along y, world units per second squared.
float GetGravity();
