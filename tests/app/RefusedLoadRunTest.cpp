// The real program on the bundled sample, its title's load menu driven with keys: a slot whose
// companion was cut short is refused, nothing is copied to the quick save and no file
// changes, and the title's menu comes back by itself, so Return starts the first stage from
// it. A slot whose companion is missing, or is a folder, is listed as a slot without a save
// and refused when chosen, with the damaged-save message, while the load menu stays open.

#include "tests/support/ProgramRunTest.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The title's start mission opens its menu three seconds (180 frames) in; on its "Start" ring
// one Right comes to "continue", whose Return opens the load menu on slot 1.
constexpr int kToLoad = 200;
constexpr int kOpenLoad = kToLoad + 25;
constexpr int kChoose = kOpenLoad + 10;

// The rows of a picture from `top` down (below the message lines at the top).
PpmImage RowsFrom(const PpmImage& picture, int top)
{
    PpmImage rows;
    rows.width = picture.width;
    rows.height = picture.height - top;
    rows.rgb.assign(picture.rgb.begin() + static_cast<std::ptrdiff_t>(top) * picture.width * 3, picture.rgb.end());
    return rows;
}

class RefusedLoadRunTest : public ProgramRunTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(CopySampleProgram()); }

    std::string File(const std::string& name) const { return m_folder.path + "/" + name; }
    std::string Sample(const std::string& name) const { return File("sample/" + name); }

    // A quick save of the first stage, made by F12 in a run of its own (the opening left out,
    // so that nothing takes the key); the scenario starts on its title again afterwards.
    void MakeQuickSaveOfStage1()
    {
        ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(m_folder.path, "stage1"));
        const std::string missions = Sample("stage1/stage.mapmission");
        const std::string kept = ReadBytes(missions);
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
        ASSERT_EQ(RunProgram(40, "TARVIN_GAME_INPUT='30:F12'"), 0) << Output();
        WriteBytes(missions, kept);
        ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(m_folder.path, "title"));
        ASSERT_EQ(ReadBytes(Sample("__SaveSlot99.sav")), "<Scene>, \"stage1\"\r\n");
        ASSERT_FALSE(ReadBytes(Sample("__SaveSlot99.savbin")).empty());
    }

    // Every file of the program folder but what the runs write for the test, with its bytes.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder.path)) {
            const std::string name = fs::relative(entry.path(), m_folder.path).string();
            if (entry.is_regular_file() && name != "output.txt" && name != "report.txt" && name != "sound.txt" &&
                entry.path().extension() != ".ppm")
                files[name] = ReadBytes(entry.path().string());
        }
        return files;
    }

    // The names of the files that are new, gone or changed since `before`.
    std::vector<std::string> ChangedSince(const std::map<std::string, std::string>& before) const
    {
        return ChangedFiles(before, Files());
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const std::string& line : LinesStarting("message "))
            messages.push_back(line.substr(8));
        return messages;
    }
};

TEST_F(RefusedLoadRunTest, ADamagedSlotLeavesTheQuickSaveAndEveryFileAndTheTitlesMenuComesBack)
{
    ASSERT_NO_FATAL_FAILURE(MakeQuickSaveOfStage1());
    // Slot 1: the same game with its companion cut to half.
    fs::copy_file(Sample("__SaveSlot99.sav"), Sample("__SaveSlot01.sav"));
    const std::string companion = ReadBytes(Sample("__SaveSlot99.savbin"));
    WriteBytes(Sample("__SaveSlot01.savbin"), companion.substr(0, companion.size() / 2));
    const std::map<std::string, std::string> before = Files();

    // Slot 1 chosen and refused; then Return on the menu that came back: its first item starts
    // the first stage.
    constexpr int kAgain = kChoose + 30;
    constexpr int kInStage1 = kAgain + 40;
    const std::string keys = std::to_string(kToLoad) + ":Right " + std::to_string(kOpenLoad) + ":Return " +
                             std::to_string(kChoose) + ":Return " + std::to_string(kAgain) + ":Return";
    ASSERT_EQ(RunProgram(kInStage1, "TARVIN_GAME_INPUT='" + keys + "' TARVIN_SOUND_RECORDING='" + File("sound.txt") +
                                        "' TARVIN_CHECKPOINTS=" + std::to_string(kAgain - 1)),
              0)
        << Output();

    EXPECT_EQ(Messages(), std::vector<std::string>{"LoadGame : damaged saved game __SaveSlot01.savbin (not loaded)"})
        << Report();
    EXPECT_NE(Output().find("LoadGame : damaged saved game __SaveSlot01.savbin (not loaded)\n"), std::string::npos)
        << Output();
    // Byte for byte what was there: the quick save above all, which a copy of the title
    // replaced before.
    EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(Sample("__SaveSlot99.savbin")), companion);

    // Still the title, drawn again; the menu opened by itself after the refusal.
    const RunCheckpoint refused = Checkpoint(kAgain - 1);
    EXPECT_EQ(refused.stageKey, "title") << Report();
    EXPECT_EQ(refused.Switch("SCENERENDER"), "1 -1");
    EXPECT_EQ(MenuSounds(File("sound.txt")),
              (std::vector<std::string>{// the title's menu, "continue", the load menu, slot 1 chosen
                                        "menu_open.wav", "menu_rotate.wav", "menu_open.wav", "input_apply.wav",
                                        // the menu again, and its first item
                                        "menu_open.wav", "input_apply.wav"}));
    EXPECT_EQ(StageKey(), "stage1") << Report();
}

TEST_F(RefusedLoadRunTest, ASlotWithoutAUsableCompanionIsListedAsEmptyAndRefusedWhenChosen)
{
    ASSERT_NO_FATAL_FAILURE(MakeQuickSaveOfStage1());
    // Slot 1 without its companion, slot 2's companion a folder; slot 3 has no save at all.
    fs::copy_file(Sample("__SaveSlot99.sav"), Sample("__SaveSlot01.sav"));
    fs::copy_file(Sample("__SaveSlot99.sav"), Sample("__SaveSlot02.sav"));
    fs::create_directory(Sample("__SaveSlot02.savbin"));
    const std::map<std::string, std::string> before = Files();

    // Slot 1 chosen, the ring turned to slot 2 and that chosen, then the ring turned to slot 3
    // with the menu still open.
    constexpr int kSecond = kChoose + 10;
    constexpr int kChooseSecond = kSecond + 25;
    constexpr int kThird = kChooseSecond + 10;
    constexpr int kShot = kThird + 25;
    const std::string keys = std::to_string(kToLoad) + ":Right " + std::to_string(kOpenLoad) + ":Return " +
                             std::to_string(kChoose) + ":Return " + std::to_string(kSecond) + ":Right " +
                             std::to_string(kChooseSecond) + ":Return " + std::to_string(kThird) + ":Right";
    const std::string shots = std::to_string(kChoose - 1) + ":" + File("slot1.ppm") + "," + std::to_string(kShot) +
                              ":" + File("slot3.ppm");
    ASSERT_EQ(RunProgram(kShot + 2, "TARVIN_GAME_INPUT='" + keys + "' TARVIN_SOUND_RECORDING='" + File("sound.txt") +
                                        "' TARVIN_SCREENSHOT='" + shots + "'"),
              0)
        << Output();

    EXPECT_EQ(Messages(), (std::vector<std::string>{"LoadGame : damaged saved game __SaveSlot01.savbin (not loaded)",
                                                    "LoadGame : damaged saved game __SaveSlot02.savbin (not loaded)"}))
        << Report();
    EXPECT_EQ(ChangedSince(before), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_directory(Sample("__SaveSlot02.savbin")));
    EXPECT_EQ(StageKey(), "title");
    EXPECT_EQ(LineStarting("switch SCENERENDER "), "switch SCENERENDER 1 -1");
    EXPECT_EQ(LineStarting("switch FILELOAD "), "switch FILELOAD 0 -1");
    // Each choice fails where it is made: no load is asked for and the load menu stays open
    // (its ring still turns).
    EXPECT_EQ(MenuSounds(File("sound.txt")),
              (std::vector<std::string>{"menu_open.wav", "menu_rotate.wav", "menu_open.wav", "input_fail.wav",
                                        "menu_rotate.wav", "input_fail.wav", "menu_rotate.wav"}));

    // Slot 1 reads as slot 3, which has no save: below the message lines (the two refusals,
    // shown over the menu) the two pictures differ only where the slots' own names are written.
    PpmImage slot1, slot3;
    ASSERT_TRUE(ReadPpm(File("slot1.ppm"), slot1)) << Output();
    ASSERT_TRUE(ReadPpm(File("slot3.ppm"), slot3)) << Output();
    ASSERT_EQ(slot1.height, 480);
    EXPECT_LT(MeanDifference(RowsFrom(slot1, 40), RowsFrom(slot3, 40)), 1.0);
    // The refusals are on screen over the load menu, in the message lines' orange.
    EXPECT_GT(Measure(slot3, 0, 0, 480, 36).r, Measure(slot1, 0, 0, 480, 36).r + 2);
}

}  // namespace
