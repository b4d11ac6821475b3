// The program ends while the map editor is open: the scene, which owns the map-edit menu,
// goes after the map editor, so the menu must not touch the editor as it goes.

#include "ui/CMapEditor.h"
#include "ui/CMenuHighEditMapEdit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

TEST(MapEditMenuExitTest, AMenuStillOpenAtTheEndOutlivesTheEditorSafely)
{
    EXPECT_EXIT(
        {
            // Built before the editor, as the scene manager is, so destroyed after it.
            static std::unique_ptr<CMenuHighEditMapEdit> menu;
            menu = std::make_unique<CMenuHighEditMapEdit>();
            if (CMapEditor::GetInstance()->editing != 1)
                std::_Exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
