#pragma once
// What the end-to-end runs of the map editor share: where a widget of the built-in layout is
// on the run's 640 x 480 window and how to point at it, the game-input script built step by
// step, the placed objects read from a map file and from the entity trace, and the fixtures
// that run a copy of the sample with every frame 1/60 s long: as it ships, or on its first
// stage without the opening scene.

#include "platform/dialog/CMessageBoxDialog.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/DialogPlaces.h"
#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

constexpr int kRunWidth = 640;
constexpr int kRunHeight = 480;

// A widget of the built-in layout at BUTTONSCALE 100, in screen fractions.
struct ScreenWidget {
    float x, y, w, h;
    const char* name = "";

    int PixelLeft() const { return static_cast<int>(x * kRunWidth); }
    int PixelTop() const { return static_cast<int>(y * kRunHeight); }
    int PixelWidth() const { return static_cast<int>(w * kRunWidth); }
    int PixelHeight() const { return static_cast<int>(h * kRunHeight); }
    int CentreX() const { return static_cast<int>(std::lround((x + w * 0.5f) * kRunWidth)); }
    int CentreY() const { return static_cast<int>(std::lround((y + h * 0.5f) * kRunHeight)); }
    // The game-input step that moves the pointer to the point at (`across`, `down`) of the
    // widget's width and height.
    std::string Click(float across = 0.5f, float down = 0.5f) const
    {
        const int cx = static_cast<int>(std::lround((x + w * across) * kRunWidth));
        const int cy = static_cast<int>(std::lround((y + h * down) * kRunHeight));
        return "Mouse.to=" + std::to_string(cx) + "/" + std::to_string(cy);
    }
};

// The map editor's buttons in its built-in layout (screen fractions: left, top, width,
// height), and the left, right and down arrows and the centre (a step along z) of the caret
// control's pad (its rectangle 0.47, 0.53, 0.52, 0.2: twelve columns, four rows) and the right
// and down arrows of the view control's pad (0.86, 0.79, 0.13, 0.2: three columns).
namespace built_in_layout {
inline const ScreenWidget kPathGroup = {0.0f, 0.0f, 0.15f, 0.04f, "PATH_BTN"};
inline const ScreenWidget kPathEdit = {0.15f, 0.0f, 0.1f, 0.04f};
inline const ScreenWidget kPathAdd = {0.25f, 0.0f, 0.1f, 0.04f};
inline const ScreenWidget kPathPrevious = {0.35f, 0.0f, 0.05f, 0.04f};
inline const ScreenWidget kPathYUp = {0.6f, 0.08f, 0.05f, 0.04f};
inline const ScreenWidget kObject = {0.0f, 0.05f, 0.15f, 0.04f, "OBJECT_BTN"};
inline const ScreenWidget kClearSelection = {0.0f, 0.09f, 0.15f, 0.04f};
inline const ScreenWidget kAreaSelect = {0.0f, 0.13f, 0.15f, 0.04f};
inline const ScreenWidget kCopy = {0.0f, 0.17f, 0.15f, 0.04f};
inline const ScreenWidget kPaste = {0.0f, 0.25f, 0.15f, 0.04f};
inline const ScreenWidget kHide = {0.0f, 0.29f, 0.15f, 0.04f, "HIDE_BTN"};
inline const ScreenWidget kTestPilot = {0.8f, 0.01f, 0.2f, 0.04f, "TESTPILOT_BTN"};
inline const ScreenWidget kCaretJump = {0.8f, 0.15f, 0.2f, 0.04f};
inline const ScreenWidget kInfo = {0.8f, 0.19f, 0.2f, 0.04f, "INFO_BTN"};
inline const ScreenWidget kModelz = {0.0f, 0.7f, 0.2f, 0.04f};
inline const ScreenWidget kMapGroup = {0.0f, 0.74f, 0.2f, 0.04f, "MAP_BTN"};
inline const ScreenWidget kMapNew = {0.2f, 0.74f, 0.1f, 0.04f};
inline const ScreenWidget kMapSave = {0.3f, 0.74f, 0.1f, 0.04f};
inline const ScreenWidget kMaterialGroup = {0.0f, 0.78f, 0.2f, 0.04f};
inline const ScreenWidget kMaterialSave = {0.2f, 0.78f, 0.1f, 0.04f};
inline const ScreenWidget kMaterialEdit = {0.4f, 0.78f, 0.1f, 0.04f};
inline const ScreenWidget kMissionGroup = {0.0f, 0.82f, 0.2f, 0.04f};
inline const ScreenWidget kMissionSaveMap = {0.5f, 0.82f, 0.1f, 0.04f};
inline const ScreenWidget kMissionEditMap = {0.7f, 0.82f, 0.1f, 0.04f};
inline const ScreenWidget kLivingGroup = {0.0f, 0.86f, 0.2f, 0.04f};
inline const ScreenWidget kLivingSave = {0.2f, 0.86f, 0.1f, 0.04f};
inline const ScreenWidget kLivingEdit = {0.4f, 0.86f, 0.1f, 0.04f};
inline const ScreenWidget kDefineGroup = {0.0f, 0.9f, 0.2f, 0.04f};
inline const ScreenWidget kDefineSaveMap = {0.5f, 0.9f, 0.1f, 0.04f};
inline const ScreenWidget kDefineEditMap = {0.7f, 0.9f, 0.1f, 0.04f};
inline const ScreenWidget kQuit = {0.0f, 0.95f, 0.2f, 0.04f, "QUIT_BTN"};
constexpr float kPadColumn = 0.52f / 12.0f;
inline const ScreenWidget kCaretRight = {0.47f + kPadColumn * 11.0f, 0.63f, kPadColumn, 0.05f,
                                         "CARET_CONTROL RightButton"};
inline const ScreenWidget kCaretDown = {0.47f + kPadColumn * 10.0f, 0.68f, kPadColumn, 0.05f};
inline const ScreenWidget kCaretLeft = {0.47f + kPadColumn * 9.0f, 0.63f, kPadColumn, 0.05f};
inline const ScreenWidget kCaretForward = {0.47f + kPadColumn * 10.0f, 0.63f, kPadColumn, 0.05f};
inline const ScreenWidget kViewRight = {0.86f + 0.13f * 2.0f / 3.0f, 0.89f, 0.13f / 3.0f, 0.05f,
                                        "VIEW_CONTROL RightButton"};
inline const ScreenWidget kViewDown = {0.86f + 0.13f / 3.0f, 0.94f, 0.13f / 3.0f, 0.05f, "VIEW_CONTROL DownButton"};
}  // namespace built_in_layout

// A TARVIN_GAME_INPUT script built step by step: each group of steps at its frame.
class GameInputScript {
public:
    explicit GameInputScript(int firstFrame) : m_frame(firstFrame) {}
    // `steps` ("A", "+F11,+Escape", "Mouse.to=64/465,Mouse.left") at the current frame, the
    // next group `gap` frames later.
    GameInputScript& At(const std::string& steps, int gap)
    {
        m_text += (m_text.empty() ? "" : " ") + std::to_string(m_frame) + ":" + steps;
        m_frame += gap;
        return *this;
    }
    GameInputScript& Wait(int frames)
    {
        m_frame += frames;
        return *this;
    }
    // The pointer moved to `to` ("Mouse.to=64/465"), the left button clicked two frames later,
    // the next group `gap` frames after the click.
    GameInputScript& Click(const std::string& to, int gap) { return At(to, 2).At("Mouse.left", gap); }
    // The developer console opened (F11 with Escape), `command` typed a key every two frames
    // and applied with Return; the next group four frames later.
    GameInputScript& EnterConsoleCommand(const std::string& command)
    {
        At("+F11,+Escape", 2).At("-F11,-Escape", 4);
        for (const char key : command)
            At(std::string(1, key), 2);
        return At("Return", 4);
    }
    // MAPEDITMENU typed in the console and applied, the console closed with Escape, and eight
    // frames later the menu key (Escape again) opens the map editor; the next group `gap`
    // frames after that.
    GameInputScript& OpenMapEditorFromConsole(int gap = 20)
    {
        return EnterConsoleCommand("MAPEDITMENU").At("Escape", 8).At("Escape", gap);
    }
    // The caret pad's steps from the origin to (-6, -1, 3), whose cube holds the near end of
    // stage 1's crate: six to the left, one down, three forward.
    GameInputScript& CaretToStageOneCrate()
    {
        for (int step = 0; step < 6; ++step)
            Click(built_in_layout::kCaretLeft.Click(), 6);
        Click(built_in_layout::kCaretDown.Click(), 6);
        for (int step = 0; step < 3; ++step)
            Click(built_in_layout::kCaretForward.Click(), 6);
        return *this;
    }
    // An editor list's run: the group's menu opened, its list edited (the list's dialog opens
    // here), its save clicked and the editor quit, each ten frames after the last.
    GameInputScript& EditSaveAndQuit(const std::string& group, const std::string& edit, const std::string& save)
    {
        return Click(group, 20).Click(edit, 10).Click(save, 10).Click(built_in_layout::kQuit.Click(), 10);
    }
    // The game menu opened with the menu key and its scenario-edit item chosen: two rings up,
    // two turns left, Return; the next group `gap` frames later.
    GameInputScript& ChooseScenarioEdit(int gap = 10)
    {
        return At("Escape", 5).At("Up", 20).At("Up", 20).At("Left", 20).At("Left", 20).At("Return", gap);
    }
    const std::string& Text() const { return m_text; }
    int Frame() const { return m_frame; }

private:
    int m_frame;
    std::string m_text;
};

// The editors' entry lists (a 420 x 340 client area) stand in the middle of the window, their
// client area starting at (110, 80): the dialog-input places of a row (20 pixels apart below
// the list's header) and of the Remove and OK buttons to the right.
inline std::string EntryListRow(int row)
{
    return std::to_string(168) + ":" + std::to_string(149 + 20 * row);
}
constexpr const char* kEntryListRemove = "470:160";
constexpr const char* kEntryListOk = "470:370";

// Where the editors' question about unsaved edits with the text `text` has its button `id`
// (IDYES, IDNO, IDCANCEL) on the run's window: a dialog-input place "x:y".
inline std::string QuestionButton(const std::string& text, int id)
{
    CMessageBoxDialog box(text.c_str(), "", MB_YESNOCANCEL | MB_ICONWARNING);
    return dialog_place::Control(box, id);
}

// The same for the question about the map's edits alone ("Save them to <file>?", the file as
// the program folder shows it: "sample\\stage1\\stage.map").
inline std::string MapQuestionButton(const std::string& shownFile, int id)
{
    return QuestionButton("The map has changes that are not saved.\nSave them to " + shownFile + "?", id);
}

namespace editor_run {

// The lines of a text file without their CR, leaving out empty and comment lines.
inline std::vector<std::string> DataLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::string line : Lines(text)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.rfind("//", 0) != 0)
            lines.push_back(line);
    }
    return lines;
}

// A placed object: its name and position, ordered by both, equal within a thousandth.
struct Placed {
    std::string name;
    double x, y, z;
    bool operator<(const Placed& o) const
    {
        return name != o.name ? name < o.name : (x != o.x ? x < o.x : (y != o.y ? y < o.y : z < o.z));
    }
    bool operator==(const Placed& o) const
    {
        return name == o.name && std::fabs(x - o.x) < 1e-3 && std::fabs(y - o.y) < 1e-3 && std::fabs(z - o.z) < 1e-3;
    }
};

inline void PrintTo(const Placed& p, std::ostream* os)
{
    *os << '"' << p.name << "\" " << p.x << " " << p.y << " " << p.z;
}

// The named objects of a map file: each record's profile name and position, sorted.
inline std::vector<Placed> MapObjects(const std::string& text)
{
    std::vector<Placed> objects;
    for (const std::string& line : DataLines(text)) {
        char name[128] = {};
        Placed p;
        const size_t at = line.find("[Position],");
        if (std::sscanf(line.c_str(), "[Profile], \"%127[^\"]\"", name) != 1 || at == std::string::npos ||
            std::sscanf(line.c_str() + at, "[Position], %lf, %lf, %lf", &p.x, &p.y, &p.z) != 3)
            continue;
        p.name = name;
        objects.push_back(p);
    }
    std::sort(objects.begin(), objects.end());
    return objects;
}

// The objects the entity trace lists at `frame`, sorted.
inline std::vector<Placed> TracedObjects(const std::string& trace, int frame)
{
    std::vector<Placed> objects;
    for (const std::string& line : Lines(trace)) {
        int at = 0;
        char name[128] = {};
        Placed p;
        if (std::sscanf(line.c_str(), "%d object \"%127[^\"]\" %lf %lf %lf", &at, name, &p.x, &p.y, &p.z) == 5 &&
            at == frame) {
            p.name = name;
            objects.push_back(p);
        }
    }
    std::sort(objects.begin(), objects.end());
    return objects;
}

// The camera's eye and look-at at `frame`; empty when the trace has no camera line there.
inline std::vector<double> CameraAt(const std::string& trace, int frame)
{
    for (const std::string& line : Lines(trace)) {
        int at = 0;
        double v[6];
        if (std::sscanf(line.c_str(), "%d camera %lf %lf %lf %lf %lf %lf", &at, &v[0], &v[1], &v[2], &v[3], &v[4],
                        &v[5]) == 7 &&
            at == frame)
            return std::vector<double>(v, v + 6);
    }
    return {};
}

}  // namespace editor_run

// A copy of the sample as it ships, started on its title scene with the opening of every
// stage; only the frame time is fixed.
class ShippedSampleRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram());
    }

    std::string File(const char* name) const { return m_folder.path + "/" + name; }
};

// The sample started on its first stage, without the opening scene.
class EditorRunTest : public ShippedSampleRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShippedSampleRunTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(m_folder.path, "stage1"));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
    }
};
