#pragma once
// Owns the current scene and the pending scene request. Completed by the scene subsystem;
// until then it records requests and has no scene.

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

    // The current scene; none yet.
    CScene* GetScene() const { return nullptr; }

private:
    CSceneManager() = default;

    int32_t m_nRequestCode = 0;
    int32_t m_nRequestArgument = 0;
};
