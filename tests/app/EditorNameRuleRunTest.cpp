// The editors' lists refuse a new entry or a rename that takes another entry's name and let an
// entry keep its own, in the real program on the sample, started as main() starts it and
// with no dialog host installed by the test: the console's MAPEDITMENU and the menu key open
// the map editor on stage 1.
// - Object->, MEdit: "crate" renamed "lamp" (another definition's name) is refused, and the
//   property dialog opens again; Remove of "crate", which a placed object uses, asks first and
//   is cancelled. MSave writes stage 1's obj_define.txt as the table was.
// - Mission->, MEdit: the stage's "__startup" removed and a new mission of that name added,
//   while the scenario has its own "__startup": accepted, as each set keeps its own start.
//   MSave writes stage 1's stage.mapmission with the new, empty start mission.
// - Mission->, MEdit on a copy whose stage 1 has a mission named as one of the scenario's
//   ("gem_note"): its description edited and confirmed without a rename is taken, while
//   another mission renamed "hint_note" (also the scenario's) is refused with a box. MSave
//   writes stage 1's stage.mapmission with the new description and nothing else changed.
// Every other file of the sample is left as it was. Clicks and keys travel the event pump
// through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT.

#include "editor/CMissionPropertyDlg.h"
#include "editor/CObjectDefinePropertyDlg.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "tests/support/DialogPlaces.h"
#include "tests/support/EditorRunTest.h"
#include "world/CObjPartsManager.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using namespace built_in_layout;

// The right end of the name edit of the two property dialogs, where a click leaves the caret
// after the text.
const std::string kDefineName = [] {
    CObjectDefinePropertyDlg dialog;
    return dialog_place::ControlAt(dialog, CObjectDefinePropertyDlg::IDC_NAME, 300);
}();
const std::string kMissionName = [] {
    CMissionPropertyDlg dialog;
    return dialog_place::ControlAt(dialog, CControlPropertyDlg::IDC_NAME, 400);
}();
const std::string kMissionDescription = [] {
    CMissionPropertyDlg dialog;
    return dialog_place::ControlAt(dialog, CControlPropertyDlg::IDC_DESCRIPTION, 400);
}();
// The entry lists' Insert and Edit buttons, above Remove.
constexpr const char* kEntryListInsert = "470:130";
constexpr const char* kEntryListEdit = "470:190";

// What ran, in order: the class and caption of every dialog shown.
void ExpectDialogs(const std::vector<std::string>& dialogs, const std::vector<std::string>& expected,
                   const std::string& report)
{
    ASSERT_EQ(dialogs.size(), expected.size()) << report;
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expected[i], 0), 0u) << dialogs[i];
}

using EditorNameRuleRunTest = EditorRunTest;

TEST_F(EditorNameRuleRunTest, ADefinitionIsNotRenamedToAnotherOnesNameNorRemovedUnasked)
{
    const std::string sample = File("sample");
    const std::string defines = File("sample/stage1/obj_define.txt");
    std::map<std::string, std::string> expected = FilesBelow(sample);

    // What the registry writes for stage 1's table as it ships: the save of an unchanged table.
    CObjPartsManager* registry = CObjPartsManager::GetInstance();
    registry->LoadStageDefine(TARVIN_DATA "/sample/stage1/obj_define.txt");
    ASSERT_EQ(registry->GetStageDefineCount(), 14);
    const std::string ownerSave = File("owner_obj_define.txt");
    ASSERT_TRUE(registry->SaveStageDefine(ownerSave.c_str()));
    registry->RemoveStageDefines();
    expected["stage1/obj_define.txt"] = ReadBytes(ownerSave);

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.EditSaveAndQuit(kDefineGroup.Click(), kDefineEditMap.Click(), kDefineSaveMap.Click());

    // "crate" (the eleventh definition) selected and edited: its name emptied, "lamp" typed
    // and confirmed with Return; the refusal answered with Return, the property dialog, open
    // again, cancelled with Escape. Remove: its question cancelled with Escape. The list
    // committed; the save dialog's Return saves over the file, Return answers its question.
    const std::string dialogSteps = "click:" + EntryListRow(10) + " click:" + kEntryListEdit + " click:" + kDefineName +
                                    " end backspace*12 text:lamp return return escape click:" + kEntryListRemove +
                                    " escape click:" + kEntryListOk + " return return";
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" +
                                             dialogSteps + "'"),
              0)
        << Output();

    ExpectDialogs(LinesStarting("dialog "),
                  {"CObjectDefineEntryDlg \"ObjectDefine Entry\"", "CObjectDefinePropertyDlg \"Object Define Property\"",
                   "CMessageBoxDialog ", "CObjectDefinePropertyDlg \"Object Define Property\"", "CMessageBoxDialog ",
                   "CFilePickerDialog ", "CMessageBoxDialog "},
                  Report());
    // The crate kept its definition: it is still drawn from it.
    EXPECT_TRUE(LinesStarting("message Invalid Data : crate").empty()) << Report();
    std::filesystem::remove(ownerSave);
    ExpectFiles(FilesBelow(sample), expected);
}

TEST_F(EditorNameRuleRunTest, AStageGetsItsOwnStartMissionWhileTheScenarioHasOne)
{
    const std::string sample = File("sample");
    const std::string missions = File("sample/stage1/stage.mapmission");
    std::map<std::string, std::string> expected = FilesBelow(sample);
    ASSERT_NE(expected["scenario.mapmission"].find("\"__startup\"\r\n"), std::string::npos)
        << MissingSampleText(File("sample/scenario.mapmission"), "\"__startup\"\r\n");

    // What the mission writer makes of stage 1's missions with the first ("__startup")
    // replaced by a new, empty one of the same name.
    CMissionManager owner;
    ASSERT_TRUE(owner.Load(missions.c_str()));
    ASSERT_EQ(owner.GetMission(0)->GetName(), "__startup");
    owner.RemoveAt(0);
    auto* start = new CMission;
    start->SetName("__startup");
    owner.InsertAt(0, start);
    const std::string ownerSave = File("owner.mapmission");
    ASSERT_TRUE(owner.Save(ownerSave.c_str()));
    expected["stage1/stage.mapmission"] = ReadBytes(ownerSave);
    std::filesystem::remove(ownerSave);

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.EditSaveAndQuit(kMissionGroup.Click(), kMissionEditMap.Click(), kMissionSaveMap.Click());

    // "__startup" (the first mission) removed, its question answered with Return; Insert (at
    // the top, nothing being selected): the name emptied, "__startup" typed, Return. The list
    // committed; the save dialog's Return saves over the file, Return answers its question.
    const std::string dialogSteps = "click:" + EntryListRow(0) + " click:" + kEntryListRemove + " return click:" +
                                    kEntryListInsert + " click:" + kMissionName +
                                    " end backspace*16 text:__startup return click:" + kEntryListOk + " return return";
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" +
                                             dialogSteps + "'"),
              0)
        << Output();

    ExpectDialogs(LinesStarting("dialog "),
                  {"CMissionEntryDlg \"Mission Entry\"", "CMessageBoxDialog ", "CMissionPropertyDlg ",
                   "CFilePickerDialog ", "CMessageBoxDialog "},
                  Report());
    ExpectFiles(FilesBelow(sample), expected);
}

TEST_F(EditorNameRuleRunTest, AMissionNamedAsOneOfTheOtherSetIsEditedWithoutARename)
{
    const std::string sample = File("sample");
    const std::string missions = File("sample/stage1/stage.mapmission");
    ASSERT_NE(ReadBytes(File("sample/scenario.mapmission")).find("\r\n\"gem_note\"\r\n"), std::string::npos)
        << MissingSampleText(File("sample/scenario.mapmission"), "\"gem_note\"");
    ASSERT_NE(ReadBytes(File("sample/scenario.mapmission")).find("\r\n\"hint_note\"\r\n"), std::string::npos)
        << MissingSampleText(File("sample/scenario.mapmission"), "\"hint_note\"");

    // Stage 1's fourth mission, "greeting", takes the name of the scenario's "gem_note" in
    // this copy, as a content folder may have it (the game runs both).
    std::string shipped = ReadBytes(missions);
    const std::string head = "\r\n\"greeting\"\r\n";
    const size_t at = shipped.find(head);
    ASSERT_NE(at, std::string::npos) << MissingSampleText(missions, "\"greeting\"");
    shipped.replace(at, head.size(), "\r\n\"gem_note\"\r\n");
    WriteBytes(missions, shipped);
    std::map<std::string, std::string> expected = FilesBelow(sample);

    // The file saved: the same bytes with " kept" at the end of that mission's description
    // (its Shift-JIS text between quotes on the line below the name).
    const size_t description = at + head.size();
    const size_t end = shipped.find("\"\r\n", description + 1);
    ASSERT_NE(end, std::string::npos);
    std::string edited = shipped;
    edited.insert(end, " kept");
    expected["stage1/stage.mapmission"] = edited;

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.EditSaveAndQuit(kMissionGroup.Click(), kMissionEditMap.Click(), kMissionSaveMap.Click());

    // "gem_note" (the fourth row) double clicked: " kept" typed at the end of its
    // description, Return. "demo_spot" (the sixth row) double clicked: its name emptied,
    // "hint_note" typed, Return; the refusal answered with Return and the property dialog,
    // still open, cancelled with Escape. The list committed; the save dialog's Return saves
    // over the file, Return answers its question.
    const std::string dialogSteps = "double:" + EntryListRow(3) + " click:" + kMissionDescription +
                                    " end text:%20kept return double:" + EntryListRow(5) + " click:" + kMissionName +
                                    " end backspace*16 text:hint_note return return escape click:" + kEntryListOk +
                                    " return return";
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" +
                                             dialogSteps + "'"),
              0)
        << Output();

    ExpectDialogs(LinesStarting("dialog "),
                  {"CMissionEntryDlg \"Mission Entry\"", "CMissionPropertyDlg ", "CMissionPropertyDlg ",
                   "CMessageBoxDialog ", "CFilePickerDialog ", "CMessageBoxDialog "},
                  Report());
    ExpectFiles(FilesBelow(sample), expected);
}

}  // namespace
