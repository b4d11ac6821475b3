// The item definitions (item_define.txt) come from a content folder anyone can write:
// whatever the file holds, the game must read it, count the items, and use each on the
// player as the item use does (restarting missions, running event-script files, action
// scripts and demo effects its use action names), then play a few frames, drawn.
#include "fuzz/FuzzGame.h"

#include "engine/CStateManager.h"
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
    fuzz_game::RunFrames(4);
    CStateManager* states = CStateManager::GetInstance();
    const CString player = CEntityManager::GetInstance()->GetPlayerName();
    // Only a few uses: a file of many lines is no reason to run for long.
    for (int i = 0; i < items->GetItemCount() && i < 8; ++i) {
        const CString name = items->GetItem(i)->GetName();
        items->AddCount(name, 1);
        items->GetCount(name);
        items->IsSystemItem(name);
        if (states->GetFloat(name) < 1.0f)
            states->SetFloat(name, 1.0f);
        items->UseItem(name, player);
        fuzz_game::RunFrames(2);
    }
    items->ResetCounts(TRUE);
    fuzz_game::RunFrames(10);
    return 0;
}
