#include "ui/CMenuLoadMenu.h"

#include "core/DataLine.h"
#include "engine/CCheat.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "mission/CItem.h"
#include "mission/CItemManager.h"
#include "ui/CRingMenu.h"
#include "ui/CRingMenuItem.h"

#include <cstring>

namespace {

constexpr char kSlotPrefix[] = "__SaveSlot";
constexpr int kSlotPrefixLength = sizeof(kSlotPrefix) - 1;
constexpr WORD kNoSlot = 0xFFFF;

// The corner brackets round the stage name, as Shift-JIS bytes whatever the build's
// character set is.
constexpr char kSavedSlotFormat[] = "%s\n\x81\x75" "%s\x81\x76\n%s %s";

// The value of a mission state, or `fallback` when the state is missing or empty.
CString GuideText(const char* key, const char* fallback)
{
    const CStateManager* states = CStateManager::GetInstance();
    if (states->HasState(key)) {
        CString text = states->GetState(key);
        if (!text.IsEmpty())
            return text;
    }
    return CString(fallback);
}

}  // namespace

CMenuLoadMenu::CMenuLoadMenu()
{
    BuildSlots();
}

CMenuLoadMenu::~CMenuLoadMenu() = default;

void CMenuLoadMenu::Render()
{
    m_rings.Render();
}

int CMenuLoadMenu::Update(float step)
{
    m_rings.Update(step);
    if (IsActionPressed(ActionSlot::APPLY))
        m_bOpen = Execute() == 0 ? TRUE : FALSE;
    if (IsActionPressed(ActionSlot::CANCEL))
        m_bOpen = FALSE;
    return m_bOpen ? 0 : 1;
}

int CMenuLoadMenu::Execute()
{
    CSoundEffect* sound = CSoundEffect::GetInstance();
    const WORD index = m_rings.GetSelectedIndex();
    if (index == kNoSlot) {
        sound->Play2D("input_fail.wav", 0, -1);
        return 0;
    }
    // A slot listed without its game (a file of the pair missing or damaged, since or from
    // the start) is refused here, with the message a load of it would give, and the menu
    // stays open.
    CString fileName;
    fileName.Format("%s%02d.sav", kSlotPrefix, static_cast<int>(index));
    if (CSceneManager::ReadSlotState(fileName, TRUE) != CSceneManager::SlotState::Saved) {
        sound->Play2D("input_fail.wav", 0, -1);
        return 0;
    }
    CString command;
    command.Format("FILELOAD%d", static_cast<int>(index));
    CCheat* cheat = CCheat::GetInstance();
    if (!cheat->ApplyCommand(command)) {
        sound->Play2D("input_fail.wav", 0, -1);
        return 0;
    }
    sound->Play2D("input_apply.wav", 0, -1);
    // The scene shows its loading picture until the loaded game runs.
    cheat->SetEnabled(CheatId::SCENERENDER, FALSE);
    return 1;
}

void CMenuLoadMenu::BuildSlots()
{
    m_rings.SetWallpaper("menu_game.bmp");
    FillSlots(m_rings.CreateRing("Load"));
}

void CMenuLoadMenu::FillSlots(CRingMenu* ring)
{
    if (ring == nullptr)
        return;
    const CItemManager* items = CItemManager::GetInstance();
    for (int i = 0; i < items->GetItemCount(); ++i) {
        const CItem* item = items->GetItem(i);
        const CString& itemName = item->GetName();
        if (items->GetCount(itemName) <= 0 || !IsSaveSlotItem(itemName))
            continue;
        const CString suffix = itemName.Mid(kSlotPrefixLength);
        // The frame loop loads and saves the slot by its number written with two digits, so
        // the slot is listed under that name too; a suffix without a number names no slot,
        // and one too large for the index could not be loaded.
        const char first = suffix.GetAt(0);
        if (first < '0' || first > '9')
            continue;
        const LONG number = ParseInt(suffix);
        if (number >= kNoSlot)
            continue;
        CString fileName;
        fileName.Format("%s%02d.sav", kSlotPrefix, static_cast<int>(number));

        CString stageKey;
        CString date;
        CSceneManager::ReadSaveHeader(fileName, stageKey, date);
        const CSceneManager::SlotState state = CSceneManager::ReadSlotState(fileName);
        CString description;
        WORD index = kNoSlot;
        // A slot whose companion is missing, a folder, unreadable or empty, or whose slot file
        // is missing, empty, cut short or of other bytes, holds no game a load could restore:
        // it reads as a slot without a save, yet keeps its number, so that choosing it says
        // which file cannot be loaded. A companion damaged otherwise (cut short, other bytes)
        // is listed with its stage and date: only a load tells it, and that load is refused.
        if (state != CSceneManager::SlotState::Empty)
            index = static_cast<WORD>(number);
        if (state == CSceneManager::SlotState::Saved) {
            CString stageName;
            if (const CStage* stage = CStageManager::GetInstance()->FindStage(stageKey, 0))
                stageName = stage->GetName();
            description.Format(kSavedSlotFormat, item->GetDescription().GetString(),
                               stageName.GetString(),
                               GuideText("LastUpdateGuide", "Last Update").GetString(), date.GetString());
        } else {
            description.Format("%s\n%s", item->GetDescription().GetString(),
                               GuideText("NoDataGuide", "(No Data)").GetString());
        }
        CRingMenuItem* slot = ring->AddItem(suffix, item->GetLabel(), -1, item->GetPiece(), item->GetTexture(),
                                            index, description, item->GetScale());
        // The stage name, the date and the guide words are shown as they are: the no-data
        // text "(No Data)" is no reading to be drawn small.
        slot->SetDescriptionMarkup(FALSE);
    }
}

int CMenuLoadMenu::IsSaveSlotItem(const char* name)
{
    if (name == nullptr)
        return 0;
    return std::strlen(name) > static_cast<size_t>(kSlotPrefixLength) &&
                   std::strncmp(name, kSlotPrefix, kSlotPrefixLength) == 0
               ? 1
               : 0;
}
