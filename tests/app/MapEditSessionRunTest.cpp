// An author's editing session in the real program on the sample, started as main() starts it
// and with no dialog host installed by the test: the console's MAPEDITMENU and the menu key
// open the map editor; AreaSEL, the caret pad and Copy take the objects of a box, the pad
// moves the caret on and Paste places copies of them there; New asks "Map New?" in the
// window's own message box, which Escape answers Cancel, and the map stays as it was. Clicks
// and keys travel the event pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT; the placed
// objects are read from the object lines of TARVIN_ENTITY_TRACE.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A TARVIN_GAME_INPUT script built step by step: each group of steps at its frame.
class InputScript {
public:
    explicit InputScript(int firstFrame) : m_frame(firstFrame) {}
    InputScript& At(const std::string& steps, int gap)
    {
        m_text += (m_text.empty() ? "" : " ") + std::to_string(m_frame) + ":" + steps;
        m_frame += gap;
        return *this;
    }
    InputScript& Wait(int frames)
    {
        m_frame += frames;
        return *this;
    }
    const std::string& Text() const { return m_text; }
    int Frame() const { return m_frame; }

private:
    int m_frame;
    std::string m_text;
};

// A widget of the built-in layout at BUTTONSCALE 100, in screen fractions.
struct Widget {
    float x, y, w, h;
    std::string Click() const
    {
        const int cx = static_cast<int>(std::lround((x + w * 0.5f) * kWidth));
        const int cy = static_cast<int>(std::lround((y + h * 0.5f) * kHeight));
        return "Mouse.to=" + std::to_string(cx) + "/" + std::to_string(cy);
    }
};

const Widget kAreaSelect = {0.0f, 0.13f, 0.15f, 0.04f};
const Widget kCopy = {0.0f, 0.17f, 0.15f, 0.04f};
const Widget kPaste = {0.0f, 0.25f, 0.15f, 0.04f};
const Widget kMapGroup = {0.0f, 0.74f, 0.2f, 0.04f};
const Widget kMapNew = {0.2f, 0.74f, 0.1f, 0.04f};
const Widget kQuit = {0.0f, 0.95f, 0.2f, 0.04f};
// The caret control's pad (its rectangle 0.36, 0.79, 0.5, 0.2: twelve columns, four rows).
constexpr float kPadColumn = 0.5f / 12.0f;
const Widget kCaretRight = {0.36f + kPadColumn * 11.0f, 0.89f, kPadColumn, 0.05f};
const Widget kCaretDown = {0.36f + kPadColumn * 10.0f, 0.94f, kPadColumn, 0.05f};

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

std::string Describe(const std::vector<Placed>& objects)
{
    std::string text;
    for (const Placed& p : objects)
        text += p.name + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
    return text;
}

class MapEditSessionRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopySampleInto(m_folder.path);
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
        ASSERT_NO_FATAL_FAILURE(FixSampleFrameTime(m_folder.path));
    }

    std::string File(const char* name) const { return m_folder.path + "/" + name; }

    std::vector<std::string> LinesStarting(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_report) {
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(MapEditSessionRunTest, AnAuthorCopiesTheObjectsOfABoxPastesThemFurtherOnAndKeepsTheMapOnCancel)
{
    InputScript script(40);
    // The console: MAPEDITMENU typed and applied, then closed; the menu key opens the editor.
    script.At("+F11,+Escape", 2).At("-F11,-Escape", 4);
    for (const char* key : {"M", "A", "P", "E", "D", "I", "T", "M", "E", "N", "U"})
        script.At(key, 2);
    script.At("Return", 4).At("Escape", 6);
    script.Wait(2).At("Escape", 10);
    const int openFrame = script.Frame();

    // AreaSEL at the caret's start (0, 0, 0); the pad takes the caret three steps along +x
    // and one down: the box reaches from (0, -1, 0) to (4, 1, 1). Copy.
    auto click = [&](const Widget& w, int gap) { script.At(w.Click(), 2).At("Mouse.left", gap); };
    click(kAreaSelect, 6);
    for (int i = 0; i < 3; ++i)
        click(kCaretRight, 6);
    click(kCaretDown, 6);
    click(kCopy, 6);
    const int copiedFrame = script.Frame();
    // Three more steps along +x carry the clipboard with the caret; Paste.
    for (int i = 0; i < 3; ++i)
        click(kCaretRight, 6);
    click(kPaste, 8);
    const int pastedFrame = script.Frame();

    // Map->, New: the box is answered by Escape, Cancel.
    click(kMapGroup, 6);
    const int beforeNewFrame = script.Frame();
    script.Wait(2);
    click(kMapNew, 20);
    const int afterNewFrame = script.Frame();
    script.Wait(2);
    click(kQuit, 10);
    const int lastFrame = script.Frame();

    const std::string trace = File("trace.txt");
    m_timeLimit = 180;
    ASSERT_EQ(RunProgram(lastFrame, "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='escape' " +
                                        "TARVIN_ENTITY_TRACE='" + trace + "'"),
              0)
        << Output();

    // The caret went six steps along x and one down.
    EXPECT_EQ(LineStarting("state \"@EditCaret(x)\" "), "state \"@EditCaret(x)\" \"6.000\"") << Report();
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
    // of the box, three units further along x, under the same name.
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
            return SamePlace(o, copy, 3.0) && o.x > -1.0 && o.x < 4.0 && o.y < 1.0 && o.z < 1.0;
        });
        EXPECT_TRUE(fromBox) << copy.name << " at " << copy.x << ", " << copy.y << ", " << copy.z;
    }
    // The gem lies in the box.
    EXPECT_TRUE(std::any_of(added.begin(), added.end(), [](const Placed& p) { return p.name == "gem_pickup"; }))
        << Describe(added);

    // "Map New?" was shown once and cancelled: the map is the one with the pasted objects.
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 1u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[0];
    const std::vector<Placed> beforeNew = ObjectsAt(lines, beforeNewFrame);
    const std::vector<Placed> afterNew = ObjectsAt(lines, afterNewFrame);
    ASSERT_EQ(beforeNew.size(), pasted.size());
    ASSERT_EQ(afterNew.size(), beforeNew.size());
    for (size_t i = 0; i < beforeNew.size(); ++i)
        EXPECT_TRUE(SamePlace(beforeNew[i], afterNew[i], 0.0)) << beforeNew[i].name;

    EXPECT_EQ(LineStarting("switch MAPEDITMENU "), "switch MAPEDITMENU 1 -1");
    EXPECT_EQ(LineStarting("switch MANUALCAMERA "), "switch MANUALCAMERA 1 -1");
}

}  // namespace
