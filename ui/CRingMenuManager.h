#pragma once
// The rings of items that an in-game menu turns through, on a wheel in front of the menu
// camera, and the menu's wallpaper. "fore"/"back" switch rings.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"
#include "ui/TMenuKeyPresses.h"

#include <vector>

class CRingMenu;

class CRingMenuManager {
public:
    CRingMenuManager() = default;
    // Deletes the rings and releases the wallpaper texture.
    virtual ~CRingMenuManager();
    CRingMenuManager(const CRingMenuManager&) = delete;
    CRingMenuManager& operator=(const CRingMenuManager&) = delete;

    void SetWallpaper(const char* name) { m_wallpaper = name; }
    const CString& GetWallpaper() const { return m_wallpaper; }
    // Appends a new ring of that name and answers it (the manager keeps it).
    CRingMenu* CreateRing(const char* name);
    // Deletes the ring and takes it out; the current ring index is kept.
    void RemoveRing(CRingMenu* ring);
    // Deletes every ring; the current ring index is kept.
    void RemoveAllRings();

    // One frame of the rings' input and turning with the time step: each press of "fore" or
    // "back" switches one ring, and a key held on switches again once a switch has finished.
    void Update(float step);
    // Menu camera, wallpaper, arrows, texts (title, caption, description) and the wheel of
    // rings.
    void Render();
    // TRUE when the wallpaper Render draws first hides everything under it: a picture that
    // can be bound, without a texel below full opacity, drawn at full opacity over the whole
    // back buffer. Loads the wallpaper when it is not loaded yet.
    BOOL CoversScreen() const;
    BOOL IsSettled() const;
    void NextRing();
    void PreviousRing();

    // The current item of the current ring: its name ("" when none) and index (0xFFFF).
    CString GetSelectedName() const;
    WORD GetSelectedIndex() const;

    int GetRingCount() const { return static_cast<int>(m_rings.size()); }
    CRingMenu* GetRing(int i) const { return m_rings[static_cast<size_t>(i)]; }
    WORD GetCurrentRing() const { return m_nCurrent; }
    float GetSwitchOffset() const { return m_fSwitchOffset; }

    // Where ring i of n sits on the wheel, and its scale, with the current ring and the
    // remaining switch offset.
    static void RingPlacement(int i, int current, int n, float switchOffset, float centre[3],
                              float* scale);

private:
    std::vector<CRingMenu*> m_rings;
    WORD m_nCurrent = 0;
    float m_fSwitchOffset = 0.0f;
    CString m_wallpaper;
    // Presses of "fore" and "back" not carried out yet: made while the rings were switching.
    TMenuKeyPresses m_next{ActionSlot::FORE};
    TMenuKeyPresses m_previous{ActionSlot::BACK};
};
