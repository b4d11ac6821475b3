// An author's round trip through the sample as it ships, in the real program started as main()
// starts it and with no dialog host installed by the test. The title's menu opens by itself on
// its "Start" ring; two turns to the left bring its scenario-edit item, whose table opens the
// map editor on stage 1 (its row, then "Edit..."). CaretJump's "Object..." picks the crate
// from the placed objects, sorted by name, and the caret jumps to it (the caret skip's fields
// take no minus sign, and the crate stands at negative x); Copy, one step of the caret pad
// along +x and Paste place a second crate beside it; Ctrl+S writes the map over stage 1's own
// file; Quit leaves the editor for the title scene, where the menu key opens the title's menu
// again and Return starts stage 1 from the saved map: both crates stand in it. Keys and clicks
// travel the event pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT; the caret, the
// stage and the placed objects are read from the checkpoints and TARVIN_ENTITY_TRACE, the
// drawing from TARVIN_SCREENSHOT.

#include "tests/support/EditorRunTest.h"

#include "editor/CScenarioEditDlg.h"
#include "tests/support/DialogPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

using editor_run::CameraAt;
using editor_run::DataLines;
using editor_run::MapObjects;
using editor_run::Placed;
using editor_run::TracedObjects;

// Dialog places on the 640 x 480 window. "Scenario Edit" (760 x 470) is larger than the window
// and drawn scaled down to fit it: its places follow from its template
// (tests/support/DialogPlaces.h). Stage 1's row (the list's second, after the title's) and
// "Edit...".
const std::string kStage1Row = [] {
    CScenarioEditDlg dialog;
    return dialog_place::ListRow(dialog, CScenarioEditDlg::IDC_STAGES, 1, 104);
}();
const std::string kEditStage = [] {
    CScenarioEditDlg dialog;
    return dialog_place::Control(dialog, CScenarioEditDlg::IDC_EDIT_STAGE);
}();
// Smaller dialogs stand in the middle of the window at full size.
// "Caret Skip" (300 x 130, client area from (170, 186)): "Object..." and OK.
constexpr const char* kCaretObject = "420:198";
constexpr const char* kCaretOk = "325:299";
// The placed-object picker (624 x 400): the Name column's header, which sorts the rows by
// name, and its rows, 20 pixels apart; sixteen of them show without scrolling.
constexpr const char* kPickerNameHeader = "83:90";
std::string PickerRow(int row)
{
    return "83:" + std::to_string(110 + 20 * row);
}
constexpr int kPickerRowsShown = 16;

// The title's start mission opens its menu three seconds (180 frames) in.
constexpr int kMenuOpen = 200;
constexpr double kPasteStep = 1.0;

std::string Fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Where the camera of a trace line (eye, then look-at) shows a world point on the run's
// window, built as the camera builds its view: left-handed, up along +y, the vertical field
// of view pi over VISIBLEFOV's hundredths.
struct ScreenPoint {
    int x, y;
};
ScreenPoint OnScreen(const std::vector<double>& camera, double fovValue, double px, double py, double pz)
{
    const double eye[3] = {camera[0], camera[1], camera[2]};
    double z[3] = {camera[3] - eye[0], camera[4] - eye[1], camera[5] - eye[2]};
    auto normalise = [](double* v) {
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
    };
    normalise(z);
    double x[3] = {z[2], 0.0, -z[0]};  // up x z
    normalise(x);
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const double d[3] = {px - eye[0], py - eye[1], pz - eye[2]};
    auto dot = [&d](const double* axis) { return d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2]; };
    const double depth = dot(z);
    const double focal = 1.0 / std::tan(3.14159265358979323846 / (fovValue * 0.01) * 0.5);
    const double aspect = static_cast<double>(kRunWidth) / kRunHeight;
    const double ndcX = focal / aspect * dot(x) / depth;
    const double ndcY = focal * dot(y) / depth;
    return {static_cast<int>(std::lround((ndcX + 1.0) * 0.5 * kRunWidth)),
            static_cast<int>(std::lround((1.0 - ndcY) * 0.5 * kRunHeight))};
}

std::vector<Placed> Named(const std::vector<Placed>& objects, const std::string& name)
{
    std::vector<Placed> found;
    for (const Placed& p : objects) {
        if (p.name == name)
            found.push_back(p);
    }
    return found;
}

// The objects with every new name ("__" and the time) as "(new)", sorted again.
std::vector<Placed> NewNamesMarked(std::vector<Placed> objects)
{
    for (Placed& p : objects) {
        if (p.name.rfind("__", 0) == 0)
            p.name = "(new)";
    }
    std::sort(objects.begin(), objects.end());
    return objects;
}

// The lines with every new name in "[Profile]" as "(new)".
std::vector<std::string> NewNamesMarked(std::vector<std::string> lines)
{
    for (std::string& line : lines) {
        const std::string generated = "[Profile], \"__";
        if (line.rfind(generated, 0) == 0)
            line = "[Profile], \"(new)" + line.substr(line.find('"', generated.size()));
    }
    return lines;
}

using SampleEditorLoopRunTest = ShippedSampleRunTest;

TEST_F(SampleEditorLoopRunTest, ACratePastedInTheMapEditorStandsInStageOneStartedFromTheTitle)
{
    const std::string mapPath = File("sample/stage1/stage.map");
    const std::string shippedMap = ReadBytes(mapPath);
    const std::vector<Placed> shippedObjects = MapObjects(shippedMap);
    const std::vector<Placed> crates = Named(shippedObjects, "crate");
    ASSERT_EQ(crates.size(), 1u) << mapPath;
    const Placed crate = crates[0];
    ASSERT_LT(crate.x, 0.0) << "the jump by \"Object...\" is meant for a place the caret fields cannot take";
    // The copy beside the crate: every value of the crate's, under a new name.
    Placed pasted = crate;
    pasted.x += kPasteStep;
    pasted.name = "(new)";

    // The picker's row of the crate once sorted by name (byte by byte, as it sorts).
    int crateRow = 0;
    for (const Placed& p : shippedObjects)
        crateRow += p.name.rfind("__", 0) != 0 && p.name < crate.name ? 1 : 0;
    ASSERT_LT(crateRow, kPickerRowsShown);

    // The crate's own line with its new x: what the saved map gains.
    std::string crateLine;
    for (const std::string& line : DataLines(shippedMap)) {
        if (line.rfind("[Profile], \"crate\", ", 0) == 0)
            crateLine = line;
    }
    const std::string shippedPosition = "[Position], " + Fixed(crate.x, 4) + ", ";
    ASSERT_NE(crateLine.find(shippedPosition), std::string::npos) << crateLine;
    std::string pastedLine = crateLine;
    pastedLine.replace(pastedLine.find(shippedPosition), shippedPosition.size(),
                       "[Position], " + Fixed(pasted.x, 4) + ", ");
    pastedLine.replace(pastedLine.find("\"crate\""), 7, "\"(new)\"");

    GameInputScript script(kMenuOpen);
    // The "Start" ring: two turns left from its first item, the scenario edit; chosen.
    script.At("Left", 25).At("Left", 25).At("Return", 10);
    // In the editor on stage 1: the caret jump, answered by the dialog input below.
    script.Click(kCaretJump.Click(), 8);
    const int jumpedFrame = script.Frame();
    script.Click(kCopy.Click(), 8);
    script.Click(kCaretRight.Click(), 8);
    script.Click(kPaste.Click(), 8);
    const int pastedFrame = script.Frame();
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 6);
    script.Click(kQuit.Click(), 8);
    const int quitFrame = script.Frame();
    // The menu key opens the title's menu on its first item, the first stage; Return.
    script.At("Escape", 20).At("Return", 15);
    const int stageFrame = script.Frame();

    const std::string dialogSteps = "click:" + kStage1Row + " click:" + kEditStage + " click:" +
                                    kCaretObject + " click:" + kPickerNameHeader + " click:" + PickerRow(crateRow) +
                                    " return click:" + kCaretOk;
    const std::string picture = File("stage1.ppm");
    const std::string trace = File("trace.txt");
    const std::string checkpoints =
        std::to_string(jumpedFrame) + "," + std::to_string(quitFrame) + "," + std::to_string(stageFrame);
    m_timeLimit = 240;
    ASSERT_EQ(RunProgram(stageFrame + 1, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" +
                                             dialogSteps + "' TARVIN_SCREENSHOT='" + std::to_string(stageFrame) +
                                             ":" + picture + "' TARVIN_ENTITY_TRACE='" + trace +
                                             "' TARVIN_CHECKPOINTS=" + checkpoints),
              0)
        << Output();

    // Every dialog the session opened, in order: the save asked nothing and failed nowhere.
    const std::vector<std::string> expectedDialogs = {"CScenarioEditDlg \"Scenario Edit\"",
                                                      "CCaretSkipDlg \"Caret Skip\"",
                                                      "CFurnitureListDlg \"Furniture List (Caret Skip)\""};
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), expectedDialogs.size()) << Report();
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expectedDialogs[i], 0), 0u) << dialogs[i];

    const std::string traced = ReadBytes(trace);
    {
        SCOPED_TRACE("the caret jumped to the crate, and the paste stands beside it");
        const RunCheckpoint jumped = Checkpoint(jumpedFrame);
        ASSERT_EQ(jumped.readAt, jumpedFrame) << Report();
        EXPECT_EQ(jumped.stageKey, "title");
        EXPECT_EQ(jumped.State("@EditCaret(x)"), Fixed(crate.x, 3));
        EXPECT_EQ(jumped.State("@EditCaret(y)"), Fixed(crate.y, 3));
        EXPECT_EQ(jumped.State("@EditCaret(z)"), Fixed(crate.z, 3));
        std::vector<Placed> expected = shippedObjects;
        expected.push_back(pasted);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(NewNamesMarked(TracedObjects(traced, pastedFrame)), expected);
    }
    {
        SCOPED_TRACE("Quit leaves the editor for the title scene");
        const RunCheckpoint quit = Checkpoint(quitFrame);
        EXPECT_EQ(quit.stageKey, "title");
        EXPECT_EQ(quit.Switch("SCENARIOEDITMENU").rfind("0 ", 0), 0u) << quit.Switch("SCENARIOEDITMENU");
        EXPECT_EQ(quit.Switch("MENUENABLE").rfind("1 ", 0), 0u) << quit.Switch("MENUENABLE");
    }
    {
        SCOPED_TRACE("the saved map");
        // The shipped lines, each as it was and in its place, and the pasted crate's after them.
        const std::string saved = ReadBytes(mapPath);
        std::vector<std::string> expected = DataLines(shippedMap);
        expected.push_back(pastedLine);
        EXPECT_EQ(NewNamesMarked(DataLines(saved)), expected);
        // Byte for byte: the shipped map first, then the copy's line.
        EXPECT_TRUE(saved.compare(0, shippedMap.size(), shippedMap) == 0);
        EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");
    }
    {
        SCOPED_TRACE("stage 1 started from the saved map");
        const RunCheckpoint stage = Checkpoint(stageFrame);
        ASSERT_EQ(stage.readAt, stageFrame) << Report();
        EXPECT_EQ(stage.stageKey, "stage1");
        EXPECT_EQ(StageKey(), "stage1");
        const std::vector<Placed> started = NewNamesMarked(TracedObjects(traced, stageFrame));
        EXPECT_EQ(Named(started, "crate"), (std::vector<Placed>{crate}));
        EXPECT_EQ(Named(started, "(new)"), (std::vector<Placed>{pasted}));
        // The editor's free camera stayed behind: the stage's own camera runs.
        EXPECT_EQ(stage.Switch("MANUALCAMERA").rfind("0 ", 0), 0u) << stage.Switch("MANUALCAMERA");

        // Both crates' tops, seen from the opening's camera: the same lit stone. Where the pasted
        // one stands, the shipped stage shows what lies behind it, some fifty levels darker.
        const std::vector<double> camera = CameraAt(traced, stageFrame);
        ASSERT_EQ(camera.size(), 6u) << "no camera line at frame " << stageFrame;
        const std::string fov = stage.Switch("VISIBLEFOV");
        ASSERT_FALSE(fov.empty()) << Report();
        const double fovValue = std::atof(fov.c_str() + fov.find(' '));
        PpmImage shot;
        ASSERT_TRUE(ReadPpm(picture, shot)) << Output();
        // The crate's box reaches 0.8 along x and z and 1 up from where it stands.
        auto top = [&](const Placed& p) {
            const ScreenPoint at = OnScreen(camera, fovValue, p.x + 0.4, p.y + 1.0, p.z + 0.4);
            EXPECT_TRUE(at.x >= 2 && at.x < kRunWidth - 2 && at.y >= 2 && at.y < kRunHeight - 2)
                << at.x << ", " << at.y;
            return Measure(shot, std::clamp(at.x, 2, kRunWidth - 3) - 2, std::clamp(at.y, 2, kRunHeight - 3) - 2, 5, 5);
        };
        const Mean shipped = top(crate);
        const Mean copy = top(pasted);
        EXPECT_NEAR(copy.r, shipped.r, 25) << Describe(copy) << " beside " << Describe(shipped);
        EXPECT_NEAR(copy.g, shipped.g, 25) << Describe(copy) << " beside " << Describe(shipped);
        EXPECT_NEAR(copy.b, shipped.b, 25) << Describe(copy) << " beside " << Describe(shipped);
    }
}

}  // namespace
