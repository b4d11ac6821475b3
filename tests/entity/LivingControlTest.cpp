// How the controls of a living's action run, with the least condition (never holds) and
// event (goes on) classes and the skip and one-shot flags set by hand; copies for the
// editors and the action runner; the saved-game record; the type list's operations.

#include "entity/CConditionLivingOwner.h"
#include "entity/CConditionLivingTarget.h"
#include "entity/CEntityLiving.h"
#include "entity/CEventLivingMove.h"
#include "entity/CEventLivingOwner.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingActionControl.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "entity/LivingCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "platform/mfc/CStdioFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

const std::string kWritten = std::string(TARVIN_FIXTURES) + "/living/written.txt";

struct RunState {
    BOOL enabled;
    BOOL triggered;
    int cursor;
    bool operator==(const RunState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RunState& s)
{
    return out << "{enabled " << s.enabled << ", triggered " << s.triggered << ", cursor "
               << s.cursor << "}";
}

RunState StateOf(const CLivingActionControl& control)
{
    return {control.IsEnabled(), control.IsTriggered(), control.GetEventCursor()};
}

// A control from words: conditions "x" (plain), "s" (skipped), "o" (one-shot), "so";
// events "e" (plain), "s" (skipped). The conditions never hold (no entity has that name)
// and the events go on at once (no class knows that keyword), least classes or not.
CLivingActionControl* MakeControl(const char* name, const std::string& conditions,
                                  const std::string& events)
{
    auto* control = new CLivingActionControl;
    control->SetName(name);
    std::istringstream condWords(conditions);
    for (std::string word; condWords >> word;) {
        auto* condition = new CConditionLivingTarget;
        condition->SetText("[EntityDistance], nobody, 1, Less");
        condition->SetSkip(word.find('s') != std::string::npos);
        condition->SetOneShot(word.find('o') != std::string::npos);
        control->AddCondition(condition);
    }
    std::istringstream eventWords(events);
    for (std::string word; eventWords >> word;) {
        auto* event = new CEventLivingOwner;
        event->SetText("[NoSuchKeyword]");
        event->SetSkip(word == "s");
        control->AddEvent(event);
    }
    return control;
}

TEST(LivingControl, RunStateOverFramesAndReArming)
{
    struct Case {
        const char* name;
        const char* conditions;
        const char* events;
        RunState after;  // after the first frame, and every frame after it
    };
    const Case cases[] = {
        {"no conditions: all events in one frame", "", "e e e", {TRUE, TRUE, 3}},
        {"no events", "", "", {TRUE, TRUE, 0}},
        {"a failing condition holds it", "x", "e", {TRUE, FALSE, 0}},
        {"a skipped condition counts as holding", "s s", "e e", {TRUE, TRUE, 2}},
        {"a skipped event counts as going on", "", "e s e", {TRUE, TRUE, 3}},
        {"a failing one-shot condition disables it", "o", "e", {FALSE, FALSE, 0}},
        {"a one-shot before the failing one", "o x", "e", {FALSE, FALSE, 0}},
        {"a skipped one-shot does not count", "so x", "e", {TRUE, FALSE, 0}},
        {"a one-shot after the failing one is not reached", "x o", "e", {TRUE, FALSE, 0}},
    };
    CEntityLiving living;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLivingAction action;
        action.AddControl(MakeControl("rule", c.conditions, c.events));
        action.SetOwner(&living);
        const CLivingActionControl& control = *action.GetControl(0);
        ASSERT_EQ(StateOf(control), (RunState{TRUE, FALSE, 0}));
        for (int frame = 0; frame < 3; ++frame) {
            action.RunControls(1.0f / 60.0f);
            EXPECT_EQ(StateOf(control), c.after) << "frame " << frame;
        }
        action.ResetControls();
        EXPECT_EQ(StateOf(control), (RunState{TRUE, FALSE, 0}));
        action.RunControls(1.0f / 60.0f);
        EXPECT_EQ(StateOf(control), c.after) << "after re-arming";
    }
}

TEST(LivingControl, EachNextEventIsResetBeforeItRunsButNeverTheFirst)
{
    CEntityLiving living;
    CLivingAction action;
    action.AddControl(MakeControl("rule", "", "e e e"));
    action.SetOwner(&living);
    CLivingActionControl& control = *action.GetControl(0);
    auto owner = [&](int i) { return static_cast<CEventLivingOwner*>(control.GetEvent(i)); };
    for (int i = 0; i < 3; ++i)
        owner(i)->SetWaitLeft(5.0f);

    action.RunControls(0.0f);
    EXPECT_FLOAT_EQ(owner(0)->GetWaitLeft(), 5.0f);
    EXPECT_FLOAT_EQ(owner(1)->GetWaitLeft(), 0.0f);
    EXPECT_FLOAT_EQ(owner(2)->GetWaitLeft(), 0.0f);

    // Finished: later frames touch nothing; re-arming resets no event either.
    owner(1)->SetWaitLeft(7.0f);
    action.RunControls(0.0f);
    action.ResetControls();
    EXPECT_FLOAT_EQ(owner(1)->GetWaitLeft(), 7.0f);
    action.RunControls(0.0f);
    EXPECT_FLOAT_EQ(owner(1)->GetWaitLeft(), 0.0f);
}

TEST(LivingControl, OnlyOwnedActionsRunAndExitControlsRunAlone)
{
    CEntityLiving living;
    CLivingDefine type;
    CLivingAction* idle = type.FindAction("ActionIdle");
    ASSERT_NE(idle, nullptr);
    idle->AddControl(MakeControl("[ExitAction]", "", "e e"));
    idle->AddControl(MakeControl("other", "", "e"));
    idle->AddControl(MakeControl("[exitaction]", "", "e"));
    idle->AddControl(MakeControl("[ExitAction] ", "", "e"));

    // The master copy has no owner and never runs.
    idle->RunControls(0.0f);
    idle->RunExitControls(0.0f);
    for (int i = 0; i < idle->GetControlCount(); ++i)
        EXPECT_EQ(StateOf(*idle->GetControl(i)), (RunState{TRUE, FALSE, 0})) << i;

    // The owner reaches every condition and event through the type.
    type.SetOwner(&living);
    EXPECT_EQ(idle->GetOwner(), &living);
    EXPECT_EQ(static_cast<CEventLiving*>(idle->GetControl(1)->GetEvent(0))->GetOwnerLiving(),
              &living);

    idle->RunExitControls(0.0f);
    EXPECT_EQ(StateOf(*idle->GetControl(0)), (RunState{TRUE, TRUE, 2}));
    for (int i = 1; i < idle->GetControlCount(); ++i)
        EXPECT_EQ(StateOf(*idle->GetControl(i)), (RunState{TRUE, FALSE, 0})) << i;

    // Exit controls run with the others too; ResetAllControls re-arms every action.
    idle->RunControls(0.0f);
    for (int i = 0; i < idle->GetControlCount(); ++i)
        EXPECT_TRUE(idle->GetControl(i)->IsTriggered()) << i;
    type.ResetAllControls();
    for (int i = 0; i < idle->GetControlCount(); ++i)
        EXPECT_EQ(StateOf(*idle->GetControl(i)), (RunState{TRUE, FALSE, 0})) << i;
}

TEST(LivingControl, ADisabledControlKeepsItsTriggeredFlag)
{
    CEntityLiving living;
    std::unique_ptr<CLivingActionControl> control(MakeControl("rule", "x", "e e"));
    control->SetOwner(&living);
    control->SetEnabled(FALSE);
    control->SetTriggered(TRUE);
    EXPECT_TRUE(control->CheckConditions(0.0f)) << "not looked at while disabled";
    control->RunEvents(0.0f);
    EXPECT_EQ(StateOf(*control), (RunState{FALSE, TRUE, 0})) << "no events while disabled";
    control->SetEnabled(TRUE);
    EXPECT_TRUE(control->CheckConditions(0.0f)) << "a triggered control is not checked again";
}

std::string Written(const CLivingDefine& type)
{
    TempFolder folder;
    const std::string path = folder.path + "/type.txt";
    CStdioFile file;
    EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    type.Write(file);
    file.Close();
    return ReadBytes(path);
}

// The fixture's player type with run state of every kind set by hand.
std::unique_ptr<CLivingDefine> PlayerWithRunState(CEntityLiving* owner)
{
    CLivingManager manager;
    manager.LoadFrom(kWritten.c_str());
    std::unique_ptr<CLivingDefine> type(manager.FindByName("player")->Clone());
    type->SetOwner(owner);
    CLivingActionControl* walk = type->GetAction(0)->GetControl(0);
    walk->SetEnabled(FALSE);
    walk->SetTriggered(TRUE);
    walk->SetEventCursor(4);
    walk->GetCondition(1)->SetOneShot(TRUE);
    walk->GetCondition(3)->SetSkip(TRUE);
    walk->GetEvent(2)->SetSkip(TRUE);
    auto* wait = static_cast<CEventLivingOwner*>(walk->GetEvent(0));
    wait->SetMotionMark(0.25f);
    wait->SetWaitLeft(1.5f);
    wait->SetWaiting(TRUE);
    type->GetAction(0)->GetControl(1)->SetTriggered(TRUE);
    return type;
}

TEST(LivingControl, CopiesForEditorsAndRunners)
{
    CEntityLiving living;
    std::unique_ptr<CLivingDefine> source = PlayerWithRunState(&living);
    const CLivingActionControl& walk = *source->GetAction(0)->GetControl(0);

    // A type copy into a used type replaces its actions; no owner comes with it.
    CLivingDefine copy;
    copy.GetAction(0)->AddControl(MakeControl("stale", "", "e"));
    copy.CopyFrom(*source);
    EXPECT_EQ(Written(copy), Written(*source));
    EXPECT_EQ(copy.GetOwner(), nullptr);
    ASSERT_EQ(copy.GetActionCount(), 3);

    // Controls keep their run state and the skip flags; the one-shot flag, the owner
    // and the "<Owner>" event's per-run values are not copied.
    const CLivingActionControl& walkCopy = *copy.GetAction(0)->GetControl(0);
    EXPECT_EQ(StateOf(walkCopy), StateOf(walk));
    EXPECT_FALSE(walkCopy.GetCondition(1)->IsOneShot());
    EXPECT_TRUE(walkCopy.GetCondition(3)->IsSkipped());
    EXPECT_TRUE(walkCopy.GetEvent(2)->IsSkipped());
    EXPECT_EQ(walkCopy.GetCondition(0)->GetOwnerLiving(), nullptr);
    EXPECT_EQ(walkCopy.GetEvent(0)->GetOwnerLiving(), nullptr);
    const auto* waitCopy = static_cast<const CEventLivingOwner*>(walkCopy.GetEvent(0));
    EXPECT_FALSE(waitCopy->IsWaiting());
    EXPECT_FLOAT_EQ(waitCopy->GetWaitLeft(), 0.0f);

    // An action copied on its own keeps its source's owner pointer, but its conditions
    // and events still have none until the owner is set down the chain.
    CLivingAction action;
    action.AddControl(MakeControl("stale", "", "e"));
    action.CopyFrom(*source->GetAction(0));
    EXPECT_EQ(action.GetOwner(), &living);
    ASSERT_EQ(action.GetControlCount(), 2);
    EXPECT_EQ(action.GetControl(0)->GetName(), "walk");
    EXPECT_EQ(action.GetControl(0)->GetEvent(1)->GetOwnerLiving(), nullptr);

    // The editors copy the whole list in and back out.
    CLivingManager master;
    master.LoadFrom(kWritten.c_str());
    CLivingManager working;
    working.InsertAt(0, new CLivingDefine);
    working.CopyFrom(master);
    ASSERT_EQ(working.GetCount(), master.GetCount());
    for (int i = 0; i < master.GetCount(); ++i)
        EXPECT_EQ(Written(*working.GetAt(i)), Written(*master.GetAt(i))) << i;
}

std::vector<BYTE> Stored(CLivingDefine& type)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(type.Serialize(ar));
        ar.Close();
    }
    return file.Data();
}

TEST(LivingControl, SavedGameRecordKeepsRunStateAndOwners)
{
    CEntityLiving living;
    std::unique_ptr<CLivingDefine> source = PlayerWithRunState(&living);
    const std::vector<BYTE> bytes = Stored(*source);

    CEntityLiving other;
    CLivingDefine loaded;
    loaded.SetOwner(&other);
    {
        CMemFile in(bytes);
        CArchive ar(&in, CArchive::load);
        ASSERT_TRUE(loaded.Serialize(ar));
        EXPECT_EQ(ar.GetBytesLeft(), 0u);
    }
    EXPECT_EQ(Written(loaded), Written(*source));
    EXPECT_EQ(Stored(loaded), bytes);

    const CLivingActionControl& walk = *loaded.GetAction(0)->GetControl(0);
    EXPECT_EQ(StateOf(walk), (RunState{FALSE, TRUE, 4}));
    EXPECT_TRUE(walk.GetCondition(1)->IsOneShot());
    EXPECT_TRUE(walk.GetCondition(3)->IsSkipped());
    EXPECT_TRUE(walk.GetEvent(2)->IsSkipped());
    const auto* wait = static_cast<const CEventLivingOwner*>(walk.GetEvent(0));
    EXPECT_FLOAT_EQ(wait->GetMotionMark(), 0.25f);
    EXPECT_FLOAT_EQ(wait->GetWaitLeft(), 1.5f);
    EXPECT_TRUE(wait->IsWaiting());
    EXPECT_TRUE(loaded.GetAction(0)->GetControl(1)->IsTriggered());
    // Everything loaded belongs to the loading type's owner.
    EXPECT_EQ(loaded.GetAction(2)->GetOwner(), &other);
    EXPECT_EQ(walk.GetCondition(4)->GetOwnerLiving(), &other);
    EXPECT_EQ(walk.GetEvent(6)->GetOwnerLiving(), &other);

    // A record cut anywhere fails the load without reading past its end.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        CMemFile in(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        CArchive ar(&in, CArchive::load);
        CLivingDefine broken;
        EXPECT_FALSE(broken.Serialize(ar)) << cut;
    }
    // An unknown category cannot be skipped over: the load fails.
    std::vector<BYTE> renamed = bytes;
    const std::string tag = "<Cheat>";
    auto at = std::search(renamed.begin(), renamed.end(), tag.begin(), tag.end());
    ASSERT_NE(at, renamed.end());
    at[1] = 'X';
    CMemFile in(renamed);
    CArchive ar(&in, CArchive::load);
    CLivingDefine broken;
    EXPECT_FALSE(broken.Serialize(ar));
}

std::vector<std::string> Names(const CLivingManager& manager)
{
    std::vector<std::string> names;
    for (int i = 0; i < manager.GetCount(); ++i)
        names.emplace_back(manager.GetAt(i)->GetName().GetString());
    return names;
}

CLivingDefine* Named(const char* name)
{
    auto* type = new CLivingDefine;
    type->SetName(name);
    return type;
}

TEST(LivingControl, TypeListOperations)
{
    CLivingManager list;
    list.InsertAt(0, Named("b"));
    list.InsertAt(0, Named("a"));
    list.InsertAt(7, Named("d"));  // past the end appends, leaving no gap
    list.InsertAt(2, Named("c"));
    list.InsertAt(-3, Named("z"));
    list.InsertAt(1, nullptr);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"z", "a", "b", "c", "d"}));

    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(5), nullptr);
    EXPECT_EQ(list.GetAt(4)->GetName(), "d");

    EXPECT_FALSE(list.Swap(0, 5));
    EXPECT_FALSE(list.Swap(-1, 2));
    EXPECT_TRUE(list.Swap(0, 4));
    EXPECT_TRUE(list.Swap(2, 2));
    list.RemoveAt(5);
    list.RemoveAt(-1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"d", "a", "b", "c", "z"}));
    list.RemoveAt(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"d", "b", "c", "z"}));

    list.InsertAt(4, Named("b"));
    EXPECT_EQ(list.FindByName("b"), list.GetAt(1)) << "the first of two with one name";
    EXPECT_EQ(list.FindByName("B"), nullptr);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(LivingControl, ANewTypeHoldsTheBuiltInActions)
{
    const CLivingDefine type;
    const char* const expected[][2] = {
        {"ActionNone", "ActionNone"},   {"ActionDemo", "ActionDemo"}, {"ActionIdle", "ActionIdle"},
        {"ActionDamage", "ActionIdle"}, {"ActionDead", "ActionNone"},
    };
    ASSERT_EQ(type.GetActionCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const CLivingAction* action = type.GetAction(i);
        EXPECT_EQ(action->GetName(), expected[i][0]);
        EXPECT_EQ(action->GetNextAction(), expected[i][1]);
        EXPECT_EQ(action->GetCategory(), "Stand");
        EXPECT_EQ(action->GetMotion(), "");
        EXPECT_EQ(action->GetControlCount(), 0);
    }
    EXPECT_EQ(type.FindAction("ActionDamage"), type.GetAction(3));
    EXPECT_EQ(type.FindAction("actiondamage"), nullptr);
}

}  // namespace
