// The real program on the sample, played through its game menu with keys and with a game pad
// pushed into its event pump: the gem used on the player, every setting changed and kept in
// tarvin.ini, the display settings dialog, a slot saved at the sample's save point, a jump to
// the second stage and the slot loaded back, a damaged slot refused with the stage still
// drawn, the scenario-edit item leaving the menus usable, a mission that waits on the save
// menu, and the program ended from the menu.
//
// The stages' menu on the sample: 0 "System" (message record, load, screen, sound, input,
// title, scenario select, scenario edit, exit), 1 "Items" (the gem and the guide's letter,
// which the scenario's start gives), and 2 "Goal" once a goal has been reached. Up goes to
// the next ring, Down to the one before; Right and Left turn a ring. A turn takes 0.3 s, so
// keys that turn come 20 frames apart (one frame is 1/60 s).

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kTurn = 20;   // frames after a key that turns a ring or changes rings
constexpr int kPress = 5;   // frames after any other key

// A TARVIN_GAME_INPUT script built key by key: each key is pressed for one frame, the next
// one `gap` frames later.
class KeyScript {
public:
    explicit KeyScript(int firstFrame) : m_frame(firstFrame) {}
    KeyScript& Key(const std::string& key, int gap)
    {
        m_text += (m_text.empty() ? "" : " ") + std::to_string(m_frame) + ":" + key;
        m_frame += gap;
        return *this;
    }
    const std::string& Text() const { return m_text; }
    int NextFrame() const { return m_frame; }

private:
    int m_frame;
    std::string m_text;
};

// The lines of a section of an ini file, without the line ends.
std::vector<std::string> IniSection(const std::string& path, const std::string& section)
{
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line : Lines(ReadBytes(path))) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[')
            inside = line == "[" + section + "]";
        else if (inside && !line.empty())
            lines.push_back(line);
    }
    return lines;
}

// One line of the entity trace for "Player": the frame, its place and its action.
struct PlayerLine {
    int frame = 0;
    double x = 0, y = 0, z = 0;
    std::string action;
};

std::vector<PlayerLine> PlayerLines(const std::string& trace)
{
    std::vector<PlayerLine> lines;
    for (const std::string& line : Lines(ReadBytes(trace))) {
        PlayerLine p;
        double fx = 0, fz = 0;
        char action[64] = {};
        if (std::sscanf(line.c_str(), "%d \"Player\" %lf %lf %lf %lf %lf \"%63[^\"]\"", &p.frame, &p.x, &p.y, &p.z, &fx,
                        &fz, action) == 7) {
            p.action = action;
            lines.push_back(p);
        }
    }
    return lines;
}

// The first frame the player's runner showed `action`; 0 when it never did.
int FirstFrameOf(const std::vector<PlayerLine>& lines, const std::string& action)
{
    for (const PlayerLine& line : lines) {
        if (line.action == action)
            return line.frame;
    }
    return 0;
}

class GameMenuRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1"));
        // The opening scene's messages would take the keys.
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
    }

    std::string File(const char* name) const { return m_folder.path + "/" + name; }

    // Runs with the key script, recording the sounds and tracing the entities.
    int RunWithKeys(int frames, const std::string& keys, const std::string& more = {})
    {
        return RunProgram(frames, "TARVIN_GAME_INPUT='" + keys + "' TARVIN_SOUND_RECORDING='" + File("sound.txt") +
                                      "' TARVIN_ENTITY_TRACE='" + File("trace.txt") + "' " + more);
    }

    // Moves the player's birth onto the sample's save point, whose mission opens the save
    // menu as soon as the stage has started.
    void BearPlayerOnTheSavePoint()
    {
        ASSERT_NO_FATAL_FAILURE(BearSamplePlayerAt(m_folder.path, "-3, -0.5, 11, [EntityPosture], 0, 180, 0"));
    }

    // A run on the save point that saves the game to slot 3: Right twice turns the "Save"
    // ring from slot 1 to slot 3, Return saves.
    void SaveToSlotThree(KeyScript& keys)
    {
        keys.Key("Right", kTurn).Key("Right", kTurn).Key("Return", kTurn);
    }

    // Gives `item` at every stage start of the copied sample (by the scenario's start mission),
    // as a goal would give it.
    void GiveFromTheStart(const std::string& item)
    {
        const std::string path = File("sample/scenario.mapmission");
        std::string text = ReadBytes(path);
        const std::string gem = "<Item>, [Get], \"gem\"\r\n";
        const size_t at = text.find(gem);
        ASSERT_NE(at, std::string::npos) << MissingSampleText(path, gem);
        text.insert(at + gem.size(), "<Item>, [Get], \"" + item + "\"\r\n");
        WriteBytes(path, text);
    }

    std::string SlotFile(const char* suffix) const { return m_folder.path + "/sample/__SaveSlot03.sav" + suffix; }
};

// Escape opens the menu; Up and Down change rings, and Up again comes to the gem, which Return
// uses on the player: its runner plays the gem's action script, and the count stays. Then
// every setting of the sound menu is changed, and Exit ends the program before the frames
// asked.
TEST_F(GameMenuRunTest, KeysUseTheGemChangeTheSoundSettingsAndExit)
{
    KeyScript keys(30);
    keys.Key("Escape", kPress).Key("Up", kTurn).Key("Down", kTurn).Key("Up", kTurn);
    const int gemFrame = keys.NextFrame();
    keys.Key("Return", kTurn);
    // The sound menu: the system ring, Right three times to "sound", Return opens it on "SE
    // volume".
    keys.Key("Escape", kPress).Key("Right", kTurn).Key("Right", kTurn).Key("Right", kTurn).Key("Return", kPress);
    // SE volume 50: the bar at 5, one step up, kept: 60.
    keys.Key("Return", kPress).Key("Right", kPress).Key("Return", kPress);
    // Music volume 50: the bar at 5, one step down, kept: 40.
    keys.Key("Right", kTurn).Key("Return", kPress).Key("Left", kPress).Key("Return", kPress);
    // The listener: off (as the bundled tarvin.ini has it) and turned to "on".
    keys.Key("Right", kTurn).Key("Return", kPress).Key("Down", kPress).Key("Return", kPress);
    // Escape closes the sound menu and the game menu with it.
    keys.Key("Escape", kTurn);
    // Exit: Left from the system ring's first item round to its last.
    keys.Key("Escape", kPress).Key("Left", kTurn);
    const int exitFrame = keys.NextFrame();
    keys.Key("Return", kPress);
    const int asked = exitFrame + 200;

    ASSERT_EQ(RunWithKeys(asked, keys.Text()), 0) << Output();

    // Closed by the menu, not by the test's close after the frames asked.
    const int frames = std::stoi(Field(LineStarting("frames="), "frames"));
    EXPECT_LT(frames, asked) << Report();
    EXPECT_GE(frames, exitFrame);

    const std::vector<PlayerLine> player = PlayerLines(File("trace.txt"));
    EXPECT_EQ(FirstFrameOf(player, "ActionDemo"), gemFrame);
    EXPECT_EQ(LineStarting("state \"gem\""), "state \"gem\" \"1.0000\"") << Report();

    EXPECT_EQ(LineStarting("switch SOUNDVOLUME "), "switch SOUNDVOLUME 1 60");
    EXPECT_EQ(LineStarting("switch MUSICVOLUME "), "switch MUSICVOLUME 1 40");
    EXPECT_EQ(LineStarting("switch PLAYERLISTENER "), "switch PLAYERLISTENER 1 -1");
    EXPECT_EQ(IniSection(File("tarvin.ini"), "Cheat"),
              (std::vector<std::string>{"MUSICVOLUME=40", "SOUNDVOLUME=60", "SCREENMOVE=X-1", "PLAYERLISTENER=-1",
                                        "FORCEFEEDBACK=-1"}));

    const std::vector<std::string> heard = {
        // open, ring up, down and up again, the gem
        "menu_open.wav", "menu_change.wav", "menu_change.wav", "menu_change.wav",
        // open, to the sound menu
        "menu_open.wav", "menu_rotate.wav", "menu_rotate.wav", "menu_rotate.wav", "menu_open.wav",
        // SE volume: the test sound at each step and on keeping it
        "test.wav", "test.wav",
        // music volume, then the listener's on/off choice
        "menu_rotate.wav", "menu_rotate.wav", "menu_open.wav", "menu_change.wav", "input_apply.wav",
        // the sound menu closed
        "input_cancel.wav",
        // open, to "exit"
        "menu_open.wav", "menu_rotate.wav"};
    EXPECT_EQ(MenuSounds(File("sound.txt")), heard);
}

// The screen and input menus: gamma up two steps, shadows off, the display settings dialog
// opened and answered with Escape, screen-relative movement and force feedback off.
TEST_F(GameMenuRunTest, KeysChangeTheScreenAndInputSettingsAndOpenTheDisplayDialog)
{
    KeyScript keys(30);
    // The screen menu: the system ring, Right twice to "screen", Return opens it on "gamma".
    keys.Key("Escape", kPress).Key("Right", kTurn).Key("Right", kTurn).Key("Return", kPress);
    // Gamma 100: the bar at 5, two steps up, kept: 140.
    keys.Key("Return", kPress).Key("Right", kPress).Key("Right", kPress).Key("Return", kPress);
    // Shadows: on, turned to "off".
    keys.Key("Right", kTurn).Key("Return", kPress).Key("Down", kPress).Key("Return", kPress);
    // The display settings: the dialog opens (and Escape answers it).
    keys.Key("Right", kTurn);
    const int dialogFrame = keys.NextFrame();
    keys.Key("Return", kTurn).Key("Escape", kTurn);
    // The input menu: the system ring, Right four times to "input".
    keys.Key("Escape", kPress).Key("Right", kTurn).Key("Right", kTurn).Key("Right", kTurn).Key("Right", kTurn);
    keys.Key("Return", kPress);
    // Screen-relative movement, off as bundled, turned "on"; then force feedback, on, turned "off".
    keys.Key("Return", kPress).Key("Down", kPress).Key("Return", kPress);
    keys.Key("Right", kTurn).Key("Return", kPress).Key("Down", kPress).Key("Return", kPress);
    keys.Key("Escape", kTurn);

    ASSERT_EQ(RunWithKeys(keys.NextFrame(), keys.Text(), "TARVIN_DIALOG_INPUT=escape"), 0) << Output();

    const std::string dialog = LineStarting("dialog ");
    EXPECT_EQ(dialog.rfind("dialog CD3DSettingsDlg \"Direct3D Settings\" game_frames=", 0), 0u) << Report();
    const int dialogAfter = std::stoi(Field(dialog, "game_frames"));
    EXPECT_GE(dialogAfter, dialogFrame);
    EXPECT_LE(dialogAfter, dialogFrame + 2);

    EXPECT_EQ(LineStarting("switch VISIBLEGAMMA "), "switch VISIBLEGAMMA 1 140");
    EXPECT_EQ(LineStarting("switch VISIBLESHADOW "), "switch VISIBLESHADOW 0 -1");
    EXPECT_EQ(LineStarting("switch SCREENMOVE "), "switch SCREENMOVE 1 -1");
    EXPECT_EQ(LineStarting("switch FORCEFEEDBACK "), "switch FORCEFEEDBACK 0 -1");
    // Gamma and shadows are not kept in the ini.
    EXPECT_EQ(IniSection(File("tarvin.ini"), "Cheat"),
              (std::vector<std::string>{"MUSICVOLUME=50", "SOUNDVOLUME=50", "SCREENMOVE=-1", "PLAYERLISTENER=X-1",
                                        "FORCEFEEDBACK=X-1"}));

    const std::vector<std::string> heard = {
        "menu_open.wav", "menu_rotate.wav", "menu_rotate.wav", "menu_open.wav",
        // shadows off, then the display item, the dialog and the screen menu closed
        "menu_rotate.wav", "menu_open.wav", "menu_change.wav", "input_apply.wav", "menu_rotate.wav",
        "input_cancel.wav",
        // the input menu and its two choices
        "menu_open.wav", "menu_rotate.wav", "menu_rotate.wav", "menu_rotate.wav", "menu_rotate.wav", "menu_open.wav",
        "menu_open.wav", "menu_change.wav",
        "input_apply.wav", "menu_rotate.wav", "menu_open.wav", "menu_change.wav", "input_apply.wav",
        "input_cancel.wav"};
    EXPECT_EQ(MenuSounds(File("sound.txt")), heard);
}

// The save point's mission opens the save menu; slot 3 is saved. The goal ring's item, owned
// from the start here, jumps to stage 2 (whose player is born at its own start), and the load
// menu of stage 2's game menu brings the saved game back: stage 1's states and its player.
// Then the slot, damaged, is refused.
TEST_F(GameMenuRunTest, ASlotSavedAtTheSavePointLoadsBackAfterAJumpAndIsRefusedOnceDamaged)
{
    ASSERT_NO_FATAL_FAILURE(BearPlayerOnTheSavePoint());
    ASSERT_NO_FATAL_FAILURE(GiveFromTheStart("To stage 2"));
    KeyScript keys(30);
    SaveToSlotThree(keys);
    // The goal ring (Down from the first), whose one item jumps to stage 2.
    keys.Key("Escape", kPress).Key("Down", kTurn);
    keys.Key("Return", 80);
    // In stage 2: Right to "load", which opens the load menu; Right twice to slot 3.
    const int stage2Frame = keys.NextFrame();
    keys.Key("Escape", kPress).Key("Right", kTurn).Key("Return", kPress);
    keys.Key("Right", kTurn).Key("Right", kTurn);
    const int loadFrame = keys.NextFrame();
    keys.Key("Return", 30);

    ASSERT_EQ(RunWithKeys(keys.NextFrame(), keys.Text(), "TARVIN_CHECKPOINTS=" + std::to_string(stage2Frame)), 0)
        << Output();
    EXPECT_EQ(Checkpoint(stage2Frame).stageKey, "stage2") << Report();

    EXPECT_TRUE(std::filesystem::exists(SlotFile("")));
    EXPECT_TRUE(std::filesystem::exists(SlotFile("bin")));
    EXPECT_EQ(LineStarting("state \"save_slot\""), "state \"save_slot\" \"03\"") << Report();

    // After the jump the trace shows stage 2's player where that stage bears it, not at the
    // save point; after the load it shows stage 1's again, where it was saved.
    const std::vector<PlayerLine> player = PlayerLines(File("trace.txt"));
    ASSERT_FALSE(player.empty());
    bool inStage2 = false;
    for (const PlayerLine& line : player) {
        if (line.frame < stage2Frame || line.frame > loadFrame)
            continue;
        inStage2 = true;
        EXPECT_NEAR(line.x, -0.5, 0.1) << "frame " << line.frame;
        EXPECT_NEAR(line.z, 1.5, 0.1) << "frame " << line.frame;
    }
    EXPECT_TRUE(inStage2) << "no player in stage 2";
    EXPECT_GT(player.back().frame, loadFrame);
    EXPECT_NEAR(player.back().x, -3.0, 0.01);
    EXPECT_NEAR(player.back().z, 11.0, 0.01);

    // Stage 2's start set its number; the loaded game has stage 1's again, and is drawn.
    EXPECT_EQ(LineStarting("state \"stage_number\""), "state \"stage_number\" \"1.0000\"") << Report();
    EXPECT_EQ(LineStarting("switch SCENERENDER "), "switch SCENERENDER 1 -1");
    EXPECT_EQ(LineStarting("message LoadGame"), "");

    // The companion of slot 3 cut short: choosing the slot in the load menu says so, the game
    // goes on as it was with the game menu given back, and once that is closed the frames
    // show the stage again rather than the loading picture.
    std::filesystem::resize_file(SlotFile("bin"), std::filesystem::file_size(SlotFile("bin")) / 2);
    // Born where the sample has it, away from the save point.
    const std::string missions = File("sample/stage1/stage.mapmission");
    std::string text = ReadBytes(missions);
    const std::string moved = "<Living>, [Born], \"Player\", -3, -0.5, 11, ";
    const size_t at = text.find(moved);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, moved.size(), "<Living>, [Born], \"Player\", 0, -0.5, 2, ");
    WriteBytes(missions, text);

    KeyScript again(40);
    const int beforeFrame = again.NextFrame() - 2;
    again.Key("Escape", kPress).Key("Right", kTurn).Key("Return", kPress);
    again.Key("Right", kTurn).Key("Right", kTurn);
    again.Key("Return", 20).Key("Escape", 20);
    const int afterFrame = again.NextFrame();
    const std::string before = File("before.ppm");
    const std::string after = File("after.ppm");
    const std::string splash = File("splash.ppm");
    ASSERT_EQ(RunWithKeys(afterFrame + 2, again.Text(),
                          "TARVIN_SPLASH_CAPTURE='" + splash + "' TARVIN_SCREENSHOT='" + std::to_string(beforeFrame) +
                              ":" + before + "," + std::to_string(afterFrame) + ":" + after + "'"),
              0)
        << Output();

    EXPECT_EQ(LineStarting("message LoadGame"),
              "message LoadGame : damaged saved game __SaveSlot03.savbin (not loaded)")
        << Report();
    EXPECT_EQ(LineStarting("switch FILELOAD "), "switch FILELOAD 0 3");
    EXPECT_EQ(LineStarting("switch SCENERENDER "), "switch SCENERENDER 1 -1");
    EXPECT_EQ(LineStarting("state \"stage_number\""), "state \"stage_number\" \"1.0000\"");
    // The game menu came back by itself after the refusal (and Escape closed it).
    const std::vector<std::string> heard = MenuSounds(File("sound.txt"));
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(heard.end() - 2, heard.end()),
              (std::vector<std::string>{"input_apply.wav", "menu_open.wav"}));
    // The player stays where it stood, in every frame.
    const std::vector<PlayerLine> stayed = PlayerLines(File("trace.txt"));
    ASSERT_FALSE(stayed.empty());
    EXPECT_GT(stayed.back().frame, afterFrame);
    for (const PlayerLine& line : stayed) {
        if (line.frame >= beforeFrame) {
            EXPECT_NEAR(line.x, 0.0, 0.01) << line.frame;
            EXPECT_NEAR(line.z, 2.0, 0.01) << line.frame;
        }
    }

    // The stage drawn after the refused load looks as it did before the menu, and not like
    // the loading picture. The top rows hold the message lines.
    PpmImage shotBefore, shotAfter, shotSplash;
    ASSERT_TRUE(ReadPpm(before, shotBefore));
    ASSERT_TRUE(ReadPpm(after, shotAfter));
    ASSERT_TRUE(ReadPpm(splash, shotSplash));
    const Mean was = Measure(shotBefore, 0, 80, 640, 400);
    const Mean is = Measure(shotAfter, 0, 80, 640, 400);
    const Mean loading = Measure(shotSplash, 0, 80, 640, 400);
    auto distance = [](const Mean& a, const Mean& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    EXPECT_LT(distance(was, is), 15.0) << Describe(was) << " then " << Describe(is);
    EXPECT_GT(distance(loading, is), 60.0) << Describe(loading) << " and " << Describe(is);
}

// The scenario-edit item: its menu shows the scenario table dialog in the frame after it
// opened; answered with Escape, the menu closes in that frame and gives the game menus back,
// so an Escape one frame later opens the game menu again; the game stays where it was (no
// stage started anew).
TEST_F(GameMenuRunTest, ScenarioEditClosesAtOnceAndTheGameMenuOpensAgain)
{
    KeyScript keys(30);
    // Left twice from the system ring's first item: "exit", then "scenario edit".
    keys.Key("Escape", kPress).Key("Left", kTurn).Key("Left", kTurn);
    keys.Key("Return", 2).Key("Escape", kTurn).Key("Escape", kPress);

    ASSERT_EQ(RunWithKeys(keys.NextFrame(), keys.Text(), "TARVIN_DIALOG_INPUT=escape"), 0) << Output();

    EXPECT_EQ(LineStarting("dialog ").rfind("dialog CScenarioEditDlg \"Scenario Edit\" game_frames=", 0), 0u)
        << Report();

    EXPECT_EQ(MenuSounds(File("sound.txt")),
              (std::vector<std::string>{"menu_open.wav", "menu_rotate.wav", "menu_rotate.wav", "input_apply.wav",
                                        // the scenario-edit menu opens; its dialog answered, it closes
                                        "menu_open.wav", "input_cancel.wav",
                                        // Escape: the game menu again
                                        "menu_open.wav"}));
    EXPECT_EQ(LineStarting("switch SCENARIOEDITMENU "), "switch SCENARIOEDITMENU 0 -1");
    EXPECT_EQ(LineStarting("switch MENUENABLE "), "switch MENUENABLE 1 -1");
    EXPECT_EQ(LineStarting("switch MENUAPPLYDELAY "), "switch MENUAPPLYDELAY 0 -1");
    EXPECT_EQ(LineStarting("switch GOTOTITLE "), "switch GOTOTITLE 0 0");
    // A trip to the title would start the stage again: the player would be born anew and
    // fall to the floor a second time.
    const std::vector<PlayerLine> player = PlayerLines(File("trace.txt"));
    ASSERT_FALSE(player.empty());
    EXPECT_EQ(player.size(), static_cast<size_t>(player.back().frame));
    int falls = 0;
    for (size_t i = 0; i < player.size(); ++i)
        falls += player[i].action == "ActionFall" && (i == 0 || player[i - 1].action != "ActionFall") ? 1 : 0;
    EXPECT_EQ(falls, 1);
}

// The same menu with a game pad plugged in during play: Start opens it, the left stick changes
// rings and turns them, "a" chooses, Start cancels. The gem is used; the sound menu chosen
// and cancelled closes with the game menu, and Start opens the game menu again.
TEST_F(GameMenuRunTest, AGamePadOpensTurnsChoosesAndCancels)
{
    KeyScript keys(40);
    keys.Key("Pad.start", kPress).Key("Pad.lefty=-32768", 2).Key("Pad.lefty=0", kTurn);
    keys.Key("Pad.lefty=32767", 2).Key("Pad.lefty=0", kTurn);
    keys.Key("Pad.lefty=-32768", 2).Key("Pad.lefty=0", kTurn);
    const int gemFrame = keys.NextFrame();
    keys.Key("Pad.a", kTurn);
    keys.Key("Pad.start", kPress);
    for (int turn = 0; turn < 3; ++turn)
        keys.Key("Pad.leftx=32767", 2).Key("Pad.leftx=0", kTurn);
    keys.Key("Pad.a", kTurn).Key("Pad.start", kTurn).Key("Pad.start", kPress);

    ASSERT_EQ(RunWithKeys(keys.NextFrame(), keys.Text()), 0) << Output();

    EXPECT_EQ(FirstFrameOf(PlayerLines(File("trace.txt")), "ActionDemo"), gemFrame);
    EXPECT_EQ(LineStarting("state \"gem\""), "state \"gem\" \"1.0000\"") << Report();
    EXPECT_EQ(MenuSounds(File("sound.txt")),
              (std::vector<std::string>{"menu_open.wav", "menu_change.wav", "menu_change.wav", "menu_change.wav",
                                        // the gem used; open, the system ring turned three times
                                        // to "sound"
                                        "menu_open.wav", "menu_rotate.wav", "menu_rotate.wav", "menu_rotate.wav",
                                        "menu_open.wav",
                                        // Start: the sound menu and the game menu close together
                                        "input_cancel.wav",
                                        // Start: the game menu opens again
                                        "menu_open.wav"}));
}

// A stage mission saves through the real save menu: ":JumpIfMenu" jumps while the menu is
// open, and the mission goes on at the label once the player has saved (slot 2), and again
// after a second save menu was cancelled. The overlay's lines show when each part ran.
TEST_F(GameMenuRunTest, JumpIfMenuWaitsOnTheRealSaveMenu)
{
    const std::string missions = File("sample/stage1/stage.mapmission");
    std::string text = ReadBytes(missions);
    const std::string enable = "<Mission>, [Enable], \"save_point\", TRUE\r\n";
    const size_t at = text.find(enable);
    ASSERT_NE(at, std::string::npos) << MissingSampleText(missions, enable);
    text.insert(at + enable.size(), "<Mission>, [Enable], \"save_twice\", TRUE\r\n");
    text += "\r\n\"save_twice\"\r\n\"saves, then cancels\"\r\nCONDITION:\r\nEVENT:\r\n"
            "<Frame>, [Save], \"slot\"\r\n"
            "<Frame>, :JumpIfMenu, \"saved\"\r\n"
            "<State>, [SetStateString], fell, yes\r\n"
            "<Frame>, :saved:\r\n"
            "<Frame>, [FrameVisible], TRUE, TRUE, TRUE\r\n"
            "<Frame>, [Text], saved %slot%\r\n"
            "<Frame>, [Save], \"again\"\r\n"
            "<Frame>, :JumpIfMenu, \"cancelled\"\r\n"
            "<State>, [SetStateString], fell, yes\r\n"
            "<Frame>, :cancelled:\r\n"
            "<Frame>, [Text], cancelled\r\n";
    WriteBytes(missions, text);

    // The save menu is open from the start: Right to slot 2, Return saves; the second save
    // menu is cancelled with Escape.
    KeyScript keys(30);
    keys.Key("Right", kTurn);
    const int saveFrame = keys.NextFrame();
    keys.Key("Return", kTurn);
    const int cancelFrame = keys.NextFrame();
    keys.Key("Escape", kTurn);

    ASSERT_EQ(RunWithKeys(keys.NextFrame(), keys.Text()), 0) << Output();

    EXPECT_EQ(LineStarting("state \"fell\""), "") << Report();
    EXPECT_EQ(LineStarting("state \"slot\""), "state \"slot\" \"02\"");
    EXPECT_TRUE(std::filesystem::exists(File("sample/__SaveSlot02.savbin")));
    const std::vector<std::pair<int, std::string>> shown = OverlayLines();
    ASSERT_EQ(shown.size(), 2u) << Report();
    EXPECT_EQ(shown[0], std::make_pair(saveFrame + 1, std::string("saved 02")));
    EXPECT_EQ(shown[1], std::make_pair(cancelFrame + 1, std::string("cancelled")));
}

// The world stands still behind the game menu, which hides the whole screen: the frame in
// which Escape closes it shows the stage exactly as the last frame before it opened, the
// player caught in mid-walk, though the world was not drawn while the menu was open.
TEST_F(GameMenuRunTest, TheFrameThatClosesTheMenuIsTheFrameBeforeItOpened)
{
    constexpr int kOpen = 60;
    constexpr int kClose = kOpen + kPress + 2 * kTurn;
    KeyScript keys(40);
    keys.Key("+Up", kOpen - 40);
    keys.Key("Escape", kPress).Key("Right", kTurn).Key("Right", kTurn);
    ASSERT_EQ(keys.NextFrame(), kClose);
    keys.Key("Escape", kPress).Key("-Up", kPress);
    const std::string shots = std::to_string(kOpen - 1) + ":" + File("before.ppm") + "," +
                              std::to_string(kClose - 1) + ":" + File("menu.ppm") + "," + std::to_string(kClose) +
                              ":" + File("closed.ppm") + "," + std::to_string(kClose + 1) + ":" + File("after.ppm");
    ASSERT_EQ(RunWithKeys(kClose + 5, keys.Text(), "TARVIN_SCREENSHOT='" + shots + "'"), 0) << Output();

    PpmImage before, menu, closed, after;
    ASSERT_TRUE(ReadPpm(File("before.ppm"), before)) << Output();
    ASSERT_TRUE(ReadPpm(File("menu.ppm"), menu)) << Output();
    ASSERT_TRUE(ReadPpm(File("closed.ppm"), closed)) << Output();
    ASSERT_TRUE(ReadPpm(File("after.ppm"), after)) << Output();
    // The menu was open: its blue wallpaper instead of the stage.
    const Mean paper = Measure(menu, 20, 400, 100, 60);
    EXPECT_GT(paper.b, paper.r + 60) << Describe(paper);
    EXPECT_GT(MeanDifference(before, menu), 10.0);
    // The same picture, byte for byte; and play goes on from there in the next frame.
    EXPECT_TRUE(closed.rgb == before.rgb) << "mean difference " << MeanDifference(before, closed);
    EXPECT_GT(MeanDifference(closed, after), 0.0) << "the player walks on";
}

}  // namespace
