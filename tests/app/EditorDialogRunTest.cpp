// The real program on the bundled sample with no dialog host installed by the test: the
// console's dialog switches open the editor's pickers in the window, drawn by the window's
// own dialog host over the frozen game, and driven by clicks, double clicks and keys pushed
// through the real event pump.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The console opens with F11 and Escape held together; each switch's name is typed one key
// every few frames and Return applies it; `closeAfter` presses Escape on the emptied text,
// which closes the console. `last` is the frame of the last key.
std::string ConsoleScript(int first, const std::vector<std::string>& names, bool closeAfter = false, int* last = nullptr)
{
    std::string script = std::to_string(first) + ":+F11,+Escape " + std::to_string(first + 2) + ":-F11,-Escape";
    int frame = first + 6;
    for (const std::string& name : names) {
        for (const char letter : name) {
            script += " " + std::to_string(frame) + ":" + std::string(1, letter);
            frame += 3;
        }
        script += " " + std::to_string(frame) + ":Return";
        frame += 6;
    }
    if (closeAfter)
        script += " " + std::to_string(frame) + ":Escape";
    if (last != nullptr)
        *last = closeAfter ? frame : frame - 6;
    return script;
}

class EditorDialogRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopySampleInto(m_folder.path);
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
    }

    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }

    std::vector<std::string> LinesStarting(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : m_report) {
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }
};

// VISIBLEPROFILE shows the entity picker over the frozen game. The 640 x 400 picker fills the
// 640 x 480 window's width: its list's header is at y 79 to 99 and its rows 20 pixels apart
// below it. A click on the "Name" header sorts the sample's "Player", "Enemy" to "Enemy",
// "Player", and a double click on the second row picks "Player" as the profile target.
TEST_F(EditorDialogRunTest, TheEntityPickerSortsByItsHeaderAndADoubleClickPicks)
{
    const std::string environment = "TARVIN_GAME_INPUT='" + ConsoleScript(90, {"VISIBLEPROFILE"}) +
                                    "' TARVIN_DIALOG_INPUT='click:60:89 double:60:129' TARVIN_DIALOG_CAPTURE='" +
                                    Path("dialog.ppm") + "' TARVIN_SCREENSHOT='137:" + Path("game.ppm") + "'";
    ASSERT_EQ(RunProgram(150, environment), 0) << Output();
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 1u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CEntityListDlg ", 0), 0u) << dialogs[0];
    EXPECT_NE(dialogs[0].find(" presented=1"), std::string::npos) << dialogs[0];
    EXPECT_EQ(LineStarting("profile_target "), "profile_target \"Player\"") << Report();

    // Below the dialog the frozen game shows: its colour there is the game frame's.
    PpmImage dialog;
    PpmImage game;
    ASSERT_TRUE(ReadPpm(Path("dialog.ppm"), dialog));
    ASSERT_TRUE(ReadPpm(Path("game.ppm"), game));
    ASSERT_EQ(dialog.width, game.width);
    ASSERT_EQ(dialog.height, game.height);
    for (const auto& [x, y] : {std::pair{20, 475}, std::pair{620, 475}}) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(dialog.At(x, y)[c], game.At(x, y)[c], 2);
    }
}

// ITEMUSE lists the sample's items in their order, "gem" first: a double click on it uses it
// on the player, whose runner then plays the item's demo. MISSIONLIST shows the active
// missions' picker, and Escape closes it.
TEST_F(EditorDialogRunTest, AnItemDoubleClickedInItemUseIsUsedAndMissionListOpens)
{
    int last = 0;
    const std::string input = ConsoleScript(90, {"ITEMUSE", "MISSIONLIST"}, true, &last);
    const std::string environment = "TARVIN_GAME_INPUT='" + input +
                                    "' TARVIN_DIALOG_INPUT='double:60:109 escape' TARVIN_ENTITY_TRACE='" +
                                    Path("trace.txt") + "'";
    ASSERT_EQ(RunProgram(last + 30, environment), 0) << Output();
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 2u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CItemListDlg \"Item List (", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CActiveMissionListDlg ", 0), 0u) << dialogs[1];

    // The demo starts once the item is used: not before ITEMUSE is applied.
    int demoFrame = -1;
    for (const std::string& line : Lines(ReadBytes(Path("trace.txt")))) {
        if (demoFrame < 0 && line.find(" \"Player\" ") != std::string::npos && line.size() > 12 &&
            line.compare(line.size() - 12, 12, "\"ActionDemo\"") == 0)
            demoFrame = std::stoi(line);
    }
    EXPECT_GE(demoFrame, 90 + 6 + 3 * 7) << "the player's runner never played the item's demo, or played it unasked";
}

}  // namespace
