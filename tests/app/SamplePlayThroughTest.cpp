// The real program on the bundled sample as it ships, started as main() starts it and played
// only with the keys a player has, from the title to the program's end: the route of
// tests/app/sample_route.txt (the screenshot script keeps the same named frames). Each named
// frame is checked in the exit report's checkpoints, in the entity trace and in the kept
// pictures. The same route's first stage is then played again with a game pad.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The route: the game-input script's groups by frame, and the named frames.
struct Route {
    std::vector<std::pair<int, std::string>> groups;
    std::map<std::string, int> checkpoints;

    int At(const std::string& name) const
    {
        const auto found = checkpoints.find(name);
        return found != checkpoints.end() ? found->second : 0;
    }
    int LastFrame() const { return groups.empty() ? 0 : groups.back().first; }
};

// False, with the line in `error`, for a line that is neither a comment, a group nor a
// named frame, or for groups out of frame order.
bool ParseRoute(const std::string& text, Route& route, std::string& error)
{
    for (const std::string& line : Lines(text)) {
        if (line.empty() || line[0] == '#')
            continue;
        char name[64] = {};
        int frame = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "checkpoint %63s %d%n", name, &frame, &used) == 2 &&
            used == static_cast<int>(line.size())) {
            route.checkpoints[name] = frame;
        } else if (std::sscanf(line.c_str(), "%d:%n", &frame, &used) == 1 && used < static_cast<int>(line.size()) &&
                   line.find(' ') == std::string::npos && frame >= route.LastFrame()) {
            route.groups.emplace_back(frame, line.substr(used));
        } else {
            error = line;
            return false;
        }
    }
    return true;
}

std::string ReadRoute(Route& route)
{
    const std::string path = std::string(TARVIN_DATA) + "/../tests/app/sample_route.txt";
    std::string error;
    if (!std::filesystem::exists(path))
        return "no route at " + path;
    if (!ParseRoute(ReadBytes(path), route, error))
        return "a route line not understood: " + error;
    return {};
}

// The groups up to and including `lastFrame`, as TARVIN_GAME_INPUT takes them.
std::string InputUpTo(const Route& route, int lastFrame)
{
    std::string input;
    for (const auto& [frame, steps] : route.groups) {
        if (frame <= lastFrame)
            input += (input.empty() ? "" : " ") + std::to_string(frame) + ":" + steps;
    }
    return input;
}

// A key step of the route ("Up", "+Up", "-Up") as the same press on a game pad: the D-pad
// moves, "a" (the pad's action, which the menus and messages take as Return) chooses,
// "start" opens the menu. "" for a key no pad button stands for.
std::string PadStep(const std::string& step)
{
    static const std::map<std::string, std::string> buttons = {
        {"Up", "dpup"}, {"Down", "dpdown"}, {"Left", "dpleft"}, {"Right", "dpright"}, {"Return", "a"},
        {"Escape", "start"}};
    const bool signed_ = !step.empty() && (step[0] == '+' || step[0] == '-');
    const auto found = buttons.find(signed_ ? step.substr(1) : step);
    if (found == buttons.end())
        return {};
    return (signed_ ? step.substr(0, 1) : std::string()) + "Pad." + found->second;
}

struct PlayerAt {
    double x = 0.0, y = 0.0, z = 0.0;
    bool found = false;
};

// A box of the floor plan, in world units, as a mission's position condition watches it.
struct Spot {
    double x0, z0, x1, z1;
    bool Holds(const PlayerAt& at) const { return at.x >= x0 && at.x <= x1 && at.z >= z0 && at.z <= z1; }
};
constexpr Spot kSavePoint{-3.75, 10.5, -2.5, 11.75};
constexpr Spot kGoal{5.25, 8.75, 6.75, 10.25};

class SamplePlayThroughTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram());
        const std::string error = ReadRoute(m_route);
        ASSERT_EQ(error, "");
        for (const char* name :
             {"title_menu", "opening_choice", "saved", "goal", "stage2", "end", "title_again", "loaded"})
            ASSERT_GT(m_route.At(name), 0) << "the route names no frame " << name;
        // The whole route under the sanitizers takes about a minute on a loaded machine.
        m_timeLimit = 400;
    }

    std::string File(const std::string& name) const { return m_folder.path + "/" + name; }

    // Runs `input` until `frames`, with every named frame up to `lastNamed` checkpointed and
    // kept as "<name>.ppm".
    int Play(const std::string& input, int frames, int lastNamed)
    {
        std::string checkpoints, shots;
        for (const auto& [name, frame] : m_route.checkpoints) {
            if (frame > lastNamed)
                continue;
            checkpoints += (checkpoints.empty() ? "" : ",") + std::to_string(frame);
            shots += (shots.empty() ? "" : ",") + std::to_string(frame) + ":" + File(name + ".ppm");
        }
        return RunProgram(frames, "TARVIN_GAME_INPUT='" + input + "' TARVIN_CHECKPOINTS=" + checkpoints +
                                      " TARVIN_SCREENSHOT='" + shots + "' TARVIN_ENTITY_TRACE='" + File("trace.txt") +
                                      "'");
    }

    RunCheckpoint At(const std::string& name) const
    {
        const RunCheckpoint checkpoint = Checkpoint(m_route.At(name));
        EXPECT_EQ(checkpoint.readAt, m_route.At(name)) << name << "\n" << Report();
        return checkpoint;
    }

    PlayerAt Player(const std::string& name) const
    {
        const int wanted = m_route.At(name);
        PlayerAt at;
        std::istringstream lines(ReadBytes(File("trace.txt")));
        std::string line;
        while (std::getline(lines, line)) {
            int frame = 0;
            PlayerAt read;
            if (std::sscanf(line.c_str(), "%d \"Player\" %lf %lf %lf", &frame, &read.x, &read.y, &read.z) == 4 &&
                frame == wanted) {
                at = read;
                at.found = true;
            }
        }
        EXPECT_TRUE(at.found) << "no player in the trace at " << name;
        return at;
    }

    PpmImage Picture(const std::string& name) const
    {
        PpmImage picture;
        EXPECT_TRUE(ReadPpm(File(name + ".ppm"), picture)) << name << "\n" << Output();
        return picture;
    }

    // A menu fills the screen: its wallpaper's blue in the corner and a ring's name in white
    // above its items.
    void ExpectMenu(const std::string& name) const
    {
        SCOPED_TRACE(name);
        const PpmImage picture = Picture(name);
        if (picture.rgb.empty())
            return;
        const Mean corner = Measure(picture, 20, 400, 100, 60);
        EXPECT_GT(corner.b, corner.r + 60) << Describe(corner);
        EXPECT_LT(corner.g, 110) << Describe(corner);
        EXPECT_GT(WhiteShare(picture, 200, 80, 240, 80), 0.1) << "the ring's name";
    }

    // The save point's slot files were written.
    void ExpectSlotOneWritten() const
    {
        EXPECT_TRUE(std::filesystem::exists(File("sample/__SaveSlot01.sav")));
        EXPECT_TRUE(std::filesystem::exists(File("sample/__SaveSlot01.savbin")));
        EXPECT_FALSE(std::filesystem::exists(File("sample/__SaveSlot02.sav")));
    }

    Route m_route;
};

TEST_F(SamplePlayThroughTest, TheSampleIsPlayedFromTheTitleToTheEndAndBackToTheSavedGame)
{
    const int asked = m_route.LastFrame() + 150;
    ASSERT_EQ(Play(InputUpTo(m_route, asked), asked, asked), 0) << Output();

    // The title's menu opened by itself on its "Start" ring.
    const RunCheckpoint title = At("title_menu");
    EXPECT_EQ(title.stageKey, "title");
    EXPECT_EQ(title.State("stage_name"), "タイトル");
    ExpectMenu("title_menu");

    // Return started stage 1, whose opening asks the way: the choice stands over the scene.
    const RunCheckpoint choice = At("opening_choice");
    EXPECT_EQ(choice.stageKey, "stage1");
    EXPECT_EQ(choice.State("opening_done"), "");
    {
        const PpmImage picture = Picture("opening_choice");
        if (!picture.rgb.empty()) {
            const Mean panel = Measure(picture, 20, 100, 100, 60);
            EXPECT_LT(panel.r + panel.g + panel.b, 200) << "the choice's dark panel: " << Describe(panel);
            EXPECT_GT(WhiteShare(picture, 150, 235, 280, 45), 0.1) << "the first row";
        }
    }

    // Up the ramp and onto the platform's save point: its menu saved the first slot.
    const RunCheckpoint saved = At("saved");
    EXPECT_EQ(saved.stageKey, "stage1");
    EXPECT_EQ(saved.State("opening_done"), "TRUE");
    EXPECT_EQ(saved.State("route"), "明るい方へ");
    EXPECT_EQ(saved.State("save_slot"), "01");
    EXPECT_EQ(saved.State("To stage 2"), "");
    const PlayerAt atSave = Player("saved");
    EXPECT_TRUE(kSavePoint.Holds(atSave)) << atSave.x << ", " << atSave.z;
    EXPECT_NEAR(atSave.y, -0.5, 0.02) << "on the platform";
    ExpectSlotOneWritten();

    // Down to the floor and round to the goal's pad: the item that leads on is owned and
    // the game menu stands on its "Goal" ring.
    const RunCheckpoint goal = At("goal");
    EXPECT_EQ(goal.stageKey, "stage1");
    EXPECT_EQ(goal.State("To stage 2"), "1.0000");
    EXPECT_EQ(goal.State("goal_reached"), "TRUE");
    EXPECT_EQ(goal.State("dead(Player)"), "");
    const PlayerAt atGoal = Player("goal");
    EXPECT_TRUE(kGoal.Holds(atGoal)) << atGoal.x << ", " << atGoal.z;
    ExpectMenu("goal");

    // Stage 2 started with a state store of its own, and its ending gave the way back with
    // the closing message on the screen.
    const RunCheckpoint stage2 = At("stage2");
    EXPECT_EQ(stage2.stageKey, "stage2");
    EXPECT_EQ(stage2.State("stage_number"), "2.0000");
    EXPECT_EQ(stage2.State("To stage 2"), "");
    EXPECT_EQ(stage2.State("To the title"), "");
    const RunCheckpoint end = At("end");
    EXPECT_EQ(end.stageKey, "stage2");
    EXPECT_EQ(end.State("room_swapped"), "TRUE");
    EXPECT_EQ(end.State("To the title"), "1.0000");
    EXPECT_NE(end.State("play_time"), "");
    {
        const PpmImage picture = Picture("end");
        if (!picture.rgb.empty()) {
            const Mean box = Measure(picture, 60, 350, 520, 90);
            EXPECT_GT(box.b, box.r + 30) << "the message box: " << Describe(box);
            EXPECT_GT(WhiteShare(picture, 50, 360, 300, 70), 0.05) << "the closing words";
        }
    }

    // "To the title" led to the title, whose menu opened by itself again.
    const RunCheckpoint titleAgain = At("title_again");
    EXPECT_EQ(titleAgain.stageKey, "title");
    EXPECT_EQ(titleAgain.State("To the title"), "");
    ExpectMenu("title_again");

    // Its "load" brought the saved game back: stage 1 as it was at the save point, before
    // the goal.
    const RunCheckpoint loaded = At("loaded");
    EXPECT_EQ(loaded.stageKey, "stage1");
    EXPECT_EQ(loaded.State("save_slot"), "01");
    EXPECT_EQ(loaded.State("route"), "明るい方へ");
    EXPECT_EQ(loaded.State("To stage 2"), "");
    EXPECT_EQ(loaded.State("goal_reached"), "");
    const PlayerAt atLoad = Player("loaded");
    EXPECT_TRUE(kSavePoint.Holds(atLoad)) << atLoad.x << ", " << atLoad.z;
    EXPECT_NEAR(atLoad.x, atSave.x, 0.05);
    EXPECT_NEAR(atLoad.z, atSave.z, 0.05);
    EXPECT_NEAR(atLoad.y, -0.5, 0.02);

    // "exit" of the game menu ended the program before the frames asked.
    const int frames = std::stoi(Field(LineStarting("frames="), "frames"));
    EXPECT_LT(frames, asked) << Report();
    EXPECT_GE(frames, m_route.LastFrame());
    EXPECT_EQ(StageKey(), "stage1");

    // Nothing a stage names is missing.
    for (const std::string& line : LinesStarting("message ")) {
        for (const char* missing : {"Texture not found", "Model not found", "Map not found"})
            EXPECT_EQ(line.find(missing), std::string::npos) << line;
    }
}

// The route's first stage up to the save point with a game pad instead of the keys: the
// D-pad walks, "a" answers the title's menu, the messages, the choice and the save menu.
TEST_F(SamplePlayThroughTest, AGamePadPlaysTheFirstStageToTheSavePoint)
{
    const int saved = m_route.At("saved");
    std::string input;
    for (const auto& [frame, steps] : m_route.groups) {
        if (frame > saved)
            break;
        std::string group;
        std::stringstream keys(steps);
        std::string step;
        while (std::getline(keys, step, ',')) {
            const std::string pad = PadStep(step);
            ASSERT_NE(pad, "") << "no pad button for " << step;
            group += (group.empty() ? "" : ",") + pad;
        }
        input += (input.empty() ? "" : " ") + std::to_string(frame) + ":" + group;
    }
    ASSERT_EQ(Play(input, saved + 5, saved), 0) << Output();

    EXPECT_EQ(At("title_menu").stageKey, "title");
    EXPECT_EQ(At("opening_choice").stageKey, "stage1");
    const RunCheckpoint atSave = At("saved");
    EXPECT_EQ(atSave.stageKey, "stage1");
    EXPECT_EQ(atSave.State("route"), "明るい方へ");
    EXPECT_EQ(atSave.State("save_slot"), "01");
    const PlayerAt player = Player("saved");
    EXPECT_TRUE(kSavePoint.Holds(player)) << player.x << ", " << player.z;
    ExpectSlotOneWritten();
}

}  // namespace
