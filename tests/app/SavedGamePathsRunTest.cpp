// Content folders someone else made, in the real program on stage 1 of the sample: a save
// journal planted beside the saved games that names files outside the program folder and a
// file of the scenario is left alone at a plain start, and named; a quick-saved game whose map
// file was changed to a file outside is loaded with F9 and the map editor's Ctrl+S writes the
// stage's own map; one whose scenario folder was changed to a folder outside is refused by F9,
// and the F12 after it saves in the scenario in use.

#include "tests/support/EditorRunTest.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class SavedGamePathsRunTest : public EditorRunTest {
protected:
    bool Has(const std::string& line) const
    {
        return std::find(m_report.begin(), m_report.end(), line) != m_report.end();
    }

    // The quick save of slot 99 made by a run of stage 1 (F12), its companion's bytes.
    std::string QuickSave()
    {
        EXPECT_EQ(RunProgram(30, "TARVIN_GAME_INPUT='15:F12'"), 0) << Output();
        const std::string bytes = ReadBytes(File("sample/__SaveSlot99.savbin"));
        EXPECT_FALSE(bytes.empty()) << Report();
        return bytes;
    }

    // `bytes` with the archive text `from` (found once) replaced by `to`.
    static std::string ReplaceText(const std::string& bytes, const std::string& from, const std::string& to)
    {
        const std::string stored = std::string(1, static_cast<char>(from.size())) + from;
        const size_t at = bytes.find(stored);
        EXPECT_NE(at, std::string::npos) << from;
        if (at == std::string::npos)
            return bytes;
        return bytes.substr(0, at) + std::string(1, static_cast<char>(to.size())) + to + bytes.substr(at + stored.size());
    }

    TempFolder m_outside;
};

TEST_F(SavedGamePathsRunTest, APlantedJournalNamingOtherFilesIsLeftAloneAtAPlainStart)
{
    for (const char* name : {"victim.txt", "a.txt", "b.txt"})
        WriteBytes(m_outside.path + "/" + name, std::string("outside ") + name);
    const std::string absolute = "tarvin save journal\nremove\t" + m_outside.path + "/victim.txt\nrename\t" +
                                 m_outside.path + "/a.txt\t" + m_outside.path + "/b.txt\n";
    const std::string foreign = "tarvin save journal\nremove\tscenario.txt\n";
    WriteBytes(File("sample/__SaveSlot07.sav.journal"), absolute);
    WriteBytes(File("sample/__SaveSlot08.sav.journal"), foreign);
    const std::string table = ReadBytes(File("sample/scenario.txt"));

    ASSERT_EQ(RunProgram(10, ""), 0) << Output();

    for (const char* name : {"victim.txt", "a.txt", "b.txt"})
        EXPECT_EQ(ReadBytes(m_outside.path + "/" + name), std::string("outside ") + name);
    EXPECT_EQ(ReadBytes(File("sample/scenario.txt")), table);
    EXPECT_EQ(ReadBytes(File("sample/__SaveSlot07.sav.journal")), absolute);
    EXPECT_EQ(ReadBytes(File("sample/__SaveSlot08.sav.journal")), foreign);
    for (const char* slot : {"07", "08"}) {
        EXPECT_TRUE(Has(std::string("message Save journal not applied : sample\\__SaveSlot") + slot +
                        ".sav.journal : it names a file other than its slot's"))
            << Report();
    }
    // The game started as ever.
    EXPECT_EQ(StageKey(), "stage1") << Report();
}

TEST_F(SavedGamePathsRunTest, AQuickLoadedMapFileOutsideIsNotWhereCtrlSWrites)
{
    const std::string saved = QuickSave();
    const std::string victim = m_outside.path + "/victim.map";
    WriteBytes(victim, "the player's own file\r\n");
    WriteBytes(File("sample/__SaveSlot99.savbin"), ReplaceText(saved, "sample\\stage1\\stage.map", victim));
    const std::string mapPath = File("sample/stage1/stage.map");
    struct stat before {};
    ASSERT_EQ(stat(mapPath.c_str(), &before), 0);

    GameInputScript script(10);
    script.At("F9", 20);
    script.OpenMapEditorFromConsole();
    script.At("+Left_Ctrl", 2).At("S", 2).At("-Left_Ctrl", 6);
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "'"), 0) << Output();

    for (const std::string& line : m_report)
        EXPECT_EQ(line.find("LoadGame"), std::string::npos) << line;
    EXPECT_EQ(ReadBytes(victim), "the player's own file\r\n");
    EXPECT_EQ(LinesStarting("message Map saved"), std::vector<std::string>{"message Map saved : sample\\stage1\\stage.map"})
        << Report();
    struct stat after {};
    ASSERT_EQ(stat(mapPath.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "the stage's map was not written";
    // The loaded game's objects stand where the play had moved them: the map holds them.
    EXPECT_FALSE(ReadBytes(mapPath).empty());
}

TEST_F(SavedGamePathsRunTest, AQuickSaveOfAnotherScenarioFolderIsRefusedAndF12SavesInTheScenario)
{
    const std::string saved = QuickSave();
    // A folder beside the program folder that a write through "..\<name>" would reach.
    const std::string name = fs::path(m_outside.path).filename().string();
    const std::string crafted = ReplaceText(saved, "sample", "..\\" + name);
    WriteBytes(File("sample/__SaveSlot99.savbin"), crafted);

    ASSERT_EQ(RunProgram(50, "TARVIN_GAME_INPUT='10:F9 30:F12'"), 0) << Output();

    EXPECT_TRUE(Has("message LoadGame : __SaveSlot99.sav is a saved game of another scenario (not loaded)")) << Report();
    EXPECT_EQ(std::distance(fs::directory_iterator(m_outside.path), {}), 0) << "written outside";
    const std::string again = ReadBytes(File("sample/__SaveSlot99.savbin"));
    EXPECT_FALSE(again.empty());
    EXPECT_FALSE(again == crafted) << "F12 saved the game in play over the refused one";
    EXPECT_NE(again.find(std::string("\x06sample", 7)), std::string::npos);
    EXPECT_EQ(StageKey(), "stage1") << Report();
}

}  // namespace
