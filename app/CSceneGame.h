#pragma once
// The game scene: plays the stage through the play part, or runs an open menu (the game
// menu, the save menu or one of the editor menus), which it owns.

#include "engine/CScene.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class CArchive;
class CMenuBaseMenu;

class CSceneGame : public CScene {
public:
    // Sub-states (1 is not used).
    static constexpr int kPlaying = 0;
    static constexpr int kGameMenu = 2;
    static constexpr int kSaveMenu = 3;
    static constexpr int kMapEditMenu = 4;
    static constexpr int kScenarioEditMenu = 5;

    // OpenMenu kinds; any other kind opens the game menu.
    static constexpr int kMenuGame = 1;
    static constexpr int kMenuSave = 2;
    static constexpr int kMenuScenarioEdit = 3;
    static constexpr int kMenuMapEdit = 4;

    CSceneGame() = default;
    ~CSceneGame() override;

    // The result lines emptied and the menu deleted.
    void Release() override;
    // The base record, then sub-state, saved sub-state and the reserved value. Loading
    // releases first; the open menu is not saved.
    BOOL Serialize(CArchive& ar) override;
    void Render() override;
    // The scene manager's wallpaper over the whole screen, when its texture is available.
    void RenderWallpaper();
    void FrameMove(float step) override;
    // Replaces any open menu by a new one of the kind.
    void OpenMenu(int kind) override;
    BOOL IsMenuOpen() const override { return m_pMenu != nullptr; }

    int GetSubState() const { return m_nSubState; }
    int GetSavedSubState() const { return m_nSavedSubState; }
    // The open menu, or none.
    CMenuBaseMenu* GetMenu() const { return m_pMenu; }

    // The depth buffer is cleared after the world only when something is drawn over it (a
    // menu, widgets); the next frame clears it anyway. TRUE: cleared in every
    // frame, the frame's cost as it was (for comparisons and measurements). The picture is
    // the same either way.
    static void SetDepthClearAlways(BOOL always) { s_bDepthClearAlways = always; }
    // Under a menu whose wallpaper hides the whole screen the world and the play screen are
    // not drawn. TRUE: they are drawn all the same, the frame's cost as it was (for
    // comparisons and measurements). The picture is the same either way.
    static void SetHiddenWorldDrawn(BOOL drawn) { s_bHiddenWorldDrawn = drawn; }

private:
    void DeleteMenu();
    // Acts on the menu's result code.
    static void ApplyMenuResult(int result);
    // Enables the mission of that name in the stage and then the scenario missions.
    static void EnableMissions(const char* name);

    int32_t m_nSubState = kPlaying;
    int32_t m_nSavedSubState = kPlaying;
    CMenuBaseMenu* m_pMenu = nullptr;   // owned
    int32_t m_nReserved = 0;

    static inline BOOL s_bDepthClearAlways = FALSE;
    static inline BOOL s_bHiddenWorldDrawn = FALSE;
};
