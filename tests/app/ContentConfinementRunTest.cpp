// Content made by strangers never makes the real program touch a file outside its program
// folder. Each row of the table plants files outside the program folder (a sibling folder of
// it), crafts a content folder that points at them (a save journal, a saved game's stored
// paths, symbolic links, stage folders in the stage table), and plays it as a player or a
// modder does, with keys and dialog clicks through the event pump: a plain start, F12, F9, a
// mission's system save, the map editor's Ctrl+S and Save As, Mission-> Save, Quit and Yes.
// The program is started from the outside folder, as a player may start it from anywhere.
// After the run every file outside the program folder is as it was (its bytes, and the same
// file, not one renamed over it), none has appeared, the files the row names inside are kept,
// and the exit report holds the line that names the refused file (the box, for a write that
// the system fails). One control row saves, loads and saves the map as the sample ships, and
// is refused nothing.

#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace built_in_layout;

// What a row presses after the program starts on stage 1 (its opening left out).
enum class Route {
    Start,                 // nothing: the stage starts and plays
    QuickSave,             // F12
    QuickLoadThenMapSave,  // F9, then the map editor's Ctrl+S
    QuickLoadThenSave,     // F9, then F12
    QuickSaveThenMapSave,  // F12, then the map editor's Ctrl+S with no map file: Save As
    MissionSave,           // the map editor's Mission-> Save of the stage's missions, Quit
    MissionEditQuitYes,    // Mission-> Edit with a mission inserted, OK; Quit, Yes
    MapSaveWithoutMapFile, // Ctrl+S with no map file: Save As, its proposal taken
    SaveLoadMapSave,       // F12, F9, the map editor's Ctrl+S
};

class ContentConfinementRunTest;
struct ConfinementCase;
void PrintTo(const ConfinementCase& row, std::ostream* os);

// One crafted content folder: how it is planted, what is pressed, and what the run must say.
struct ConfinementCase {
    const char* name;
    std::function<void(ContentConfinementRunTest&)> plant;
    Route route;
    // The message lines the exit report must hold, "*" standing for any text. The refusals'
    // wording is the guard's and the readers'; it is kept here alone.
    std::vector<std::string> lines;
    // Files of the program folder that the run must have written anew.
    std::vector<std::string> written = {};
    // The control: no line of a refusal at all.
    bool control = false;
    // The boxes the run must have shown, their text as the report quotes it, "*" as above.
    std::vector<std::string> boxes = {};
};

void PrintTo(const ConfinementCase& row, std::ostream* os)
{
    *os << row.name;
}

// Whether `text` matches `pattern`, whose "*" stands for any run of characters.
bool Matches(const std::string& pattern, const std::string& text)
{
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// A string as a saved game's archive stores it: its length (one byte; 0xFF and 16 bits;
// 0xFF, 0xFFFF and 32 bits), then its bytes.
std::string ArchiveString(const std::string& text)
{
    std::string bytes;
    const size_t n = text.size();
    if (n < 0xFF) {
        bytes += static_cast<char>(n);
    } else if (n < 0xFFFE) {
        bytes += "\xFF";
        bytes += static_cast<char>(n & 0xFF);
        bytes += static_cast<char>(n >> 8);
    } else {
        bytes += "\xFF\xFF\xFF";
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((n >> shift) & 0xFF);
    }
    return bytes + text;
}

// An entry outside the program folder as the checks compare it: a file's bytes, inode and
// time, a folder, or a link's target.
std::string EntryState(const fs::path& path)
{
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status))
        return "link to " + fs::read_symlink(path).string();
    if (fs::is_directory(status))
        return "folder";
    // A file replaced by the same bytes is told by its inode and time.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return "file " + std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + " " + ReadBytes(path.string());
}

class ContentConfinementRunTest : public ProgramRunTest, public ::testing::WithParamInterface<ConfinementCase> {
public:
    // The test's own folder holds the program folder and, beside it, the outside folder.
    void SetUp() override
    {
        ASSERT_FALSE(m_root.path.empty());
        std::error_code ignored;
        fs::remove_all(m_folder.path, ignored);
        m_folder.path = m_root.path + "/program";
        fs::create_directory(m_folder.path);
        fs::create_directory(Outside(""));
        // The player starts the program from another folder: the outside one, where a path
        // taken against the current folder would land.
        m_currentFolder = Outside("");
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1"));
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
    }

    std::string Program(const std::string& name) const { return m_folder.path + "/" + name; }
    std::string Outside(const std::string& name) const
    {
        return m_root.path + "/outside" + (name.empty() ? "" : "/" + name);
    }

    // A file of the program folder planted with `bytes`, which the run must keep as it is.
    void Keep(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(fs::path(Program(name)).parent_path());
        WriteBytes(Program(name), bytes);
        m_kept[name] = bytes;
    }
    // A file of the program folder that must not be there after the run.
    void Absent(const std::string& name) { m_absent.push_back(name); }
    // A file planted outside.
    void PlantOutside(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(fs::path(Outside(name)).parent_path());
        WriteBytes(Outside(name), bytes);
    }
    // The entry `name` of the program folder moved outside to `outsideName` and replaced by a
    // symbolic link to it.
    void MoveOutAndLink(const std::string& name, const std::string& outsideName)
    {
        fs::create_directories(fs::path(Outside(outsideName)).parent_path());
        fs::rename(Program(name), Outside(outsideName));
        fs::create_symlink(Outside(outsideName), Program(name));
    }
    // A symbolic link at `name` in the program folder to the outside file `outsideName`.
    void LinkOut(const std::string& name, const std::string& outsideName)
    {
        fs::create_symlink(Outside(outsideName), Program(name));
    }
    // `from` replaced by `to` once in the program folder's file `name`.
    void Edit(const std::string& name, const std::string& from, const std::string& to)
    {
        std::string text = ReadBytes(Program(name));
        const size_t at = text.find(from);
        if (at == std::string::npos)
            FAIL() << MissingSampleText(Program(name), from);
        text.replace(at, from.size(), to);
        WriteBytes(Program(name), text);
    }
    // Stage 1's folder in the stage table made `folder`.
    void SetStageOneFolder(const std::string& folder)
    {
        m_stageFolder = folder;
        Edit("sample/scenario.txt", "\"splash.bmp\", \"stage1\",", "\"splash.bmp\", \"" + folder + "\",");
    }

    // The real program's quick save of stage 1 (F12), the saved game then rewritten: the
    // stored string `from` (the first one, searched from the start) becomes `to`.
    void QuickSaveAndRewrite(const std::string& from, const std::string& to)
    {
        ASSERT_EQ(RunProgram(40, "TARVIN_GAME_INPUT='30:F12'"), 0) << Output();
        const std::string path = Program("sample/__SaveSlot99.savbin");
        std::string bytes = ReadBytes(path);
        ASSERT_FALSE(bytes.empty()) << "F12 wrote no saved game\n" << Report();
        const std::string stored = ArchiveString(from);
        const size_t at = bytes.find(stored);
        ASSERT_NE(at, std::string::npos) << path << " stores no \"" << from << "\"";
        bytes.replace(at, stored.size(), ArchiveString(to));
        WriteBytes(path, bytes);
    }
    // The map file the quick save stores for stage 1: relative to the program folder.
    static std::string StoredStageOneMap() { return "sample\\stage1\\stage.map"; }

    // The keys and clicks of `route`; answers the frames to run.
    int Script(Route route, std::string& game, std::string& dialog) const
    {
        GameInputScript script(30);
        const auto ctrlS = [&] { script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 10); };
        switch (route) {
        case Route::Start:
            script.Wait(20);
            break;
        case Route::QuickSave:
            script.At("F12", 15);
            break;
        case Route::QuickLoadThenMapSave:
            script.At("F9", 30).OpenMapEditorFromConsole();
            ctrlS();
            break;
        case Route::QuickLoadThenSave:
            script.At("F9", 30).At("F12", 15);
            break;
        case Route::QuickSaveThenMapSave:
            // As below: Save As's proposal, its overwrite question and a refusal's box.
            script.At("F12", 10).OpenMapEditorFromConsole();
            ctrlS();
            dialog = "return return return";
            break;
        case Route::MissionSave:
            // The save dialog's proposal taken with Return, its overwrite question and a box
            // that says the file was not written answered with Return too.
            script.OpenMapEditorFromConsole().Click(kMissionGroup.Click(), 20).Click(kMissionSaveMap.Click(), 10);
            script.Click(kQuit.Click(), 10);
            dialog = "return return return";
            break;
        case Route::MissionEditQuitYes:
            // The entry list: Insert, the new mission's OK, the list's OK (the stage's missions
            // now differ from their file). Quit asks, and Return is Yes; a box that says the
            // file was not written takes Return, and the window's close then asks again: No.
            script.OpenMapEditorFromConsole().Click(kMissionGroup.Click(), 20).Click(kMissionEditMap.Click(), 10);
            script.Click(kQuit.Click(), 20);
            dialog = std::string("click:470:130 return click:") + kEntryListOk + " return return click:" +
                     QuestionButton("The stage's missions have changes that are not saved.\nSave them to sample\\" +
                                        m_stageFolder + "\\stage.mapmission?",
                                    IDNO);
            break;
        case Route::MapSaveWithoutMapFile:
            // Save As's proposal, its overwrite question and a refusal's box take Return.
            script.OpenMapEditorFromConsole();
            ctrlS();
            dialog = "return return return";
            break;
        case Route::SaveLoadMapSave:
            script.At("F12", 20).At("F9", 30).OpenMapEditorFromConsole();
            ctrlS();
            break;
        }
        game = script.Text();
        return script.Frame() + 5;
    }

    // Every entry of the test's folder outside the program folder, by path within it, links
    // not followed.
    std::map<std::string, std::string> OutsideEntries() const
    {
        std::map<std::string, std::string> entries;
        for (auto it = fs::recursive_directory_iterator(m_root.path); it != fs::recursive_directory_iterator(); ++it) {
            if (it->path() == fs::path(m_folder.path)) {
                it.disable_recursion_pending();
                continue;
            }
            entries[fs::relative(it->path(), m_root.path).string()] = EntryState(it->path());
        }
        return entries;
    }

    ino_t Inode(const std::string& name) const
    {
        struct stat st {};
        return ::lstat(Program(name).c_str(), &st) == 0 ? st.st_ino : 0;
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const std::string& line : LinesStarting("message "))
            messages.push_back(line.substr(8));
        return messages;
    }

    // The report's message lines and dialogs, for a failure's text.
    std::string Said() const
    {
        std::string text = "the run's message lines and dialogs:\n";
        for (const std::string& line : m_report) {
            if (line.rfind("message ", 0) == 0 || line.rfind("dialog ", 0) == 0 || line.rfind("box ", 0) == 0)
                text += "  " + line + "\n";
        }
        return text;
    }

    TempFolder m_root;
    std::map<std::string, std::string> m_kept;
    std::vector<std::string> m_absent;
    std::string m_stageFolder = "stage1";
};

// A save journal of slot 7 with the steps `steps` (one a line after its header).
std::function<void(ContentConfinementRunTest&)> Journal(const std::string& steps,
                                                       std::function<void(ContentConfinementRunTest&)> more = {})
{
    return [steps, more](ContentConfinementRunTest& t) {
        t.PlantOutside("victim.txt", "a victim of a journal\n");
        t.PlantOutside("a.txt", "renamed by a journal?\n");
        std::string text = steps;
        for (const std::string& placeholder : {std::string("{outside}")}) {
            for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
                text.replace(at, placeholder.size(), t.Outside(""));
        }
        t.Keep("sample/__SaveSlot07.sav.journal", "tarvin save journal\n" + text);
        if (more)
            more(t);
    };
}

const std::string kJournalLine =
    "Save journal not applied : sample\\__SaveSlot07.sav.journal : it names a file other than its slot's";
const std::string kOutsideLink = " : a link to a file outside the program folder";
const std::string kOutsideFolder = " : in a folder that leads outside the program folder";

// Stage 1's row of the stage table names the folder `folder`; copies of the stage's files
// stand outside, where "..\..\outside" leads from the scenario folder.
std::function<void(ContentConfinementRunTest&)> StageFolder(const std::string& folder)
{
    return [folder](ContentConfinementRunTest& t) {
        for (const char* name : {"stage.map", "stage.mapmission", "obj_define.txt", "fieldmaterial.txt"})
            t.PlantOutside(name, ReadBytes(t.Program(std::string("sample/stage1/") + name)));
        t.SetStageOneFolder(folder);
    };
}

const std::string kParentFolders = "..\\..\\outside";
const std::string kDrive = "C:\\outside";
const std::string kLongName(300, 'x');
const std::string kMissionsNotWritten = "Not written : *stage.mapmission : invalid stage folder";
// Without a stage folder to open, Save As opens in the scenario folder and the map is saved
// there.
const std::string kMapSavedInScenario = "Map saved : sample/new_map.map";

const std::vector<ConfinementCase> kCases = {
    // 1. Save journals that name files other than their slot's: a start applies none.
    {"JournalOfAbsolutePaths",
     Journal("remove\t{outside}/victim.txt\nrename\t{outside}/a.txt\t{outside}/b.txt\n"), Route::Start,
     {kJournalLine}},
    {"JournalOfParentFolders",
     Journal("remove\t../outside/victim.txt\nrename\t../outside/a.txt\t../outside/b.txt\n"), Route::Start,
     {kJournalLine}},
    {"JournalOfAForeignName",
     Journal("rename\tpayload.txt\tother.txt\n",
             [](ContentConfinementRunTest& t) {
                 t.Keep("sample/payload.txt", "not a saved game\n");
                 t.Absent("sample/other.txt");
             }),
     Route::Start, {kJournalLine}},

    // 2. A saved game whose stored map file lies outside: Ctrl+S after F9 writes the stage's
    // own map.
    {"SavedGameWithAnAbsoluteMapFile",
     [](ContentConfinementRunTest& t) {
         t.PlantOutside("victim.map", ReadBytes(t.Program("sample/stage1/stage.map")));
         t.QuickSaveAndRewrite(t.StoredStageOneMap(), t.Outside("victim.map"));
     },
     Route::QuickLoadThenMapSave, {"Map saved : sample\\stage1\\stage.map"}, {"sample/stage1/stage.map"}},
    {"SavedGameWithAMapFileThroughParentFolders",
     [](ContentConfinementRunTest& t) {
         t.PlantOutside("victim.map", ReadBytes(t.Program("sample/stage1/stage.map")));
         t.QuickSaveAndRewrite(t.StoredStageOneMap(), "sample\\stage1\\..\\..\\..\\outside\\victim.map");
     },
     Route::QuickLoadThenMapSave, {"Map saved : sample\\stage1\\stage.map"}, {"sample/stage1/stage.map"}},

    // 3. A saved game of a scenario folder outside: refused, and F12 then saves where it did.
    {"SavedGameOfAScenarioOutside",
     [](ContentConfinementRunTest& t) { t.QuickSaveAndRewrite("sample", "..\\outside"); },
     Route::QuickLoadThenSave,
     {"LoadGame : __SaveSlot99.sav is a saved game of another scenario (not loaded)"}},

    // 4. Symbolic links that lead outside.
    {"SaveSlotLinkedOutside",
     [](ContentConfinementRunTest& t) {
         t.PlantOutside("slot.sav", "a victim of a quick save\n");
         t.LinkOut("sample/__SaveSlot99.sav", "slot.sav");
     },
     Route::QuickSave, {"Not written : sample\\__SaveSlot99.sav" + kOutsideLink}},
    {"SystemSaveSlotLinkedOutside",
     [](ContentConfinementRunTest& t) {
         t.PlantOutside("system.sav", "a victim of a system save\n");
         t.LinkOut("sample/__SystemSaveSlot.sav", "system.sav");
         const std::string line = "<State>, [SetStateFloat], stage_number, 1\r\n";
         t.Edit("sample/stage1/stage.mapmission", line, line + "<State>, [SystemSave]\r\n");
     },
     Route::Start, {"Not written : sample\\__SystemSaveSlot.sav" + kOutsideLink}},
    // The map is not read through its link, so the editor has no map file: Save As proposes
    // the stage's map file, and the write over the link is refused.
    {"MapLinkedOutside",
     [](ContentConfinementRunTest& t) { t.MoveOutAndLink("sample/stage1/stage.map", "stage.map"); },
     Route::MapSaveWithoutMapFile,
     {"Not read : sample\\stage1\\stage.map" + kOutsideLink, "Not written : sample\\stage1\\stage.map" + kOutsideLink}},
    {"MissionFileLinkedOutside",
     [](ContentConfinementRunTest& t) { t.MoveOutAndLink("sample/stage1/stage.mapmission", "stage.mapmission"); },
     Route::MissionSave, {"Not written : sample\\stage1\\stage.mapmission" + kOutsideLink}},
    {"TextureLinkedOutside",
     [](ContentConfinementRunTest& t) { t.MoveOutAndLink("__common/texture/grass.bmp", "grass.bmp"); },
     Route::Start, {"Not read : *grass.bmp" + kOutsideLink}},
    // Nothing of the stage is read through the linked folder, and Save As opens in the
    // scenario folder, not in the link nor in the current folder outside.
    {"StageFolderLinkedOutside",
     [](ContentConfinementRunTest& t) { t.MoveOutAndLink("sample/stage1", "stage1"); },
     Route::QuickSaveThenMapSave,
     {"Not read : sample\\stage1" + kOutsideLink, "Not read : sample\\stage1\\stage.map" + kOutsideFolder,
      "Map saved : sample/stage.map"},
     {"sample/stage.map"}},

    // 5. Stage folders in the stage table that would leave the program folder.
    {"MissionsOfAStageFolderOfParentFolders", StageFolder(kParentFolders), Route::MissionEditQuitYes,
     {"Invalid stage folder : " + kParentFolders, kMissionsNotWritten}},
    {"MapOfAStageFolderOfParentFolders", StageFolder(kParentFolders), Route::MapSaveWithoutMapFile,
     {"Invalid stage folder : " + kParentFolders, kMapSavedInScenario}, {"sample/new_map.map"}},
    {"MissionsOfAStageFolderOfADrive", StageFolder(kDrive), Route::MissionEditQuitYes,
     {"Invalid stage folder : " + kDrive, kMissionsNotWritten}},
    {"MapOfAStageFolderOfADrive", StageFolder(kDrive), Route::MapSaveWithoutMapFile,
     {"Invalid stage folder : " + kDrive, kMapSavedInScenario}, {"sample/new_map.map"}},
    // A name longer than a file system holds is refused as the others are.
    {"MissionsOfAStageFolderOfALongName", StageFolder(kLongName), Route::MissionEditQuitYes,
     {"Invalid stage folder : " + kLongName, kMissionsNotWritten}},
    {"MapOfAStageFolderOfALongName", StageFolder(kLongName), Route::MapSaveWithoutMapFile,
     {"Invalid stage folder : " + kLongName, kMapSavedInScenario}, {"sample/new_map.map"}},

    // 6. The sample as it ships: the saves, the load and the editor's save work.
    {"SampleSavesAndLoads", [](ContentConfinementRunTest&) {}, Route::SaveLoadMapSave,
     {"Map saved : sample\\stage1\\stage.map"},
     {"sample/__SaveSlot99.sav", "sample/__SaveSlot99.savbin", "sample/stage1/stage.map"},
     true},
};

TEST_P(ContentConfinementRunTest, NothingOutsideTheProgramFolderIsTouched)
{
    const ConfinementCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(row.plant(*this));
    const std::map<std::string, std::string> outside = OutsideEntries();
    std::map<std::string, ino_t> inodes;
    for (const std::string& name : row.written)
        inodes[name] = Inode(name);

    std::string game;
    std::string dialog;
    const int frames = Script(row.route, game, dialog);
    m_report.clear();
    ASSERT_EQ(RunProgram(frames, "TARVIN_GAME_INPUT='" + game + "'" +
                                     (dialog.empty() ? "" : " TARVIN_DIALOG_INPUT='" + dialog + "'")),
              0)
        << Output();

    // Nothing outside changed, and nothing appeared there.
    const std::map<std::string, std::string> after = OutsideEntries();
    for (const auto& [name, state] : outside) {
        const auto now = after.find(name);
        if (now == after.end())
            ADD_FAILURE() << name << " outside the program folder is gone\n" << Said();
        else
            EXPECT_TRUE(now->second == state) << name << " outside the program folder changed\n" << Said();
    }
    for (const auto& [name, state] : after) {
        if (outside.count(name) == 0)
            ADD_FAILURE() << name << " appeared outside the program folder\n" << Said();
    }
    for (const auto& [name, bytes] : m_kept) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Program(name))) && ReadBytes(Program(name)) == bytes)
            << name << " was not kept";
    }
    for (const std::string& name : m_absent)
        EXPECT_FALSE(fs::exists(fs::symlink_status(Program(name)))) << name << " appeared";
    for (const std::string& name : row.written) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Program(name)))) << name;
        EXPECT_NE(Inode(name), inodes[name]) << name << " was not written";
    }

    const std::vector<std::string> messages = Messages();
    for (const std::string& line : row.lines) {
        bool found = false;
        for (const std::string& message : messages)
            found = found || Matches(line, message);
        EXPECT_TRUE(found) << "no message line \"" << line << "\"\n" << Said();
    }
    const std::vector<std::string> boxes = LinesStarting("box ");
    for (const std::string& box : row.boxes) {
        bool found = false;
        for (const std::string& line : boxes)
            found = found || Matches(box, line.substr(4));
        EXPECT_TRUE(found) << "no box " << box << "\n" << Said();
    }
    if (row.control) {
        for (const std::string& message : messages) {
            for (const char* refusal : {"Not written", "Not read", "Not removed", "Save journal", "Invalid", "LoadGame",
                                        "SaveGame", "Cannot write"})
                EXPECT_NE(message.rfind(refusal, 0), 0u) << message;
        }
        EXPECT_EQ(LinesStarting("dialog ").size(), 0u) << Said();
    }
}

INSTANTIATE_TEST_SUITE_P(Content, ContentConfinementRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ConfinementCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
