// Missions run frame by frame through the two managers: condition checks, event runs,
// waits and resets, one-shot aborts, jumps, the step budget, restarts from inside a
// running macro, the solo filter, file missions, copies and saved-game records.

#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

const auto* const g_programFolder =
    ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kStep = 1.0f / 60.0f;

// An event that answers from a script and counts its calls.
class ScriptedEvent : public CEvent {
public:
    explicit ScriptedEvent(std::vector<BOOL> answers, const char* text = "spy")
        : m_answers(std::move(answers))
    {
        SetText(text);
    }
    BOOL Execute(float /*dt*/) override
    {
        ++executes;
        log.push_back('E');
        const size_t at = static_cast<size_t>(executes - 1);
        return at < m_answers.size() ? m_answers[at] : TRUE;
    }
    void Reset() override
    {
        ++resets;
        log.push_back('R');
    }
    int executes = 0;
    int resets = 0;
    std::string log;

private:
    std::vector<BOOL> m_answers;
};

CMissionManager* Stage() { return CMissionManager::GetStageInstance(); }
CMissionManager* Scenario() { return CMissionManager::GetScenarioInstance(); }
CStateManager* States() { return CStateManager::GetInstance(); }

// One frame of the game scene's mission work, in its order.
void RunFrame(float dt = kStep)
{
    Stage()->CheckAllConditions(dt);
    Stage()->RunAllEvents(dt);
    Scenario()->CheckAllConditions(dt);
    Scenario()->RunAllEvents(dt);
}

int MessageCount() { return CGeneral::GetInstance()->GetMessages().GetSize(); }

CString LastMessage()
{
    const CStringArray& lines = CGeneral::GetInstance()->GetMessages();
    return lines.IsEmpty() ? CString() : lines[lines.GetSize() - 1];
}

class MissionRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameSingletons();
    }
    void TearDown() override { SetUp(); }

    // Loads mission-file text into a manager and enables the named missions.
    void LoadMissions(CMissionManager* manager, const std::string& text,
                      std::initializer_list<const char*> enable = {})
    {
        const std::string path = m_folder.path + "/m" + std::to_string(m_files++) + ".mapmission";
        WriteBytes(path, text);
        ASSERT_TRUE(manager->Load(path.c_str()));
        for (const char* name : enable)
            manager->SetEnabled(name, TRUE);
    }

    TempFolder m_folder;
    int m_files = 0;
};

CMission* AddMission(CMissionManager* manager, const char* name)
{
    auto* mission = new CMission;
    mission->SetName(name);
    manager->AddMission(mission);
    return mission;
}

}  // namespace

TEST_F(MissionRunTest, EventsRunUntilOneWaitsAndResetComesJustBeforeAnEventBecomesCurrent)
{
    CMission* mission = AddMission(Stage(), "m");
    auto* first = new ScriptedEvent({TRUE});
    auto* waiting = new ScriptedEvent({FALSE, FALSE, TRUE}, "waits");
    auto* skipped = new ScriptedEvent({FALSE});
    skipped->SetSkip(TRUE);
    auto* last = new ScriptedEvent({TRUE}, "last");
    for (CEvent* event : {static_cast<CEvent*>(first), static_cast<CEvent*>(waiting),
                          static_cast<CEvent*>(skipped), static_cast<CEvent*>(last)})
        mission->AddEvent(event);

    // Disabled: nothing happens.
    RunFrame();
    EXPECT_EQ(first->executes, 0);
    EXPECT_FALSE(mission->IsConditionsMet());

    Stage()->SetEnabled("m", TRUE);   // resets every event once
    struct Frame {
        int current;
        const char* status;
    } frames[] = {
        {1, "waits"},   // first done, second waits
        {1, "waits"},   // still waiting, not reset again
        {4, "(complete)"},
        {4, "(complete)"},
    };
    for (const Frame& frame : frames) {
        RunFrame();
        EXPECT_EQ(mission->GetCurrentEvent(), frame.current);
        EXPECT_STREQ(mission->GetStatus(), frame.status);
    }
    // Reset by enabling, then each event reset right before it first runs.
    EXPECT_EQ(first->log, "RE");
    EXPECT_EQ(waiting->log, "RREEE");
    EXPECT_EQ(skipped->log, "RR");    // passed over as done
    EXPECT_EQ(last->log, "RRE");
}

TEST_F(MissionRunTest, MissionWithoutEventsCompletesInTheFrameItsConditionsHold)
{
    LoadMissions(Stage(),
                 "\"empty\"\n\"\"\nCONDITION:\n<State>, [GetStateBool], go, TRUE\nEVENT:\n\n"
                 "\"three\"\n\"\"\nCONDITION:\nEVENT:\n"
                 "<State>, [SetStateFloat], a, 1\n<State>, [SetStateFloat], b, 2\n"
                 "<State>, [SetStateFloat], c, 3\n\n",
                 {"empty", "three"});
    RunFrame();
    const CMission* empty = Stage()->FindMission("empty");
    const CMission* three = Stage()->FindMission("three");
    EXPECT_STREQ(empty->GetStatus(), "[GetStateBool], go, TRUE");
    EXPECT_STREQ(three->GetStatus(), "(complete)");
    EXPECT_FLOAT_EQ(States()->GetFloat("c"), 3.0f);

    States()->SetBool("go", TRUE);
    RunFrame();
    EXPECT_STREQ(empty->GetStatus(), "(complete)");
    // Complete stays complete when the condition no longer holds.
    States()->SetBool("go", FALSE);
    RunFrame();
    EXPECT_STREQ(empty->GetStatus(), "(complete)");
}

TEST_F(MissionRunTest, MissionWaitingOnAConditionFiresWhenAnotherSetsIt)
{
    // Stage missions: the waiter is listed before the setter, so it sees the value one
    // frame later. The scenario manager runs after the stage manager and sees it at once.
    LoadMissions(Stage(),
                 "\"waiter\"\n\"\"\nCONDITION:\n<State>, [GetStateBool], go, TRUE\nEVENT:\n"
                 "<State>, [AddStateFloat], stageSeen, stageSeen, 1\n\n"
                 "\"setter\"\n\"\"\nCONDITION:\n<State>, [GetStateFloat], tick, 2, MoreEqual\nEVENT:\n"
                 "<State>, [SetStateBool], go, TRUE\n\n",
                 {"waiter", "setter"});
    LoadMissions(Scenario(),
                 "\"late\"\n\"\"\nCONDITION:\n<State>, [GetStateBool], go, TRUE\nEVENT:\n"
                 "<State>, [SetStateFloat], scenarioFrame, tick\n\n",
                 {"late"});

    std::vector<std::string> seen;
    for (int frame = 1; frame <= 4; ++frame) {
        States()->SetFloat("tick", static_cast<float>(frame));
        RunFrame();
        seen.push_back(std::string(States()->GetState("stageSeen")) + "/" +
                       std::string(States()->GetState("scenarioFrame")));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"stageSeen/scenarioFrame",
                                              "stageSeen/2.0000",
                                              "1.0000/2.0000",
                                              "1.0000/2.0000"}));
}

TEST_F(MissionRunTest, EnablingAnotherMissionStartsItOnTheNextFrame)
{
    LoadMissions(Stage(),
                 "\"first\"\n\"\"\nCONDITION:\nEVENT:\n<Mission>, [Enable], \"second\", TRUE\n\n"
                 "\"second\"\n\"\"\nCONDITION:\nEVENT:\n<State>, [SetStateString], ran, yes\n\n",
                 {"first"});
    RunFrame();
    EXPECT_TRUE(Stage()->FindMission("second")->IsEnabled());
    // Enabled by an event of an earlier mission after the checks of this frame: checked
    // on the next frame only.
    EXPECT_FALSE(States()->HasState("ran"));
    RunFrame();
    EXPECT_STREQ(States()->GetState("ran"), "yes");
}

TEST_F(MissionRunTest, OneShotAbortsOnlyWhenItWasReachedBeforeAFailure)
{
    LoadMissions(Stage(),
                 "\"first\"\n\"\"\nCONDITION:\n<Mission>, [OneShot]\n"
                 "<State>, [GetStateBool], go, TRUE\nEVENT:\n\n"
                 "\"second\"\n\"\"\nCONDITION:\n<State>, [GetStateBool], go, TRUE\n"
                 "<Mission>, [OneShot]\nEVENT:\n\n",
                 {"first", "second"});
    const CMission* first = Stage()->FindMission("first");
    const CMission* second = Stage()->FindMission("second");
    RunFrame();   // the one-shot flag is raised by this first evaluation
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_STREQ(first->GetStatus(), "[GetStateBool], go, TRUE");
    RunFrame();
    EXPECT_FALSE(first->IsEnabled());
    EXPECT_STREQ(first->GetStatus(), "(abort)");
    for (int i = 0; i < 3; ++i)
        RunFrame();
    EXPECT_TRUE(second->IsEnabled());
    EXPECT_STREQ(second->GetStatus(), "[GetStateBool], go, TRUE");

    // The flag stays through a reset: enabled again, the next failing check aborts.
    Stage()->SetEnabled("first", TRUE);
    RunFrame();
    EXPECT_STREQ(first->GetStatus(), "(abort)");
}

TEST_F(MissionRunTest, JumpsFindLabelsByTheirWholeText)
{
    LoadMissions(Stage(),
                 // The loop of the sample: n counts 1, 2, 3 within one frame.
                 "\"loop\"\n\"\"\nCONDITION:\nEVENT:\n<State>, [SetStateFloat], n, 1\n<Frame>, :L:\n"
                 "<State>, [AddStateFloat], n, n, 1\n<Frame>, :JumpIfFloat, L, n, 3, Less\n"
                 "<State>, [SetStateString], loopDone, yes\n\n"
                 // A label that does not exist: the run goes on after the jump.
                 "\"missing\"\n\"\"\nCONDITION:\nEVENT:\n<Frame>, :JumpIfBool, nowhere, TRUE, TRUE\n"
                 "<State>, [SetStateString], missingDone, yes\n\n"
                 // A label with a blank after its colon is no target of L.
                 "\"blank\"\n\"\"\nCONDITION:\nEVENT:\n<Frame>, :JumpIfBool, M, TRUE, TRUE\n"
                 "<State>, [SetStateString], blank, after-jump\n<Frame>, :M: \n"
                 "<State>, [SetStateString], blank, after-label\n\n"
                 // A jump forward past a line.
                 "\"forward\"\n\"\"\nCONDITION:\nEVENT:\n<Frame>, :JumpIfString, F, a, a, Equal\n"
                 "<State>, [SetStateString], skippedLine, ran\n<Frame>, :F:\n"
                 "<State>, [SetStateString], forward, yes\n\n",
                 {"loop", "missing", "blank", "forward"});
    RunFrame();
    EXPECT_STREQ(States()->GetState("n"), "3.0000");
    EXPECT_STREQ(States()->GetState("loopDone"), "yes");
    EXPECT_STREQ(States()->GetState("missingDone"), "yes");
    EXPECT_STREQ(States()->GetState("blank"), "after-label");
    EXPECT_FALSE(States()->HasState("skippedLine"));
    EXPECT_STREQ(States()->GetState("forward"), "yes");
    for (const char* name : {"loop", "missing", "blank", "forward"})
        EXPECT_STREQ(Stage()->FindMission(name)->GetStatus(), "(complete)") << name;
}

TEST_F(MissionRunTest, AJumpLoopWithoutAWaitStopsForTheFrameWithAMessage)
{
    LoadMissions(Scenario(),
                 "\"spinner\"\n\"\"\nCONDITION:\nEVENT:\n<Frame>, :L:\n"
                 "<State>, [AddStateFloat], turns, turns, 1\n"
                 "<Frame>, :JumpIfBool, L, TRUE, TRUE\n\n"
                 "\"other\"\n\"\"\nCONDITION:\nEVENT:\n<State>, [AddStateFloat], other, other, 1\n"
                 "<Frame>, [TimeWait], 1000\n\n",
                 {"spinner", "other"});
    const int before = MessageCount();
    RunFrame();
    const CMission* spinner = Scenario()->FindMission("spinner");
    EXPECT_TRUE(spinner->IsEnabled());
    EXPECT_NE(spinner->GetStatus(), CString("(complete)"));
    // Each pass takes two steps: the jump answers done, so the label line is passed over.
    const float turns = States()->GetFloat("turns");
    EXPECT_GE(turns, CMission::MaxEventSteps / 2 - 1);
    EXPECT_LE(turns, CMission::MaxEventSteps / 2 + 1);
    ASSERT_EQ(MessageCount(), before + 1);
    EXPECT_NE(LastMessage().Find("spinner"), -1);
    // The missions after it in the list still ran in that frame.
    EXPECT_FLOAT_EQ(States()->GetFloat("other"), 1.0f);

    RunFrame();
    EXPECT_GE(States()->GetFloat("turns"), turns + CMission::MaxEventSteps / 2 - 1);
    EXPECT_EQ(MessageCount(), before + 1);   // said once, not every frame
}

TEST_F(MissionRunTest, MissionRestartedFromInsideItsOwnMacroRestartsNextFrame)
{
    // The macro's first line resets the mission that is running the macro; the event
    // that runs must survive that (no deletion under itself), the macro's step finishes,
    // and the mission starts again from its conditions on the next frame.
    CFramedMessage::GetInstance()->AddMacroLine("restart", "<Mission>, [Enable], me, TRUE");
    CFramedMessage::GetInstance()->AddMacroLine("restart", "<State>, [AddStateFloat], tail, tail, 1");
    LoadMissions(Stage(),
                 "\"me\"\n\"\"\nCONDITION:\nEVENT:\n<State>, [AddStateFloat], runs, runs, 1\n"
                 "<Macro>, [Macro], restart\n<State>, [SetStateString], never, reached\n\n",
                 {"me"});
    for (int frame = 1; frame <= 3; ++frame) {
        RunFrame();
        EXPECT_FLOAT_EQ(States()->GetFloat("runs"), static_cast<float>(frame));
        EXPECT_FLOAT_EQ(States()->GetFloat("tail"), static_cast<float>(frame));
        const CMission* me = Stage()->FindMission("me");
        EXPECT_TRUE(me->IsEnabled());
        EXPECT_FALSE(me->IsConditionsMet());
        EXPECT_EQ(me->GetCurrentEvent(), 0);
    }
    EXPECT_FALSE(States()->HasState("never"));
}

TEST_F(MissionRunTest, MissionReplacedWhileItRunsIsKeptAliveUntilItsStepEnds)
{
    // An event that replaces its own mission's commands (as using an item from a running
    // item mission does): the old events stay valid until the step is over.
    const std::string file = "after.txt";

    CMission* mission = AddMission(Stage(), "self");
    struct Replacer : public CEvent {
        std::string file;
        BOOL Execute(float) override
        {
            CMissionManager::GetStageInstance()->AddFileMission("self", file.c_str());
            SetText("still alive");   // touches this event after its mission was cleared
            return TRUE;
        }
    };
    auto* replacer = new Replacer;
    replacer->file = file;
    replacer->SetText("replace");
    mission->AddEvent(replacer);
    Stage()->SetEnabled("self", TRUE);
    RunFrame();
    ASSERT_EQ(Stage()->GetCount(), 1);
    ASSERT_EQ(mission->GetEventCount(), 1);
    EXPECT_STREQ(mission->GetEvent(0)->GetCategory(), "<MissionFile>");
    EXPECT_TRUE(mission->IsEnabled());
    EXPECT_EQ(mission->GetCurrentEvent(), 0);

    // Removing the running mission from its manager is safe as well.
    CMission* doomed = AddMission(Scenario(), "doomed");
    struct Remover : public CEvent {
        BOOL Execute(float) override
        {
            CMissionManager::GetScenarioInstance()->Clear();
            SetText("after clear");
            return TRUE;
        }
    };
    auto* remover = new Remover;
    remover->SetText("remove");
    doomed->AddEvent(remover);
    doomed->AddEvent(new ScriptedEvent({TRUE}));
    Scenario()->SetEnabled("doomed", TRUE);
    RunFrame();
    EXPECT_EQ(Scenario()->GetCount(), 0);
}

TEST_F(MissionRunTest, SoloFilterNarrowsAManagerToMissionsOfOneName)
{
    LoadMissions(Stage(),
                 "\"a\"\n\"\"\nCONDITION:\nEVENT:\n<State>, [AddStateFloat], a, a, 1\n"
                 "<Frame>, [TimeWait], 1000\n\n"
                 "\"b\"\n\"\"\nCONDITION:\nEVENT:\n<State>, [AddStateFloat], b, b, 1\n"
                 "<Frame>, [TimeWait], 1000\n\n"
                 "\"a\"\n\"twin\"\nCONDITION:\nEVENT:\n<State>, [AddStateFloat], twin, twin, 1\n"
                 "<Frame>, [TimeWait], 1000\n\n");
    for (int i = 0; i < Stage()->GetCount(); ++i) {
        Stage()->GetMission(i)->SetEnabled(TRUE);
        Stage()->GetMission(i)->Reset();
    }
    struct Row {
        const char* solo;
        const char* expected;   // a, b, twin after one frame
    } rows[] = {
        {"", "1.0000 1.0000 1.0000"},
        {"a", "1.0000 b 1.0000"},   // both missions of that name run
        {"nobody", "a b twin"},     // a name that no mission has stops them all
    };
    for (const Row& row : rows) {
        States()->RemoveAll();
        for (int i = 0; i < Stage()->GetCount(); ++i)
            Stage()->GetMission(i)->Reset();
        Stage()->SetSolo(row.solo);
        RunFrame();
        const std::string got = std::string(States()->GetState("a")) + " " +
                                std::string(States()->GetState("b")) + " " +
                                std::string(States()->GetState("twin"));
        EXPECT_EQ(got, row.expected) << "solo " << row.solo;
    }
    Stage()->ResetAll();
    EXPECT_STREQ(Stage()->GetSolo(), "");
}

TEST_F(MissionRunTest, FileMissionsAndResetAll)
{
    // Event-script files are looked up in the data roots.
    CGeneral::GetInstance()->SetScenarioFolder("scenario");
    Touch(ProgramFolderEnvironment::Folder() + "/scenario/demo/script.txt",
          "<State>, [AddStateFloat], fileRuns, fileRuns, 1\n");
    const std::string file = "script.txt";
    LoadMissions(Scenario(), "\"keep\"\n\"\"\nCONDITION:\n<State>, [GetStateBool], x, TRUE\nEVENT:\n"
                             "<State>, [SetStateString], a, b\n\n",
                 {"keep"});

    Scenario()->AddFileMission("@item", file.c_str());   // a new name is appended
    ASSERT_EQ(Scenario()->GetCount(), 2);
    CMission* item = Scenario()->GetMission(1);
    EXPECT_STREQ(item->GetName(), "@item");
    ASSERT_EQ(item->GetEventCount(), 1);
    EXPECT_STREQ(item->GetEvent(0)->GetText(), (CString("[Load], \"") + file.c_str() + "\"").GetString());
    EXPECT_TRUE(item->IsEnabled());

    // An existing name keeps its place and loses its old commands.
    Scenario()->AddFileMission("keep", file.c_str());
    ASSERT_EQ(Scenario()->GetCount(), 2);
    CMission* keep = Scenario()->GetMission(0);
    EXPECT_EQ(keep->GetConditionCount(), 0);
    ASSERT_EQ(keep->GetEventCount(), 1);
    EXPECT_STREQ(keep->GetEvent(0)->GetCategory(), "<MissionFile>");

    RunFrame();
    EXPECT_FLOAT_EQ(States()->GetFloat("fileRuns"), 2.0f);

    Scenario()->SetSolo("keep");
    Scenario()->ResetAll();
    for (int i = 0; i < Scenario()->GetCount(); ++i) {
        const CMission* mission = Scenario()->GetMission(i);
        EXPECT_FALSE(mission->IsEnabled());
        EXPECT_FALSE(mission->IsConditionsMet());
        EXPECT_EQ(mission->GetCurrentEvent(), 0);
        EXPECT_STREQ(mission->GetStatus(), "");
    }
    EXPECT_STREQ(Scenario()->GetSolo(), "");
}

TEST_F(MissionRunTest, ListOperationsKeepTheOrderAndRefuseBadIndexes)
{
    CMissionManager manager;
    for (const char* name : {"a", "b", "c"})
        AddMission(&manager, name);
    auto names = [&]() {
        std::string all;
        for (int i = 0; i < manager.GetCount(); ++i)
            all += manager.GetMission(i)->GetName().GetString();
        return all;
    };
    EXPECT_TRUE(manager.Swap(0, 2));
    EXPECT_EQ(names(), "cba");
    EXPECT_FALSE(manager.Swap(0, 3));
    EXPECT_FALSE(manager.Swap(-1, 0));
    EXPECT_EQ(names(), "cba");
    auto* d = new CMission;
    d->SetName("d");
    manager.InsertAt(1, d);
    EXPECT_EQ(names(), "cdba");
    manager.RemoveAt(4);
    manager.RemoveAt(-1);
    manager.RemoveAt(0);
    EXPECT_EQ(names(), "dba");
    EXPECT_EQ(manager.FindMission("b"), manager.GetMission(1));
    EXPECT_EQ(manager.FindMission("B"), nullptr);
    EXPECT_EQ(manager.GetMission(3), nullptr);
    manager.SetEnabled("nobody", TRUE);   // no such mission: nothing happens
    EXPECT_FALSE(manager.GetMission(0)->IsEnabled());
}

TEST_F(MissionRunTest, SingleEventLinesRunOnTheirOwn)
{
    struct Row {
        const char* line;
        BOOL ran;
        const char* key;
        const char* value;   // null: the key must not exist
    } rows[] = {
        {"<State>, [SetStateString], a, b", TRUE, "a", "b"},
        {"<State>, [SetStateString], \"x,y\", v", TRUE, "x,y", "v"},
        {"<State>[SetStateString] c d", FALSE, "c", nullptr},    // no comma
        {"<State>,", FALSE, "<State>", nullptr},                 // nothing after it
        {"<State>,    ", FALSE, "<State>", nullptr},
        {"<Mission>, [Enable], \"m\", TRUE", TRUE, "m", nullptr},
    };
    AddMission(Stage(), "m");
    for (const Row& row : rows) {
        EXPECT_EQ(ExecuteEventLine(row.line), row.ran) << row.line;
        if (row.value)
            EXPECT_STREQ(States()->GetState(row.key), row.value) << row.line;
        else
            EXPECT_FALSE(States()->HasState(row.key)) << row.line;
    }
    EXPECT_TRUE(Stage()->FindMission("m")->IsEnabled());

    // "@name, args" keeps only what follows the comma: the macro name is lost.
    CFramedMessage::GetInstance()->AddMacroLine("mac", "<State>, [SetStateString], macroRan, yes");
    EXPECT_TRUE(ExecuteEventLine("@mac, 3"));
    EXPECT_FALSE(States()->HasState("macroRan"));
    EXPECT_TRUE(ExecuteEventLine("<Macro>, @mac"));
    EXPECT_STREQ(States()->GetState("macroRan"), "yes");
}

TEST_F(MissionRunTest, CopiesAreDeepAndCarryTheRunState)
{
    LoadMissions(Stage(),
                 "\"m\"\n\"c\"\nCONDITION:\n<State>, [GetStateBool], go, TRUE\nEVENT:\n"
                 "<State>, [SetStateFloat], n, 1\n<Mission>, [MissionWait], gate\n"
                 "<State>, [SetStateFloat], n, 2\n\n"
                 "\"gate\"\n\"\"\nCONDITION:\n<State>, [GetStateBool], open, TRUE\nEVENT:\n"
                 "<State>, [SetStateString], gate, passed\n\n",
                 {"m", "gate"});
    Stage()->GetMission(0)->GetCondition(0)->SetOneShot(TRUE);
    States()->SetBool("go", TRUE);
    RunFrame();
    ASSERT_EQ(Stage()->FindMission("m")->GetCurrentEvent(), 1);

    CMissionManager copy;
    copy.CopyFrom(*Stage());
    ASSERT_EQ(copy.GetCount(), 2);
    const CMission* original = Stage()->GetMission(0);
    const CMission* copied = copy.GetMission(0);
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied->GetCurrentEvent(), 1);
    EXPECT_STREQ(copied->GetStatus(), original->GetStatus());
    EXPECT_TRUE(copied->IsEnabled());
    EXPECT_TRUE(copied->IsConditionsMet());
    EXPECT_TRUE(copied->GetCondition(0)->IsOneShot());
    for (int i = 0; i < copied->GetEventCount(); ++i) {
        EXPECT_NE(copied->GetEvent(i), original->GetEvent(i));
        EXPECT_EQ(copied->GetEvent(i)->GetOwner(), copied);
    }
    // The working copy is edited; the original stays.
    copy.GetMission(0)->GetEvent(0)->SetText("[SetStateFloat], n, 9");
    EXPECT_STREQ(original->GetEvent(0)->GetText(), "[SetStateFloat], n, 1");
}

TEST_F(MissionRunTest, SavedGameRecordsRestoreTheStoreAndBothManagersMidRun)
{
    LoadMissions(Stage(),
                 "\"m\"\n\"c\"\nCONDITION:\n<State>, [GetStateBool], go, TRUE\n"
                 "<Mission>, [OneShot]\nEVENT:\n"
                 "<State>, [SetStateFloat], n, 1\n<Mission>, [MissionWait], gate\n"
                 "<State>, [SetStateFloat], n, 2\n\n"
                 "\"idle\"\n\"\"\nCONDITION:\nEVENT:\n<Frame>, hello\n\n",
                 {"m"});
    LoadMissions(Scenario(),
                 "\"gate\"\n\"\"\nCONDITION:\n<State>, [GetStateBool], open, TRUE\nEVENT:\n"
                 "<State>, [SetStateString], gate, passed\n\n",
                 {"gate"});
    Stage()->GetMission(0)->GetEvent(2)->SetSkip(TRUE);
    Stage()->SetSolo("m");
    States()->SetBool("go", TRUE);
    States()->SetState("__system", "kept");
    RunFrame();
    RunFrame();
    ASSERT_EQ(Stage()->FindMission("m")->GetCurrentEvent(), 1);
    ASSERT_STREQ(Stage()->FindMission("m")->GetStatus(), "[MissionWait], gate");

    // The saved game's order: store, scenario missions, stage missions.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(States()->Serialize(ar));
        ASSERT_TRUE(Scenario()->Serialize(ar));
        ASSERT_TRUE(Stage()->Serialize(ar));
        ar.Close();
    }
    const std::vector<BYTE> bytes = file.Data();

    // Everything moves on and is then put back.
    States()->SetBool("open", TRUE);
    RunFrame();
    RunFrame();
    ASSERT_STREQ(States()->GetState("n"), "1.0000");   // the skipped event never sets 2
    Stage()->Clear();
    Scenario()->Clear();
    States()->RemoveAll();
    {
        CMemFile in(bytes);
        CArchive ar(&in, CArchive::load);
        ASSERT_TRUE(States()->Serialize(ar));
        ASSERT_TRUE(Scenario()->Serialize(ar));
        ASSERT_TRUE(Stage()->Serialize(ar));
    }
    const CMission* m = Stage()->FindMission("m");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetCurrentEvent(), 1);
    EXPECT_STREQ(m->GetStatus(), "[MissionWait], gate");
    EXPECT_TRUE(m->IsEnabled());
    EXPECT_TRUE(m->IsConditionsMet());
    EXPECT_TRUE(m->GetCondition(1)->IsOneShot());
    EXPECT_TRUE(m->GetEvent(2)->IsSkipped());
    EXPECT_EQ(m->GetEvent(1)->GetOwner(), m);
    EXPECT_FALSE(Stage()->FindMission("idle")->IsEnabled());
    EXPECT_STREQ(Stage()->GetSolo(), "m");
    EXPECT_STREQ(States()->GetState("__system"), "kept");
    EXPECT_FALSE(States()->HasState("open"));

    // The restored run carries on from where it was saved.
    States()->SetBool("open", TRUE);
    RunFrame();
    RunFrame();
    EXPECT_STREQ(States()->GetState("gate"), "passed");
    EXPECT_STREQ(m->GetStatus(), "(complete)");

    // A record cut anywhere fails and leaves the manager as it was.
    CMemFile stageOnly;
    {
        CArchive ar(&stageOnly, CArchive::store);
        ASSERT_TRUE(Stage()->Serialize(ar));
        ar.Close();
    }
    const std::vector<BYTE> stageBytes = stageOnly.Data();
    for (size_t cut = 0; cut < stageBytes.size(); ++cut) {
        CMemFile in(std::vector<BYTE>(stageBytes.begin(), stageBytes.begin() + static_cast<long>(cut)));
        CArchive ar(&in, CArchive::load);
        EXPECT_FALSE(Stage()->Serialize(ar)) << "cut at " << cut;
        ASSERT_EQ(Stage()->GetCount(), 2) << "cut at " << cut;
        EXPECT_EQ(Stage()->FindMission("m"), m) << "cut at " << cut;
    }
}

TEST_F(MissionRunTest, SampleScenarioRunsToTheExpectedStore)
{
    // The two mission files of a small scenario, loaded as the stage loader loads them,
    // started with its "__startup" line and run frame by frame.
    const std::filesystem::path scenario =
        std::filesystem::path(ProgramFolderEnvironment::Folder()) / "sample";
    std::filesystem::remove_all(scenario);
    std::filesystem::copy(std::string(TARVIN_FIXTURES) + "/mission/scenario", scenario,
                          std::filesystem::copy_options::recursive);
    CGeneral::GetInstance()->SetScenarioFolder("sample");
    ASSERT_TRUE(Stage()->Load((scenario / "stage.mapmission").c_str()));
    ASSERT_TRUE(Scenario()->Load((scenario / "scenario.mapmission").c_str()));
    States()->RemoveAll();
    ASSERT_TRUE(ExecuteEventLine("<Mission>, \"[Enable]\", \"__startup\", TRUE"));

    std::vector<std::string> counts;
    for (int frame = 1; frame <= 8; ++frame) {
        RunFrame();
        counts.push_back(std::string(States()->GetState("count")));
    }
    // Frame 1 starts the counter, which then steps once a frame; in the frame it reaches
    // five the scenario's watcher runs its macro, its file and its last line.
    EXPECT_EQ(counts, (std::vector<std::string>{"0.0000", "1.0000", "2.0000", "3.0000",
                                                "4.0000", "50.0000", "50.0000", "50.0000"}));
    const std::map<std::string, std::string> expected = {
        {"count", "50.0000"}, {"__counted", "TRUE"},  {"greeting", "hello"},
        {"fileDone", "yes"},  {"__end", "hello world"},
    };
    const std::map<std::string, std::string> got(States()->GetAll().begin(),
                                                 States()->GetAll().end());
    EXPECT_EQ(got, expected);
    for (const CMissionManager* manager : {Stage(), Scenario()}) {
        for (int i = 0; i < manager->GetCount(); ++i)
            EXPECT_STREQ(manager->GetMission(i)->GetStatus(), "(complete)")
                << manager->GetMission(i)->GetName().GetString();
    }
}

TEST_F(MissionRunTest, EventIndexCannotWrapPastItsSixteenBits)
{
    CMission* mission = AddMission(Stage(), "long");
    for (int i = 0; i < CMission::MaxEvents; ++i)
        ASSERT_TRUE(mission->AddEvent(CreateEvent("<Frame>")));
    const int before = MessageCount();
    EXPECT_FALSE(mission->AddEvent(CreateEvent("<Frame>")));
    EXPECT_FALSE(mission->AddEvent(CreateEvent("<Frame>")));
    EXPECT_EQ(mission->GetEventCount(), CMission::MaxEvents);
    EXPECT_EQ(MessageCount(), before + 1);   // said once
    EXPECT_NE(LastMessage().Find("long"), -1);

    // Labels only, all done at once: the budget spreads them over frames and the last
    // one completes the mission instead of wrapping to the first.
    for (int i = 0; i < CMission::MaxEvents; ++i)
        mission->GetEvent(i)->SetText(":label:");
    Stage()->SetEnabled("long", TRUE);
    const int frames = (CMission::MaxEvents + CMission::MaxEventSteps - 1) / CMission::MaxEventSteps;
    for (int frame = 0; frame < frames; ++frame)
        RunFrame();
    EXPECT_STREQ(mission->GetStatus(), "(complete)");
    EXPECT_EQ(mission->GetCurrentEvent(), CMission::MaxEvents);
}
