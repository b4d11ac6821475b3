// An author removes an object definition in the real program on the sample, started as main()
// starts it and with no dialog host installed by the test: the console's MAPEDITMENU and the menu
// key open the map editor, four steps of the caret to the left bring stage 1's crate into view;
// Object->, MEdit opens the stage's definition list, "crate" is removed (its question answered OK)
// and the list committed. The placed objects take the new table at once: the crate, whose
// definition is gone, is no longer drawn. MSave writes obj_define.txt in stage 1's folder through
// the window's file dialog and its overwrite question; the file then holds the table as the
// registry writes it, less the crate's line. Clicks and keys travel the event pump through
// TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT; the pictures come from TARVIN_SCREENSHOT.

#include "tests/support/EditorRunTest.h"
#include "world/CObjPartsManager.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using namespace built_in_layout;

// Where the editor's view from the caret four steps left of the origin shows things, in
// pixels of the 640 x 480 window: the crate (its front face, grey, left of the camera wall
// and beyond the ledge block, with the ice slope's water behind it), and the ledge block and
// the camera wall, which stay.
struct Rect {
    int left, top, width, height;
};
const Rect kCrate = {215, 190, 30, 22};
const Rect kLedgeBlock = {170, 240, 80, 60};
const Rect kCameraWall = {352, 200, 18, 100};

Mean MeasureRect(const PpmImage& picture, const Rect& r)
{
    return Measure(picture, r.left, r.top, r.width, r.height);
}

double Difference(const Mean& a, const Mean& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The text of a definition file without the line of the definition `name`; "" when the text
// has not exactly one such line.
std::string WithoutDefinition(const std::string& text, const std::string& name)
{
    const std::string head = "[Profile], \"" + name + "\",";
    size_t at = text.find(head);
    if (at == std::string::npos || (at != 0 && text[at - 1] != '\n') || text.find(head, at + 1) != std::string::npos)
        return {};
    const size_t end = text.find('\n', at);
    if (end == std::string::npos)
        return {};
    return text.substr(0, at) + text.substr(end + 1);
}

using ObjectDefineRunTest = EditorRunTest;

TEST_F(ObjectDefineRunTest, ARemovedDefinitionStopsDrawingItsObjectAtOnceAndIsSavedWithoutIt)
{
    const std::string defines = File("sample/stage1/obj_define.txt");
    // The scenario's own table, apart from the stage's: a definition removed from the stage's
    // table is not found there either.
    const std::string scenarioDefines = File("sample/scenario_obj_define.txt");
    const std::string scenarioDefinesText = ReadBytes(scenarioDefines);

    // What the registry writes for stage 1's table as it ships, without the crate.
    CObjPartsManager* registry = CObjPartsManager::GetInstance();
    registry->LoadStageDefine(TARVIN_DATA "/sample/stage1/obj_define.txt");
    ASSERT_EQ(registry->GetStageDefineCount(), 14);
    const std::string ownerSave = File("owner_obj_define.txt");
    ASSERT_TRUE(registry->SaveStageDefine(ownerSave.c_str()));
    registry->RemoveStageDefines();
    const std::string expected = WithoutDefinition(ReadBytes(ownerSave), "crate");
    ASSERT_FALSE(expected.empty()) << "the owner's save holds no single line of \"crate\":\n" << ReadBytes(ownerSave);

    // The console: MAPEDITMENU typed and applied, then closed; the menu key opens the editor.
    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    // The editor looks down on the caret: four steps to the left bring the crate into view.
    for (int step = 0; step < 4; ++step)
        script.Click(kCaretLeft.Click(), 6);
    // Object->, then MEdit of the map's definitions.
    script.Click(kDefineGroup.Click(), 20);
    const int beforeFrame = script.Frame() - 4;
    script.Click(kDefineEditMap.Click(), 10);
    const int afterFrame = script.Frame() - 2;
    // MSave of the map's definitions; Quit.
    script.Click(kDefineSaveMap.Click(), 10);
    script.Click(kQuit.Click(), 10);

    // The list: "crate" (the eleventh definition) selected and removed, the question answered
    // OK with Return, the list committed. The save dialog proposes the file: Return saves,
    // and Return answers its overwrite question.
    const std::string dialogSteps = "click:" + EntryListRow(10) + " click:" + kEntryListRemove + " return click:" +
                                    kEntryListOk + " return return";
    const std::string before = File("before.ppm");
    const std::string after = File("after.ppm");
    const std::string shots =
        std::to_string(beforeFrame) + ":" + before + "," + std::to_string(afterFrame) + ":" + after;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" +
                                             dialogSteps + "' TARVIN_SCREENSHOT='" + shots + "'"),
              0)
        << Output();

    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 4u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CObjectDefineEntryDlg \"ObjectDefine Entry\"", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[1];
    EXPECT_EQ(dialogs[2].rfind("dialog CFilePickerDialog ", 0), 0u) << dialogs[2];
    EXPECT_EQ(dialogs[3].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[3];
    // Both pictures are of the editor's frames, kept before the list opened and after it closed.
    const int listFrames = std::stoi(Field(dialogs[0], "game_frames"));
    EXPECT_GT(listFrames, beforeFrame);
    EXPECT_LT(listFrames, afterFrame);

    // The crate is drawn before the edit and gone right after the list's OK; what stands
    // around it is drawn as before.
    PpmImage shotBefore, shotAfter;
    ASSERT_TRUE(ReadPpm(before, shotBefore));
    ASSERT_TRUE(ReadPpm(after, shotAfter));
    ASSERT_EQ(shotBefore.width, kRunWidth);
    ASSERT_EQ(shotAfter.width, kRunWidth);
    const Mean crateBefore = MeasureRect(shotBefore, kCrate);
    const Mean crateAfter = MeasureRect(shotAfter, kCrate);
    EXPECT_TRUE(crateBefore.r < 170 && std::abs(crateBefore.r - crateBefore.b) < 15)
        << "no grey crate before the edit: " << Describe(crateBefore);
    EXPECT_TRUE(crateAfter.b > crateAfter.r + 40)
        << "not the water behind where the crate stood: " << Describe(crateAfter);
    for (const Rect& kept : {kLedgeBlock, kCameraWall})
        EXPECT_LT(Difference(MeasureRect(shotBefore, kept), MeasureRect(shotAfter, kept)), 6)
            << Describe(MeasureRect(shotBefore, kept)) << " then " << Describe(MeasureRect(shotAfter, kept));

    // The placed crate stays in the map, but nothing is left to draw it: no definition of its
    // name, and so no model; one line names the definitions not found.
    EXPECT_FALSE(LinesStarting("message Object definitions not found : crate").empty()) << Report();

    // The save went to stage 1's folder, over its file, and nowhere else.
    EXPECT_EQ(ReadBytes(defines), expected);
    EXPECT_EQ(ReadBytes(scenarioDefines), scenarioDefinesText);
    for (const char* elsewhere : {"obj_define.txt", "sample/obj_define.txt"})
        EXPECT_FALSE(std::filesystem::exists(File(elsewhere))) << elsewhere;
}

}  // namespace
