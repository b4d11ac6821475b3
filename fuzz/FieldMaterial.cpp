// A stage's field materials come from a content folder anyone can write: whatever the file
// holds, the stage must load it, and every effect it names must play where the livings walk
// and land, frame after frame, drawn.
#include "fuzz/FuzzGame.h"

#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"
#include "world/CMaterialAction.h"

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
    fuzz_game::WriteFile("sample/stage1/fieldmaterial.txt", data, size);
    fuzz_game::StartScenario();
    fuzz_game::RunFrames(20);
    // Every material's actions, fired at the player as its steps and landings fire them.
    CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
    CEntityLiving* player = fuzz_game::Player();
    for (int i = 0; i < materials->GetCount(); ++i) {
        const CFieldMaterial* material = materials->GetItemByIndex(static_cast<WORD>(i));
        for (int a = 0; a < material->GetActionCount(); ++a)
            materials->ExecuteEffect(material->GetName(), material->GetAction(a)->GetName(), 0.0f, -0.5f, 2.0f,
                                     1.0f, player);
    }
    fuzz_game::RunFrames(20);
    return 0;
}
