#pragma once
// The base of the in-game menus that the game scene opens and owns, and the radio-button
// chooser of the framed-message overlay. It holds the menu's rings, an open flag the owner
// polls, a level bar, the radio buttons and a 16-bit result (the level).

#include "ui/CRingMenuManager.h"

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class CMenuBaseMenu {
public:
    CMenuBaseMenu();
    virtual ~CMenuBaseMenu();
    CMenuBaseMenu(const CMenuBaseMenu&) = delete;
    CMenuBaseMenu& operator=(const CMenuBaseMenu&) = delete;

    // The rings, then the level bar when shown, then the radio buttons while in radio mode.
    virtual void Render();
    // TRUE when the first thing Render draws hides the whole screen under it (see
    // CRingMenuManager::CoversScreen): what was drawn before cannot be seen.
    virtual BOOL CoversScreen() const;
    // One frame with the time step: the rings (unless the level bar owns the input), then
    // the radio buttons while in radio mode. Answers 1.
    virtual int Update(float step);
    // Zero once a subclass has closed the menu; the base never clears it.
    virtual BOOL IsOpen() const { return m_bOpen; }
    // The low 16 bits of the level.
    virtual WORD GetResult() const { return static_cast<WORD>(m_nLevel & 0xFFFF); }

    // One ring named `ringName` of the items of `group` (only the owned ones, names
    // beginning with "@" and the always-shown ones when `ownedOnly`); a ring that receives
    // no item is removed again.
    void AddMenuLine(const char* group, BOOL ownedOnly, const char* ringName);
    // Reads a menu definition file found in the data roots: each line of exactly three
    // fields (group, owned-only flag, ring name) is one AddMenuLine. A missing file adds
    // no ring. A file that is missing, unreadable or empty, and a line of another field
    // count or of a group no item has, are named in a message line once a stage; when the
    // menu is left without a ring, the lines that say why are shown again.
    void ReadMenuFile(const char* fileName);
    // The message lines reading the menu file gave, in order.
    const CStringArray& GetReports() const { return m_reports; }
    // The black box in the screen centre with `level` yellow cells (at most ten).
    void DrawLevelBar(int level);

    CRingMenuManager& GetRings() { return m_rings; }
    const CRingMenuManager& GetRings() const { return m_rings; }
    BOOL IsLevelBarShown() const { return m_bLevelBar; }
    int GetLevel() const { return m_nLevel; }

    // Sets the level, which GetResult answers.
    void SetResult(int result) { m_nLevel = result; }
    void Close() { m_bOpen = FALSE; }

    // The radio buttons. The text is split at "/" (double quotes group, fields trimmed):
    // element 0 is the caption, the rest the choices. Radio mode starts, waiting until the
    // player has let go of every menu action; the index is left as it is.
    void SetRadioButtons(const char* text);
    // The text at index + 1: the confirmed choice, the caption after a cancel, "" when
    // that lies outside the list. Read it once radio mode has ended.
    CString GetRadioButtonResult() const;
    // One frame of the radio buttons' input: waiting, then "back"/"fore" step, "apply"
    // pressed confirms, "cancel" released cancels, each with its sound.
    void UpdateRadioButtons();
    // Wallpaper, caption, rows and the mark on the row of `index`.
    void DrawRadioButtons(int index);

    // Nonzero while the radio buttons are shown and take the input.
    BOOL IsRadioMode() const { return m_bRadioMode; }
    // Nonzero once the radio buttons given by the last SetRadioButtons have ended, by a
    // choice or by a cancel, whatever the answer text is (it may be empty).
    BOOL IsRadioChosen() const { return m_bRadioChosen; }
    int GetRadioIndex() const { return m_nRadioIndex; }
    void SetRadioIndex(int index) { m_nRadioIndex = index; }
    const CStringArray& GetRadioTexts() const { return m_radioTexts; }

protected:
    // Keeps the message line `format` naming `what`, which ReadMenuFile shows.
    void Report(const char* format, const char* what);

    CRingMenuManager m_rings;
    CStringArray m_reports;
    BOOL m_bOpen = TRUE;
    BOOL m_bLevelBar = FALSE;  // the level bar is shown and owns left/right
    int32_t m_nLevel = 0;      // lit cells of the level bar, 0..10
    BOOL m_bRadioMode = FALSE;
    int32_t m_nRadioIndex = -1;  // -1 while waiting and after a cancel
    CStringArray m_radioTexts;   // caption, then the choices
    BOOL m_bRadioChosen = FALSE;
};
