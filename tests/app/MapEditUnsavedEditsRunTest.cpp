// The map editor's unsaved edits in the real program on the sample, started as main() starts
// it, with no test host: the console's MAPEDITMENU and the menu key open the editor on stage
// 1. A crate copied with Ctrl+C and pasted is an unsaved edit: Map-> Load, Quit and the
// window's close each ask first (save, drop, or go back), and the map file changes only when
// the answer saves it, with every value of the crate in its copy. Without unsaved edits
// nothing is asked. TestPilot on stage 2, which has no "__testpilot" mission, runs the test
// play all the same and a message line says that no player is born. Keys and clicks travel
// the event pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT; the objects are read from
// TARVIN_ENTITY_TRACE.

#include "tests/support/EditorRunTest.h"
#include "tests/support/PrivateXServer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;
using editor_run::DataLines;
using editor_run::Placed;
using editor_run::TracedObjects;

inline const ScreenWidget kMapLoad = {0.4f, 0.74f, 0.1f, 0.04f};
// The open dialog's file name, clicked right of its text.
constexpr const char* kFileName = "430:362";
// Stage 1's map chosen in the open dialog (it opens on the scenario's folder).
const std::string kChooseStageOneMap = std::string("click:") + kFileName + " end backspace*80 text:stage1/stage.map return";
const std::string kShownMap = "sample\\stage1\\stage.map";

// The objects of the trace at `frame` whose name is a new one ("__" and the time).
std::vector<Placed> NewObjectsAt(const std::string& trace, int frame)
{
    std::vector<Placed> found;
    for (const Placed& p : TracedObjects(trace, frame)) {
        if (p.name.rfind("__", 0) == 0)
            found.push_back(p);
    }
    return found;
}

using MapEditUnsavedEditsRunTest = EditorRunTest;

TEST_F(MapEditUnsavedEditsRunTest, LoadQuitAndCloseAskBeforeAPastedCopyIsDroppedAndYesSavesEveryValue)
{
    const std::string mapPath = File("sample/stage1/stage.map");
    const std::string shippedMap = ReadBytes(mapPath);
    std::string crateLine;
    for (const std::string& line : DataLines(shippedMap)) {
        if (line.rfind("[Profile], \"crate\", ", 0) == 0)
            crateLine = line;
    }
    ASSERT_NE(crateLine.find("[Position], -5.6000, -1.0000, 3.0000, "), std::string::npos) << crateLine;
    ASSERT_NE(crateLine.find("[Material], \"floor.bmp\", [FieldMaterial], \"stone\", FALSE, [Movable], TRUE, TRUE"),
              std::string::npos)
        << crateLine;
    const std::map<std::string, std::string> before = ProgramFolderFiles(m_folder.path);

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    // Nothing edited yet: Map-> Load asks nothing and loads the map again.
    script.Click(kMapGroup.Click(), 6);
    script.Click(kMapLoad.Click(), 10);
    // The caret on the crate, Ctrl+C, one step along +x, Paste.
    script.CaretToStageOneCrate();
    script.At("+Left_Ctrl", 2).At("C", 2).At("-Left_Ctrl", 6);
    script.Click(kCaretRight.Click(), 6);
    script.Click(kPaste.Click(), 8);
    const int pastedFrame = script.Frame();
    // Map-> Load: asked, Cancel; Quit: asked, Cancel. The copy stays.
    script.Click(kMapLoad.Click(), 10);
    script.Click(kQuit.Click(), 10);
    const int keptFrame = script.Frame();
    // Map-> Load: asked, No: the map comes back from its file without the copy.
    script.Click(kMapLoad.Click(), 10);
    const int loadedFrame = script.Frame();
    // Paste again; Quit: asked, Yes: the map is saved and the editor closes.
    script.Click(kPaste.Click(), 8);
    script.Click(kQuit.Click(), 10);
    const int quitFrame = script.Frame();
    script.Wait(10);

    const std::string steps = kChooseStageOneMap + " " + kChooseStageOneMap + " escape escape " + kChooseStageOneMap +
                              " click:" + MapQuestionButton(kShownMap, IDNO) + " return";
    const std::string trace = File("trace.txt");
    m_timeLimit = 240;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + steps +
                                             "' TARVIN_ENTITY_TRACE='" + trace + "'"),
              0)
        << Output();

    // The picker for the first load asked nothing; then the questions in order: the second
    // load's, Quit's, the third load's and the last Quit's. The window's close asked nothing.
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    const std::vector<std::string> expected = {"CFilePickerDialog \"Open\"", "CFilePickerDialog \"Open\"",
                                               "CMessageBoxDialog ",         "CMessageBoxDialog ",
                                               "CFilePickerDialog \"Open\"", "CMessageBoxDialog ",
                                               "CMessageBoxDialog "};
    ASSERT_EQ(dialogs.size(), expected.size()) << Report();
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expected[i], 0), 0u) << dialogs[i];

    const std::string traced = ReadBytes(trace);
    // The copy stands one step along +x from the crate.
    auto copyAt = [&](int frame) {
        const std::vector<Placed> found = NewObjectsAt(traced, frame);
        return found.size() == 1 && std::fabs(found[0].x + 4.6) < 1e-3 && std::fabs(found[0].y + 1.0) < 1e-3 &&
               std::fabs(found[0].z - 3.0) < 1e-3;
    };
    EXPECT_TRUE(copyAt(pastedFrame));
    EXPECT_TRUE(copyAt(keptFrame)) << "Cancel dropped the copy";
    EXPECT_TRUE(NewObjectsAt(traced, loadedFrame).empty()) << "No did not load the map again";
    EXPECT_TRUE(copyAt(quitFrame));

    // Yes saved the map: the shipped lines as they were, then the copy: the crate's line with
    // its new name and place.
    const std::string saved = ReadBytes(mapPath);
    ASSERT_GT(saved.size(), shippedMap.size());
    EXPECT_TRUE(saved.compare(0, shippedMap.size(), shippedMap) == 0);
    const std::vector<std::string> savedLines = DataLines(saved);
    const std::string added = savedLines.back();
    const size_t nameEnd = added.find("\", \"crate\", ");
    ASSERT_EQ(added.rfind("[Profile], \"__", 0), 0u) << added;
    ASSERT_NE(nameEnd, std::string::npos) << added;
    std::string wanted = crateLine.substr(crateLine.find("\", \"crate\", "));
    wanted.replace(wanted.find("-5.6000"), 7, "-4.6000");
    EXPECT_EQ(added.substr(nameEnd), wanted);
    EXPECT_EQ(saved.size(), shippedMap.size() + added.size() + 2);
    // (The map file is now the one the open dialog gave, with its own separators.)
    EXPECT_EQ(LinesStarting("message Map saved"), std::vector<std::string>{"message Map saved : sample/stage1/stage.map"});

    // Nothing else was written.
    std::map<std::string, std::string> after = ProgramFolderFiles(m_folder.path);
    EXPECT_EQ(after.erase("sample/stage1/stage.map"), 1u);
    std::map<std::string, std::string> unchanged = before;
    unchanged.erase("sample/stage1/stage.map");
    EXPECT_TRUE(after == unchanged);
}

// A close while the question is open answers it as Cancel, and the close asks again.
TEST_F(MapEditUnsavedEditsRunTest, TheWindowsCloseAsksAndNoEndsTheProgramWithTheMapUnwritten)
{
    const std::map<std::string, std::string> before = ProgramFolderFiles(m_folder.path);
    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.CaretToStageOneCrate();
    script.At("+Left_Ctrl", 2).At("C", 2).At("-Left_Ctrl", 6);
    script.Click(kCaretRight.Click(), 6);
    script.Click(kPaste.Click(), 8);
    const int closeFrame = script.Frame();
    // The close's question is closed itself (back to the editor, and the close asks again),
    // then answered No.
    ASSERT_EQ(RunProgram(closeFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='close click:" +
                                         MapQuestionButton(kShownMap, IDNO) + "'"),
              0)
        << Output();
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 2u) << Report();
    for (const std::string& dialog : dialogs)
        EXPECT_EQ(dialog.rfind("dialog CMessageBoxDialog ", 0), 0u) << dialog;
    EXPECT_TRUE(ProgramFolderFiles(m_folder.path) == before);
}

// The process running the program copied into `folder`; -1 when there is none.
pid_t ProgramIn(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code ignored;
        if (ReadBytes(entry.path().string() + "/comm") == "tarvin\n" &&
            fs::read_symlink(entry.path() / "cwd", ignored) == fs::path(folder))
            return static_cast<pid_t>(std::stol(name));
    }
    return -1;
}

// SIGTERM with a pasted copy unsaved: nothing is asked, the program ends at once with status
// 0 and writes nothing.
TEST_F(MapEditUnsavedEditsRunTest, SigtermEndsAtOnceWithoutAsking)
{
    PrivateXServer server("640x480x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const std::map<std::string, std::string> before = ProgramFolderFiles(m_folder.path);
    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.CaretToStageOneCrate();
    script.At("+Left_Ctrl", 2).At("C", 2).At("-Left_Ctrl", 6);
    script.Click(kCaretRight.Click(), 6);
    script.Click(kPaste.Click(), 8);
    const std::string pasted = File("pasted.ppm");
    bool killed = false;
    const int status = RunProgramOnDisplay(
        m_folder.path, server.Display(),
        "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_SCREENSHOT='" + std::to_string(script.Frame()) + ":" + pasted +
            "' TARVIN_CLOSE_AFTER_FRAMES=5000",
        [&](const std::function<bool()>& ended) {
            for (int waited = 0; waited < 1800 && !ended() && !std::filesystem::exists(pasted); ++waited)
                ::usleep(50000);
            ::usleep(200000);
            const pid_t program = ProgramIn(m_folder.path);
            killed = !ended() && program > 0 && ::kill(program, SIGTERM) == 0;
            while (!ended())
                ::usleep(50000);
        });
    ASSERT_TRUE(killed) << Output();
    ASSERT_TRUE(WIFEXITED(status)) << Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << Output();
    m_report = Lines(ReadBytes(File("report.txt")));
    EXPECT_EQ(LinesStarting("dialog "), std::vector<std::string>{}) << Report();
    std::map<std::string, std::string> after = ProgramFolderFiles(m_folder.path);
    after.erase("pasted.ppm");
    EXPECT_TRUE(after == before);
}

using StageTwoEditorRunTest = ShippedSampleRunTest;

TEST_F(StageTwoEditorRunTest, TestPilotWithoutATestMissionRunsTheStageAndSaysNoPlayerIsBorn)
{
    ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(m_folder.path, "stage2"));
    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.Click(kTestPilot.Click(), 10);
    const int afterFrame = script.Frame();
    const std::string shot = File("after.ppm");
    ASSERT_EQ(RunProgram(afterFrame + 2, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_SCREENSHOT='" +
                                             std::to_string(afterFrame) + ":" + shot + "'"),
              0)
        << Output();
    EXPECT_EQ(LinesStarting("message The test play"),
              std::vector<std::string>{
                  "message The test play runs without a \"__testpilot\" mission, so no player is born."})
        << Report();
    // The test play was still running when the program ended.
    EXPECT_EQ(LineStarting("switch TESTPILOT "), "switch TESTPILOT 1 -1");
    EXPECT_EQ(LineStarting("switch MANUALCAMERA "), "switch MANUALCAMERA 0 -1");
    // The editor's widgets are hidden: Quit's caption does not show.
    PpmImage picture;
    ASSERT_TRUE(ReadPpm(shot, picture)) << Output();
    EXPECT_LT(WhitePixels(picture, 0, static_cast<int>(0.95f * kRunHeight), static_cast<int>(0.2f * kRunWidth),
                          static_cast<int>(0.04f * kRunHeight)),
              5);
}

}  // namespace
