// The real program on the two-room fixture scenario with no dialog host installed by the test: the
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
        CopyTwoRoomsInto(m_folder.path);
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
    }

    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }
};

// VISIBLEPROFILE shows the entity picker over the frozen game. The 624 x 400 picker fills the
// 640 x 480 window's width: its list's header is at y 79 to 99 and its rows 20 pixels apart
// below it. A click on the "Name" header sorts the scenario's "Player", "Enemy" to "Enemy",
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

// ITEMUSE lists the scenario's items in their order, "gem" first: a double click on it uses it
// on the player, whose runner then plays the item's demo. MISSIONLIST shows the active
// missions' picker, and Escape closes it. Before them VISIBLEPROFILE's picker is ended by a
// double click on its first row at the same place: the next picker's double click is a
// double click of its own, not a third click of the last.
TEST_F(EditorDialogRunTest, AnItemDoubleClickedInItemUseIsUsedAndMissionListOpens)
{
    int last = 0;
    const std::string input = ConsoleScript(90, {"VISIBLEPROFILE", "ITEMUSE", "MISSIONLIST"}, true, &last);
    const std::string environment = "TARVIN_GAME_INPUT='" + input +
                                    "' TARVIN_DIALOG_INPUT='double:60:109 double:60:109 escape' TARVIN_ENTITY_TRACE='" +
                                    Path("trace.txt") + "'";
    ASSERT_EQ(RunProgram(last + 30, environment), 0) << Output();
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 3u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CEntityListDlg ", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CItemListDlg \"Item List (", 0), 0u) << dialogs[1];
    EXPECT_EQ(dialogs[2].rfind("dialog CActiveMissionListDlg ", 0), 0u) << dialogs[2];
    EXPECT_NE(LineStarting("profile_target "), "profile_target \"\"") << Report();

    // The demo starts once the item is used: not before ITEMUSE is applied.
    int demoFrame = -1;
    for (const std::string& line : Lines(ReadBytes(Path("trace.txt")))) {
        if (demoFrame < 0 && line.find(" \"Player\" ") != std::string::npos && line.size() > 12 &&
            line.compare(line.size() - 12, 12, "\"ActionDemo\"") == 0)
            demoFrame = std::stoi(line);
    }
    EXPECT_GE(demoFrame, 90 + 6 + 3 * 14 + 6) << "the player's runner never played the item's demo, or played it unasked";
}

// A state value whose bytes no trip through Unicode keeps: two codes that fold to one
// (0x879A and 0xFA5B both read as 0x81E6), an extension code and a lone byte with no
// character.
const std::string kStateKey = "0bytes";   // sorts before the scenario's own keys
const std::string kStateValue = "\x87\x9a\xfa\x5b\xed\x40\x80";

// MISSIONSTATE opens the state dialog (420 x 110, in the middle of the window); Ref... lists
// the store's keys, the first of them this run's own, set by the copied scenario's start-up
// mission; a double click picks it and fills the value. A typed character with no Shift-JIS
// form is refused with a message box, and Return on the dialog stores the value it kept:
// the same bytes. The picker is nested in the state dialog: each is drawn in a window of its
// own.
TEST_F(EditorDialogRunTest, TheStateDialogKeepsTheBytesOfAPickedValue)
{
    const std::string missions = Path("sample/scenario.mapmission");
    std::string text = ReadBytes(missions);
    const std::string anchor = "<State>, [SetStateBool], scenario_started, TRUE\r\n";
    const size_t at = text.find(anchor);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + anchor.size(), "<State>, [SetStateString], " + kStateKey + ", " + kStateValue + "\r\n");
    WriteBytes(missions, text);

    int last = 0;
    const std::string input = ConsoleScript(90, {"MISSIONSTATE"}, true, &last);
    // Ref..., the picker's first row, the value's edit, an e with an acute accent, Return on
    // the message box, Return on the dialog.
    const std::string steps = "click:485:208 double:60:109 click:350:237 text:%C3%A9 return return";
    const std::string environment = "TARVIN_GAME_INPUT='" + input + "' TARVIN_DIALOG_INPUT='" + steps + "'";
    m_timeLimit = 60;
    ASSERT_EQ(RunProgram(last + 10, environment), 0) << Output();
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 3u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CStatePropertyDlg \"MissionState\"", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CCheatMissionStateListDlg ", 0), 0u) << dialogs[1];
    EXPECT_EQ(dialogs[2].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[2];
    EXPECT_EQ(LineStarting("state \"" + kStateKey + "\" "), "state \"" + kStateKey + "\" \"" + kStateValue + "\"")
        << Report();
}

// The state dialog's Ref... opens the key picker; a click on its first row and Return pick
// that key. The next Return is the state dialog's: it is confirmed, and the picker, whose
// Ref... button had the focus, does not open again.
TEST_F(EditorDialogRunTest, ReturnAfterAPickConfirmsTheDialogInsteadOfOpeningThePickerAgain)
{
    int last = 0;
    const std::string input = ConsoleScript(90, {"MISSIONSTATE"}, true, &last);
    const std::string environment =
        "TARVIN_GAME_INPUT='" + input + "' TARVIN_DIALOG_INPUT='click:485:208 click:60:109 return return'";
    m_timeLimit = 60;
    ASSERT_EQ(RunProgram(last + 10, environment), 0) << Output();
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 2u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CStatePropertyDlg \"MissionState\"", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CCheatMissionStateListDlg ", 0), 0u) << dialogs[1];
}

}  // namespace
