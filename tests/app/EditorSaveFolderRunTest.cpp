// A stranger's scenario whose title stage names the folder "..\..\victim", opened in the map
// editor of the real program started as main() starts it, with no dialog host installed by the
// test. The program folder lies in a folder of the test's own, and "victim" beside it exists,
// so a write that followed the folder would land there. The stage's missions (read from a file
// of the scenario folder) are edited in Mission->'s list and Quit's question answered Yes: the
// save is refused, said in one message line naming the file and in a box, and the editor stays
// open. Ctrl+S without a map file opens Save As in the scenario folder: a name typed there that
// climbs out of the program folder is refused the same way, a plain one is written in the
// scenario folder. Nothing appears outside the program folder. Keys and clicks travel the event
// pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT.

#include "editor/CCommonEntryDlg.h"
#include "editor/CMissionEntryDlg.h"
#include "tests/support/DialogPlaces.h"
#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace built_in_layout;

const std::string kQuestion =
    "The stage's missions have changes that are not saved.\nSave them to sample\\..\\..\\victim\\stage.mapmission?";

// The mission list's Duplicate button.
const std::string kDuplicate = [] {
    CMissionEntryDlg dialog;
    return dialog_place::Control(dialog, CCommonEntryDlg::IDC_DUPLICATE);
}();

// Save As's file name, clicked right of its text.
constexpr const char* kSaveAsName = "430:362";

class EditorSaveFolderRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        // The program folder one down in a folder of the test's own, "victim" beside it.
        ASSERT_FALSE(m_outer.path.empty());
        fs::remove_all(m_folder.path);
        m_folder.path = m_outer.path + "/program";
        fs::create_directories(m_folder.path);
        fs::create_directories(Victim());
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram());

        // The title row: its folder climbs out of the program folder; its missions are a file
        // of the scenario folder, which the readers find there.
        const std::string table = m_folder.path + "/sample/scenario.txt";
        std::string text = ReadBytes(table);
        const std::string folder = "\"splash.bmp\", \"title\", ";
        const std::string missions = "\"scenario.mapmission\", \"stage.mapmission\", \"\", \"menu_title.txt\"";
        const size_t atFolder = text.find(folder);
        ASSERT_NE(atFolder, std::string::npos) << MissingSampleText(table, folder);
        text.replace(atFolder, folder.size(), "\"splash.bmp\", \"..\\..\\victim\", ");
        const size_t atMissions = text.find(missions);
        ASSERT_NE(atMissions, std::string::npos) << MissingSampleText(table, missions);
        text.replace(atMissions, missions.size(),
                     "\"scenario.mapmission\", \"title_missions.mapmission\", \"\", \"menu_title.txt\"");
        WriteBytes(table, text);
        WriteBytes(m_folder.path + "/sample/title_missions.mapmission",
                   "\"idle\"\r\n\"\"\r\nCONDITION:\r\n<Mission>, [OneShot]\r\nEVENT:\r\n\r\n");
    }

    std::string Victim() const { return m_outer.path + "/victim"; }
    // The entries of the test's folder beside the program folder.
    std::vector<std::string> Beside() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_outer.path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder m_outer;
};

TEST_F(EditorSaveFolderRunTest, QuitsYesAndCtrlSWriteNothingOutsideTheProgramFolder)
{
    const std::map<std::string, std::string> before = ProgramFolderFiles(m_folder.path);
    const std::string climbing = "../../victim/climbed.map";

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    // Mission->, the stage's Edit; Quit.
    script.Click(kMissionGroup.Click(), 20);
    script.Click(kMissionEditMap.Click(), 20);
    script.Click(kQuit.Click(), 20);
    // The editor stayed open: Ctrl+S twice.
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 20);
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 20);

    // The list: "idle" duplicated, OK. Quit's question: Yes; the box that says the file was not
    // written: Return. Save As: a name that climbs out, Return; its box: Return. Save As
    // again: "inside.map", Return. At the close the question comes again: No.
    const std::string steps = "click:" + EntryListRow(0) + " click:" + kDuplicate + " click:" + kEntryListOk +
                              " click:" + QuestionButton(kQuestion, IDYES) + " return click:" + kSaveAsName +
                              " end backspace*200 text:" + climbing + " return return click:" + kSaveAsName +
                              " end backspace*200 text:inside.map return click:" + QuestionButton(kQuestion, IDNO);
    m_timeLimit = 180;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + steps + "'"),
              0)
        << Output();

    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 7u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CMissionEntryDlg ", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[1];
    EXPECT_EQ(dialogs[2].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[2];
    EXPECT_EQ(dialogs[3].rfind("dialog CFilePickerDialog \"Save As\"", 0), 0u) << dialogs[3];
    EXPECT_EQ(dialogs[4].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[4];
    EXPECT_EQ(dialogs[5].rfind("dialog CFilePickerDialog \"Save As\"", 0), 0u) << dialogs[5];
    EXPECT_EQ(dialogs[6].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[6];

    // Each refusal: its box and one line naming the file.
    const std::string climbed = m_folder.path + "/sample/" + climbing;
    const std::vector<std::string> boxes = LinesStarting("box ");
    ASSERT_GE(boxes.size(), 4u) << Report();
    EXPECT_EQ(boxes[1], "box \"Cannot write sample\\..\\..\\victim\\stage.mapmission : invalid stage folder.\"");
    EXPECT_EQ(boxes[2], "box \"Cannot write " + climbed + " : outside the program folder.\"");
    EXPECT_EQ(LinesStarting("message Not written"),
              (std::vector<std::string>{"message Not written : sample\\..\\..\\victim\\stage.mapmission : invalid stage folder",
                                        "message Not written : " + climbed + " : outside the program folder"}))
        << Report();
    // Save As opened in the scenario folder: the plain name went there (the dialog answers a
    // host path, shown with its own separators).
    EXPECT_EQ(LinesStarting("message Map saved"), std::vector<std::string>{"message Map saved : sample/inside.map"})
        << Report();

    // Nothing beside the program folder; in it only the map saved in the scenario folder.
    EXPECT_TRUE(fs::is_empty(Victim()));
    EXPECT_EQ(Beside(), (std::vector<std::string>{"program", "victim"}));
    std::map<std::string, std::string> after = ProgramFolderFiles(m_folder.path);
    ASSERT_EQ(after.count("sample/inside.map"), 1u);
    after.erase("sample/inside.map");
    EXPECT_TRUE(after == before);
}

}  // namespace
