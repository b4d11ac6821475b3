#pragma once
// The editor widgets drawn over the game and the mouse that reaches them. Completed by the
// widget subsystem; until then it holds no widgets, but it keeps the mouse position and the
// pending button events that the shell writes.

#include "platform/win32/WinTypes.h"

#include <cstdint>

class CHighEditManager {
public:
    // The global manager that receives the mouse.
    static CHighEditManager* GetInstance()
    {
        static CHighEditManager instance;
        return &instance;
    }

    CHighEditManager() = default;
    virtual ~CHighEditManager() = default;
    CHighEditManager(const CHighEditManager&) = delete;
    CHighEditManager& operator=(const CHighEditManager&) = delete;

    // Client pixels of the render window.
    float GetMouseX() const { return m_fMouseX; }
    float GetMouseY() const { return m_fMouseY; }
    void SetMousePosition(float x, float y)
    {
        m_fMouseX = x;
        m_fMouseY = y;
    }

    // The button events wait for the next update.
    void OnLButtonDown()
    {
        m_nLButtonDown = 1;
        m_nLButtonUp = 0;
    }
    void OnLButtonUp()
    {
        m_nLButtonDown = 0;
        m_nLButtonUp = 1;
    }
    void OnLButtonDblClk()
    {
        m_nLButtonDown = 1;
        m_nLButtonUp = 0;
        m_nLButtonDblClk = 1;
    }
    void OnRButtonDown()
    {
        m_nRButtonDown = 1;
        m_nRButtonUp = 0;
    }
    void OnRButtonUp()
    {
        m_nRButtonDown = 0;
        m_nRButtonUp = 1;
    }

    int IsLButtonDownPending() const { return m_nLButtonDown; }
    int IsLButtonUpPending() const { return m_nLButtonUp; }
    int IsLButtonDblClkPending() const { return m_nLButtonDblClk; }
    int IsRButtonDownPending() const { return m_nRButtonDown; }
    int IsRButtonUpPending() const { return m_nRButtonUp; }

    // Once a frame: the pending button events are dispatched (to no widget yet) and cleared.
    void Update(float /*step*/)
    {
        m_nLButtonDown = 0;
        m_nLButtonUp = 0;
        m_nLButtonDblClk = 0;
        m_nRButtonDown = 0;
        m_nRButtonUp = 0;
    }
    // Every visible widget draws itself; none yet.
    void RenderAll() {}

private:
    float m_fMouseX = 0.0f;
    float m_fMouseY = 0.0f;
    int32_t m_nLButtonDown = 0;
    int32_t m_nLButtonUp = 0;
    int32_t m_nLButtonDblClk = 0;
    int32_t m_nRButtonDown = 0;
    int32_t m_nRButtonUp = 0;
};
