/*
 * Runs a settings menu frame by frame: the selected item's action goes to the derived menu's
 * handler, which can call the level bar or the on/off radio buttons here. Both keep their state
 * between frames: apply opens them, later calls feed them input, and the rings stand still while
 * either is up. Level steps write the switch at once, so a cancel or the destructor has to put a
 * value back. Changed settings are saved when the menu closes.
 */
#include "ui/CMenuSettingsMenu.h"

#include "engine/CCheat.h"
#include "engine/CInput.h"
#include "engine/CSoundEffect.h"
#include "mission/CItem.h"
#include "mission/CItemManager.h"

namespace {

constexpr int kMaxLevel = 10;

void PlayMenuSound(const char* name)
{
    CSoundEffect::GetInstance()->Play2D(name, 0, -1);
}

}  // namespace

CMenuSettingsMenu::~CMenuSettingsMenu()
{
    // The bar's flag decides, since the switch id stays set after a bar has closed.
    if (!m_bLevelBar || m_nBarSwitch < 0)
        return;
    CCheat* cheat = CCheat::GetInstance();
    if (cheat->GetValue(m_nBarSwitch) == m_nBarValueAtOpen)
        return;
    cheat->SetValue(m_nBarSwitch, m_nBarValueAtOpen);
    // The settings file may have been written with the value on the bar already.
    cheat->SaveChangedIniSwitches();
}

const CItem* CMenuSettingsMenu::GetSelectedItem() const
{
    const CString name = m_rings.GetSelectedName();
    // An empty name is no selection, even though a short item_define.txt line makes an
    // item of that name.
    if (name.IsEmpty())
        return nullptr;
    return CItemManager::GetInstance()->FindItem(name);
}

int CMenuSettingsMenu::UpdateSettings(float step, const ActionHandler& handler)
{
    BOOL handled = FALSE;
    if (const CItem* item = GetSelectedItem()) {
        // Starts from the current flag and is copied back only for a handled action, so an unknown
        // action cannot close the menu by itself.
        int open = m_bOpen;
        handled = handler(item->GetAction(), open);
        if (handled)
            m_bOpen = open;
    }
    if (!handled && IsActionPressed(ActionSlot::CANCEL))
        m_bOpen = FALSE;
    // Tested after the handler, so the press that opens a bar or the buttons does not also move
    // the rings in that frame.
    if (!m_bLevelBar && !m_bRadioMode)
        m_rings.Update(step);
    if (!m_bOpen) {
        PlayMenuSound("input_cancel.wav");
        // The sound and input choices are kept from here, not only when the program ends.
        CCheat::GetInstance()->SaveChangedIniSwitches();
    }
    return m_bOpen ? 0 : 1;
}

int CMenuSettingsMenu::RunLevelBar(int id, int factor, int32_t& saved, LevelBarKind kind)
{
    CCheat* cheat = CCheat::GetInstance();
    if (!m_bLevelBar) {
        if (IsActionPressed(ActionSlot::APPLY)) {
            m_bLevelBar = TRUE;
            m_nBarSwitch = id;
            m_nBarValueAtOpen = cheat->GetValue(id);
            // A value from the settings file may lie outside the bar's range.
            int level = cheat->GetValue(id) / factor;
            if (level < 0)
                level = 0;
            if (level > kMaxLevel)
                level = kMaxLevel;
            m_nLevel = level;
        } else if (IsActionPressed(ActionSlot::CANCEL)) {
            return 0;
        }
        // The opening frame ends here; otherwise the same apply press would confirm the bar at
        // once.
        return 1;
    }

    const bool testSound = kind == kLevelStoreAndSound;
    if (IsActionPressed(ActionSlot::APPLY)) {
        saved = m_nLevel;
        // Each step has already written the switch, so this matters when no step was made: with
        // factor 10 and a value of 55 the level is 5, and storing writes 50 while kLevelHideOnly
        // leaves 55.
        if (kind != kLevelHideOnly)
            cheat->SetValue(id, factor * m_nLevel);
        if (testSound)
            PlayMenuSound("test.wav");
        m_bLevelBar = FALSE;
    }
    if (IsActionPressed(ActionSlot::RIGHT)) {
        if (m_nLevel < kMaxLevel)
            ++m_nLevel;
        cheat->SetValue(id, factor * m_nLevel);
        if (testSound)
            PlayMenuSound("test.wav");
    }
    if (IsActionPressed(ActionSlot::LEFT)) {
        if (m_nLevel > 0)
            --m_nLevel;
        cheat->SetValue(id, factor * m_nLevel);
        if (testSound)
            PlayMenuSound("test.wav");
    }
    if (IsActionPressed(ActionSlot::CANCEL)) {
        m_bLevelBar = FALSE;
        cheat->SetValue(id, factor * saved);
    }
    return 1;
}

int CMenuSettingsMenu::RunOnOffRadio(int id, BOOL& ended)
{
    ended = FALSE;
    CCheat* cheat = CCheat::GetInstance();
    if (m_bRadioMode) {
        UpdateRadioButtons();
        // The mode was on before UpdateRadioButtons, so finding it off means the buttons ended in
        // this call.
        if (!m_bRadioMode) {
            ended = TRUE;
            if (m_nRadioIndex == 0)
                cheat->SetEnabled(id, TRUE);
            else if (m_nRadioIndex == 1)
                cheat->SetEnabled(id, FALSE);
        }
        // Stays open even when a cancel ended the buttons, so that press closes them and not the
        // menu as well.
        return 1;
    }
    if (IsActionPressed(ActionSlot::APPLY)) {
        const CItem* item = GetSelectedItem();
        // With the index set the buttons take the keys at once instead of waiting.
        m_nRadioIndex = cheat->IsEnabled(id) ? 0 : 1;
        SetRadioButtons(item ? item->GetExtra().GetString() : "");
        PlayMenuSound("menu_open.wav");
        return 1;
    }
    if (IsActionPressed(ActionSlot::CANCEL))
        return 0;
    return 1;
}
