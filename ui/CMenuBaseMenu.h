#pragma once
// The base of the in-game menus that the game scene opens and owns. Completed by the menu
// subsystem; until then a menu has no items: it finishes at its first update and answers
// the result its owner or a chosen item set (0, nothing, by default).

#include "platform/win32/WinTypes.h"

#include <cstdint>

class CMenuBaseMenu {
public:
    CMenuBaseMenu() = default;
    virtual ~CMenuBaseMenu() = default;
    CMenuBaseMenu(const CMenuBaseMenu&) = delete;
    CMenuBaseMenu& operator=(const CMenuBaseMenu&) = delete;

    // Draws the menu.
    virtual void Render() {}
    // One frame of the menu with the time step; non-zero when the menu has finished.
    virtual int Update(float /*step*/) { return 1; }
    // Zero once the menu has closed itself.
    virtual BOOL IsOpen() const { return m_bOpen; }
    // The result code; the scene reads its low 16 bits.
    virtual int GetResult() const { return m_nResult; }

    void SetResult(int result) { m_nResult = result; }
    void Close() { m_bOpen = FALSE; }

private:
    int32_t m_nResult = 0;
    BOOL m_bOpen = TRUE;
};
