// A refused function of an object definition, in the real program on the sample, started as
// main() starts it and with no dialog host installed by the test: the console's MAPEDITMENU
// and the menu key open the map editor on stage 1; Object->, MEdit lists the stage's
// definitions, "door" is edited, its functions listed with Edit..., its one function edited
// and the [Play3DSound] event given "[Function]" as its sound. The function's OK is refused
// with a box, which stands above every dialog and takes the keys until it is answered, clicks
// on the dialogs under it notwithstanding; the function dialog then opens again on its rows
// as they were. Clicks and keys travel the event pump through TARVIN_GAME_INPUT and
// TARVIN_DIALOG_INPUT; the box's picture comes from TARVIN_DIALOG_CAPTURE.

#include "editor/CCommonPropertyDlg.h"
#include "editor/CObjectDefineFunctionEventPropertyDlg.h"
#include "editor/CObjectDefineFunctionPropertyDlg.h"
#include "editor/CObjectDefinePropertyDlg.h"
#include "platform/dialog/CMessageBoxDialog.h"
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

// The entry lists' Edit button, below Remove.
constexpr const char* kEntryListEdit = "470:190";

const std::string kEditFunctions = [] {
    CObjectDefinePropertyDlg dialog;
    return dialog_place::Control(dialog, CObjectDefinePropertyDlg::IDC_EDIT_FUNCTIONS);
}();
const std::string kDefineOk = [] {
    CObjectDefinePropertyDlg dialog;
    return dialog_place::Control(dialog, IDOK);
}();
const std::string kDefineCancel = [] {
    CObjectDefinePropertyDlg dialog;
    return dialog_place::Control(dialog, IDCANCEL);
}();
// A blank place of the definition dialog, left of its OK and below the function list (which
// the box and the dialogs over it leave uncovered).
const std::string kDefineBlank = [] {
    CObjectDefinePropertyDlg dialog;
    return dialog_place::ControlAt(dialog, IDOK, -150);
}();
const std::string kFirstEvent = [] {
    CObjectDefineFunctionPropertyDlg dialog;
    return dialog_place::ListRow(dialog, CObjectDefineFunctionPropertyDlg::IDC_EVENTS, 0);
}();
const std::string kFunctionEdit = [] {
    CObjectDefineFunctionPropertyDlg dialog;
    return dialog_place::Control(dialog, CObjectDefineFunctionPropertyDlg::IDC_EDIT);
}();
const std::string kFunctionOk = [] {
    CObjectDefineFunctionPropertyDlg dialog;
    return dialog_place::Control(dialog, IDOK);
}();
const std::string kFunctionCancel = [] {
    CObjectDefineFunctionPropertyDlg dialog;
    return dialog_place::Control(dialog, IDCANCEL);
}();
const std::string kWave = [] {
    CObjectDefineFunctionEventPropertyDlg dialog;
    return dialog_place::Control(dialog, CCommonPropertyDlg::kStringIds[0]);
}();

const char* const kRefusal = "Value: [Function]\nThe definition file cannot keep the keyword [Function] as an argument.";

void ExpectDialogs(const std::vector<std::string>& dialogs, const std::vector<std::string>& expected,
                   const std::string& report)
{
    ASSERT_EQ(dialogs.size(), expected.size()) << report;
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expected[i], 0), 0u) << dialogs[i];
}

class ObjectFunctionRefusalRunTest : public EditorRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EditorRunTest::SetUp());
        m_sample = File("sample");
        m_expected = FilesBelow(m_sample);
        // What the registry writes for stage 1's table as it ships: the save of an unchanged
        // table.
        CObjPartsManager* registry = CObjPartsManager::GetInstance();
        registry->LoadStageDefine(TARVIN_DATA "/sample/stage1/obj_define.txt");
        ASSERT_EQ(registry->GetStageDefineCount(), 14);
        const std::string ownerSave = File("owner_obj_define.txt");
        ASSERT_TRUE(registry->SaveStageDefine(ownerSave.c_str()));
        registry->RemoveStageDefines();
        m_expected["stage1/obj_define.txt"] = ReadBytes(ownerSave);
        std::filesystem::remove(ownerSave);
    }

    // Runs the editor: the stage's definition list opens, and when it has closed, MSave and
    // Quit. `steps` answer the dialogs.
    void RunEditor(const std::string& steps, const std::string& environment = {})
    {
        GameInputScript script(8);
        script.OpenMapEditorFromConsole();
        script.EditSaveAndQuit(kDefineGroup.Click(), kDefineEditMap.Click(), kDefineSaveMap.Click());
        m_timeLimit = 120;
        ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" +
                                                 steps + "' " + environment),
                  0)
            << Output();
    }

    // The steps from the definition list to the refused OK: "door" (the fifth definition)
    // edited, Edit... of its functions, its one function edited, the [Play3DSound] row
    // edited, "[Function]" typed over its sound and confirmed with Return, and the
    // function dialog's OK clicked.
    static std::string StepsToTheRefusal()
    {
        return "click:" + EntryListRow(4) + " click:" + kEntryListEdit + " click:" + kEditFunctions + " click:" +
               EntryListRow(0) + " click:" + kEntryListEdit + " click:" + kFirstEvent + " click:" + kFunctionEdit +
               " click:" + kWave +
               " end backspace*12 text:[Function] return click:" + kFunctionOk;
    }

    std::string m_sample;
    std::map<std::string, std::string> m_expected;
};

// The box is answered with Escape after two clicks on the definition dialog under it (its
// Cancel, and a blank place of it): neither ends the dialog nor brings it over the box. The
// function dialog, open again, is cancelled with its Cancel, the rest with Escape; MSave then
// writes the table as it was.
TEST_F(ObjectFunctionRefusalRunTest, TheBoxStaysOnTopOfTheDialogsAndCancelWorksOnceItIsAnswered)
{
    const std::string box = File("box.ppm");
    // The box's picture after both clicks (made at its frames 4 and 8).
    RunEditor(StepsToTheRefusal() + " click:" + kDefineCancel + " click:" + kDefineBlank + " escape click:" +
                  kFunctionCancel + " escape escape escape return return",
              "TARVIN_DIALOG_CAPTURE='6@11:" + box + "'");

    ExpectDialogs(LinesStarting("dialog "),
                  {"CObjectDefineEntryDlg \"ObjectDefine Entry\"", "CObjectDefinePropertyDlg \"Object Define Property\"",
                   "CObjectDefineFunctionEntryDlg ", "CObjectDefineFunctionPropertyDlg ",
                   "CObjectDefineFunctionEventPropertyDlg ", "CMessageBoxDialog ", "CObjectDefineFunctionPropertyDlg ",
                   "CFilePickerDialog ", "CMessageBoxDialog "},
                  Report());

    // The box as it stands at the middle of the window, whole: its title bar drawn as the
    // focused window's, and its OK button as an enabled button, with nothing of the dialogs
    // under it drawn over any of it.
    PpmImage shot;
    ASSERT_TRUE(ReadPpm(box, shot));
    ASSERT_EQ(shot.width, kRunWidth);
    ASSERT_EQ(shot.height, kRunHeight);
    CMessageBoxDialog refusal(kRefusal, "", MB_ICONEXCLAMATION);
    const CDialogLayout layout = dialog_place::LayoutOf(refusal);
    const RECT window = layout.WindowRect();
    const RECT ok = layout.ToScreen(dialog_place::TemplateRect(refusal, IDOK));
    ASSERT_TRUE(window.left >= 0 && window.right <= kRunWidth && ok.left > window.left && ok.right < window.right);
    // The title bar: ImGui's active title colour, from one side of the box to the other.
    const Mean title = Measure(shot, window.left + 2, window.top + 2, window.right - window.left - 4, 10);
    EXPECT_TRUE(title.b > 100 && title.b > title.r + 50) << "title bar " << Describe(title);
    // The OK button: its face colour, or its label's light strokes, at every pixel.
    int face = 0;
    int label = 0;
    int other = 0;
    for (int y = ok.top + 2; y < ok.bottom - 2; ++y) {
        for (int x = ok.left + 2; x < ok.right - 2; ++x) {
            const unsigned char* p = shot.At(x, y);
            if (p[2] > 90 && p[2] < 130 && p[2] > p[0] + 50)
                ++face;
            else if (p[0] > 90 && p[1] > 90 && p[2] > 90)
                ++label;
            else
                ++other;
        }
    }
    const Mean button = Measure(shot, ok.left, ok.top, ok.right - ok.left, ok.bottom - ok.top);
    EXPECT_GT(face, (ok.right - ok.left - 4) * (ok.bottom - ok.top - 4) * 3 / 4) << Describe(button);
    EXPECT_GT(label, 10) << Describe(button);
    EXPECT_LT(other, (ok.right - ok.left - 4) * (ok.bottom - ok.top - 4) / 10) << Describe(button);
    // The box's text, in light strokes on its dark face.
    EXPECT_GT(WhitePixels(shot, window.left + 10, window.top + layout.TitleHeight() + 4, window.right - window.left - 20,
                          30),
              250);

    ExpectFiles(FilesBelow(m_sample), m_expected);
}

// The box is answered with Return; the function dialog, open again, has its rows as they were
// at the refused OK: the [Play3DSound] row, edited back to "clang.wav", gives the function its
// tokens as they shipped, and the function, the definition and the list are taken with OK.
// MSave then writes the table as it was: no row was split in two, none lost its arguments.
TEST_F(ObjectFunctionRefusalRunTest, TheFunctionDialogOpensAgainOnItsRowsAsTheyWere)
{
    RunEditor(StepsToTheRefusal() + " return click:" + kFirstEvent + " click:" + kFunctionEdit + " click:" + kWave +
              " end backspace*12 text:clang.wav return click:" + kFunctionOk + " click:" + kEntryListOk + " click:" +
              kDefineOk + " click:" + kEntryListOk + " return return");

    ExpectDialogs(LinesStarting("dialog "),
                  {"CObjectDefineEntryDlg \"ObjectDefine Entry\"", "CObjectDefinePropertyDlg \"Object Define Property\"",
                   "CObjectDefineFunctionEntryDlg ", "CObjectDefineFunctionPropertyDlg ",
                   "CObjectDefineFunctionEventPropertyDlg ", "CMessageBoxDialog ", "CObjectDefineFunctionPropertyDlg ",
                   "CObjectDefineFunctionEventPropertyDlg ", "CFilePickerDialog ", "CMessageBoxDialog "},
                  Report());
    ExpectFiles(FilesBelow(m_sample), m_expected);
}

}  // namespace
