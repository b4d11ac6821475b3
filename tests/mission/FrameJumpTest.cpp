// Labels and the jump keywords of the "<Frame>" event, run frame by frame through the
// mission managers: each jump taken and not taken with its comparison words, a jump to a
// label that is missing (named in a message line), a jump loop stopped by the step budget,
// and the saved record of a frame event with its elapsed time.

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "mission/CEventFrame.h"
#include "mission/CEventState.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// An enabled stage mission of the given "<tag>, text" lines (split as the file reader does).
CMission* AddStageMission(const char* name, std::initializer_list<const char*> events)
{
    auto* mission = new CMission;
    mission->SetName(name);
    for (const char* line : events) {
        CStringArray fields;
        SplitFields(line, fields, ",", TRUE);
        CEvent* event = CreateEvent(fields[0]);
        event->SetText(GetCommandTextAfterTag(line));
        mission->AddEvent(event);
    }
    mission->SetEnabled(TRUE);
    CMissionManager::GetStageInstance()->AddMission(mission);
    return mission;
}

void RunFrame(float dt = 1.0f / 60.0f)
{
    CMissionManager* stage = CMissionManager::GetStageInstance();
    stage->CheckAllConditions(dt);
    stage->RunAllEvents(dt);
}

bool Has(const char* key)
{
    return CStateManager::GetInstance()->HasState(key) != FALSE;
}

// Every message line added in this process.
AddedMessageLines g_added;

class FrameJumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameSingletons();
    }
    void TearDown() override { SetUp(); }
};

// The jump line stands first; the line after it marks "fell through", the line after the
// label marks "arrived".
TEST_F(FrameJumpTest, JumpsTakenAndNotTaken)
{
    enum Outcome { Taken, NotTaken };
    struct Case {
        const char* jump;
        Outcome outcome;
    };
    const std::map<std::string, std::string> store = {
        {"x", "apple"}, {"y", "apple"}, {"z", "Apple"}, {"n", "2.0000"}, {"three", "3"},
        {"flag", "TRUE"}, {"off", "FALSE"}, {"where", "T"},
    };
    const Case cases[] = {
        {":JumpIfString, T, x, y, Equal", Taken},
        {":JumpIfString, T, x, z, Equal", NotTaken},  // case matters
        {":JumpIfString, T, x, z, NotEqual", Taken},
        {":JumpIfString, T, x, y, NotEqual", NotTaken},
        {":JumpIfString, T, x, y, Less", NotTaken},    // only Equal and NotEqual on texts
        {":JumpIfString, T, apple, x, Equal", Taken},  // literal against variable
        {":JumpIfFloat, T, 1.00001, 1.0, Equal", Taken},  // within the tolerance
        {":JumpIfFloat, T, 1.0002, 1.0, Equal", NotTaken},
        {":JumpIfFloat, T, 1.0002, 1.0, NotEqual", Taken},
        {":JumpIfFloat, T, n, three, Less", Taken},
        {":JumpIfFloat, T, three, 3, Less", NotTaken},
        {":JumpIfFloat, T, three, 3, LessEqual", Taken},
        {":JumpIfFloat, T, n, 3, More", NotTaken},
        {":JumpIfFloat, T, three, n, More", Taken},
        {":JumpIfFloat, T, n, 2, MoreEqual", Taken},
        {":JumpIfFloat, T, n, 2, Equals", NotTaken},  // unknown word never holds
        {":JumpIfBool, T, flag, TRUE", Taken},
        {":JumpIfBool, T, flag, off", NotTaken},
        {":JumpIfBool, T, off, missing", Taken},   // FALSE equals FALSE
        {":JumpIfBool, T, true, flag", Taken},
        {":JumpIfBool, where, TRUE, TRUE", Taken},  // the label is read through the store
        {":JumpIfFloat; T; 1; 1; Equal", Taken},    // ";" separates fields too
        {":JumpIfFloat, T, 1, 1", NotTaken},        // too few arguments: does nothing
        {":JumpIfBool, T, TRUE", NotTaken},
        {":JumpIfBool, Nowhere, TRUE, TRUE", NotTaken},  // no such label: carries on
        {":T:", NotTaken},                               // a label line itself does nothing
    };
    for (const Case& c : cases) {
        SetUp();
        for (const auto& [key, value] : store)
            CStateManager::GetInstance()->SetState(key.c_str(), value.c_str());
        std::string jumpLine = std::string("<Frame>, ") + c.jump;
        CMission* mission = AddStageMission(
            "m", {jumpLine.c_str(), "<State>, [SetStateString], fell, yes", "<Frame>, :T:",
                  "<State>, [SetStateString], arrived, yes"});
        RunFrame();
        EXPECT_EQ(Has("fell"), c.outcome == NotTaken) << c.jump;
        EXPECT_TRUE(Has("arrived")) << c.jump << ": carries on in the same frame";
        EXPECT_EQ(mission->GetStatus(), "(complete)") << c.jump;
    }
}

TEST_F(FrameJumpTest, PlainJumpWaitsForTheNextFrame)
{
    CMission* mission = AddStageMission(
        "m", {"<Frame>, :Jump, T", "<State>, [SetStateString], fell, yes", "<Frame>, :T:",
              "<State>, [SetStateString], arrived, yes"});
    RunFrame();
    EXPECT_FALSE(Has("arrived"));
    EXPECT_EQ(mission->GetCurrentEvent(), 2) << "the label is current, run next frame";
    RunFrame();
    EXPECT_TRUE(Has("arrived"));
    EXPECT_FALSE(Has("fell"));
}

// A misspelt label must not hold the script (and a message frame it shows) for good: every
// jump keyword goes on with the next line in the same frame, and the label, the file and the
// mission are named once a stage.
TEST_F(FrameJumpTest, AJumpToAMissingLabelGoesOnAndIsNamedOnceAStage)
{
    const char* const jumps[] = {
        ":Jump, Nowhere",
        ":JumpIfString, Nowhere, a, a, Equal",
        ":JumpIfFloat, Nowhere, 1, 1, Equal",
        ":JumpIfBool, Nowhere, TRUE, TRUE",
    };
    const CString line = "Label not found : Nowhere (stage1\\stage.mapmission) [m]";
    for (const char* jump : jumps) {
        SetUp();
        CGeneral::GetInstance()->ForgetReportedOnce();
        const int before = g_added.CountHolding(line);
        const std::string jumpLine = std::string("<Frame>, ") + jump;
        CMission* mission = AddStageMission("m", {jumpLine.c_str(), "<State>, [SetStateString], fell, yes"});
        mission->SetSource("stage1\\stage.mapmission");
        RunFrame();
        EXPECT_TRUE(Has("fell")) << jump;
        EXPECT_EQ(mission->GetStatus(), "(complete)") << jump;
        EXPECT_EQ(g_added.CountHolding(line), before + 1) << jump;

        // Run again in the same stage: not named again; in the next stage it is.
        mission->Reset();
        RunFrame();
        EXPECT_EQ(g_added.CountHolding(line), before + 1) << jump;
        CGeneral::GetInstance()->ForgetReportedOnce();
        mission->Reset();
        RunFrame();
        EXPECT_EQ(g_added.CountHolding(line), before + 2) << jump;
    }

    // A mission made in place has no file: the line names the label and the mission.
    SetUp();
    CGeneral::GetInstance()->ForgetReportedOnce();
    AddStageMission("loose", {"<Frame>, :Jump, Gone", "<State>, [SetStateString], fell, yes"});
    const int before = g_added.CountHolding("Label not found : Gone [loose]");
    RunFrame();
    EXPECT_TRUE(Has("fell"));
    EXPECT_EQ(g_added.CountHolding("Label not found : Gone [loose]"), before + 1);
}

// The line names where the jump's mission was read: the stage's mission file (also after a
// saved game has replaced the missions), an event-script file, a macro.
TEST_F(FrameJumpTest, TheMissingLabelLineNamesTheFileTheMissionCameFrom)
{
    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder("scenario");
    general->SetMapFolder("stage1");
    const std::string root = ProgramFolderEnvironment::Folder() + "/scenario";
    Touch(root + "/stage1/stage.mapmission",
               "\"fromfile\"\n\"\"\nCONDITION:\nEVENT:\n<Frame>, :Jump, gone\n"
               "<State>, [SetStateString], fell, yes\n\n");
    Touch(root + "/demo/jumper.txt", "<Frame>, :Jump, gone\n<State>, [SetStateString], fell, yes\n");
    CFramedMessage::GetInstance()->AddMacroLine("hop", "<Frame>, :Jump, gone");
    CFramedMessage::GetInstance()->AddMacroLine("hop", "<State>, [SetStateString], fell, yes");

    CMissionManager* stage = CMissionManager::GetStageInstance();
    ASSERT_TRUE(stage->Load(ResolveRootDataPath("stage.mapmission")));
    stage->SetEnabled("fromfile", TRUE);
    general->ForgetReportedOnce();
    RunFrame();
    EXPECT_TRUE(Has("fell"));
    EXPECT_EQ(g_added.CountHolding("Label not found : gone (scenario\\stage1\\stage.mapmission) [fromfile]"), 1);

    // A saved game carries no file names: the missions it brings back keep the stage's file.
    CMemFile stored;
    {
        CArchive ar(&stored, CArchive::store);
        ASSERT_TRUE(stage->Serialize(ar));
    }
    stage->Clear();
    {
        CMemFile source(stored.Data());
        CArchive ar(&source, CArchive::load);
        ASSERT_TRUE(stage->Serialize(ar));
    }
    ASSERT_EQ(stage->GetCount(), 1);
    EXPECT_EQ(stage->GetMission(0)->GetSource(), "scenario\\stage1\\stage.mapmission");

    stage->Clear();
    CStateManager::GetInstance()->RemoveAll();
    AddStageMission("script", {"<MissionFile>, [Load], jumper.txt"});
    AddStageMission("macro", {"<Macro>, @hop"});
    RunFrame();
    EXPECT_EQ(g_added.CountHolding("Label not found : gone (jumper.txt) [script]"), 1);
    EXPECT_EQ(g_added.CountHolding("Label not found : gone (@hop) [macro]"), 1);
    EXPECT_EQ(stage->FindMission("script")->GetStatus(), "(complete)");
    EXPECT_EQ(stage->FindMission("macro")->GetStatus(), "(complete)");
}

TEST_F(FrameJumpTest, BackwardJumpLoopsWithinOneFrame)
{
    CMission* mission = AddStageMission(
        "m", {"<State>, [SetStateFloat], n, 0", "<Frame>, :Count:",
              "<State>, [AddStateFloat], n, n, 1", "<Frame>, :JumpIfFloat, Count, n, 5, Less",
              "<State>, [SetStateString], done, yes"});
    RunFrame();
    EXPECT_EQ(CStateManager::GetInstance()->GetFloat("n"), 5.0f);
    EXPECT_TRUE(Has("done"));
    EXPECT_EQ(mission->GetStatus(), "(complete)");
}

TEST_F(FrameJumpTest, JumpLoopWithoutAWaitIsStoppedByTheStepBudget)
{
    const int before = g_added.CountHolding("spinner");
    CMission* mission = AddStageMission(
        "spinner", {"<Frame>, :Spin:", "<State>, [AddStateFloat], laps, laps, 1",
                    "<Frame>, :JumpIfBool, Spin, TRUE, TRUE",
                    "<State>, [SetStateString], escaped, yes"});
    RunFrame();
    EXPECT_EQ(g_added.CountHolding("spinner"), before + 1) << "a message line names the mission";
    const float laps = CStateManager::GetInstance()->GetFloat("laps");
    EXPECT_GT(laps, 0.0f);
    EXPECT_LT(laps, static_cast<float>(CMission::MaxEventSteps));

    RunFrame();  // the next frame behaves the same and returns as well
    EXPECT_GT(CStateManager::GetInstance()->GetFloat("laps"), laps);
    EXPECT_FALSE(Has("escaped"));
    EXPECT_TRUE(mission->IsEnabled());
    EXPECT_NE(mission->GetStatus(), "(complete)");
}

TEST_F(FrameJumpTest, JumpsWithoutAMissionDoNothing)
{
    const struct {
        const char* text;
        BOOL answer;
    } cases[] = {
        {":Jump, T", FALSE},
        {":JumpIfString, T, a, a, Equal", TRUE},
        {":JumpIfFloat, T, 1, 1, Equal", TRUE},
        {":JumpIfBool, T, TRUE, TRUE", TRUE},
        {":T:", TRUE},
    };
    for (const auto& c : cases) {
        CEventFrame event;
        event.SetText(c.text);
        EXPECT_EQ(event.Execute(0.0f), c.answer) << c.text;
    }
}

TEST_F(FrameJumpTest, ElapsedTimeCountsFromTheLastResetAndIsCopied)
{
    CEventFrame event;
    event.SetText(":T:");
    event.Execute(0.25f);
    event.Execute(0.5f);
    EXPECT_FLOAT_EQ(event.GetElapsed(), 0.75f);

    std::unique_ptr<CEvent> copy(event.Clone());
    ASSERT_NE(dynamic_cast<CEventFrame*>(copy.get()), nullptr);
    EXPECT_FLOAT_EQ(static_cast<CEventFrame*>(copy.get())->GetElapsed(), 0.75f);
    EXPECT_EQ(copy->GetText(), ":T:");
    EXPECT_EQ(copy->GetCategory(), "<Frame>");

    event.Reset();
    EXPECT_EQ(event.GetElapsed(), 0.0f);
}

// The elapsed float follows the base record; a missing or extra field would shift every
// record after it, so the mission around it is checked whole.
TEST_F(FrameJumpTest, ArchiveRecordCarriesTheElapsedTime)
{
    CMission* mission = AddStageMission(
        "saved", {"<Frame>, :Top:", "<Frame>, :Jump, Top", "<State>, [SetStateString], a, b"});
    auto* frame = static_cast<CEventFrame*>(mission->GetEvent(1));
    frame->Execute(0.5f);
    frame->Execute(0.25f);
    frame->SetSkip(TRUE);

    CMemFile stored;
    {
        CArchive ar(&stored, CArchive::store);
        ASSERT_TRUE(mission->Serialize(ar));
    }

    // The event's own record: the base record (text, skip flag), then the float.
    CMemFile single;
    {
        CArchive ar(&single, CArchive::store);
        ASSERT_TRUE(frame->Serialize(ar));
    }
    const std::vector<BYTE>& bytes = single.Data();
    const std::string text = ":Jump, Top";
    ASSERT_EQ(bytes.size(), 1 + text.size() + 4 + 4);
    float elapsed = 0.0f;
    std::memcpy(&elapsed, bytes.data() + bytes.size() - 4, 4);
    EXPECT_FLOAT_EQ(elapsed, 0.75f);

    CMemFile source(stored.Data());
    CArchive ar(&source, CArchive::load);
    CMission loaded;
    ASSERT_TRUE(loaded.Serialize(ar));
    ASSERT_EQ(loaded.GetEventCount(), 3);
    auto* loadedFrame = dynamic_cast<CEventFrame*>(loaded.GetEvent(1));
    ASSERT_NE(loadedFrame, nullptr);
    EXPECT_FLOAT_EQ(loadedFrame->GetElapsed(), 0.75f);
    EXPECT_TRUE(loadedFrame->IsSkipped());
    EXPECT_EQ(loadedFrame->GetOwner(), &loaded);
    EXPECT_EQ(loaded.GetEvent(2)->GetText(), "[SetStateString], a, b");
    EXPECT_NE(dynamic_cast<CEventState*>(loaded.GetEvent(2)), nullptr);
    EXPECT_EQ(source.GetPosition(), source.GetLength()) << "the whole record is read";
}

}  // namespace
