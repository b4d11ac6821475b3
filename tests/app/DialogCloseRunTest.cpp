// The real program on the sample, closed while a modal dialog is open: the open dialogs are
// answered as Cancel (a Yes/No box as No), and the program then ends as a close ends it in
// play, with status 0, the game playing no further and no file of the program folder
// written. The screen menu's display dialog is closed by the window manager's close (the
// client message an X window manager sends), and by SIGTERM; the map editor's save question,
// over the file dialog it came from, by the window's close.

#include "tests/support/EditorRunTest.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TestFiles.h"

#include "editor/CScenarioEditDlg.h"
#include "tests/support/DialogPlaces.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// After the test's own headers: X11 defines names such as None and Success as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// What the run writes beside the program by the test's asking, and the program itself.
const std::set<std::string> kRunFiles = {"output.txt", "report.txt", "dialog.ppm", "tarvin"};

// Every file of a folder and its subfolders but the run's own and the program, by path
// within it, with its bytes.
std::map<std::string, std::string> FilesOf(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_regular_file() && kRunFiles.count(name) == 0)
            files[name] = ReadBytes(entry.path().string());
    }
    return files;
}

// The process running the program copied into `folder` ("tarvin" started there); -1 when
// there is none.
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

// Closes the program's window on `display` as a window manager does: the WM_DELETE_WINDOW
// message of the WM_PROTOCOLS the window takes part in, sent to the one mapped top-level
// window. False when there was no such window.
bool SendWindowManagerClose(const std::string& display)
{
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr)
        return false;
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool sent = false;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && !sent; ++i) {
            XWindowAttributes attributes{};
            Atom* taken = nullptr;
            int takenCount = 0;
            if (XGetWindowAttributes(x, children[i], &attributes) == 0 || attributes.map_state != IsViewable ||
                XGetWMProtocols(x, children[i], &taken, &takenCount) == 0)
                continue;
            for (int p = 0; p < takenCount; ++p)
                sent = sent || taken[p] == deleteWindow;
            XFree(taken);
            if (!sent)
                continue;
            XEvent close{};
            close.xclient.type = ClientMessage;
            close.xclient.window = children[i];
            close.xclient.message_type = protocols;
            close.xclient.format = 32;
            close.xclient.data.l[0] = static_cast<long>(deleteWindow);
            close.xclient.data.l[1] = CurrentTime;
            XSendEvent(x, children[i], False, NoEventMask, &close);
        }
        XFree(children);
    }
    XSync(x, False);
    XCloseDisplay(x);
    return sent;
}

enum class Closer { WindowManager, Sigterm };

struct CloseRow {
    const char* name;
    Closer closer;
};

void PrintTo(const CloseRow& row, std::ostream* os)
{
    *os << row.name;
}

// The screen menu from stage 1's game menu: the menu key, Right twice to "screen" on the
// system ring, Return opens it on "gamma"; Right twice to "display", whose Return opens the
// display dialog. A turn takes 20 frames.
constexpr const char* kOpenDisplayDialog = "30:Escape 35:Right 55:Right 75:Return 80:Right 100:Right 120:Return";

class DisplayDialogCloseRunTest : public ::testing::TestWithParam<CloseRow> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopySampleInto(m_folder.path);
        ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(m_folder.path, "stage1"));
        // The opening scene's messages would take the keys.
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
        ASSERT_NO_FATAL_FAILURE(FixSampleFrameTime(m_folder.path));
        ASSERT_FALSE(m_server.Display().empty()) << "Xvfb did not start";
    }

    std::string Output() const { return ReadBytes(m_folder.path + "/output.txt"); }

    TempFolder m_folder;
    PrivateXServer m_server{"640x480x24"};
};

TEST_P(DisplayDialogCloseRunTest, ACloseWhileTheDisplayDialogIsOpenCancelsItAndEndsTheProgram)
{
    const CloseRow& row = GetParam();
    const std::map<std::string, std::string> before = FilesOf(m_folder.path);
    const std::string drawn = m_folder.path + "/dialog.ppm";
    bool dialogShown = false;
    bool closed = false;
    // The dialog is drawn (its picture written a few frames after it opened), then closed;
    // the run has 60 s to show it. The close after 2000 frames would come long after.
    const int status = RunProgramOnDisplay(
        m_folder.path, m_server.Display(),
        std::string("TARVIN_GAME_INPUT='") + kOpenDisplayDialog + "' TARVIN_DIALOG_CAPTURE='" + drawn +
            "' TARVIN_CLOSE_AFTER_FRAMES=2000",
        [&](const std::function<bool()>& ended) {
            for (int waited = 0; waited < 1200 && !ended() && !std::filesystem::exists(drawn); ++waited)
                ::usleep(50000);
            dialogShown = std::filesystem::exists(drawn);
            if (dialogShown && !ended()) {
                if (row.closer == Closer::WindowManager) {
                    closed = SendWindowManagerClose(m_server.Display());
                } else {
                    const pid_t program = ProgramIn(m_folder.path);
                    closed = program > 0 && ::kill(program, SIGTERM) == 0;
                }
            }
            while (!ended())
                ::usleep(50000);
        });
    ASSERT_TRUE(dialogShown) << Output();
    ASSERT_TRUE(closed);
    ASSERT_TRUE(WIFEXITED(status)) << Output();
    // Ended by the close and not by the run's time limit (124).
    EXPECT_EQ(WEXITSTATUS(status), 0) << Output();

    const std::vector<std::string> report = Lines(ReadBytes(m_folder.path + "/report.txt"));
    std::vector<std::string> dialogs;
    std::string framesLine;
    for (const std::string& line : report) {
        if (line.rfind("dialog ", 0) == 0)
            dialogs.push_back(line);
        if (line.rfind("frames=", 0) == 0)
            framesLine = line;
    }
    ASSERT_EQ(dialogs.size(), 1u) << Output();
    EXPECT_EQ(dialogs[0].rfind("dialog CD3DSettingsDlg \"Direct3D Settings\" game_frames=", 0), 0u) << dialogs[0];
    // The frame that opened the dialog ends, and the next pump carries the close out: the
    // game plays on no further.
    const int dialogAt = std::stoi(Field(dialogs[0], "game_frames"));
    ASSERT_FALSE(framesLine.empty()) << Output();
    EXPECT_LE(std::stoi(Field(framesLine, "frames")), dialogAt + 2) << framesLine;

    // Nothing written: tarvin.ini, the content and the saves as they were.
    EXPECT_EQ(ChangedFiles(before, FilesOf(m_folder.path)), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Closers, DisplayDialogCloseRunTest,
                         ::testing::Values(CloseRow{"WindowManagerClose", Closer::WindowManager},
                                           CloseRow{"Sigterm", Closer::Sigterm}),
                         [](const ::testing::TestParamInfo<CloseRow>& info) { return info.param.name; });

using EditorDialogCloseRunTest = EditorRunTest;

// The map editor's map save, over stage 2's own map: the file dialog asks whether to replace
// the file, and the window is closed while it asks. The question is answered No and the
// file dialog Cancel: the map is not written, and the program ends.
TEST_F(EditorDialogCloseRunTest, ACloseWhileTheEditorAsksToReplaceAFileWritesNothingAndEndsTheProgram)
{
    using namespace built_in_layout;
    CScenarioEditDlg scenarioDialog;
    const std::string stage2Row = dialog_place::ListRow(scenarioDialog, CScenarioEditDlg::IDC_STAGES, 2, 104);
    const std::string editStage = dialog_place::Control(scenarioDialog, CScenarioEditDlg::IDC_EDIT_STAGE);
    // The file dialog's name edit, clicked right of its text.
    const std::string fileName = "430:362";

    GameInputScript script(30);
    script.ChooseScenarioEdit();
    script.Wait(6);
    script.Click(kMapGroup.Click(), 8);
    script.Click(kMapSave.Click(), 8);
    const int asked = script.Frame() + 600;
    const std::string steps = "click:" + stage2Row + " click:" + editStage + " click:" + fileName +
                              " end backspace*80 text:stage.map return close";

    const std::map<std::string, std::string> before = FilesOf(m_folder.path);
    ASSERT_EQ(RunProgram(asked, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + steps + "'"), 0)
        << Output();

    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 3u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CScenarioEditDlg \"Scenario Edit\"", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CFilePickerDialog ", 0), 0u) << dialogs[1];
    EXPECT_EQ(dialogs[2].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[2];
    // Ended by the close, at the frame after the file dialog's.
    const int pickerAt = std::stoi(Field(dialogs[1], "game_frames"));
    EXPECT_LE(std::stoi(Field(LineStarting("frames="), "frames")), pickerAt + 2) << Report();

    EXPECT_EQ(ChangedFiles(before, FilesOf(m_folder.path)), std::vector<std::string>{});
}

}  // namespace
