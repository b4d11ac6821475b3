// The ring menus' files (menu_stage.txt, menu_title.txt, menu_screen.txt, menu_sound.txt,
// menu_input.txt) come from a content folder anyone can write: whatever a file holds, the
// game menu must open on the stage as the menu key opens it, its rings turned, switched and
// their items chosen, and the screen, sound and input menus must open from it as their items
// open them, each turned and chosen in for a few frames, drawn.
#include "fuzz/FuzzGame.h"

#include "ui/CMenuInputMenu.h"
#include "ui/CMenuScreenMenu.h"
#include "ui/CMenuSoundMenu.h"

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
    for (const char* name : {"menu_stage.txt", "menu_title.txt", "menu_screen.txt", "menu_sound.txt", "menu_input.txt"})
        fuzz_game::WriteFile(std::string("sample/") + name, data, size);
    fuzz_game::StartScenario();
    fuzz_game::RunFrames(2);
    // The game menu, as the menu key opens it.
    CCheat::GetInstance()->SetEnabled(CheatId::OPENMENU, TRUE);
    fuzz_game::RunFrames(60, fuzz_game::SetMenuInput);
    {
        CMenuScreenMenu menu;
        fuzz_game::RunMenu(menu, 30);
    }
    {
        CMenuSoundMenu menu;
        fuzz_game::RunMenu(menu, 30);
    }
    {
        CMenuInputMenu menu;
        fuzz_game::RunMenu(menu, 30);
    }
    return 0;
}
