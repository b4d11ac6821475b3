// The placed-object table in the real program on stage 1 of the sample, started as main()
// starts it and with no dialog host installed by the test: the console's MAPEDITMENU and the
// menu key open the editor, the caret pad takes the caret to the crate, and Edit->, Edit opens
// the table. Every row opens selected, so a name typed into its Name field and applied
// renames every object the table shows: the crate alone here. OK closes the table and Ctrl+S
// writes the map, which is the shipped map with the crate's new name. Clicks and keys travel
// the event pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT.

#include "tests/support/EditorRunTest.h"

#include "editor/CObjectPropertyDlg.h"
#include "tests/support/DialogPlaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

// The editor's Edit-> group and its Edit, which opens the table, in the built-in layout.
const ScreenWidget kEditGroup = {0.0f, 0.37f, 0.15f, 0.04f};
const ScreenWidget kEditObjects = {0.15f, 0.53f, 0.1f, 0.04f};

std::string TablePlace(int id)
{
    CObjectPropertyDlg dialog;
    return dialog_place::Control(dialog, id);
}

using ObjectTableRunTest = EditorRunTest;

TEST_F(ObjectTableRunTest, TheTableOpensWithItsRowsSelectedAndANameAppliedRenamesThemInTheSavedMap)
{
    // The lamp's function changes its light as the stage runs, and its map line carries the
    // light it has: held still, every line is as the stage read it.
    ASSERT_NO_FATAL_FAILURE(TakeSampleStageOneFunctions(m_folder.path, {"[Profile], \"lamp\""}));
    const std::string mapPath = File("sample/stage1/stage.map");
    const std::string map = ReadBytes(mapPath);
    const std::string crateHead = "[Profile], \"crate\", \"crate\", [Position], -5.6000, -1.0000, 3.0000,";
    const size_t crateAt = map.find(crateHead);
    ASSERT_NE(crateAt, std::string::npos);
    ASSERT_EQ(map.find(crateHead, crateAt + 1), std::string::npos);
    std::string expected = map;
    expected.replace(crateAt, 20, "[Profile], \"boxed\", ");

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.CaretToStageOneCrate();
    script.Click(kEditGroup.Click(), 8).Click(kEditObjects.Click(), 10);
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 6);

    // The Name field holds the last row's name: emptied from its end, then typed and applied.
    const std::string name = TablePlace(CObjectPropertyDlg::IDC_NAME);
    const std::string steps = "click:" + name + " end backspace*40 text:boxed click:" +
                              TablePlace(CObjectPropertyDlg::IDC_NAME_APPLY) + " click:" + TablePlace(IDOK);
    const std::string input = "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + steps + "'";
    ASSERT_EQ(RunProgram(script.Frame(), input), 0) << Output();
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 1u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CObjectPropertyDlg \"Object Property\"", 0), 0u) << dialogs[0];

    EXPECT_EQ(ReadBytes(mapPath), expected);
}

}  // namespace
