/*
 * Checks the CGeneral singleton: the bytes it saves and loads, its starting values, the build date
 * and field of view helpers, and the message lines with their ageing. The record tests run
 * Serialize over an in-memory file through Store and Load and compare the result with the
 * hand-written bytes of Golden. The message tests add lines and move time on through PlayFor, so
 * no real clock is involved. All tests work on the same CGeneral object, so a test that changes it
 * has to put it back, or the test of the defaults would depend on the order of the run.
 */
#include "engine/CGeneral.h"

#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

// The switch registry reads and writes tarvin.ini in the program folder.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The archive is closed and gone before the bytes are taken from the file, so nothing written can
// still be held back in it.
std::vector<BYTE> Store()
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(CGeneral::GetInstance()->Serialize(ar));
        ar.Close();
    }
    return file.Data();
}

// Reads straight into the singleton and hands back the answer of Serialize, so a caller can tell a
// refused record (FALSE) from an accepted one.
BOOL Load(const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return CGeneral::GetInstance()->Serialize(ar);
}

// The saved record of a holder with scenario "scen", map "stage1" and clock 2.5.
std::vector<BYTE> Golden()
{
    // Offsets the tests rely on: vectors at 0 to 47, reserved at 48, clock at 52, two reserved at
    // 56 to 63, scenario length at 64 with its text at 65, map length at 69 with its text at 70;
    // 76 bytes in all. A change to the layout moves the indices 16, 64 and 60 used below.
    std::vector<BYTE> bytes;
    auto add = [&](std::initializer_list<int> values) {
        for (int v : values) {
            bytes.push_back(static_cast<BYTE>(v));
        }
    };
    // Floats are little-endian: 00 00 80 3F is 0x3F800000, which is 1.0, four times over.
    add({0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F});
    bytes.insert(bytes.end(), 32, 0);               // two zero vectors
    add({0, 0, 0, 0});                              // reserved
    add({0, 0, 0x20, 0x40});                        // game clock 2.5
    add({0, 0, 0, 0, 0, 0, 0, 0});                  // two reserved
    // A string is one length byte and then its characters, with no terminating zero.
    add({4, 's', 'c', 'e', 'n'});                   // scenario folder
    add({6, 's', 't', 'a', 'g', 'e', '1'});         // map folder
    return bytes;
}

class CGeneralTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGeneral* general = CGeneral::GetInstance();
        // The record is of the scenario in use, and its map folder one of its stages'.
        general->SetScenarioFolder("scen");
        // The stage list has to hold "stage1" before the load, because the record names that
        // folder as its map.
        CStageManager::GetInstance()->RemoveAllStages();
        CStageManager::GetInstance()->AddStage()->SetFolder("stage1");
        ASSERT_TRUE(Load(Golden()));
        // Mod folder and screen size are set after the load and are not part of the record, so a
        // test can see that saving leaves them out and loading leaves them alone.
        general->SetModFolder("mymod");
        general->SetScreenWidth(800);
        general->SetScreenHeight(600);
    }
    void TearDown() override
    {
        // Puts back the values that StartsWithTheConfiguredDefaults expects and empties the stage
        // list, so that test passes wherever it falls in the run.
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("");
        general->SetMapFolder("!");
        general->SetModFolder("");
        general->SetGameClock(0.0f);
        general->SetScreenWidth(640);
        general->SetScreenHeight(480);
        CStageManager::GetInstance()->RemoveAllStages();
    }
};

}  // namespace

// Reads the singleton without preparing it, so it holds only while other tests restore what they
// change.
TEST(CGeneralDefaults, StartsWithTheConfiguredDefaults)
{
    const CGeneral* general = CGeneral::GetInstance();
    EXPECT_EQ(general->GetScreenWidth(), 640);
    EXPECT_EQ(general->GetScreenHeight(), 480);
    EXPECT_TRUE(general->IsResizePending());
    EXPECT_EQ(general->GetMapFolder(), "!");
    EXPECT_EQ(general->GetScenarioFolder(), "");
    EXPECT_EQ(general->GetModFolder(), "");
    EXPECT_EQ(CGeneral::GetCommonFolder(), "__common");
    EXPECT_FALSE(general->IsLoaderRunning());
}

// SetUp has loaded the same bytes, so this is a full round trip; the mod folder "mymod" and the
// 800 by 600 screen must not show up in the output.
TEST_F(CGeneralTest, SavesItsRecordInTheFixedLayout)
{
    EXPECT_EQ(Store(), Golden());
}

TEST_F(CGeneralTest, LoadRestoresClockAndMapFolderButNotModOrScreen)
{
    std::vector<BYTE> saved = Golden();
    saved[16] = 0x11;  // a value in the second vector, to see that it is carried
    CGeneral* general = CGeneral::GetInstance();
    ASSERT_TRUE(Load(saved));

    // Moves the clock, map and mod folder away from their values after the first load, so that the
    // second load has to bring back the first two and leave "mod2" standing.
    general->SetGameClock(9.0f);
    general->SetMapFolder("!");
    general->SetModFolder("mod2");
    ASSERT_TRUE(Load(saved));

    EXPECT_EQ(general->GetGameClock(), 2.5f);
    EXPECT_EQ(general->GetScenarioFolder(), "scen");
    EXPECT_EQ(general->GetMapFolder(), "stage1");
    EXPECT_EQ(general->GetModFolder(), "mod2");
    EXPECT_EQ(general->GetScreenWidth(), 800);
    EXPECT_EQ(Store(), saved);
}

// Both records carry 0x11 in byte 16, ahead of the damage. A load that applied values as it read
// them would leave that byte behind, and the final comparison with Golden would show it.
TEST_F(CGeneralTest, ABrokenRecordChangesNothing)
{
    std::vector<BYTE> changed = Golden();
    changed[16] = 0x11;
    // With 5 here the name takes in "scen" and the map's length byte 6; the next length would then
    // be 's', which is 115, with five bytes left.
    changed[64] = 5;  // scenario folder longer than the bytes that follow
    CGeneral* general = CGeneral::GetInstance();
    general->SetGameClock(7.0f);
    EXPECT_FALSE(Load(changed));

    std::vector<BYTE> truncated = Golden();
    truncated[16] = 0x11;
    // The cut at 60 falls between the two reserved values, after the clock at 52 to 55. The
    // record's clock of 2.5 is therefore complete, and the 7.0 must still survive.
    truncated.resize(60);
    EXPECT_FALSE(Load(truncated));

    EXPECT_EQ(general->GetGameClock(), 7.0f);
    // Only the clock was moved on purpose; with it back at 2.5 the whole remaining state can be
    // compared in one go.
    general->SetGameClock(2.5f);
    EXPECT_EQ(Store(), Golden());
}

TEST(CGeneralBuildDate, FormatsTheCompilerDate)
{
    // The input has the form of __DATE__, where a one-digit day is padded with a space: "Jan  5
    // 2024" gives 20240105. Month names match by exact case, an unknown one gives month 00 and
    // keeps day and year, and a text that is too short gives eight zeros.
    const std::pair<const char*, const char*> cases[] = {
        {"Jan  5 2024", "20240105"},
        {"Dec 31 1999", "19991231"},
        {"Sep 10 2031", "20310910"},
        {"Xyz 12 2000", "20000012"},
        {"jan 12 2000", "20000012"},
        {"Jan 5", "00000000"},
        {"", "00000000"},
    };
    for (const auto& [date, expected] : cases) {
        EXPECT_EQ(CGeneral::FormatBuildDate(date), expected) << "[" << date << "]";
    }

    const std::string built(CGeneral::GetBuildDate().View());
    // Fatal on purpose: substr throws when its start lies beyond the end of a shorter string.
    ASSERT_EQ(built.size(), 8u) << built;
    EXPECT_EQ(built.find_first_not_of("0123456789"), std::string::npos) << built;
    const int year = std::stoi(built.substr(0, 4));
    const int month = std::stoi(built.substr(4, 2));
    const int day = std::stoi(built.substr(6, 2));
    EXPECT_GE(year, 2024);
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    EXPECT_GE(day, 1);
    EXPECT_LE(day, 31);
}

TEST(CGeneralFov, FieldOfViewFollowsTheSwitchAndSurvivesZero)
{
    // Pi is rounded to float first and then widened. A full double pi differs by about 9e-8, far
    // more than EXPECT_DOUBLE_EQ allows.
    const double pi = static_cast<double>(3.14159265358979323846f);
    CCheat* cheat = CCheat::GetInstance();
    const int saved = cheat->GetValue(CheatId::VISIBLEFOV);
    EXPECT_EQ(saved, 400);
    EXPECT_DOUBLE_EQ(CGeneral::GetFov(), pi / 4.0);

    // The angle is pi * 100 / value: 400 gives pi / 4 and 200 gives pi / 2. Zero gives the largest
    // 32-bit int as a double instead of a division by zero.
    cheat->SetValue(CheatId::VISIBLEFOV, 200);
    EXPECT_DOUBLE_EQ(CGeneral::GetFov(), pi / 2.0);
    cheat->SetValue(CheatId::VISIBLEFOV, 0);
    EXPECT_EQ(CGeneral::GetFov(), 2147483647.0);
    cheat->SetValue(CheatId::VISIBLEFOV, saved);
}

namespace {

// Copies the texts in list order, so a result stays as it was when the list changes later.
std::vector<std::string> MessageLines()
{
    std::vector<std::string> lines;
    const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
    for (int i = 0; i < messages.GetSize(); ++i)
        lines.emplace_back(messages[i].GetString());
    return lines;
}

// Counts `seconds` of play off the lines in steps of one frame at 60 frames a second.
void PlayFor(float seconds)
{
    const float step = 1.0f / 60.0f;
    // The half step absorbs the rounding that builds up in `done`: 0.6 seconds gives 36 steps,
    // where a bare comparison could run one too many.
    for (float done = 0.0f; done + step / 2 < seconds; done += step)
        CGeneral::GetInstance()->AgeMessages(step);
}

}  // namespace

TEST(CGeneralMessageLines, ALineAddedOnceStaysFiveSecondsOfPlayAndAgainRestartsItsTime)
{
    CGeneral* general = CGeneral::GetInstance();
    general->RemoveAllMessages();
    general->AddMessage("Texture not found : a.bmp");
    PlayFor(2.0f);
    general->AddMessage("Model not found : b");
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Texture not found : a.bmp", "Model not found : b"}));

    // The first line again a second later: no second copy, and five more seconds from now.
    PlayFor(1.0f);
    general->AddMessage("Texture not found : a.bmp");
    // The repeated line keeps its place in front of the other; only its time starts anew.
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Texture not found : a.bmp", "Model not found : b"}));
    // Time is now 7.5 seconds: "b", added at 2, is 5.5 old and gone, while "a", renewed at 3, is
    // 4.5 old and still there. Another 0.6 takes it to 5.1 and out.
    PlayFor(4.5f);
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Texture not found : a.bmp"}));
    PlayFor(0.6f);
    EXPECT_TRUE(MessageLines().empty());

    // A step of nothing (or of nonsense) takes no time off.
    general->AddMessage("held");
    for (float step : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        general->AgeMessages(step);
    EXPECT_EQ(MessageLines(), std::vector<std::string>{"held"});
    general->RemoveAllMessages();
}

TEST(CGeneralMessageLines, ALineAddedEveryFrameIsOneLineForAsLongAsItComes)
{
    CGeneral* general = CGeneral::GetInstance();
    general->RemoveAllMessages();
    // 600 frames are ten seconds, twice the life of a line, so the line lasts only because adding
    // it again renews its time.
    for (int frame = 0; frame < 600; ++frame) {
        general->AddMessage("Model not found : every frame");
        general->AgeMessages(1.0f / 60.0f);
        ASSERT_EQ(MessageLines(), std::vector<std::string>{"Model not found : every frame"}) << frame;
    }
    PlayFor(5.1f);
    EXPECT_TRUE(MessageLines().empty());
}

TEST(CGeneralMessageLines, TheBasesReportsAreMessageLinesNamedOncePerStage)
{
    // The base's reports (refused names, files read in part) reach the message lines through
    // the sink the settings install.
    CGeneral* general = CGeneral::GetInstance();
    // Starts with an empty memory of reported names, whatever earlier tests have reported.
    general->ForgetReportedOnce();
    const AddedMessageLines added;
    AddMessageOnce("Invalid file name : %s", "..\\x");
    AddMessageOnce("Invalid file name : %s", "..\\x");
    general->ForgetReportedOnce();
    AddMessageOnce("Invalid file name : %s", "..\\x");
    // Three reports give two lines: the second is held back, the third comes after the memory was
    // cleared. The message list itself would show a single line, since equal lines are merged
    // there, so the test looks at what was added.
    EXPECT_EQ(added.Lines(), (std::vector<std::string>{"Invalid file name : ..\\x", "Invalid file name : ..\\x"}));
}

TEST(CGeneralMessageLines, EachDistinctLineGoesToStandardErrorOnceAndTheHookSeesEveryAdd)
{
    CGeneral* general = CGeneral::GetInstance();
    general->RemoveAllMessages();
    std::vector<std::string> hooked;
    // The hook is static and refers to the local `hooked`, so it must be taken out before this
    // test returns.
    CGeneral::SetMessageHook([&](const char* text) { hooked.emplace_back(text); });
    ::testing::internal::CaptureStderr();
    general->AddMessage("Sound not found : stderr_once.wav");
    general->AddMessage("Sound not found : stderr_once.wav");
    general->AddMessage("Music not found : stderr_other.mp3");
    // Gone from the screen and added again later in the run: not written again.
    general->RemoveAllMessages();
    general->AddMessage("Sound not found : stderr_once.wav");
    // The plain AddMessage of the same text above does not count as a once-report, so the first
    // call adds the line and answers TRUE. The second adds nothing and does not reach the hook
    // either, which leaves five hooked texts.
    EXPECT_EQ(general->AddMessageOnce("Music not found : stderr_other.mp3"), TRUE);
    EXPECT_EQ(general->AddMessageOnce("Music not found : stderr_other.mp3"), FALSE);
    const std::string written = ::testing::internal::GetCapturedStderr();
    CGeneral::SetMessageHook(nullptr);

    EXPECT_EQ(written, "Sound not found : stderr_once.wav\nMusic not found : stderr_other.mp3\n");
    EXPECT_EQ(hooked, (std::vector<std::string>{"Sound not found : stderr_once.wav", "Sound not found : stderr_once.wav",
                                                "Music not found : stderr_other.mp3",
                                                "Sound not found : stderr_once.wav",
                                                "Music not found : stderr_other.mp3"}));
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Sound not found : stderr_once.wav",
                                                        "Music not found : stderr_other.mp3"}));
    general->RemoveAllMessages();
}

TEST(CGeneralMessageLines, TheListKeepsTheNewestLinesThatFitOnTheScreen)
{
    // As many lines as the whole screen shows, and no more.
    const int bound = CGeneral::kMaxMessageLines;
    const float lineHeight = CGeneral::kMessageTextHeight * (1.0f + CGeneral::kMessageLineSpacing);
    // Heights are fractions of the screen: the bound is the largest count whose lines still fit
    // into 1.0, so changing text height or spacing requires the bound to follow.
    EXPECT_LE(static_cast<float>(bound) * lineHeight, 1.0f);
    EXPECT_GT(static_cast<float>(bound + 1) * lineHeight, 1.0f);

    CGeneral* general = CGeneral::GetInstance();
    general->RemoveAllMessages();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 1000; ++i)
        general->AddMessage(("Model not found : flood" + std::to_string(i)).c_str());
    // A line already shown is not added again, so it pushes nothing out.
    general->AddMessage("Model not found : flood999");
    const std::string written = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> newest;
    for (int i = 1000 - bound; i < 1000; ++i)
        newest.push_back("Model not found : flood" + std::to_string(i));
    EXPECT_EQ(MessageLines(), newest);
    // Standard error still names each distinct line once.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1000);
    // The kept lines age as before.
    PlayFor(5.1f);
    EXPECT_TRUE(MessageLines().empty());
}
