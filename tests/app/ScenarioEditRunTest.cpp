// An author edits the sample's second stage in the real program, started as main() starts it
// and with no dialog host installed by the test: the game menu's scenario-edit item opens the
// scenario table, stage 2's row and "Edit..." open the map editor on stage 2; the caret jumps
// to (10, 0, 5); a field material "mud" is inserted and the materials saved over stage 2's own
// file; the map is saved over stage 2's map; the model table's "_a_box" is scaled, saved over
// modelz.txt and loaded, and the editor draws the stage again with the new models. Quit ends
// the editor. A second start in the same folder opens stage 2 again from the saved files.
// Keys and clicks travel the event pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT; the
// caret, the camera and the placed objects are read from TARVIN_ENTITY_TRACE and the exit
// report, the drawing from TARVIN_SCREENSHOT.

#include "tests/support/EditorRunTest.h"

#include "editor/CFieldMaterialPropertyDlg.h"
#include "editor/CModelzEditDlg.h"
#include "editor/CScenarioEditDlg.h"
#include "tests/support/DialogPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

using editor_run::CameraAt;
using editor_run::DataLines;
using editor_run::MapObjects;
using editor_run::Placed;
using editor_run::TracedObjects;

// Dialog places on the 640 x 480 window. "Scenario Edit" (760 x 470), "FieldMaterial
// Property" (700 x 560) and "Modelz Edit" (640 x 470) are larger than the window and drawn
// scaled down to fit it: their places follow from their templates (tests/support/DialogPlaces.h).
// "Scenario Edit": stage 2's row (the list's third, after the title's and stage 1's) and
// "Edit...".
const std::string kStage2Row = [] {
    CScenarioEditDlg dialog;
    return dialog_place::ListRow(dialog, CScenarioEditDlg::IDC_STAGES, 2, 104);
}();
const std::string kEditStage = [] {
    CScenarioEditDlg dialog;
    return dialog_place::Control(dialog, CScenarioEditDlg::IDC_EDIT_STAGE);
}();
// Smaller ones stand in the middle of the window at full size.
// "Caret Skip" (300 x 130, client area from (170, 186)): the X, Y and Z edits, clicked right
// of their text, and OK.
constexpr const char* kCaretX = "350:197";
constexpr const char* kCaretY = "350:227";
constexpr const char* kCaretZ = "350:257";
constexpr const char* kCaretOk = "325:299";
// "FieldMaterial Entry" (420 x 340, client area from (110, 80)): Insert and OK.
constexpr const char* kEntryInsert = "470:130";
// "FieldMaterial Property": the Name edit, clicked right of its text.
const std::string kMaterialName = [] {
    CFieldMaterialPropertyDlg dialog;
    return dialog_place::ControlAt(dialog, CFieldMaterialPropertyDlg::IDC_NAME, 280);
}();
// The file dialogs (560 x 380, client area from (40, 61)): the file name edit.
constexpr const char* kFileName = "430:362";
// "Modelz Edit": the list's third row ("_a_box"), the Scale edit (right of its text), Apply,
// Save and Load.
const std::string kBoxRow = [] {
    CModelzEditDlg dialog;
    return dialog_place::ListRow(dialog, CModelzEditDlg::IDC_MODEL_LIST, 2, 44);
}();
const std::string kScale = [] {
    CModelzEditDlg dialog;
    return dialog_place::ControlAt(dialog, CModelzEditDlg::IDC_SCALE, 72);
}();
const std::string kModelApply = [] {
    CModelzEditDlg dialog;
    return dialog_place::Control(dialog, CModelzEditDlg::IDC_APPLY);
}();
const std::string kModelSave = [] {
    CModelzEditDlg dialog;
    return dialog_place::Control(dialog, CModelzEditDlg::IDC_SAVE);
}();
const std::string kModelLoad = [] {
    CModelzEditDlg dialog;
    return dialog_place::Control(dialog, CModelzEditDlg::IDC_LOAD);
}();

constexpr const char* kNewScale = "2.5000";
constexpr double kScaleFactor = 2.5;

void Click(GameInputScript& script, const ScreenWidget& widget, int gap = 8)
{
    script.At(widget.Click(), 2).At("Mouse.left", gap);
}

// The view pad's down arrow held for half a second: the editor's view, which starts looking
// down on the caret at 45 degrees, is level with it (the pad turns 90 degrees a second).
void LevelTheView(GameInputScript& script)
{
    script.At(kViewDown.Click(), 2).At("+Mouse.left", 30).At("-Mouse.left", 4);
}

// The shots of a stage without the editor's widgets: left Alt held over the shot's frame.
int BareShot(GameInputScript& script)
{
    script.At("+Left_Alt", 4);
    const int frame = script.Frame();
    script.Wait(2).At("-Left_Alt", 4);
    return frame;
}

// Every line of `text` ends with CR LF, the last one too.
bool CrLfLines(const std::string& text)
{
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return true;
}

std::set<int> TracedFrames(const std::string& trace)
{
    std::set<int> frames;
    for (const std::string& line : Lines(trace)) {
        int at = 0;
        if (std::sscanf(line.c_str(), "%d camera", &at) == 1)
            frames.insert(at);
    }
    return frames;
}

bool Dark(const unsigned char* p)
{
    return std::max({p[0], p[1], p[2]}) < 180;
}

// The rows of the shelf at the left edge of the level view from (10, 0, -5) towards +z
// (shelf_2, a "_a_box" model): in a column through it, the first dark run below the white
// sky, from the shelf's top down to where it stands on the floor.
int ShelfHeight(const PpmImage& picture, int column = 10)
{
    int top = 40;
    while (top < 300 && !Dark(picture.At(column, top)))
        ++top;
    int bottom = top;
    while (bottom < 300 && Dark(picture.At(column, bottom)))
        ++bottom;
    return bottom - top;
}

// The file names in a folder.
std::set<std::string> FolderNames(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

using ScenarioEditRunTest = EditorRunTest;

TEST_F(ScenarioEditRunTest, StageTwoIsEditedSavedAndOpensAgainFromTheSavedFiles)
{
    const std::string stage2 = File("sample/stage2");
    const std::string mapPath = File("sample/stage2/stage.map");
    const std::string materialPath = File("sample/stage2/fieldmaterial.txt");
    const std::string modelzPath = File("sample/modelz.txt");
    const std::string sampleMap = ReadBytes(mapPath);
    const std::vector<Placed> stage2Objects = MapObjects(sampleMap);
    ASSERT_GE(stage2Objects.size(), 20u) << mapPath;
    const std::set<std::string> stage2Files = FolderNames(stage2);
    const std::set<std::string> sampleFiles = FolderNames(File("sample"));
    // The materials the editor holds: stage 2's own, read as its start reads them, not those
    // the game ran with (stage 1's, which differ).
    const std::vector<std::string> runningMaterials = DataLines(ReadBytes(File("sample/stage1/fieldmaterial.txt")));
    ASSERT_FALSE(runningMaterials.empty());
    const std::vector<std::string> ownMaterials = DataLines(ReadBytes(materialPath));
    ASSERT_FALSE(ownMaterials.empty()) << materialPath;
    ASSERT_NE(ownMaterials, runningMaterials);
    // The model table as the dialog writes it back: its rows alone, "_a_box" at the new scale.
    std::string expectedModelz;
    for (const std::string& line : DataLines(ReadBytes(modelzPath))) {
        if (line.find(", \"_a_box\", ") != std::string::npos)
            expectedModelz += kNewScale + line.substr(line.find(','));
        else
            expectedModelz += line;
        expectedModelz += "\r\n";
    }
    ASSERT_NE(expectedModelz.find(std::string(kNewScale) + ", \"_a_box\", "), std::string::npos);

    GameInputScript script(30);
    script.ChooseScenarioEdit();
    // The editor on stage 2: its title with the widgets, then the stage alone.
    script.Wait(4);
    const int openFrame = script.Frame();
    script.Wait(2);
    const int openBareFrame = BareShot(script);
    LevelTheView(script);
    Click(script, kCaretJump);
    const int jumpedFrame = BareShot(script);
    Click(script, kMaterialGroup);
    Click(script, kMaterialEdit);
    Click(script, kMaterialSave);
    Click(script, kMapGroup);
    Click(script, kMapSave);
    Click(script, kModelz);
    const int reloadedFrame = BareShot(script);
    const int editorFrame = script.Frame();
    script.Wait(6);
    Click(script, kQuit, 16);
    const int lastFrame = script.Frame();

    std::string dialogSteps = "click:" + kStage2Row + " click:" + kEditStage;
    // The caret skip's edits hold "0": each is emptied and typed anew.
    dialogSteps += std::string(" click:") + kCaretX + " backspace text:10 click:" + kCaretY + " backspace text:0 click:" +
                   kCaretZ + " backspace text:5 click:" + kCaretOk;
    // A new material: its name ("(new FieldMaterial)") replaced by "mud", OK with Return, the
    // list's OK. Saved under the file name typed into the save dialog, over stage 2's own file
    // (the overwrite confirmed).
    dialogSteps += std::string(" click:") + kEntryInsert + " click:" + kMaterialName +
                   " backspace*19 text:mud return click:" + kEntryListOk;
    dialogSteps += std::string(" click:") + kFileName + " end backspace*40 text:fieldmaterial.txt return return";
    // The map saved under its own name, the overwrite confirmed.
    dialogSteps += std::string(" click:") + kFileName + " end backspace*80 text:stage.map return return";
    // The model table: "_a_box" scaled, applied, saved over the proposed modelz.txt (the
    // overwrite confirmed), then loaded.
    dialogSteps += " click:" + kBoxRow + " click:" + kScale + " backspace*6 text:2.5 click:" + kModelApply +
                   " click:" + kModelSave + " return return click:" + kModelLoad;

    const std::string opened = File("opened.ppm");
    const std::string openedBare = File("opened-bare.ppm");
    const std::string jumped = File("jumped.ppm");
    const std::string reloaded = File("reloaded.ppm");
    const std::string editor = File("editor.ppm");
    const std::string shots = std::to_string(openFrame) + ":" + opened + "," + std::to_string(openBareFrame) + ":" +
                              openedBare + "," + std::to_string(jumpedFrame) + ":" + jumped + "," +
                              std::to_string(reloadedFrame) + ":" + reloaded + "," + std::to_string(editorFrame) +
                              ":" + editor;
    const std::string trace = File("trace.txt");
    m_timeLimit = 300;
    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + dialogSteps +
                                        "' TARVIN_SCREENSHOT='" + shots + "' TARVIN_ENTITY_TRACE='" + trace + "'"),
              0)
        << Output();

    // Every dialog the session opened, in order, and no other (a failed save would add its
    // message box).
    const std::vector<std::string> expectedDialogs = {
        "CScenarioEditDlg \"Scenario Edit\"", "CCaretSkipDlg \"Caret Skip\"",
        "CFieldMaterialEntryDlg \"FieldMaterial Entry\"", "CFieldMaterialPropertyDlg \"FieldMaterial Property\"",
        "CFilePickerDialog ", "CMessageBoxDialog ", "CFilePickerDialog ", "CMessageBoxDialog ",
        "CModelzEditDlg \"Modelz Edit\"",
        "CFilePickerDialog ", "CMessageBoxDialog "};
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), expectedDialogs.size()) << Report();
    for (size_t i = 0; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i].rfind("dialog " + expectedDialogs[i], 0), 0u) << dialogs[i];
    EXPECT_EQ(LineStarting("frames="), "frames=" + std::to_string(lastFrame) + " width=640 height=480");

    const std::string traced = ReadBytes(trace);
    {
        SCOPED_TRACE("stage 2 opened in the editor");
        // The tree holds stage 2's map, the caret where the stage's player is born, with the
        // camera on it.
        EXPECT_EQ(TracedObjects(traced, openFrame), stage2Objects);
        const std::vector<double> camera = CameraAt(traced, openFrame);
        ASSERT_EQ(camera.size(), 6u) << "no camera line at frame " << openFrame;
        EXPECT_EQ(std::vector<double>(camera.begin() + 3, camera.end()), (std::vector<double>{-0.5, -0.5, 1.5}));

        // The title: white, at the top left, right of the Path-> button that covers its start
        // and above the Object button, left of the caret's axis line. The sky behind it is
        // white too, and a normal start leaves no message line there to show it against: what
        // is seen is that no widget covers its place (no pixel there is darker with the
        // widgets drawn than with the stage alone).
        PpmImage open, bare;
        ASSERT_TRUE(ReadPpm(opened, open));
        ASSERT_TRUE(ReadPpm(openedBare, bare));
        int darker = 0;
        for (int y = 0; y < 23; ++y) {
            for (int x = 100; x < 300; ++x) {
                const unsigned char* a = open.At(x, y);
                const unsigned char* b = bare.At(x, y);
                const int difference = (a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2]);
                darker += difference < -60 ? 1 : 0;
            }
        }
        EXPECT_EQ(darker, 0);
    }
    {
        SCOPED_TRACE("caret jump");
        EXPECT_EQ(LineStarting("state \"@EditCaret(x)\" "), "state \"@EditCaret(x)\" \"10.000\"") << Report();
        EXPECT_EQ(LineStarting("state \"@EditCaret(y)\" "), "state \"@EditCaret(y)\" \"0.000\"");
        EXPECT_EQ(LineStarting("state \"@EditCaret(z)\" "), "state \"@EditCaret(z)\" \"5.000\"");
        const std::vector<double> camera = CameraAt(traced, jumpedFrame);
        ASSERT_EQ(camera.size(), 6u) << "no camera line at frame " << jumpedFrame;
        EXPECT_EQ(std::vector<double>(camera.begin() + 3, camera.end()), (std::vector<double>{10, 0, 5}));
    }
    {
        SCOPED_TRACE("saved files");
        // The materials saved over stage 2's file: the new "mud" first, then stage 2's own.
        const std::string materials = ReadBytes(materialPath);
        EXPECT_TRUE(CrLfLines(materials)) << ShownText(materials);
        std::vector<std::string> lines = DataLines(materials);
        const auto mud = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("\"mud\", ", 0) != 0;
        });
        EXPECT_EQ(std::vector<std::string>(lines.begin(), mud),
                  (std::vector<std::string>{"\"mud\", \"[SlipFallDegree]\", 90.0000", "\"mud\", \"[GripFactor]\", 10.0000"}));
        EXPECT_EQ(std::vector<std::string>(mud, lines.end()), ownMaterials);

        // The map: every object of stage 2 at its place, one record a line.
        const std::string map = ReadBytes(mapPath);
        EXPECT_TRUE(CrLfLines(map));
        EXPECT_EQ(MapObjects(map), stage2Objects);
        std::vector<std::string> savedRecords = DataLines(map);
        std::vector<std::string> sampleRecords = DataLines(sampleMap);
        std::sort(savedRecords.begin(), savedRecords.end());
        std::sort(sampleRecords.begin(), sampleRecords.end());
        EXPECT_EQ(savedRecords, sampleRecords);

        EXPECT_EQ(ReadBytes(modelzPath), expectedModelz);

        // No temporary file is left beside the files written.
        EXPECT_EQ(FolderNames(stage2), stage2Files);
        EXPECT_EQ(FolderNames(File("sample")), sampleFiles);
    }
    {
        SCOPED_TRACE("models reloaded");
        // The frame loop went on after the loader: every frame up to the close is traced.
        const std::set<int> frames = TracedFrames(traced);
        for (int frame = jumpedFrame; frame <= lastFrame; ++frame)
            EXPECT_TRUE(frames.count(frame)) << "no frame " << frame;
        EXPECT_EQ(TracedObjects(traced, reloadedFrame), stage2Objects);
        // The shelf stands at the new scale; the view is the same.
        PpmImage before, after, withWidgets;
        ASSERT_TRUE(ReadPpm(jumped, before));
        ASSERT_TRUE(ReadPpm(reloaded, after));
        EXPECT_EQ(CameraAt(traced, jumpedFrame), CameraAt(traced, reloadedFrame));
        const int was = ShelfHeight(before);
        const int is = ShelfHeight(after);
        ASSERT_GT(was, 30);
        EXPECT_NEAR(static_cast<double>(is) / was, kScaleFactor, 0.2) << was << " then " << is << " rows";
        // The editor's widgets are drawn again.
        ASSERT_TRUE(ReadPpm(editor, withWidgets));
        EXPECT_GT(WhitePixels(withWidgets, kModelz.PixelLeft(), kModelz.PixelTop(), kModelz.PixelWidth(),
                              kModelz.PixelHeight()),
                  20);
    }
    EXPECT_EQ(LineStarting("switch SCENARIOEDITMENU "), "switch SCENARIOEDITMENU 0 -1") << Report();
    EXPECT_EQ(LineStarting("switch MENUENABLE "), "switch MENUENABLE 1 -1");

    // A second start in the same folder: stage 2 opened for editing again is the saved map,
    // and its shelf stands at the saved scale.
    GameInputScript again(30);
    again.ChooseScenarioEdit();
    again.Wait(4);
    const int againFrame = again.Frame();
    LevelTheView(again);
    Click(again, kCaretJump);
    const int againJumpedFrame = BareShot(again);
    const std::string againJumped = File("again-jumped.ppm");
    const std::string againTrace = File("again-trace.txt");
    m_report.clear();
    ASSERT_EQ(RunProgram(again.Frame(), "TARVIN_GAME_INPUT='" + again.Text() + "' TARVIN_DIALOG_INPUT='click:" +
                                            kStage2Row + " click:" + kEditStage + " click:" + kCaretX +
                                            " backspace text:10 click:" + kCaretZ + " backspace text:5 click:" +
                                            kCaretOk + "' TARVIN_SCREENSHOT='" + std::to_string(againJumpedFrame) +
                                            ":" + againJumped + "' TARVIN_ENTITY_TRACE='" + againTrace + "'"),
              0)
        << Output();
    EXPECT_EQ(TracedObjects(ReadBytes(againTrace), againFrame), MapObjects(ReadBytes(mapPath)));
    PpmImage reopened;
    ASSERT_TRUE(ReadPpm(againJumped, reopened));
    PpmImage after;
    ASSERT_TRUE(ReadPpm(reloaded, after));
    EXPECT_NEAR(ShelfHeight(reopened), ShelfHeight(after), 2);
}

// On the title, whose start mission opens its menu three seconds (180 frames) in: two turns
// left and Return choose Scenario Edit. "Edit..." with no row selected says so in a box and
// the table stays; Escape leaves it, and the title's menu is there again at once: two turns
// left and Return open Scenario Edit a second time, with no Escape between.
using ScenarioEditTitleRunTest = ShippedSampleRunTest;

TEST_F(ScenarioEditTitleRunTest, EditWithoutARowSaysSoAndTheTitlesMenuComesBackAfterCancel)
{
    GameInputScript script(200);
    script.At("Left", 25).At("Left", 25).At("Return", 10);
    script.Wait(30);
    script.At("Left", 25).At("Left", 25).At("Return", 10);
    script.Wait(10);

    const std::string dialogSteps = "click:" + kEditStage + " return escape escape";
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" +
                                             dialogSteps + "'"),
              0)
        << Output();
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 3u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CScenarioEditDlg \"Scenario Edit\"", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[1];
    EXPECT_EQ(dialogs[2].rfind("dialog CScenarioEditDlg \"Scenario Edit\"", 0), 0u) << dialogs[2];
    EXPECT_EQ(LineStarting("switch SCENARIOEDITMENU "), "switch SCENARIOEDITMENU 0 -1") << Report();
}

}  // namespace
