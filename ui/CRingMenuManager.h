#pragma once
// The rings of items that an in-game menu turns through, and the menu's wallpaper.
// Completed by the menu subsystem; until then a manager holds no ring, so its update and
// drawing do nothing.

class CRingMenuManager {
public:
    CRingMenuManager() = default;
    virtual ~CRingMenuManager() = default;
    CRingMenuManager(const CRingMenuManager&) = delete;
    CRingMenuManager& operator=(const CRingMenuManager&) = delete;

    // One frame of the rings' input and turning with the time step.
    void Update(float /*step*/) {}
    // Draws the wallpaper and the rings.
    void Render() {}
    int GetRingCount() const { return 0; }
};
