// An author's editing session in the real program on the sample, started as main() starts it
// and with no dialog host installed by the test: the console's MAPEDITMENU and the menu key
// open the map editor; AreaSEL, the caret pad and Copy take the objects of a box, the pad
// moves the caret on and Paste places copies of them there; New asks "Map New?" in the
// window's own message box, which Escape answers Cancel, and the map stays as it was. Then
// Path-> builds a camera path key by key, nudges a key, edits the path as text in the
// window's text dialog and fills it up to its limit; TestPilot plays the map from the
// stage's test mission and Escape returns to the editor. Clicks and keys travel the event
// pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT; the placed objects and the
// entities are read from TARVIN_ENTITY_TRACE, the drawing from TARVIN_SCREENSHOT.

#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

struct Placed {
    std::string name;
    double x, y, z;
};

// The object lines of one frame of the trace, sorted by name and place.
std::vector<Placed> ObjectsAt(const std::vector<std::string>& trace, int frame)
{
    std::vector<Placed> objects;
    for (const std::string& line : trace) {
        int at = 0;
        char name[128] = {};
        Placed p;
        if (std::sscanf(line.c_str(), "%d object \"%127[^\"]\" %lf %lf %lf", &at, name, &p.x, &p.y, &p.z) != 5 ||
            at != frame)
            continue;
        p.name = name;
        objects.push_back(p);
    }
    std::sort(objects.begin(), objects.end(), [](const Placed& a, const Placed& b) {
        return a.name != b.name ? a.name < b.name : (a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z));
    });
    return objects;
}

bool SamePlace(const Placed& a, const Placed& b, double dx)
{
    return a.name == b.name && std::fabs(a.x + dx - b.x) < 1e-3 && std::fabs(a.y - b.y) < 1e-3 &&
           std::fabs(a.z - b.z) < 1e-3;
}

// `copy` stands `dx` further along x than `a`, under a new name ("__" and the time).
bool CopiedFrom(const Placed& a, const Placed& copy, double dx)
{
    return copy.name.rfind("__", 0) == 0 && std::fabs(a.x + dx - copy.x) < 1e-3 && std::fabs(a.y - copy.y) < 1e-3 &&
           std::fabs(a.z - copy.z) < 1e-3;
}

// The pixels of the stage's part of a picture (below the Path-> buttons, right of the left
// column's buttons and above the bottom rows) that show one of the colours the path gives
// its keys: key i is drawn in kKeyColours[i % 6], fully lit over the half-grey ambient light.
struct Rgb {
    int r, g, b;
};
const Rgb kKeyColours[6] = {{255, 32, 32}, {255, 255, 32}, {32, 255, 32}, {32, 255, 255}, {32, 32, 255}, {255, 32, 255}};

int PixelsOf(const PpmImage& picture, const Rgb& colour)
{
    int count = 0;
    for (int y = 135; y < 330; ++y) {
        for (int x = y < 200 ? 100 : 0; x < kRunWidth; ++x) {
            const unsigned char* p = picture.At(x, y);
            if (std::abs(p[0] - colour.r) + std::abs(p[1] - colour.g) + std::abs(p[2] - colour.b) <= 9)
                ++count;
        }
    }
    return count;
}

std::string Describe(const std::vector<Placed>& objects)
{
    std::string text;
    for (const Placed& p : objects)
        text += p.name + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
    return text;
}

using MapEditSessionRunTest = EditorRunTest;

TEST_F(MapEditSessionRunTest, AnAuthorPastesObjectsMakesACameraPathTestPlaysTheMapAndReturns)
{
    // The console opens before the lift's timer first moves it, and the game stands still
    // while the console and the editor are open: the lift stays where the map puts it.
    GameInputScript script(8);
    // The console: MAPEDITMENU typed and applied, then closed; the menu key opens the editor.
    script.OpenMapEditorFromConsole(10);
    const int openFrame = script.Frame();

    // AreaSEL at the caret's start (0, 0, 0); the pad takes the caret three steps along +x
    // and one down: the box reaches from (0, -1, 0) to (4, 1, 1). Copy.
    script.Click(kAreaSelect.Click(), 6);
    for (int i = 0; i < 3; ++i)
        script.Click(kCaretRight.Click(), 6);
    script.Click(kCaretDown.Click(), 6);
    script.Click(kCopy.Click(), 6);
    const int copiedFrame = script.Frame();
    // Three more steps along +x carry the clipboard with the caret; Paste.
    for (int i = 0; i < 3; ++i)
        script.Click(kCaretRight.Click(), 6);
    script.Click(kPaste.Click(), 8);
    const int pastedFrame = script.Frame();

    // Map->, New: the box is answered by Escape, Cancel.
    script.Click(kMapGroup.Click(), 6);
    const int beforeNewFrame = script.Frame();
    script.Wait(2);
    script.Click(kMapNew.Click(), 20);
    const int afterNewFrame = script.Frame();
    script.Wait(2);

    // Path->: five keys one caret step apart along x (x 6 to 10, y -1); "<" twice makes the
    // middle key current, and Y ">" held for four frames lifts it by 2.
    script.Click(kPathGroup.Click(), 6);
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            script.Click(kCaretRight.Click(), 4);
        script.Click(kPathAdd.Click(), 4);
    }
    script.Click(kPathPrevious.Click(), 4);
    script.Click(kPathPrevious.Click(), 4);
    script.At(kPathYUp.Click(), 2).At("+Mouse.left", 4).At("-Mouse.left", 8);
    const int pathFrame = script.Frame();
    script.Wait(2);
    // Path-> folded: the same view without the path.
    script.Click(kPathGroup.Click(), 8);
    const int foldedFrame = script.Frame();
    script.Wait(2);
    script.Click(kPathGroup.Click(), 6);
    // Edit: the text dialog, answered by the dialog input below.
    script.Click(kPathEdit.Click(), 10);
    const int editedFrame = script.Frame();
    script.Wait(2);
    // Add clicked makes it the active button: Return held clicks it once a frame, well past
    // the hundred keys a path holds.
    script.Click(kPathAdd.Click(), 4);
    script.At("+Return", 110).At("-Return", 8);
    const int fullFrame = script.Frame();
    script.Wait(2);

    // ClearSEL empties the clipboard, which a test play is not started with; TestPilot.
    script.Click(kClearSelection.Click(), 6);
    const int beforePlayFrame = script.Frame();
    script.Wait(2);
    script.Click(kTestPilot.Click(), 2);
    const int playFrame = script.Frame();
    script.Wait(100);
    const int playShotFrame = script.Frame();
    script.Wait(2).At("Escape", 2);
    const int escapeFrame = script.Frame();
    script.Wait(8);
    const int backFrame = script.Frame();
    script.Wait(2);
    // Quit asks about the pasted objects, which are not saved: No drops them.
    script.Click(kQuit.Click(), 10);
    const int lastFrame = script.Frame();

    const std::string trace = File("trace.txt");
    // The text dialog: a click at the start of the first key line, a new key line typed in
    // front of it (the path's new first key, at 11, 1, 0), then OK.
    const std::string keyLine = "text:<Camera>%2C%20[]%2C%2011%2C%201%2C%200%2C%200%2C%200%2C%200%2C%20-1%0A";
    const std::string dialogSteps = "escape click:40:88 " + keyLine + " click:461:424 click:" +
                                    MapQuestionButton("sample\\stage1\\stage.map", IDNO);
    auto shot = [&](int frame, const char* name) { return std::to_string(frame) + ":" + File(name); };
    const std::string shots = shot(pathFrame, "path.ppm") + "," + shot(foldedFrame, "folded.ppm") + "," +
                              shot(editedFrame, "edited.ppm") + "," + shot(fullFrame, "full.ppm") + "," +
                              shot(playShotFrame, "play.ppm") + "," + shot(backFrame, "back.ppm");
    m_timeLimit = 240;
    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + dialogSteps +
                                        "' TARVIN_SCREENSHOT='" + shots + "' TARVIN_ENTITY_TRACE='" + trace + "'"),
              0)
        << Output();

    // The caret went six steps along x and one down, then four more along x.
    EXPECT_EQ(LineStarting("state \"@EditCaret(x)\" "), "state \"@EditCaret(x)\" \"10.000\"") << Report();
    EXPECT_EQ(LineStarting("state \"@EditCaret(y)\" "), "state \"@EditCaret(y)\" \"-1.000\"");
    EXPECT_EQ(LineStarting("state \"@EditCaret(z)\" "), "state \"@EditCaret(z)\" \"0.000\"");

    const std::vector<std::string> lines = Lines(ReadBytes(trace));
    const std::vector<Placed> opened = ObjectsAt(lines, openFrame);
    const std::vector<Placed> copied = ObjectsAt(lines, copiedFrame);
    const std::vector<Placed> pasted = ObjectsAt(lines, pastedFrame);
    ASSERT_FALSE(opened.empty()) << "no object lines at frame " << openFrame;
    // Copying changes no object.
    ASSERT_EQ(copied.size(), opened.size());
    for (size_t i = 0; i < opened.size(); ++i)
        EXPECT_TRUE(SamePlace(opened[i], copied[i], 0.0)) << opened[i].name;

    // After Paste every object is still where it was, and each new one is a copy of an object
    // of the box, three units further along x, under a new name.
    std::vector<Placed> added = pasted;
    for (const Placed& before : opened) {
        const auto same = std::find_if(added.begin(), added.end(),
                                       [&](const Placed& p) { return SamePlace(before, p, 0.0); });
        ASSERT_NE(same, added.end()) << before.name << " is gone";
        added.erase(same);
    }
    ASSERT_FALSE(added.empty()) << "nothing was pasted";
    for (const Placed& copy : added) {
        const bool fromBox = std::any_of(opened.begin(), opened.end(), [&](const Placed& o) {
            return CopiedFrom(o, copy, 3.0) && o.x > -1.0 && o.x < 4.0 && o.y < 1.0 && o.z < 1.0;
        });
        EXPECT_TRUE(fromBox) << copy.name << " at " << copy.x << ", " << copy.y << ", " << copy.z;
    }
    // The gem lies in the box.
    const auto gem = std::find_if(opened.begin(), opened.end(), [](const Placed& p) { return p.name == "gem_pickup"; });
    ASSERT_NE(gem, opened.end());
    EXPECT_TRUE(std::any_of(added.begin(), added.end(), [&](const Placed& p) { return CopiedFrom(*gem, p, 3.0); }))
        << Describe(added);

    // "Map New?" was shown once and cancelled: the map is the one with the pasted objects.
    // The path's text dialog came next, then Quit's question; the map file is as it was.
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 3u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CTextEditDlg ", 0), 0u) << dialogs[1];
    EXPECT_EQ(dialogs[2].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[2];
    EXPECT_TRUE(ReadBytes(File("sample/stage1/stage.map")) == ReadBytes(TARVIN_DATA "/sample/stage1/stage.map"));
    const std::vector<Placed> beforeNew = ObjectsAt(lines, beforeNewFrame);
    const std::vector<Placed> afterNew = ObjectsAt(lines, afterNewFrame);
    ASSERT_EQ(beforeNew.size(), pasted.size());
    ASSERT_EQ(afterNew.size(), beforeNew.size());
    for (size_t i = 0; i < beforeNew.size(); ++i)
        EXPECT_TRUE(SamePlace(beforeNew[i], afterNew[i], 0.0)) << beforeNew[i].name;

    // The path: five keys drawn in the first five key colours while Path-> is unfolded, and
    // none with it folded. The text's new first key makes six: the sixth colour shows. The
    // hundred keys Return added keep the path: its first keys are still drawn, and every
    // press past the hundredth was refused with a message line.
    PpmImage path, folded, edited, full;
    ASSERT_TRUE(ReadPpm(File("path.ppm"), path));
    ASSERT_TRUE(ReadPpm(File("folded.ppm"), folded));
    ASSERT_TRUE(ReadPpm(File("edited.ppm"), edited));
    ASSERT_TRUE(ReadPpm(File("full.ppm"), full));
    for (int key = 0; key < 5; ++key) {
        SCOPED_TRACE(testing::Message() << "key colour " << key);
        EXPECT_GT(PixelsOf(path, kKeyColours[key]), 20);
        EXPECT_EQ(PixelsOf(folded, kKeyColours[key]), 0);
    }
    EXPECT_EQ(PixelsOf(path, kKeyColours[5]), 0);
    EXPECT_GT(PixelsOf(edited, kKeyColours[5]), 20) << "the typed key line made no sixth key";
    for (int key = 0; key < 3; ++key)
        EXPECT_GT(PixelsOf(full, kKeyColours[key]), 20) << "the full path lost key " << key;
    const std::vector<std::string> messages = LinesStarting("message Camera path");
    ASSERT_FALSE(messages.empty()) << Report();
    for (const std::string& line : messages)
        EXPECT_EQ(line, "message Camera path : 100 keys at most, no key added");

    // The test play: the test mission's "TestPilot" walks the stage and the lift rises; after
    // Escape every named placed object is where it was before the test, and no TestPilot is
    // left.
    const std::vector<Placed> beforePlay = ObjectsAt(lines, beforePlayFrame);
    const std::vector<Placed> back = ObjectsAt(lines, backFrame);
    ASSERT_FALSE(beforePlay.empty());
    ASSERT_EQ(back.size(), beforePlay.size()) << Describe(back);
    for (size_t i = 0; i < beforePlay.size(); ++i)
        EXPECT_TRUE(SamePlace(beforePlay[i], back[i], 0.0)) << beforePlay[i].name << " " << back[i].x << ", "
                                                            << back[i].y << ", " << back[i].z;
    const auto lift = std::find_if(beforePlay.begin(), beforePlay.end(), [](const Placed& p) { return p.name == "lift"; });
    ASSERT_NE(lift, beforePlay.end());
    double highest = lift->y;
    int pilotFrom = -1;
    int pilotUntil = -1;
    for (const std::string& line : lines) {
        const int frame = std::atoi(line.c_str());
        if (line.find(" \"TestPilot\" ") != std::string::npos) {
            pilotFrom = pilotFrom < 0 ? frame : pilotFrom;
            pilotUntil = frame;
        }
        if (frame > playFrame && frame < escapeFrame) {
            for (const Placed& p : ObjectsAt({line}, frame)) {
                if (p.name == "lift")
                    highest = std::max(highest, p.y);
            }
        }
    }
    EXPECT_GT(highest, lift->y + 0.5) << "the lift did not rise during the test play";
    EXPECT_GE(pilotFrom, playFrame - 2) << "TestPilot before the test play";
    EXPECT_GT(pilotUntil, playFrame + 50) << "no TestPilot during the test play";
    EXPECT_LT(pilotUntil, escapeFrame + 2) << "TestPilot is still there after Escape";

    // During the test play the editor's widgets are gone; after it they are back.
    PpmImage play, after;
    ASSERT_TRUE(ReadPpm(File("play.ppm"), play));
    ASSERT_TRUE(ReadPpm(File("back.ppm"), after));
    auto whiteInQuit = [](const PpmImage& picture) {
        return WhitePixels(picture, 0, static_cast<int>(0.95f * kRunHeight), static_cast<int>(0.2f * kRunWidth),
                           static_cast<int>(0.04f * kRunHeight));
    };
    EXPECT_GT(whiteInQuit(after), 20);
    EXPECT_LT(whiteInQuit(play), 5);

    EXPECT_EQ(LineStarting("switch MAPEDITMENU "), "switch MAPEDITMENU 1 -1");
    // The end of the test play gave the camera back to the editor, and Quit keeps it so.
    EXPECT_EQ(LineStarting("switch MANUALCAMERA "), "switch MANUALCAMERA 1 -1");
    EXPECT_EQ(LineStarting("switch TESTPILOT "), "switch TESTPILOT 0 -1");
}

}  // namespace
