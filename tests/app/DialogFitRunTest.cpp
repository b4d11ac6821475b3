// "Scenario Edit" (760 x 470) in the sample's 640 x 480 window, in the real program started as
// main() starts it and with no dialog host installed by the test. The title's menu opens it
// three times (its "Start" ring, two turns left, Return), and its controls are clicked where
// the layout scaled down to the window puts them (tests/support/DialogPlaces.h): the
// scenario's name replaced and OK, which puts it into the running game; a second name and
// Cancel, which drops it; then Save, whose file dialog writes the table under a new name,
// and Escape. The new file is the shipped scenario.txt with the first name in its header, and
// scenario.txt is untouched. A click that missed would leave a dialog open and the run would
// not end. The first dialog's picture is kept: its OK and Cancel are drawn inside the window.

#include "tests/support/EditorRunTest.h"

#include "editor/CScenarioEditDlg.h"
#include "platform/dialog/CFilePickerDialog.h"
#include "tests/support/DialogPlaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The title's start mission opens its menu three seconds (180 frames) in.
constexpr int kMenuOpen = 200;

// The menu's scenario-edit item, two turns left of the "Start" ring's first item, chosen.
void ChooseScenarioEdit(GameInputScript& script)
{
    script.At("Left", 25).At("Left", 25).At("Return", 10);
}

std::string ScenarioEditPlace(int id)
{
    CScenarioEditDlg dialog;
    return dialog_place::Control(dialog, id);
}

using DialogFitRunTest = ShippedSampleRunTest;

TEST_F(DialogFitRunTest, ScenarioEditIsClickedWhereItsScaledLayoutDrawsIt)
{
    const std::string scenarioPath = File("sample/scenario.txt");
    const std::string shipped = ReadBytes(scenarioPath);
    // The header's name: the second field of the first line.
    const size_t nameStart = shipped.find(", \"") + 3;
    const size_t nameEnd = shipped.find('"', nameStart);
    ASSERT_NE(nameEnd, std::string::npos) << shipped;
    ASSERT_EQ(shipped.compare(0, 14, "\"__scenario\", "), 0) << shipped;
    std::string expected = shipped;
    expected.replace(nameStart, nameEnd - nameStart, "Fitted");

    // Each opening after the last dialog closed: the title's menu is back by itself.
    GameInputScript script(kMenuOpen);
    ChooseScenarioEdit(script);
    script.Wait(20);
    ChooseScenarioEdit(script);
    script.Wait(20);
    ChooseScenarioEdit(script);
    const int lastFrame = script.Frame() + 20;

    const std::string name = ScenarioEditPlace(CScenarioEditDlg::IDC_SCENARIO_NAME);
    const std::string ok = ScenarioEditPlace(IDOK);
    const std::string cancel = ScenarioEditPlace(IDCANCEL);
    const std::string save = ScenarioEditPlace(CScenarioEditDlg::IDC_SAVE);
    std::string fileName;
    {
        FileDialogRequest request;
        request.open = false;
        CFilePickerDialog picker(request);
        fileName = dialog_place::Control(picker, CFilePickerDialog::kNameId);
    }
    // The name's edit holds the shipped name: emptied from its end, then typed.
    const std::string steps = "click:" + name + " end backspace*30 text:Fitted click:" + ok + " click:" + name +
                              " end backspace*30 text:Dropped click:" + cancel + " click:" + save + " click:" +
                              fileName + " end backspace*40 text:kept.txt return escape";
    const std::string capture = File("scenario-edit.ppm");
    m_timeLimit = 180;
    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + steps +
                                        "' TARVIN_DIALOG_CAPTURE='" + capture + "'"),
              0)
        << Output();

    const std::vector<std::string> expectedDialogs = {"CScenarioEditDlg \"Scenario Edit\"",
                                                      "CScenarioEditDlg \"Scenario Edit\"",
                                                      "CScenarioEditDlg \"Scenario Edit\"", "CFilePickerDialog "};
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), expectedDialogs.size()) << Report();
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expectedDialogs[i], 0), 0u) << dialogs[i];
    EXPECT_EQ(LineStarting("frames="), "frames=" + std::to_string(lastFrame) + " width=640 height=480");

    EXPECT_EQ(ReadBytes(File("sample/kept.txt")), expected);
    EXPECT_EQ(ReadBytes(scenarioPath), shipped);

    // The dialog as it was drawn: the window's own size, with OK and Cancel on it, each a
    // button's blue, unlike the title's dark window frame beside them.
    PpmImage picture;
    ASSERT_TRUE(ReadPpm(capture, picture));
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    for (const std::string& place : {ok, cancel}) {
        const int x = std::stoi(place.substr(0, place.find(':')));
        const int y = std::stoi(place.substr(place.find(':') + 1));
        ASSERT_TRUE(x > 0 && x < 640 && y > 0 && y < 480) << place;
        const unsigned char* button = picture.At(x - 30, y);
        EXPECT_GT(button[2], button[0] + 40) << place;
    }
}

}  // namespace
