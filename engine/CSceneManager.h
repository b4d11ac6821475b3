#pragma once
// Owns the current scene and the pending scene request. Completed by the scene subsystem;
// until then it records requests and has no scene: request 1 only moves it to the game
// scene kind (2) without a scene object, so the frame loop runs its per-frame work while
// the scene update is skipped. Saves and loads answer failure with a message line.

#include "engine/CGeneral.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class CScene;

class CSceneManager {
public:
    static CSceneManager* GetInstance()
    {
        static CSceneManager instance;
        return &instance;
    }

    virtual ~CSceneManager() = default;
    CSceneManager(const CSceneManager&) = delete;
    CSceneManager& operator=(const CSceneManager&) = delete;

    // A later request replaces an earlier one; an argument of -1 keeps the previous one.
    void SetRequest(int code, int argument)
    {
        m_nRequestCode = code;
        if (argument != -1)
            m_nRequestArgument = argument;
    }
    int GetRequestCode() const { return m_nRequestCode; }
    int GetRequestArgument() const { return m_nRequestArgument; }

    // Acts on the pending request, then clears it.
    void ProcessRequest()
    {
        if (m_nRequestCode == 1)
            m_nSceneKind = 2;
        m_nRequestCode = 0;
    }

    // 0 before the first scene, 2 the game scene, 6 empty.
    int GetSceneKind() const { return m_nSceneKind; }
    // The current scene; none yet.
    CScene* GetScene() const { return nullptr; }
    // The key of the current stage.
    CString GetStageName() const { return CString(); }

    // Writes the slot file `name` (system values only when `systemOnly`); answers success.
    BOOL SaveGame(const char* name, BOOL /*systemOnly*/)
    {
        ReportUnavailable("SaveGame", name);
        return FALSE;
    }
    // Reads the slot file `name` and its binary companion; answers success.
    BOOL LoadGame(const char* name)
    {
        ReportUnavailable("LoadGame", name);
        return FALSE;
    }

private:
    CSceneManager() = default;

    static void ReportUnavailable(const char* what, const char* name)
    {
        CString line;
        line.Format("%s : %s (saved games are not available)", what, name ? name : "");
        CGeneral::GetInstance()->AddMessage(line);
    }

    int32_t m_nRequestCode = 0;
    int32_t m_nRequestArgument = 0;
    int32_t m_nSceneKind = 0;
};
