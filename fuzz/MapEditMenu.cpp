// The map editor's widget layout (menu_mapedit.txt) comes from a content folder anyone can
// write: whatever the file holds, the map-edit menu must open on the stage with its widgets,
// the author clicking each widget in turn (the commands they name run; their dialogs are
// cancelled) for a few frames, drawn, and close again.
//
// With TARVIN_FUZZ_SEEDS=<folder> set, the start-up writes the built-in layout as a file of
// that form into that folder.
#include "fuzz/FuzzGame.h"

#include "editor/CMapEditor.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "ui/CHighEdit.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void WriteSeed(const char* folder)
{
    static const char* const kTypes[] = {"ControlButton", "ControlList", "ControlCombo", "ControlCaret", "ControlView"};
    std::string text;
    for (const THighEditDesc& desc : CMenuHighEditMapEdit::DefaultMapEditLayout) {
        char numbers[128];
        std::snprintf(numbers, sizeof(numbers), "%s, %0.4f, %0.4f, %0.4f, %0.4f\r\n", desc.toggle ? "TRUE" : "FALSE",
                      static_cast<double>(desc.x), static_cast<double>(desc.y), static_cast<double>(desc.width),
                      static_cast<double>(desc.height));
        const int type = desc.type >= 0 && desc.type < 5 ? desc.type : 0;
        text += std::string(kTypes[type]) + ", " + desc.name + ", \"" + desc.caption + "\", " + numbers;
    }
    if (std::FILE* out = std::fopen((std::string(folder) + "/builtin_layout").c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init();
    if (const char* seeds = std::getenv("TARVIN_FUZZ_SEEDS"))
        WriteSeed(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::Reset();
    fuzz_game::WriteFile("sample/menu_mapedit.txt", data, size);
    fuzz_game::StartScenario();
    fuzz_game::RunFrames(2);
    {
        // Opened as the scene opens it when the map-edit switch is on.
        CMenuHighEditMapEdit menu;
        CHighEditManager* widgets = menu.GetWidgets();
        CHighEditManager* pointer = CHighEditManager::GetInstance();
        const float width = static_cast<float>(CGeneral::GetInstance()->GetScreenWidth());
        const float height = static_cast<float>(CGeneral::GetInstance()->GetScreenHeight());
        // A few widgets only: a file of many lines is no reason to run for long.
        const int count = widgets->GetCount() < 24 ? widgets->GetCount() : 24;
        fuzz_game::RunMenu(menu, 2 * count + 4, [&](int frame) {
            const CHighEdit* widget = widgets->GetAt(frame / 2);
            if (widget == nullptr)
                return;
            pointer->SetMousePosition((widget->GetX() + 0.5f * widget->GetWidth()) * width,
                                      (widget->GetY() + 0.5f * widget->GetHeight()) * height);
            if (frame % 2 == 0)
                pointer->OnLButtonDown();
            else
                pointer->OnLButtonUp();
        });
    }
    // A test flight a click started ends as its Escape ends it.
    if (CCheat::GetInstance()->IsEnabled(CheatId::TESTPILOT))
        CMapEditor::GetInstance()->EndTestPilot();
    fuzz_game::RunFrames(4);
    return 0;
}
