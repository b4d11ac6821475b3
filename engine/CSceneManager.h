#pragma once
// Owns the current scene and the pending scene request. Code that wants another scene or
// stage posts a request; the frame loop lets the manager act on it once a frame. Starting a
// stage resets the world, makes a game scene and loads the stage's files on the stage loader
// thread while the main thread only pumps events. Also supplies the stage light and colours
// that the developer switches carry.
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

class CArchive;
class CScene;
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
    CString GetReservedText() const { return m_strReserved; }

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
    // system save and "__startup"). An unknown key does nothing.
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

    void ApplyStageLight();
    void ApplyMenuLight();

    // Saved games are not available yet: both answer FALSE with a message line.
    BOOL SaveGame(const char* name, BOOL systemOnly);
    BOOL LoadGame(const char* name);

private:
    CSceneManager();

    // The body of the stage loader thread; `stage` is owned by it (may be null).
    void StageLoaderThread(CStage* stage, BOOL hasContext);
    // Hands the context over when this thread holds it; answers whether it did.
    static BOOL HandContextOver();
    void StageComplete();

    int32_t m_nRequestCode = 0;
    int32_t m_nRequestArgument = 0;
    int32_t m_nSceneKind = SceneNone;
    int32_t m_nOccurrence = 0;
    CString m_strStageKey;
    CString m_strWallpaper = "solid_white.bmp";
    CScene* m_pScene = nullptr;
    CString m_strMapFile;
    CString m_strReserved;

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
