#pragma once
// An ordered set of editor widgets that takes the mouse. The global one receives the pointer
// and the button events from the window and dispatches them once a frame; each editor menu and
// each composite widget owns one of its own. Later widgets are drawn over earlier ones and get
// a press first; an underlay widget (a pad) lies under all the others, drawn first and given
// a press last. The manager owns its widgets.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CHighEdit;

class CHighEditManager {
public:
    // The global manager that receives the mouse.
    static CHighEditManager* GetInstance()
    {
        static CHighEditManager instance;
        return &instance;
    }

    CHighEditManager() = default;
    virtual ~CHighEditManager();
    CHighEditManager(const CHighEditManager&) = delete;
    CHighEditManager& operator=(const CHighEditManager&) = delete;

    // Client pixels of the render window, in units of the configured screen size.
    float GetMouseX() const { return m_fMouseX; }
    float GetMouseY() const { return m_fMouseY; }
    void SetMousePosition(float x, float y)
    {
        m_fMouseX = x;
        m_fMouseY = y;
    }

    // The button events wait for the next update; a press and a release replace each other.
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

    // Once a frame: the pointer in fractions of the configured screen size is moved over the
    // widgets, the pending button events are dispatched (left press, left release, double
    // click, right press, right release) and cleared, then the widgets are updated.
    void Update(float dt);
    // Every visible widget draws itself, in array order: the underlays, then the others.
    void RenderAll();

    // The manager owns the widget from now on.
    void Add(CHighEdit* widget);
    // Deletes every widget.
    void RemoveAll();
    // The first widget of exactly that name (case counts), or null.
    CHighEdit* FindByName(const char* name) const;
    int GetCount() const { return static_cast<int>(m_widgets.size()); }
    // Null out of range.
    CHighEdit* GetAt(int index) const;

    // Pointer in screen fractions. Moves and releases reach every visible and enabled widget
    // in array order; presses go from the last widget back, the underlays after all the
    // others, and stop at the first that takes them, after active widgets not under the
    // pointer were deactivated.
    void DispatchMouseMove(float x, float y);
    int DispatchLButtonDown(float x, float y);
    void DispatchLButtonUp(float x, float y);
    int DispatchLButtonDblClk(float x, float y);
    int DispatchRButtonDown(float x, float y);
    void DispatchRButtonUp(float x, float y);
    // Update of every visible and enabled widget.
    void UpdateWidgets(float dt);

    // Every widget, visible or not.
    void SetEnabledAll(int flag);
    void ClearActiveAll();
    // Visible and enabled widgets.
    void DeactivateAll();
    int IsAnyActive() const;

    // Tab traversal over the visible and enabled widgets. ActivateNext/ActivatePrevious answer
    // nonzero when nothing was active or the selection left this manager past its last (first)
    // widget; the caller then wraps with ActivateFirst/ActivateLast.
    void ActivateFirst(int flag);
    void ActivateLast(int flag);
    int ActivateNext();
    int ActivatePrevious();

private:
    static bool IsLive(const CHighEdit* widget);

    // Looks names up without making a string of the one asked for.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    // The first widget of every name; made again after a widget was added, removed or renamed.
    void RebuildNameIndex() const;

    float m_fMouseX = 0.0f;
    float m_fMouseY = 0.0f;
    int32_t m_nLButtonDown = 0;
    int32_t m_nRButtonDown = 0;
    int32_t m_nLButtonUp = 0;
    int32_t m_nRButtonUp = 0;
    int32_t m_nLButtonDblClk = 0;
    std::vector<CHighEdit*> m_widgets;
    mutable std::unordered_map<std::string, CHighEdit*, NameHash, std::equal_to<>> m_nameIndex;
    mutable bool m_nameIndexValid = false;
    mutable uint64_t m_nameIndexRevision = 0;
};
