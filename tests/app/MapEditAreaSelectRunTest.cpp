// AreaSEL on a turned object in the real program on stage 1 of the sample, started as main()
// starts it, with no test host: the console's MAPEDITMENU and the menu key open the editor,
// and every step is a click on the editor's own buttons and caret pad. The crate is copied,
// turned with RotR and pasted beside the caret's first place; AreaSEL at the same caret takes
// the turned copy alone, Delete removes it and Ctrl+S writes the map as it was.

#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

using editor_run::Placed;
using editor_run::TracedObjects;

// The editor's Edit-> group with its RotR, and Delete, in the built-in layout.
const ScreenWidget kEditGroup = {0.0f, 0.37f, 0.15f, 0.04f};
const ScreenWidget kRotateRight = {0.3f, 0.37f, 0.1f, 0.04f};
const ScreenWidget kDelete = {0.0f, 0.33f, 0.15f, 0.04f};

// The crate and its copies (a copy takes a new name, "__" and the time: "(new)" here).
std::vector<Placed> Crates(const std::vector<Placed>& objects)
{
    std::vector<Placed> crates;
    for (const Placed& p : objects) {
        if (p.name == "crate")
            crates.push_back(p);
        else if (p.name.rfind("__", 0) == 0)
            crates.push_back({"(new)", p.x, p.y, p.z});
    }
    std::sort(crates.begin(), crates.end());
    return crates;
}

using MapEditAreaSelectRunTest = EditorRunTest;

TEST_F(MapEditAreaSelectRunTest, AreaSelAtATurnedCratePastedTakesItAloneAndTheMapComesBackAsItWas)
{
    const std::string mapPath = File("sample/stage1/stage.map");
    const std::string map = ReadBytes(mapPath);
    const std::vector<Placed> shippedCrates = Crates(editor_run::MapObjects(map));
    ASSERT_EQ(shippedCrates.size(), 1u);
    const Placed shipped = shippedCrates[0];
    ASSERT_EQ(shipped.x, -5.6);
    ASSERT_EQ(shipped.z, 3.0);

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.CaretToStageOneCrate();
    // Copied, turned a quarter to the right in place, and pasted one step to the left.
    script.Click(kCopy.Click(), 8).Click(kEditGroup.Click(), 8).Click(kRotateRight.Click(), 8);
    script.Click(kCaretLeft.Click(), 8).Click(kPaste.Click(), 8);
    const int pastedFrame = script.Frame();
    script.Wait(2);
    // The clipboard emptied, AreaSEL, Delete, Ctrl+S.
    script.Click(kClearSelection.Click(), 8).Click(kAreaSelect.Click(), 8).Click(kDelete.Click(), 8);
    const int deletedFrame = script.Frame();
    script.Wait(2);
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 6);

    const std::string trace = File("trace.txt");
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_ENTITY_TRACE='" + trace +
                                             "' TARVIN_CHECKPOINTS=" + std::to_string(pastedFrame)),
              0)
        << Output();
    EXPECT_EQ(LineStarting("switch MAPEDITMENU "), "switch MAPEDITMENU 1 -1") << Report();
    const RunCheckpoint pasted = Checkpoint(pastedFrame);
    ASSERT_EQ(pasted.readAt, pastedFrame) << Report();
    EXPECT_EQ(pasted.State("@EditCaret(x)"), "-7.000");
    EXPECT_EQ(pasted.State("@EditCaret(y)"), "-1.000");
    EXPECT_EQ(pasted.State("@EditCaret(z)"), "3.000");

    // The copy turned in the caret cube: its corner at the cube's far left, its box from z 2.8
    // to 3.6 in the cube from (-7, -1, 3), where nothing else reaches.
    const std::string traced = ReadBytes(trace);
    const Placed copy = {"(new)", -7.0, -1.0, 3.6};
    EXPECT_EQ(Crates(TracedObjects(traced, pastedFrame)), (std::vector<Placed>{copy, shipped}));
    EXPECT_EQ(Crates(TracedObjects(traced, deletedFrame)), (std::vector<Placed>{shipped}));
    // Nothing else went: every object of the map is still there.
    EXPECT_EQ(TracedObjects(traced, deletedFrame).size(), editor_run::MapObjects(map).size());

    EXPECT_TRUE(ReadBytes(mapPath) == map);
}

}  // namespace
