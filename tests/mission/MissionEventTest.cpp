// The "<Mission>" event run frame by frame through the two mission managers: enabling and
// disabling missions by name, restarting the mission that runs a macro or an event file
// (the restart waits until the sub-mission's step is over), waiting for a mission, and the
// solo filter.

#include "core/DataLine.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace {

// Missions are placed in the stage and scenario managers, stepped together a frame at a time, and
// judged by the states their lines leave behind and by their enabled flag and position. The order
// of missions within a manager, and of stage before scenario, decides what one frame can achieve,
// so the setups list missions deliberately. Single event lines are also run outside any mission,
// to change things between frames. Managers, macros and states are process-wide, and the fixture
// resets them around each test.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Splits a script line "<tag>, text" as the mission-file reader does.
void SplitLine(const char* line, CString& tag, CString& text)
{
    CStringArray fields;
    SplitFields(line, fields, ",", TRUE);
    // An empty line yields an empty tag instead of reading a field that is not there.
    tag = fields.GetSize() > 0 ? fields[0] : CString();
    text = GetCommandTextAfterTag(line);
}

// An enabled mission of the given lines, appended to `manager`.
CMission* AddMission(CMissionManager* manager, const char* name,
                     std::initializer_list<const char*> events,
                     std::initializer_list<const char*> conditions = {}, BOOL enabled = TRUE)
{
    auto* mission = new CMission;
    mission->SetName(name);
    CString tag;
    CString text;
    for (const char* line : conditions) {
        SplitLine(line, tag, text);
        CCondition* condition = CreateCondition(tag);
        condition->SetText(text);
        mission->AddCondition(condition);
    }
    for (const char* line : events) {
        SplitLine(line, tag, text);
        CEvent* event = CreateEvent(tag);
        event->SetText(text);
        mission->AddEvent(event);
    }
    // Disabled missions are added to the manager as well, so that lookups by name can still find
    // them and switch them on.
    mission->SetEnabled(enabled);
    manager->AddMission(mission);
    return mission;
}

// One frame of play as the game scene runs the missions.
void RunFrame(float dt = 1.0f / 60.0f)
{
    // The stage manager finishes both its passes before the scenario manager starts. A scenario
    // mission enabled by a stage event can therefore still be checked in the same frame, whereas a
    // stage mission enabled that way has to wait for the next one.
    CMissionManager* stage = CMissionManager::GetStageInstance();
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    stage->CheckAllConditions(dt);
    stage->RunAllEvents(dt);
    scenario->CheckAllConditions(dt);
    scenario->RunAllEvents(dt);
}

// The "<unset>" text keeps a missing key apart from a key holding an empty string.
std::string State(const char* key)
{
    CStateManager* store = CStateManager::GetInstance();
    return store->HasState(key) ? std::string(store->GetState(key).GetString()) : "<unset>";
}

class MissionEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameSingletons();
    }
    void TearDown() override { SetUp(); }

    // Both pointers are taken before the first SetUp and used after each reset, so the reset must
    // clear the managers in place and not replace them.
    CMissionManager* stage = CMissionManager::GetStageInstance();
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
};

TEST_F(MissionEventTest, EnableReachesTheFirstMissionOfThatNameInBothManagers)
{
    AddMission(stage, "starter", {"<Mission>, [Enable], target, TRUE"});
    CMission* stageTarget =
        AddMission(stage, "target", {"<State>, [SetStateString], stageHit, yes"}, {}, FALSE);
    CMission* stageTwin =
        AddMission(stage, "target", {"<State>, [SetStateString], twinHit, yes"}, {}, FALSE);
    CMission* scenarioTarget = AddMission(
        scenario, "target", {"<State>, [SetStateString], scenarioHit, yes"}, {}, FALSE);
    // Carries a different name, so it shows that the lookup does not touch other missions in a
    // manager where it did find a match.
    CMission* bystander = AddMission(scenario, "other", {"<Mission>, [MissionWait], never"},
                                     {"<State>, [GetStateBool], go, TRUE"}, FALSE);

    RunFrame();
    EXPECT_TRUE(stageTarget->IsEnabled());
    EXPECT_TRUE(scenarioTarget->IsEnabled());
    EXPECT_FALSE(stageTwin->IsEnabled()) << "only the first mission of the name";
    EXPECT_FALSE(bystander->IsEnabled());
    // A stage mission enabled by an event has had its check for this frame already.
    EXPECT_EQ(State("stageHit"), "<unset>");

    RunFrame();
    EXPECT_EQ(State("stageHit"), "yes");
    EXPECT_EQ(State("scenarioHit"), "yes");
    EXPECT_EQ(State("twinHit"), "<unset>");
}

TEST_F(MissionEventTest, EnableFalseStopsAWaitingMissionAndEnableTrueRestartsIt)
{
    CMission* worker = AddMission(stage, "worker",
                                  {"<State>, [AddStateFloat], starts, starts, 1",
                                   "<Mission>, [MissionWait], gate",
                                   "<State>, [SetStateString], finished, yes"});
    // Added after the worker, so within one frame the worker looks at the gate before the gate has
    // had its turn to complete.
    AddMission(stage, "gate", {"<State>, [SetStateString], gated, yes"},
               {"<State>, [GetStateBool], open, TRUE"});

    RunFrame();
    RunFrame();
    EXPECT_EQ(worker->GetCurrentEvent(), 1) << "waiting for the gate";
    EXPECT_EQ(CStateManager::GetInstance()->GetFloat("starts"), 1.0f);

    ExecuteEventLine("<Mission>, [Enable], worker, FALSE");
    EXPECT_FALSE(worker->IsEnabled());
    // Disabling also rewinds the mission to its first event, which is why enabling it later counts
    // a second start.
    EXPECT_EQ(worker->GetCurrentEvent(), 0);
    CStateManager::GetInstance()->SetBool("open", TRUE);
    // The gate completes in this frame while the worker is off. When the worker is enabled again
    // its wait finds the gate finished and passes at once, so one more frame is enough to reach
    // "finished".
    RunFrame();
    EXPECT_EQ(State("finished"), "<unset>") << "a disabled mission runs nothing";

    ExecuteEventLine("<Mission>, [Enable], worker, TRUE");
    RunFrame();
    EXPECT_EQ(CStateManager::GetInstance()->GetFloat("starts"), 2.0f) << "started afresh";
    EXPECT_EQ(State("finished"), "yes");
}

TEST_F(MissionEventTest, ShortOrUnknownLinesAreDoneWithoutEffect)
{
    CMission* target =
        AddMission(stage, "target", {"<State>, [SetStateString], hit, yes"}, {}, FALSE);
    // The four lines lack a value, use an unknown command word, lack a mission name and lack a
    // command. Each must count as done, or the runner would hang on it and never report complete.
    CMission* runner = AddMission(stage, "runner",
                                  {"<Mission>, [Enable], target", "<Mission>, [Enabled], target, TRUE",
                                   "<Mission>, [MissionWait]", "<Mission>"});
    RunFrame();
    EXPECT_FALSE(target->IsEnabled());
    EXPECT_EQ(runner->GetStatus(), "(complete)");
}

// Restarting the outer mission from inside its macro: the sub-mission's step ends first
// (its later lines still run, nothing is deleted under the running event), then the
// outer mission starts again from its conditions on the next frame.
TEST_F(MissionEventTest, EnableOfTheMissionRunningAMacroTakesEffectAfterTheMacroStep)
{
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    overlay->AddMacroLine("restart", "<State>, [AddStateFloat], runs, runs, 1");
    overlay->AddMacroLine("restart", "<Mission>, [Enable], outer, TRUE");
    overlay->AddMacroLine("restart", "<State>, [SetStateString], after, yes");
    CMission* outer = AddMission(stage, "outer",
                                 {"<Macro>, [Macro], restart", "<State>, [SetStateString], tail, yes"});

    RunFrame();
    EXPECT_EQ(CStateManager::GetInstance()->GetFloat("runs"), 1.0f);
    EXPECT_EQ(State("after"), "yes");
    EXPECT_EQ(State("tail"), "<unset>") << "the outer mission was reset, not continued";
    EXPECT_TRUE(outer->IsEnabled());
    // The reset also drops the result of the condition check, so the mission has to pass its
    // conditions again before its events run. It has none, so that happens in the next frame.
    EXPECT_FALSE(outer->IsConditionsMet());
    EXPECT_EQ(outer->GetCurrentEvent(), 0);

    RunFrame();
    RunFrame();
    // Each frame runs the macro once and resets the mission at its end, giving 1 + 1 + 1 = 3;
    // "tail" is never reached.
    EXPECT_EQ(CStateManager::GetInstance()->GetFloat("runs"), 3.0f) << "restarted every frame";
}

TEST_F(MissionEventTest, DisablingTheMissionRunningAMacroStopsIt)
{
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    overlay->AddMacroLine("stop", "<State>, [AddStateFloat], runs, runs, 1");
    overlay->AddMacroLine("stop", "<Mission>, [Enable], outer, FALSE");
    CMission* outer = AddMission(stage, "outer",
                                 {"<Macro>, @stop", "<State>, [SetStateString], tail, yes"});
    // Frames after the first show that the disabled mission neither goes on to its second line nor
    // calls the macro again; either would change "tail" or "runs".
    for (int frame = 0; frame < 3; ++frame)
        RunFrame();
    EXPECT_FALSE(outer->IsEnabled());
    EXPECT_EQ(CStateManager::GetInstance()->GetFloat("runs"), 1.0f);
    EXPECT_EQ(State("tail"), "<unset>");
}

// The same restart from an event file: the file must be read afresh after the restart,
// not continued where its old run waited.
TEST_F(MissionEventTest, EnableOfTheMissionRunningAnEventFileReloadsTheFile)
{
    const std::string demo = ProgramFolderEnvironment::Folder() + "/scenario/demo";
    std::filesystem::create_directories(demo);
    std::filesystem::copy_file(std::string(TARVIN_FIXTURES) + "/mission/events/restart_outer.txt",
                               demo + "/restart_outer.txt",
                               std::filesystem::copy_options::overwrite_existing);
    CGeneral::GetInstance()->SetScenarioFolder("scenario");

    CMission* outer = AddMission(stage, "outer", {"<MissionFile>, [Load], restart_outer.txt"});
    // The state "open" is never set in this test, so this mission stays unfinished and a wait for
    // it cannot end by itself.
    AddMission(stage, "gate", {"<State>, [SetStateString], gated, yes"},
               {"<State>, [GetStateBool], open, TRUE"});

    RunFrame();
    EXPECT_EQ(CStateManager::GetInstance()->GetFloat("runs"), 1.0f);
    EXPECT_EQ(outer->GetCurrentEvent(), 0);
    RunFrame();
    // A second count is possible only if the counting line ran again. A file continued at its old
    // position would have left "runs" at 1.
    EXPECT_EQ(CStateManager::GetInstance()->GetFloat("runs"), 2.0f)
        << "the restarted mission reads the file from its first line";
}

TEST_F(MissionEventTest, MissionWaitTable)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the setup lambdas cannot capture anything and receive both
        // managers as arguments.
        void (*setup)(CMissionManager* stage, CMissionManager* scenario);
        bool waits;
    };
    const Case cases[] = {
        {"no mission of that name", [](CMissionManager*, CMissionManager*) {}, false},
        {"enabled, conditions not met",
         [](CMissionManager* s, CMissionManager*) {
             AddMission(s, "X", {"<State>, [SetStateString], x, 1"},
                        {"<State>, [GetStateBool], never, TRUE"});
         },
         true},
        {"enabled, waiting at an event",
         [](CMissionManager* s, CMissionManager*) {
             // X waits for a mission whose own condition is never met, so X stays enabled and
             // stuck at its event for the whole case.
             AddMission(s, "X", {"<Mission>, [MissionWait], forever"});
             AddMission(s, "forever", {"<State>, [SetStateString], y, 1"},
                        {"<State>, [GetStateBool], never, TRUE"});
         },
         true},
        {"complete (listed before the waiter)",
         [](CMissionManager* s, CMissionManager*) {
             // With no conditions, and listed ahead of the waiter, X completes earlier in the same
             // event pass, so the waiter finds it finished.
             AddMission(s, "X", {"<State>, [SetStateString], x, 1"});
         },
         false},
        {"disabled with events left",
         [](CMissionManager* s, CMissionManager*) {
             AddMission(s, "X", {"<State>, [SetStateString], x, 1"}, {}, FALSE);
         },
         false},
        {"aborted by its one-shot condition",
         [](CMissionManager* s, CMissionManager*) {
             CMission* x = AddMission(s, "X", {"<State>, [SetStateString], x, 1"},
                                      {"<Mission>, [OneShot]", "<State>, [GetStateBool], never, TRUE"});
             // Checked by hand before any frame is run, with the second condition unmet, so the
             // one-shot mission has already given up when the waiter asks about it.
             x->CheckConditions(0.0f);
             x->CheckConditions(0.0f);
         },
         false},
        {"only in the scenario manager, not met",
         [](CMissionManager*, CMissionManager* sc) {
             AddMission(sc, "X", {"<State>, [SetStateString], x, 1"},
                        {"<State>, [GetStateBool], never, TRUE"});
         },
         true},
        {"the stage mission is looked at first",
         [](CMissionManager* s, CMissionManager* sc) {
             // The disabled stage mission alone would not hold the waiter and the scenario one
             // alone would. The waiter passing shows that the search ends at the first match and
             // does not go on to the second manager.
             AddMission(s, "X", {"<State>, [SetStateString], x, 1"}, {}, FALSE);
             AddMission(sc, "X", {"<State>, [SetStateString], x, 1"},
                        {"<State>, [GetStateBool], never, TRUE"});
         },
         false},
    };
    for (const Case& c : cases) {
        SetUp();
        c.setup(stage, scenario);
        AddMission(stage, "waiter",
                   {"<Mission>, [MissionWait], X", "<State>, [SetStateString], waited, yes"});
        RunFrame();
        RunFrame();
        // "waited" is set by the line after the wait, so it stays unset exactly as long as the
        // waiter is held.
        EXPECT_EQ(State("waited"), c.waits ? "<unset>" : "yes") << c.name;
    }
}

TEST_F(MissionEventTest, SoloNarrowsBothManagersToTheOwnerAndXSoloWidensThem)
{
    // The leader waits for itself. It is enabled and not complete, so the wait can never end, and
    // the mission that owns the solo filter stays active throughout the test.
    AddMission(stage, "leader", {"<Mission>, [Solo]", "<Mission>, [MissionWait], leader"});
    CMission* follower = AddMission(scenario, "follower", {"<State>, [SetStateString], followed, yes"},
                                    {"<State>, [GetStateBool], go, TRUE"});
    RunFrame();
    EXPECT_EQ(stage->GetSolo(), "leader");
    EXPECT_EQ(scenario->GetSolo(), "leader");

    CStateManager::GetInstance()->SetBool("go", TRUE);
    RunFrame();
    EXPECT_FALSE(follower->IsConditionsMet()) << "outside the solo filter nothing is checked";
    EXPECT_EQ(State("followed"), "<unset>");

    ExecuteEventLine("<Mission>, [XSolo]");
    EXPECT_EQ(stage->GetSolo(), "");
    EXPECT_EQ(scenario->GetSolo(), "");
    // "go" is still TRUE from before, so lifting the filter is the only change that lets the
    // follower pass its check and run.
    RunFrame();
    EXPECT_EQ(State("followed"), "yes");
}

TEST_F(MissionEventTest, SoloNamesTheOuterMissionFromAMacroAndNothingWithoutOwner)
{
    ExecuteEventLine("<Mission>, [Solo]");
    EXPECT_EQ(stage->GetSolo(), "") << "an event run on its own has no mission to name";

    CFramedMessage::GetInstance()->AddMacroLine("solo", "<Mission>, [Solo]");
    AddMission(stage, "outer", {"<Macro>, @solo"});
    RunFrame();
    // The solo line runs in the macro's sub-mission, yet the filter must name the outer mission;
    // any other name would shut out the very mission that asked for it.
    EXPECT_EQ(stage->GetSolo(), "outer");
    EXPECT_EQ(scenario->GetSolo(), "outer");
}

}  // namespace
