#pragma once
// What the input, screen and sound menus share: a frame that hands the selected item's
// action to the menu's own handler, the level bar over a numeric switch and the on/off
// radio buttons over a switch's enabled flag.

#include "ui/CMenuBaseMenu.h"

#include "platform/mfc/CString.h"

#include <cstdint>
#include <functional>

class CItem;

class CMenuSettingsMenu : public CMenuBaseMenu {
public:
    // A level bar still shown gives its switch back the value it had when the bar opened: a
    // change never confirmed is not kept, even when the window closes over it.
    ~CMenuSettingsMenu() override;

protected:
    CMenuSettingsMenu() = default;

    // Answers FALSE for an action the menu does not handle; otherwise sets `open` to the
    // handler's answer (1 stays open, 0 closes).
    using ActionHandler = std::function<BOOL(const CString& action, int& open)>;

    // One frame: the selected item's action through `handler`, else "cancel" closes; the
    // rings turn while neither the level bar nor the radio buttons are up. Answers 1 once
    // the menu has closed ("input_cancel.wav").
    int UpdateSettings(float step, const ActionHandler& handler);

    // The item definition of the selected item; null when nothing is selected.
    const CItem* GetSelectedItem() const;

    // How a level bar writes its switch.
    enum LevelBarKind {
        kLevelStore,           // apply stores factor x level, as every step does
        kLevelStoreAndSound,   // the same, with "test.wav" on apply and on each step
        kLevelHideOnly,        // apply only hides the bar: the switch keeps its value
    };
    // The level bar over switch `id` with value = factor x level; `saved` is the level a
    // cancel goes back to. Answers the open flag.
    int RunLevelBar(int id, int factor, int32_t& saved, LevelBarKind kind);

    // The radio buttons over switch `id`'s enabled flag, their texts the selected item's
    // option texts ("caption/on/off"). When they end in this frame `ended` is set and the
    // switch has been set (index 0 on, 1 off, -1 a cancel: no change). Answers the open flag.
    int RunOnOffRadio(int id, BOOL& ended);

private:
    // The switch of the level bar shown (-1 none) and its value when the bar opened.
    int m_nBarSwitch = -1;
    int m_nBarValueAtOpen = 0;
};
