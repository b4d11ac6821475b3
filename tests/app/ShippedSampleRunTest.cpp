// The real program on the bundled sample as it ships, but for its start key (the first stage
// rather than the title, whose own run is TitleRunTest), started as main() starts it, with
// leak detection on and keys pushed through its event pump: the developer console switches the
// flexible frame time off, so that every later frame is 1/60 s of game time and the keys walk
// the same way on a busy machine; the opening scene plays with its own camera and its messages
// are answered, the bright way chosen; the camera passes to the player; a quick save; the
// player walks onto the marked spot (its demo plays) and on into the gem pickup, which adds a
// gem; a quick load brings back the saved game (one gem, the pickup back, the player where it
// stood) and the same walk picks the gem up again; the program ends cleanly. Checked at named
// points in the exit report, the entity trace and kept frames. The edits the other runs make
// to a copy of the sample fail the test, naming the text, when the sample no longer holds it.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The console opens on F11 with Escape; "XFLEXIBLEFPS" is typed a key every two frames and
// applied with Return; Escape on the empty text closes it again.
std::string FixFrameTimeThroughTheConsole()
{
    std::string keys = "2:+F11,+Escape 4:-F11,-Escape";
    int frame = 6;
    for (char c : std::string("XFLEXIBLEFPS")) {
        keys += " " + std::to_string(frame) + ":" + c;
        frame += 2;
    }
    return keys + " " + std::to_string(frame) + ":Return " + std::to_string(frame + 2) + ":Escape";
}

// The named points of the run, in frames of play.
constexpr int kOpeningShot = 60;  // the first message of the opening scene
constexpr int kSave = 470;        // the camera is the player's: quick save (F12)
constexpr int kFirstWalk = 480;   // Right for 20 frames turns the player, Up walks it
constexpr int kTakenShot = 690;   // the walk has stopped in the pickup's place
constexpr int kLoad = 700;        // quick load (F9)
constexpr int kLoadedShot = 720;
constexpr int kSecondWalk = 730;
constexpr int kFrames = 960;

// The walk from where the player stands after the opening onto the marked spot, whose demo
// holds it a while, and on through the gem pickup.
std::string Walk(int from)
{
    std::ostringstream keys;
    keys << from << ":+Right " << from + 20 << ":-Right " << from + 26 << ":+Up " << from + 200 << ":-Up";
    return keys.str();
}

std::string KeyScript()
{
    std::ostringstream keys;
    // The opening's first two messages, then its choice (the first answer, the bright way)
    // after its one-second pause, then its last message.
    keys << FixFrameTimeThroughTheConsole() << " 70:Return 85:Return 240:Return 260:Return " << kSave << ":F12 "
         << Walk(kFirstWalk) << " " << kLoad << ":F9 " << Walk(kSecondWalk);
    return keys.str();
}

struct Pose {
    double x = 0, y = 0, z = 0;
    double fx = 0, fz = 0;
    std::string action;
};

struct Eye {
    double x = 0, y = 0, z = 0;
};

// frame -> the player's pose, and frame -> the camera's eye.
void ReadTrace(const std::string& path, std::map<int, Pose>& player, std::map<int, Eye>& eye)
{
    std::istringstream in(ReadBytes(path));
    for (std::string line; std::getline(in, line);) {
        int frame = 0;
        char action[64] = {};
        Pose pose;
        Eye e;
        double lookX = 0, lookY = 0, lookZ = 0;
        if (std::sscanf(line.c_str(), "%d \"Player\" %lf %lf %lf %lf %lf \"%63[^\"]\"", &frame, &pose.x, &pose.y,
                        &pose.z, &pose.fx, &pose.fz, action) == 7) {
            pose.action = action;
            player[frame] = pose;
        } else if (std::sscanf(line.c_str(), "%d camera %lf %lf %lf %lf %lf %lf", &frame, &e.x, &e.y, &e.z, &lookX,
                               &lookY, &lookZ) == 7) {
            eye[frame] = e;
        }
    }
}

// The pickup's function area (x 2.45..3.45, z 0.45..1.45) met by the player's box, half a
// unit wide.
bool AtThePickup(const Pose& p)
{
    return p.x >= 2.45 - 0.25 && p.x <= 3.45 + 0.25 && p.z >= 0.45 - 0.25 && p.z <= 1.45 + 0.25;
}

// The first frame from `from` on in which the player meets the pickup; 0 when none.
int ReachesThePickup(const std::map<int, Pose>& player, int from)
{
    for (auto it = player.lower_bound(from); it != player.end(); ++it) {
        if (AtThePickup(it->second))
            return it->first;
    }
    return 0;
}

class ShippedSampleRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path.empty());
        ASSERT_NO_FATAL_FAILURE(CopyProgramInto(m_folder.path));
        CopySampleInto(m_folder.path);
        ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(m_folder.path, "stage1"));
        // Close to a thousand frames with the sanitizers on a software renderer.
        m_timeLimit = 480;
    }

    std::string Path(const std::string& name) const { return m_folder.path + "/" + name; }

    std::string State(const std::string& key) const { return LineStarting("state \"" + key + "\" "); }

};

TEST_F(ShippedSampleRunTest, TheOpeningAChoiceAWalkToTheGemASaveAndALoadPlayAsShipped)
{
    const std::string shots = std::to_string(kOpeningShot) + ":" + Path("opening.ppm") + "," + std::to_string(kSave) +
                              ":" + Path("saved.ppm") + "," + std::to_string(kTakenShot) + ":" + Path("taken.ppm") +
                              "," + std::to_string(kLoadedShot) + ":" + Path("loaded.ppm");
    ASSERT_EQ(RunProgram(kFrames, "TARVIN_ENTITY_TRACE='" + Path("trace.txt") + "' TARVIN_SCREENSHOT='" + shots +
                                      "' TARVIN_GAME_INPUT='" + KeyScript() + "'"),
              0)
        << Output();
    ASSERT_EQ(LineStarting("frames="), "frames=" + std::to_string(kFrames) + " width=640 height=480") << Report();
    // Every frame after the console's command was 1/60 s: the walks below depend on it.
    ASSERT_EQ(LineStarting("switch FLEXIBLEFPS ").rfind("switch FLEXIBLEFPS 0 ", 0), 0u) << Report();

    // The kept frames, named for the points they show.
    std::map<std::string, PpmImage> shot;
    for (const char* name : {"opening", "saved", "taken", "loaded"}) {
        ASSERT_TRUE(ReadPpm(Path(std::string(name) + ".ppm"), shot[name])) << name << "\n" << Output();
        ASSERT_EQ(shot[name].width, 640);
        ASSERT_EQ(shot[name].height, 480);
    }

    std::map<int, Pose> player;
    std::map<int, Eye> eye;
    ReadTrace(Path("trace.txt"), player, eye);
    ASSERT_TRUE(player.count(kSave) && player.count(kLoad - 1) && player.count(kLoad + 5) && player.count(kFrames - 1))
        << Output();

    // The opening: its first message framed with the guide's portrait, its camera high over
    // the room on its own path, away from the player, which stands where it was born.
    {
        SCOPED_TRACE("the opening");
        const Mean box = Measure(shot["opening"], 450, 420, 100, 25);
        EXPECT_GT(box.b, box.r + 30) << Describe(box);
        EXPECT_GT(WhiteShare(shot["opening"], 50, 355, 360, 70), 0.015) << "two lines of white text";
        const Mean face = Measure(shot["opening"], 70, 235, 40, 20);
        EXPECT_GT(face.r, 220) << Describe(face);
        EXPECT_GT(face.r, face.b + 40) << Describe(face);
        ASSERT_TRUE(eye.count(kOpeningShot) && player.count(kOpeningShot));
        const Eye& e = eye.at(kOpeningShot);
        const Pose& p = player.at(kOpeningShot);
        EXPECT_GT(e.y, 2.0);
        EXPECT_GT(std::hypot(e.x - p.x, e.z - p.z), 4.0);
        EXPECT_NEAR(p.x, 0.0, 1e-3);
        EXPECT_NEAR(p.z, 2.0, 1e-3);
    }

    // At the save the camera is the player's: 3 behind it, the walker in the middle of the
    // picture seen from behind.
    const Pose saved = player.at(kSave);
    {
        SCOPED_TRACE("the save");
        EXPECT_EQ(saved.action, "ActionIdle");
        EXPECT_NEAR(saved.y, -1.0, 1e-3) << "standing on the floor";
        ASSERT_TRUE(eye.count(kSave));
        EXPECT_NEAR(eye.at(kSave).x, saved.x - 3 * saved.fx, 0.05);
        EXPECT_NEAR(eye.at(kSave).z, saved.z - 3 * saved.fz, 0.05);
        EXPECT_GT(WhiteShare(shot["saved"], 290, 220, 60, 240), 0.7) << "the walker in the middle";
        EXPECT_LT(WhiteShare(shot["saved"], 20, 200, 200, 240), 0.05) << "the room beside it";
    }

    // The walk reaches the pickup, which shows the new count at once.
    const std::vector<std::pair<int, std::string>> shown = OverlayLines();
    const int firstReach = ReachesThePickup(player, kFirstWalk);
    const int secondReach = ReachesThePickup(player, kLoad + 5);
    {
        SCOPED_TRACE("the walks");
        ASSERT_GT(firstReach, kFirstWalk) << "the walk never reached the pickup";
        ASSERT_LT(firstReach, kLoad);
        ASSERT_GT(secondReach, kSecondWalk) << "the walk after the load never reached the pickup";
        // Both times the spot on the way played its demo first.
        for (int walk : {kFirstWalk, kSecondWalk}) {
            bool demo = false;
            for (auto it = player.lower_bound(walk); it != player.end() && !AtThePickup(it->second); ++it)
                demo = demo || it->second.action == "ActionDemo";
            EXPECT_TRUE(demo) << "walk from frame " << walk;
        }
    }
    const std::vector<std::string> texts = {
        "案内人", "ようこそ、はじまりの部屋へ。", "ここは物語(ものがたり)の入り口です。",
        "案内人", "今の音が聞こえましたか?",
        "案内人", "……",
        "さて、どちらへ進みますか?",
        "案内人", "光が差してきました。",
        "宝石 x 1", "宝石 x 2", "宝石 x 2"};
    std::vector<std::string> shownTexts;
    for (const auto& [frame, text] : shown)
        shownTexts.push_back(text);
    ASSERT_EQ(shownTexts, texts) << Report();
    // The count after each pickup: 2 both times, so the load had brought back the one gem.
    const int firstCount = shown[shown.size() - 2].first;
    const int secondCount = shown.back().first;
    EXPECT_GE(firstCount, firstReach);
    EXPECT_LE(firstCount, firstReach + 3);
    EXPECT_GE(secondCount, secondReach);
    EXPECT_LE(secondCount, secondReach + 3);
    {
        SCOPED_TRACE("the gem taken");
        const Mean box = Measure(shot["taken"], 450, 420, 100, 25);
        EXPECT_GT(box.b, box.r + 30) << "the count's frame " << Describe(box);
        EXPECT_GT(WhiteShare(shot["taken"], 50, 355, 130, 40), 0.05) << "the count's text";
    }

    // The load: the player where it stood at the save, facing the same way, and the picture
    // the one kept at the save (but for the lamp's sparks), not the one before the load.
    {
        SCOPED_TRACE("the load");
        EXPECT_TRUE(AtThePickup(player.at(kLoad - 1)));
        const Pose loaded = player.at(kLoad + 5);
        EXPECT_NEAR(loaded.x, saved.x, 1e-3);
        EXPECT_NEAR(loaded.y, saved.y, 1e-3);
        EXPECT_NEAR(loaded.z, saved.z, 1e-3);
        EXPECT_NEAR(loaded.fx, saved.fx, 1e-3);
        EXPECT_NEAR(loaded.fz, saved.fz, 1e-3);
        EXPECT_LT(MeanDifference(shot["loaded"], shot["saved"]), 8.0);
        EXPECT_GT(MeanDifference(shot["loaded"], shot["taken"]), 40.0);
    }
    EXPECT_FALSE(ReadBytes(Path("sample/__SaveSlot99.sav")).empty());
    EXPECT_FALSE(ReadBytes(Path("sample/__SaveSlot99.savbin")).empty());

    // The state at the end: the choice, the opening done, two gems.
    EXPECT_EQ(State("route"), "state \"route\" \"明るい方へ\"") << Report();
    EXPECT_EQ(State("opening_done"), "state \"opening_done\" \"TRUE\"") << Report();
    EXPECT_EQ(State("opening_camera_done"), "state \"opening_camera_done\" \"TRUE\"") << Report();
    EXPECT_EQ(State("gem"), "state \"gem\" \"2.0000\"") << Report();
    // No message line in the whole run: the sample names no missing or broken file, the save
    // and the load report nothing, and the game pad the opening's knock finds missing (none
    // is plugged in) is optional hardware, told on standard error only.
    std::vector<std::string> messages;
    for (const std::string& line : m_report) {
        if (line.rfind("message ", 0) == 0)
            messages.push_back(line);
    }
    EXPECT_EQ(messages, std::vector<std::string>{}) << Report();
    EXPECT_NE(Output().find("Force feedback : no device\n"), std::string::npos) << Output();
}

// The edits other runs make to a copy of the sample, each on a copy that lacks the text it
// edits: each fails the test, naming the text.
struct MissingTextCase {
    const char* name;
    const char* file;         // in the copy, "" to remove the file whole
    const char* text;         // taken out of it wherever it stands
    const char* replacement;  // put in its place
    void (*edit)(const std::string& folder);
    const char* named;  // in the failure
};

const MissingTextCase* g_case = nullptr;
std::string g_copy;

void RunEdit()
{
    g_case->edit(g_copy);
}

TEST(ShippedSampleEditTest, AnEditOfTheSampleFailsNamingTheTextItDoesNotFind)
{
    const MissingTextCase cases[] = {
        {"opening left out", "sample/stage1/stage.mapmission", "<Mission>, [Enable], \"opening\", TRUE\r\n", "",
         LeaveOutSampleOpening, "<Mission>, [Enable], \"opening\", TRUE\\r\\n"},
        {"player and camera left out, the hand-over missing", "sample/stage1/stage.mapmission",
         "<Camera>, [TargetCamera], \"Player\"\r\n", "", LeaveOutSamplePlayerCamera,
         "<Camera>, [TargetCamera], \"Player\"\\r\\n"},
        {"eye kept still, the hand-over missing", "sample/stage1/stage.mapmission",
         "<Camera>, [TargetCamera], \"Player\"\r\n", "", KeepSampleEyeStill,
         "<Camera>, [TargetCamera], \"Player\"\\r\\n"},
        {"player borne elsewhere, born elsewhere already", "sample/stage1/stage.mapmission",
         "[Born], \"Player\", \"0\", \"-0.5\", \"2\",", "[Born], \"Player\", \"0\", \"-0.5\", \"3\",",
         [](const std::string& folder) { BearSamplePlayerAt(folder, "1, -1, 1"); },
         "<Living>, [Born], \"Player\", \"0\", \"-0.5\", \"2\", [LivingType], \"Player\", [EntityPosture], 0, 180, 0, "},
        {"door and lift held, the lift renamed", "sample/stage1/obj_define.txt", "[Profile], \"lift\"",
         "[Profile], \"elevator\"", HoldSampleDoorAndLiftStill, "[Profile], \"lift\""},
        {"frame time fixed, no switch file", "cheat.txt", "", "", FixSampleFrameTime, "cheat.txt"},
        {"start key set, no header line", "sample/scenario.txt", "\"__scenario\"", "\"__title\"",
         [](const std::string& folder) { SetSampleStartKey(folder, "stage2"); }, "holds no \"\"__scenario\"\""},
        {"start key set, a header without one", "sample/scenario.txt", ", \"title\", \"sample.ico\"\r\n", "\r\n",
         [](const std::string& folder) { SetSampleStartKey(folder, "stage2"); }, "names no start key"},
    };
    for (const MissingTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder copy;
        ASSERT_FALSE(copy.path.empty());
        CopySampleInto(copy.path);
        const std::string path = copy.path + "/" + c.file;
        if (*c.text == '\0') {
            fs::remove(path);
        } else {
            std::string text = ReadBytes(path);
            const std::string missing = c.text;
            ASSERT_NE(text.find(missing), std::string::npos) << MissingSampleText(path, missing);
            for (size_t at = text.find(missing); at != std::string::npos; at = text.find(missing, at))
                text.replace(at, missing.size(), c.replacement);
            WriteBytes(path, text);
        }
        g_case = &c;
        g_copy = copy.path;
        EXPECT_FATAL_FAILURE(RunEdit(), c.named);
    }
}

// The start key goes into the header's third field alone, whatever the title, the comment
// lines and the rows around it hold, in the three-field form and in the four-field form that
// names an icon.
TEST(ShippedSampleEditTest, TheStartKeyIsSetInTheScenarioHeaderAlone)
{
    const struct {
        const char* name;
        const char* table;
        const char* expected;
    } cases[] = {
        {"three fields, comment lines naming the header",
         "// \"__scenario\", title, \"stage1\"\r\n\"__scenario\", \"Sample\", \"stage1\"\r\n"
         "\"stage1\", \"First\", \"splash.bmp\", \"stage1\"\r\n",
         "// \"__scenario\", title, \"stage1\"\r\n\"__scenario\", \"Sample\", \"stage2\"\r\n"
         "\"stage1\", \"First\", \"splash.bmp\", \"stage1\"\r\n"},
        {"four fields, the rows first",
         "\"title\", \"Title\", \"splash.bmp\", \"title\"\r\n\"__scenario\", \"Sample\", \"title\", \"icon.bmp\"\r\n",
         "\"title\", \"Title\", \"splash.bmp\", \"title\"\r\n\"__scenario\", \"Sample\", \"stage2\", \"icon.bmp\"\r\n"},
        {"an empty key, the last line without a line end", "\"__scenario\", \"Sample\", \"\"",
         "\"__scenario\", \"Sample\", \"stage2\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder copy;
        ASSERT_FALSE(copy.path.empty());
        fs::create_directories(copy.path + "/sample");
        WriteBytes(copy.path + "/sample/scenario.txt", c.table);
        ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(copy.path, "stage2"));
        EXPECT_EQ(ShownText(ReadBytes(copy.path + "/sample/scenario.txt")), ShownText(c.expected));
    }
}

}  // namespace
