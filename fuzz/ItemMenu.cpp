// The item definitions (item_define.txt) come from a content folder anyone can write:
// whatever the file holds, every item the game menu shows must be chosen from it as the
// player chooses it (the menu opened with the menu key, the ring switched to and turned to
// the item, apply pressed), its action run (settings and load menus opened, stages gone to,
// the title, the editors' menus, the item used on the player), and the game played on for a
// few frames, drawn.
#include "fuzz/FuzzGame.h"

#include "app/CSceneGame.h"
#include "mission/CItem.h"
#include "mission/CItemManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::Reset();
    fuzz_game::WriteFile("sample/item_define.txt", data, size);
    CItemManager* items = CItemManager::GetInstance();
    items->Load();
    fuzz_game::StartScenario();
    fuzz_game::RunFrames(2);
    // Every item owned, so that the rings of owned items show it too.
    for (int i = 0; i < items->GetItemCount(); ++i) {
        const CString name = items->GetItem(i)->GetName();
        if (items->GetCount(name) <= 0)
            items->AddCount(name, 1);
    }
    // Only a few choices: a file of many lines is no reason to run for long.
    for (int choice = 0; choice < 6; ++choice) {
        const int ring = choice % 3;
        const int turns = choice / 3 + (choice % 2);
        CCheat::GetInstance()->SetEnabled(CheatId::OPENMENU, TRUE);
        // Frame 0 opens the menu; then the ring is switched to, turned and chosen from, with
        // the time each turn takes in between; the menu key closes what stays open.
        const auto input = [ring, turns](int frame) {
            CInputDeviceCore* keyboard = fuzz_game::Keyboard().get();
            const int step = frame - 2;
            const int turn = step - 7 * ring;
            keyboard->SetKey(DIK_DOWN, step >= 0 && step % 7 == 0 && step / 7 < ring);
            keyboard->SetKey(DIK_RIGHT, turn >= 0 && turn % 7 == 0 && turn / 7 < turns);
            keyboard->SetKey(DIK_RETURN, step == 7 * (ring + turns) + 1);
            keyboard->SetKey(DIK_ESCAPE, step == 7 * (ring + turns) + 16);
        };
        fuzz_game::RunFrames(7 * (ring + turns) + 22, input);
        fuzz_game::ProcessRequest();
    }
    items->ResetCounts(TRUE);
    fuzz_game::RunFrames(6);
    return 0;
}
