// The real program on copies of the bundled sample, one content file damaged in each run the
// way a player or a modder's tools damage files: deleted, emptied, cut in half, filled with
// random bytes, converted to UTF-16. Every file kind a stage or the scenario needs goes
// through every damage. The run reaches its stage (the title for the title's menu file) and
// ends without a crash, or, for the scenario table, ends at start-up with a box; the damage
// is named in at most three lines (message lines and the box), each naming the file, none
// carrying raw bytes, each also on standard error. Beside them, three files that
// are good though they look odd are named nowhere: half-width kana in the map, the old
// end-of-file mark after a mission file, and a settings file that begins with a UTF-8 mark,
// which the run leaves byte for byte as it was. And single lines the readers pass over (an
// unknown keyword, tag, line or action script command, a missing texture, most of a script's
// textures missing, a short model list line, a junk line in a model file), a damaged
// cheat.txt and a damaged tarvin.ini are named in one to three lines with their line
// numbers; where the player's script or model is damaged, the player still walks. So are a
// short stage row the title's start item names and a saved game's slot file deleted or
// damaged beside its whole companion, chosen in the load menu, after which a menu is open.

#include "tests/support/EntityTrace.h"
#include "tests/support/ProgramRunTest.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A file kind: the file of the sample that stands for it, and the stage played.
struct Kind {
    const char* name;   // of the test
    const char* file;   // in the sample folder
    const char* start;  // the scenario's start key; "" plays the title
    int frames;         // how long the run plays; 0: the damage ends the program at start-up
};

// The title's menu opens by itself three seconds in; stage 1 needs only its first frames.
constexpr int kStageFrames = 45;
constexpr int kTitleMenuFrames = 200;

const Kind kKinds[] = {
    {"ModelList", "modelz.txt", "stage1", kStageFrames},
    {"LivingFile", "living.txt", "stage1", kStageFrames},
    {"ActionScript", "animation/dress_walker.txt", "stage1", kStageFrames},
    {"ObjectDefinitions", "stage1/obj_define.txt", "stage1", kStageFrames},
    {"FieldMaterials", "stage1/fieldmaterial.txt", "stage1", kStageFrames},
    {"StageMissions", "stage1/stage.mapmission", "stage1", kStageFrames},
    {"ScenarioMissions", "scenario.mapmission", "stage1", kStageFrames},
    // Without a usable table no stage can start: a box says so and the program ends.
    {"ScenarioTable", "scenario.txt", "stage1", 0},
    {"ItemFile", "item_define.txt", "stage1", kStageFrames},
    {"TitleMenu", "menu_title.txt", "", kTitleMenuFrames},
    {"StageMap", "stage1/stage.map", "stage1", kStageFrames},
};

// `text` (Shift-JIS) in UTF-16 with its byte order mark, as an editor that saved it so writes it.
std::string Utf16(const std::string& text)
{
    iconv_t convert = iconv_open("UTF-16LE", "CP932");
    EXPECT_NE(convert, reinterpret_cast<iconv_t>(-1));
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* to = out.data();
    size_t outLeft = out.size();
    EXPECT_NE(iconv(convert, &in, &inLeft, &to, &outLeft), static_cast<size_t>(-1));
    iconv_close(convert);
    out.resize(out.size() - outLeft);
    return "\xFF\xFE" + out;
}

struct Damage {
    const char* name;  // of the test
    // The file's new bytes from its old ones; null deletes it.
    std::string (*damage)(const std::string& original);
};

const Damage kDamages[] = {
    {"Deleted", nullptr},
    {"Emptied", [](const std::string&) { return std::string(); }},
    {"CutInHalf", [](const std::string& original) { return original.substr(0, original.size() / 2); }},
    {"RandomBytes", [](const std::string&) { return NoiseBytes(5000, 7272); }},
    {"Utf16", [](const std::string& original) { return Utf16(original); }},
};

using Case = std::tuple<Kind, Damage>;

void PrintTo(const Case& c, std::ostream* out)
{
    *out << std::get<0>(c).file << " " << std::get<1>(c).name;
}

// A box's line breaks aside.
bool HoldsControlBytes(const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7F)
            return true;
    }
    return false;
}

bool IsNameByte(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Whether `line` names the file `name` as a whole word: "stage.map" is not named by a line
// of "stage.mapmission", nor "obj_define.txt" by one of "scenario_obj_define.txt".
bool Names(const std::string& line, const std::string& name)
{
    for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || !IsNameByte(line[at - 1])) && (end == line.size() || (!IsNameByte(line[end]) && line[end] != '.')))
            return true;
    }
    return false;
}

class DamagedFileWalkRunTest : public ProgramRunTest {
protected:
    std::string Sample(const std::string& name) const { return m_folder.path + "/sample/" + name; }

    // A quick save of the first stage, made by F12 in a run of its own (the opening left out,
    // so that nothing takes the key), copied into slot 1.
    void SaveStage1InSlot1()
    {
        const std::string missions = Sample("stage1/stage.mapmission");
        const std::string kept = ReadBytes(missions);
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
        ASSERT_EQ(RunProgram(40, "TARVIN_GAME_INPUT='30:F12'"), 0) << Output();
        WriteBytes(missions, kept);
        ASSERT_EQ(ReadBytes(Sample("__SaveSlot99.sav")), "<Scene>, \"stage1\"\r\n");
        ASSERT_FALSE(ReadBytes(Sample("__SaveSlot99.savbin")).empty());
        for (const char* ending : {".sav", ".savbin"})
            std::filesystem::rename(Sample(std::string("__SaveSlot99") + ending), Sample(std::string("__SaveSlot01") + ending));
    }

    // Every file of the program folder but what a run writes for the test, with its bytes.
    std::map<std::string, std::string> Files() const
    {
        namespace fs = std::filesystem;
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder.path)) {
            const std::string name = fs::relative(entry.path(), m_folder.path).string();
            if (entry.is_regular_file() && name != "output.txt" && name != "report.txt" && name != "sound.txt" &&
                name != "trace.txt")
                files[name] = ReadBytes(entry.path().string());
        }
        return files;
    }

    // The names of the files that are new, gone or changed since `before`.
    std::vector<std::string> ChangedSince(const std::map<std::string, std::string>& before) const
    {
        return ChangedFiles(before, Files());
    }

    // The run's distinct message lines, in the order they came: a line added again (as the
    // lines about what the stage draws are, every frame) stays one line on screen.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : LinesStarting("message ")) {
            if (std::find(lines.begin(), lines.end(), line.substr(8)) == lines.end())
                lines.push_back(line.substr(8));
        }
        return lines;
    }
};

class DamagedFileWalk : public DamagedFileWalkRunTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DamagedFileWalk, TheFileIsNamedInAtMostThreeLinesAndNothingElse)
{
    const auto& [kind, damage] = GetParam();
    ASSERT_NO_FATAL_FAILURE(CopySampleProgram(kind.start));
    const std::string path = m_folder.path + "/sample/" + kind.file;
    if (damage.damage == nullptr)
        ASSERT_TRUE(std::filesystem::remove(path)) << path;
    else
        WriteBytes(path, damage.damage(ReadBytes(path)));

    std::vector<std::string> messages;
    if (kind.frames == 0) {
        // The box is answered; the program ends with status 1 before any frame of play.
        const int status = RunProgram(kStageFrames, "TARVIN_DIALOG_INPUT='return'");
        ASSERT_TRUE(WIFEXITED(status)) << Output();
        ASSERT_EQ(WEXITSTATUS(status), 1) << Output();
        ASSERT_FALSE(m_report.empty()) << Output();
        EXPECT_EQ(m_report[0], "frames=0 width=0 height=0") << Report();
        const std::vector<std::string> boxes = LinesStarting("box \"");
        ASSERT_EQ(boxes.size(), 1u) << Report();
        // Its text as it was shown and written, line breaks and all.
        std::string box;
        const std::string shown = boxes[0].substr(5, boxes[0].size() - 6);
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown.compare(i, 2, "\\n") == 0) {
                box += '\n';
                ++i;
            } else {
                box += shown[i];
            }
        }
        messages.push_back(box);
    } else {
        ASSERT_EQ(RunProgram(kind.frames, ""), 0) << Output();
        ASSERT_FALSE(m_report.empty()) << Output();
        EXPECT_EQ(m_report[0], "frames=" + std::to_string(kind.frames) + " width=640 height=480") << Report();
    }

    const std::string name = std::filesystem::path(kind.file).filename().string();
    for (const std::string& message : Messages())
        messages.push_back(message);
    // Printed for the walk's table of what each case shows.
    std::printf("%s %s: %zu lines\n", kind.file, damage.name, messages.size());
    for (const std::string& message : messages)
        std::printf("  %s\n", message.c_str());
    EXPECT_GE(messages.size(), 1u) << "nothing names the damage";
    EXPECT_LE(messages.size(), 3u) << Report();
    for (const std::string& message : messages) {
        EXPECT_TRUE(Names(message, name)) << "a line that does not name " << name << ": " << message;
        EXPECT_FALSE(HoldsControlBytes(message)) << message;
        EXPECT_NE(Output().find(message + "\n"), std::string::npos) << message << "\n" << Output();
    }
}

INSTANTIATE_TEST_SUITE_P(Sample, DamagedFileWalk, ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kDamages)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// How a run of the table below plays.
struct Play {
    const char* start;  // the scenario's start key; "" plays the title
    const char* keys;   // pressed, "frame:key ..."; "" for none
    int frames;
    const char* stage;  // the stage the run ends on
    // Slot 1 holds a game of stage 1 (a quick save made in a run of its own) before the file
    // is damaged.
    bool savedGame;
    // The last menu sound of the run, which tells a menu is open as it ends ("" for no menu).
    const char* lastSound;
};

const Play kStage1 = {"stage1", "", kStageFrames, "stage1", false, ""};
// Up held from frame 5 to 40 walks the player forward.
const Play kStage1Walking = {"stage1", "5:+Up 40:-Up", kStageFrames, "stage1", false, ""};
// The title's menu opens by itself three seconds in; Return chooses its first item, the first
// stage.
const Play kTitleStart = {"", "200:Return", 240, "title", false, "menu_open.wav"};
// One Right on the title's menu comes to "continue", whose Return opens the load menu on slot
// 1, and Return chooses it.
const Play kLoadSlot1 = {"", "200:Right 225:Return 235:Return", 260, "title", true, "input_fail.wav"};

// One line of a file the readers pass over, or a small file of the program folder damaged:
// the run plays on, and the file is named in one to three lines with its line numbers,
// never with a host path, and no file of the program folder changes but those the run writes
// (tarvin.ini, mended as it is read).
struct SkippedLine {
    const char* name;  // of the test
    const char* file;  // in the program folder
    // The file's new bytes from its old ones; null deletes it.
    std::string (*change)(const std::string& original);
    const char* line;  // how the first line naming it begins
    const Play* play = &kStage1;
    // The player, dressed by its action script and drawn with the walker model, walks
    // forward as it does in the sample as it ships (the play holds Up).
    bool walks = false;
};

// `text` with the first `from` replaced by `to`.
std::string Replaced(const std::string& text, const std::string& from, const std::string& to)
{
    std::string changed = text;
    const size_t at = changed.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        changed.replace(at, from.size(), to);
    return changed;
}

const SkippedLine kSkippedLines[] = {
    {"StageMissionKeyword", "sample/stage1/stage.mapmission",
     [](const std::string& original) { return Replaced(original, "[SetStateFloat], stage_number", "[SetStateFlaot], stage_number"); },
     "Mission line not usable : stage.mapmission line "},
    {"ScenarioMissionTag", "sample/scenario.mapmission",
     [](const std::string& original) { return Replaced(original, "<State>, [SetStateBool], scenario_started", "<Stat>, [SetStateBool], scenario_started"); },
     "Mission line not usable : scenario.mapmission line 6 : unknown event <Stat>"},
    {"LivingLine", "sample/living.txt",
     [](const std::string& original) { return Replaced(original, "<Input>, [Edge], \"Jump\"", "<Inptu>, [Edge], \"Jump\""); },
     "Living line not usable : living.txt line "},
    {"ActionTexture", "sample/animation/dress_walker.txt",
     [](const std::string& original) { return Replaced(original, "walker:hips, solid_white.bmp", "walker:hips, lost_white.bmp"); },
     "Action script line not usable : animation\\dress_walker.txt line 3 : texture not found : lost_white.bmp"},
    // The script still runs whole: its lines are not taken for a script that cannot be used.
    {"ActionTexturesMostlyMissing", "sample/animation/dress_walker.txt",
     [](const std::string& original) {
         std::string changed = original;
         for (int i = 0; i < 5; ++i)
             changed = Replaced(changed, ", solid_white.bmp", ", lost_white.bmp");
         return changed;
     },
     "Action script lines not usable : animation\\dress_walker.txt lines 3-7 : texture not found : lost_white.bmp", &kStage1Walking, true},
    {"ActionScriptUnknownLine", "sample/animation/dress_walker.txt",
     [](const std::string& original) { return Replaced(original, "AddCustomTexture, walker:torso", "AddCustomTextrue, walker:torso"); },
     "Action script line not usable : animation\\dress_walker.txt line 4 : unknown command AddCustomTextrue", &kStage1Walking, true},
    {"ModelJunkLine", "sample/model/walker.x",
     [](const std::string& original) { return Replaced(original, " Frame Hips {\r\n", " Frame Hips {\r\n  exported by hand\r\n"); },
     "Model file line not usable : walker.x line 12 : unknown line", &kStage1Walking, true},
    {"ShortModelLine", "sample/modelz.txt", [](const std::string& original) { return original + "short_line\r\n"; },
     "Model line not usable : modelz.txt line "},
    // The program the walk plays has no cheat.txt of its own: the sample's, cut in its first line.
    {"CheatFileCut", "cheat.txt",
     [](const std::string&) {
         const std::string shipped = ReadBytes(TARVIN_DATA "/cheat.txt");
         return shipped.substr(0, shipped.size() / 2);
     },
     "Cheat line not usable : cheat.txt line 1 : cut short"},
    {"CheatFileRandom", "cheat.txt", [](const std::string&) { return NoiseBytes(3000, 4242); }, "Cheat file not"},
    {"SettingsCut", "tarvin.ini", [](const std::string& original) { return original.substr(0, original.size() / 2); },
     "Settings line not usable : tarvin.ini line "},
    {"SettingsHeaderMisspelt", "tarvin.ini", [](const std::string& original) { return Replaced(original, "[Cheat]", "[Chaet]"); },
     "Settings line not usable : tarvin.ini line 6 : [Cheat] misspelt as [Chaet]"},
    // The first stage's row without its last field: the title's start item names a stage the
    // table lacks, and the title's menu comes back.
    {"StageRowShort", "sample/scenario.txt",
     [](const std::string& original) { return Replaced(original, "\"menu_stage.txt\", \"menu_game.bmp\"", "\"menu_stage.txt\""); },
     "Scenario line not usable : scenario.txt line 4 : 11 fields, not 12", &kTitleStart},
    // Slot 1's slot file beside its whole companion, chosen in the title's load menu: refused,
    // and the load menu stays open.
    {"SlotFileDeleted", "sample/__SaveSlot01.sav", nullptr, "LoadGame : damaged saved game __SaveSlot01.sav (not loaded)",
     &kLoadSlot1},
    {"SlotFileEmptied", "sample/__SaveSlot01.sav", [](const std::string&) { return std::string(); },
     "LoadGame : damaged saved game __SaveSlot01.sav (not loaded)", &kLoadSlot1},
    {"SlotFileCutInHalf", "sample/__SaveSlot01.sav",
     [](const std::string& original) { return original.substr(0, original.size() / 2); },
     "LoadGame : damaged saved game __SaveSlot01.sav (not loaded)", &kLoadSlot1},
    {"SlotFileRandom", "sample/__SaveSlot01.sav", [](const std::string&) { return NoiseBytes(5000, 6161); },
     "LoadGame : damaged saved game __SaveSlot01.sav (not loaded)", &kLoadSlot1},
};

void PrintTo(const SkippedLine& c, std::ostream* out)
{
    *out << c.name;
}

class SkippedLineWalk : public DamagedFileWalkRunTest, public ::testing::WithParamInterface<SkippedLine> {};

TEST_P(SkippedLineWalk, TheLineIsNamedWithItsFileAndTheSamplePlays)
{
    const SkippedLine& c = GetParam();
    const Play& play = *c.play;
    ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1"));
    if (play.savedGame) {
        ASSERT_NO_FATAL_FAILURE(SaveStage1InSlot1());
    }
    ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(m_folder.path, *play.start ? play.start : "title"));
    const std::string path = m_folder.path + "/" + c.file;
    const std::string changed = c.change != nullptr ? c.change(ReadBytes(path)) : std::string();
    if (c.change != nullptr)
        WriteBytes(path, changed);
    else
        ASSERT_TRUE(std::filesystem::remove(path)) << path;
    const std::map<std::string, std::string> before = Files();

    const std::string sounds = m_folder.path + "/sound.txt";
    const std::string trace = m_folder.path + "/trace.txt";
    std::string environment = "TARVIN_SOUND_RECORDING='" + sounds + "'";
    if (*play.keys)
        environment += " TARVIN_GAME_INPUT='" + std::string(play.keys) + "'";
    if (c.walks)
        environment += " TARVIN_ENTITY_TRACE='" + trace + "'";
    ASSERT_EQ(RunProgram(play.frames, environment), 0) << Output();
    ASSERT_FALSE(m_report.empty()) << Output();
    EXPECT_EQ(m_report[0], "frames=" + std::to_string(play.frames) + " width=640 height=480") << Report();
    EXPECT_EQ(StageKey(), play.stage) << Report();
    const std::vector<std::string> menuSounds = MenuSounds(sounds);
    EXPECT_EQ(menuSounds.empty() ? std::string() : menuSounds.back(), play.lastSound) << "no menu to go on with";
    if (c.walks) {
        const std::map<int, Pose> player = ReadLivingTrace(trace, "Player");
        ASSERT_TRUE(player.count(1) == 1 && player.count(play.frames) == 1) << ReadBytes(trace);
        const Pose& first = player.at(1);
        const Pose& last = player.at(play.frames);
        EXPECT_GT(std::hypot(last.x - first.x, last.z - first.z), 1.0) << ReadBytes(trace);
        bool walked = false;
        for (const auto& [frame, pose] : player)
            walked = walked || pose.action == "ActionWalk";
        EXPECT_TRUE(walked) << ReadBytes(trace);
        EXPECT_EQ(last.action, "ActionIdle");
        EXPECT_EQ(ReadLivingTrace(trace, "Enemy").size(), player.size());
    }

    const std::string name = std::filesystem::path(c.file).filename().string();
    const std::vector<std::string> messages = Messages();
    std::printf("%s: %zu lines\n", c.name, messages.size());
    for (const std::string& message : messages)
        std::printf("  %s\n", message.c_str());
    ASSERT_GE(messages.size(), 1u) << "nothing names the damage\n" << Report();
    EXPECT_LE(messages.size(), 3u) << Report();
    EXPECT_EQ(messages[0].rfind(c.line, 0), 0u) << messages[0];
    for (const std::string& message : messages) {
        EXPECT_TRUE(Names(message, name)) << "a line that does not name " << name << ": " << message;
        EXPECT_EQ(message.find(m_folder.path), std::string::npos) << "a host path: " << message;
        EXPECT_FALSE(HoldsControlBytes(message)) << message;
        EXPECT_NE(Output().find(message + "\n"), std::string::npos) << message << "\n" << Output();
    }
    // No model is named one by one after a damaged list.
    EXPECT_EQ(Output().find("Model not found"), std::string::npos) << Output();

    if (std::string(c.file) == "tarvin.ini") {
        // Rewritten, if at all, with no second section and no line of the file lost.
        const std::string after = ReadBytes(path);
        size_t sections = 0;
        for (size_t at = after.find("[Cheat]"); at != std::string::npos; at = after.find("[Cheat]", at + 1))
            ++sections;
        EXPECT_LE(sections, 1u) << after;
        size_t volumes = 0;
        for (size_t at = after.find("MUSICVOLUME="); at != std::string::npos; at = after.find("MUSICVOLUME=", at + 1))
            ++volumes;
        EXPECT_LE(volumes, 1u) << after;
        EXPECT_EQ(after.rfind(changed.substr(0, changed.rfind('\n') + 1), 0), 0u) << "a line changed:\n" << after;
    } else {
        EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Sample, SkippedLineWalk, ::testing::ValuesIn(kSkippedLines),
                         [](const ::testing::TestParamInfo<SkippedLine>& info) { return std::string(info.param.name); });

// The sample as it ships, but for odd bytes old editors wrote into good files.
struct GoodFile {
    const char* name;  // of the test
    const char* file;  // in the program folder
    std::string (*change)(const std::string& original);
};

const GoodFile kGoodFiles[] = {
    // A map object named in two half-width kana ("te su"): the map holds no other byte
    // beyond ASCII, and those two also pair up as a UTF-8 letter.
    {"HalfWidthKanaInTheMap", "sample/stage1/stage.map",
     [](const std::string& original) {
         std::string text = original;
         const size_t at = text.find("\"floor_0_0\"");
         EXPECT_NE(at, std::string::npos);
         if (at != std::string::npos)
             text.replace(at, 11, "\"floor_\xC3\xBD\"");
         return text;
     }},
    {"EndOfFileMarkAfterTheMissions", "sample/stage1/stage.mapmission",
     [](const std::string& original) { return original + "\x1A"; }},
    {"SettingsWithAUtf8Mark", "tarvin.ini", [](const std::string& original) { return "\xEF\xBB\xBF" + original; }},
};

void PrintTo(const GoodFile& c, std::ostream* out)
{
    *out << c.name;
}

class GoodFileWalk : public DamagedFileWalkRunTest, public ::testing::WithParamInterface<GoodFile> {};

TEST_P(GoodFileWalk, NoLineNamesTheFileAndItIsKeptAsItWas)
{
    const GoodFile& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1"));
    const std::string path = m_folder.path + "/" + c.file;
    const std::string changed = c.change(ReadBytes(path));
    WriteBytes(path, changed);

    ASSERT_EQ(RunProgram(kStageFrames, ""), 0) << Output();
    ASSERT_FALSE(m_report.empty()) << Output();
    EXPECT_EQ(StageKey(), "stage1") << Report();
    EXPECT_EQ(Messages(), std::vector<std::string>{}) << Report();
    EXPECT_TRUE(ReadBytes(path) == changed) << c.file << " changed:\n" << ReadBytes(path);
}

INSTANTIATE_TEST_SUITE_P(Sample, GoodFileWalk, ::testing::ValuesIn(kGoodFiles),
                         [](const ::testing::TestParamInfo<GoodFile>& info) { return std::string(info.param.name); });

}  // namespace
