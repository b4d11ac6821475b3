// Items: item_define.txt read into definitions, counts kept in the mission state store (the
// "<Item>" event, the "<Item>" condition, RESETMATERIAL reading the file again), and using
// an item, whose action is tried as a stage mission, a scenario mission, a demo file, an
// animation file and an effect file, in that order.

#include "core/DataLine.h"
#include "engine/CCheat.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "entity/CAction.h"
#include "entity/CDemoEffect.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CItem.h"
#include "mission/CItemManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Registered while statics are initialised, before the tests start. GoogleTest owns the
// environment and deletes it, so nothing here may; the variable only gives the call a place to
// run.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Str(const CString& text)
{
    return text.GetString();
}

// Ends in the same folder name that SetUp passes to SetScenarioFolder. The two must stay equal, or
// the tests would write files that the game code does not read.
std::string Scenario()
{
    return ProgramFolderEnvironment::Folder() + "/scenario";
}

// Tells a key that was never written, "<unset>", from one holding zero, "0.0000". Several rows
// below depend on that difference to show that a command did nothing at all.
std::string State(const char* key)
{
    CStateManager* store = CStateManager::GetInstance();
    return store->HasState(key) ? Str(store->GetState(key)) : "<unset>";
}

// Overwrites the whole file before loading, so a second call replaces the earlier definitions. The
// scenario folder must already exist, which SetUp sees to.
void UseDefinitions(const std::string& text)
{
    WriteBytes(Scenario() + "/item_define.txt", text);
    CItemManager::GetInstance()->Load();
}

// A mission of the given lines ("<tag>, text"), appended to `manager`.
CMission* AddMission(CMissionManager* manager, const char* name, std::initializer_list<const char*> events,
                     BOOL enabled = TRUE, const char* condition = nullptr)
{
    auto* mission = new CMission;
    mission->SetName(name);
    if (condition != nullptr) {
        CStringArray fields;
        // The split is needed only for the tag in field 0. The text after the tag goes on unsplit,
        // because each command parses its own fields; the event loop below does the same.
        SplitFields(condition, fields, ",", TRUE);
        CCondition* made = CreateCondition(fields[0]);
        made->SetText(GetCommandTextAfterTag(condition));
        mission->AddCondition(made);
    }
    for (const char* line : events) {
        CStringArray fields;
        SplitFields(line, fields, ",", TRUE);
        CEvent* event = CreateEvent(fields[0]);
        event->SetText(GetCommandTextAfterTag(line));
        mission->AddEvent(event);
    }
    // Set before the manager gets the mission, so one meant to start disabled is never in the list
    // enabled.
    mission->SetEnabled(enabled);
    manager->AddMission(mission);
    return mission;
}

// One game step: for each manager conditions are checked before events run, so a mission whose
// condition is met can act in the same frame. The stage missions go first, then the scenario
// missions.
void RunFrame(float dt = 1.0f / 60.0f)
{
    for (CMissionManager* missions : {CMissionManager::GetStageInstance(), CMissionManager::GetScenarioInstance()}) {
        missions->CheckAllConditions(dt);
        missions->RunAllEvents(dt);
    }
}

// One "<Item>" event or condition line run on its own.
void RunEvent(const char* text)
{
    // A fresh event for each line, run once with no time passing. Execute must report TRUE at
    // once, so an item event may not need a second frame, even for a line it ignores.
    std::unique_ptr<CEvent> event(CreateEvent("<Item>"));
    event->SetText(text);
    EXPECT_TRUE(event->Execute(0.0f)) << text;
}

BOOL Holds(const char* text)
{
    std::unique_ptr<CCondition> condition(CreateCondition("<Item>"));
    condition->SetText(text);
    return condition->Evaluate(0.0f);
}

// Every test gets an empty scenario folder and fresh singletons, and writes the files it needs
// itself.
class ItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Files left by an earlier test could be found as an item's action, and copy_file in the
        // parse test fails when its target already exists.
        std::filesystem::remove_all(Scenario());
        std::filesystem::create_directories(Scenario());
        CGeneral::GetInstance()->SetScenarioFolder("scenario");
        ResetGameSingletons();
    }
    void TearDown() override
    {
        ResetGameSingletons();
    }
};

TEST_F(ItemTest, DefinitionFileParseTable)
{
    std::filesystem::copy_file(std::string(TARVIN_FIXTURES) + "/mission/items/item_define.txt",
                               Scenario() + "/item_define.txt");
    CItemManager* items = CItemManager::GetInstance();
    items->Load();

    struct Row {
        const char* why;
        const char* group;
        const char* name;
        const char* piece;
        float scale;
        const char* texture;
        const char* action;
        const char* label;
        const char* description;
        const char* extra;
    };
    // Comments (also indented) and blank lines make no item; the CRLF ends are gone.
    const Row rows[] = {
        {"eight fields", "ring", "sword", "_a_box:", 1.5f, "sword.bmp", "use_sword", "Sword", "A blade", ""},
        {"nine fields, a quoted comma, a reference kept for the menu", "ring", "__key", "_a_box:", 1.0f, "key.bmp",
         "open_door.txt", "Key, small", "Opens %door%", "spare"},
        {"seven fields: only extra, from the first field", "", "", "", 1.0f, "", "", "", "", "seven"},
        {"Shift-JIS text split at semicolons (a trail byte 0x5C stays)", "menu", "剣", "piece", 2.0f, "tex.bmp", "act",
         "表示", "説明", ""},
        {"a scale that is no number", "ring", "@map", "_a_box:", 0.0f, "map.bmp", "ACTIONMAP", "Map", "", ""},
    };
    // Fatal on purpose: the loop below indexes rows by item number, and a longer item list would
    // read past the table.
    ASSERT_EQ(items->GetItemCount(), static_cast<int>(std::size(rows)));
    for (int i = 0; i < items->GetItemCount(); ++i) {
        const Row& row = rows[i];
        const CItem* item = items->GetItem(i);
        SCOPED_TRACE(row.why);
        EXPECT_EQ(Str(item->GetGroup()), row.group);
        EXPECT_EQ(Str(item->GetName()), row.name);
        EXPECT_EQ(Str(item->GetPiece()), row.piece);
        EXPECT_FLOAT_EQ(item->GetScale(), row.scale);
        EXPECT_EQ(Str(item->GetTexture()), row.texture);
        EXPECT_EQ(Str(item->GetAction()), row.action);
        EXPECT_EQ(Str(item->GetLabel()), row.label);
        EXPECT_EQ(Str(item->GetDescription()), row.description);
        EXPECT_EQ(Str(item->GetExtra()), row.extra);
    }

    // Pointers are compared, not texts: the lookup must return the very item held in the list.
    EXPECT_EQ(items->FindItem("sword"), items->GetItem(0));
    EXPECT_EQ(items->FindItem("Sword"), nullptr) << "names compare exactly";
    EXPECT_EQ(items->FindItem(""), items->GetItem(2)) << "the short line's item has the empty name";
    // Of the three names tried, only "__key" both starts with two underscores and is defined.
    // "sword" lacks the prefix and "__coin" lacks a definition, and either is enough to fail.
    EXPECT_TRUE(items->IsSystemItem("__key"));
    EXPECT_FALSE(items->IsSystemItem("sword"));
    EXPECT_FALSE(items->IsSystemItem("__coin")) << "a system name that no item has";

    // No file: no items.
    std::filesystem::remove(Scenario() + "/item_define.txt");
    // A load that finds no file must still drop the five items read before, not keep the old list.
    items->Load();
    EXPECT_EQ(items->GetItemCount(), 0);
}

TEST_F(ItemTest, ResetMaterialReadsTheDefinitionsAgainAndKeepsTheCounts)
{
    UseDefinitions("ring, sword, p, 1, t, a, \"Sword\", d\r\n");
    CItemManager* items = CItemManager::GetInstance();
    items->AddCount("sword", 3);
    // Written without calling Load, so the new label and the shield can only arrive through the
    // cheat command.
    WriteBytes(Scenario() + "/item_define.txt", "ring, sword, p, 1, t, a, \"Blade\", d\r\nring, shield, p, 1, t, a, S, d\r\n");
    ASSERT_EQ(CCheat::GetInstance()->ApplyCommand("RESETMATERIAL"), TRUE);
    ASSERT_EQ(items->GetItemCount(), 2);
    // Looked up again after the reload instead of through an item pointer taken earlier, since the
    // list has been read anew.
    EXPECT_EQ(Str(items->FindItem("sword")->GetLabel()), "Blade");
    EXPECT_NE(items->FindItem("shield"), nullptr);
    // The count lives in the state store under the item's name, as text with four decimals, so
    // reading the definitions again does not touch it.
    EXPECT_EQ(State("sword"), "3.0000");
}

// Every row reads the count back from the state store: the item keeps none of its own.
TEST_F(ItemTest, ItemEventsAndConditionTable)
{
    UseDefinitions("ring, sword, p, 1, t, a, l, d\r\nring, __key, p, 1, t, a, l, d\r\n");
    CStateManager* store = CStateManager::GetInstance();
    // One case: `before` prepares the store and may be empty, `events` run in order, and then the
    // text stored under `key` must equal `expected`.
    struct Row {
        const char* why;
        std::function<void()> before;
        std::vector<const char*> events;
        const char* key;
        const char* expected;
    };
    // [Get] and [Drop] work on the stored fraction: 2.5 becomes 3.5, while 0.5 less one would be
    // -0.5 and ends at 0. [SetCount] cuts first, 2.9 to 2 and -2.9 to -2, and has no lower limit
    // at zero.
    const Row rows[] = {
        {"[Get] twice on a new name, defined or not", nullptr, {"[Get], coin", "[Get], coin"}, "coin", "2.0000"},
        {"[Get] adds one to a fraction", [store] { store->SetState("sword", "2.5"); }, {"[Get], sword"}, "sword",
         "3.5000"},
        {"[Drop] at 1", [store] { store->SetFloat("sword", 1.0f); }, {"[Drop], sword"}, "sword", "0.0000"},
        {"[Drop] at 0 stays 0", nullptr, {"[Drop], sword"}, "sword", "0.0000"},
        {"[Drop] at 0.5 is clamped to 0", [store] { store->SetState("sword", "0.5"); }, {"[Drop], sword"}, "sword",
         "0.0000"},
        {"[SetCount] from a variable of 2.9 cuts toward zero", [store] { store->SetState("n", "2.9"); },
         {"[SetCount], sword, n"}, "sword", "2.0000"},
        {"[SetCount] from a literal -2.9", nullptr, {"[SetCount], sword, -2.9"}, "sword", "-2.0000"},
        {"[SetCount] with too few fields does nothing", nullptr, {"[SetCount], sword"}, "sword", "<unset>"},
        {"[Initialize] FALSE resets a defined item", [store] { store->SetFloat("sword", 4.0f); },
         {"[Initialize], FALSE"}, "sword", "0.0000"},
        {"[Initialize] FALSE spares a system item", [store] { store->SetFloat("__key", 1.0f); },
         {"[Initialize], FALSE"}, "__key", "1.0000"},
        {"[Initialize] through a variable holding TRUE resets a system item",
         [store] {
             // The event line names the variable `all` instead of a literal. Its lower-case "true"
             // must count as TRUE, or the system item would keep its 1.
             store->SetFloat("__key", 1.0f);
             store->SetState("all", "true");
         },
         {"[Initialize], all"}, "__key", "0.0000"},
        {"[Initialize] TRUE leaves a name item_define.txt does not define",
         [store] { store->SetFloat("coin", 5.0f); }, {"[Initialize], TRUE"}, "coin", "5.0000"},
        {"an unknown keyword does nothing", nullptr, {"[Give], sword"}, "sword", "<unset>"},
        {"an empty item name gets no count", nullptr, {"[Get], \"\""}, "", "<unset>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Emptying the store is enough to part the rows, since the counts are kept there. The two
        // definitions loaded at the top stay valid for the whole table.
        store->RemoveAll();
        // Calling an empty std::function throws, so rows without preparation are skipped here.
        if (row.before)
            row.before();
        for (const char* text : row.events)
            RunEvent(text);
        EXPECT_EQ(State(row.key), row.expected);
    }

    // The condition compares the whole count.
    struct ConditionRow {
        // Null leaves the key unset, which the condition reads as a count of 0.
        const char* state;
        const char* line;
        BOOL holds;
    };
    // Cutting toward zero decides these rows: 2.7 counts as 2, so it equals 2 and is less than 3,
    // and -2.7 counts as -2, where rounding down would give -3.
    const ConditionRow conditions[] = {
        {"2.7", "[Equip], sword, 2, Equal", TRUE},
        {"2.7", "[Equip], sword, 3, Less", TRUE},
        {"-2.7", "[Equip], sword, -2, Equal", TRUE},
        {nullptr, "[Equip], sword, 0, Equal", TRUE},
        {"1", "[Equip], sword, 1, NotEqual", FALSE},
        {"1", "[Equip], sword, 1", TRUE},  // too few fields hold
    };
    for (const ConditionRow& row : conditions) {
        SCOPED_TRACE(row.line);
        store->RemoveAll();
        if (row.state)
            store->SetState("sword", row.state);
        EXPECT_EQ(Holds(row.line), row.holds);
    }
    store->SetState("sword", "2.7");
    // GetCount cuts in the same way as the condition, and an empty name reads as 0.
    EXPECT_EQ(CItemManager::GetInstance()->GetCount("sword"), 2);
    EXPECT_EQ(CItemManager::GetInstance()->GetCount(""), 0);
}

// The use action against the real mission managers and a living in the registry. Each row
// starts with the item's count at 3, which using it never changes.
TEST_F(ItemTest, UseItemTriesTheActionKindsInOrder)
{
    // The third field from the end is the action. "act" is a mission name, the others are file
    // names, and which folder below holds the file decides what kind of action it is.
    UseDefinitions("ring, gem, p, 1, t, act, l, d\r\n"
                   "ring, stone, p, 1, t, \"\", l, d\r\n"
                   "ring, glow, p, 1, t, glow.txt, l, d\r\n"
                   "ring, wave, p, 1, t, wave.txt, l, d\r\n"
                   "ring, story, p, 1, t, story.txt, l, d\r\n"
                   "ring, ghost, p, 1, t, missing.txt, l, d\r\n"
                   "ring, sneak, p, 1, t, ../scenario/effect/glow.txt, l, d\r\n");
    // Three lines, the number that the effect row expects from GetLineCount.
    Touch(Scenario() + "/effect/glow.txt", "Emissive, 1, 0, 0\r\nTimeWait, 5\r\nEmissiveReset\r\n");
    Touch(Scenario() + "/animation/wave.txt", "<State>, [SetStateString], waved, yes\r\nTimeWait, 1\r\n");
    // Adds to a number instead of setting a text, so running the line twice would show as 2.
    Touch(Scenario() + "/demo/story.txt", "<State>, [AddStateFloat], told, told, 1\r\n");

    CItemManager* items = CItemManager::GetInstance();
    CMissionManager* stage = CMissionManager::GetStageInstance();
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();

    // Puts a new living named "Player", the default target, into the registry. SetAction points it
    // at its own action runner, which the animation row reads back through GetAction, and SetOwner
    // gives the effect manager the owner that the effect row checks.
    auto bear = [] {
        auto* living = new CEntityLiving;
        living->SetName("Player");
        living->SetAction(&living->GetActionLiving());
        living->GetDemoEffects().SetOwner(living);
        CEntityManager::GetInstance()->Add(living);
        return living;
    };

    // One case: `prepare` may be empty and runs before the item is used, `check` runs after it
    // with the row's living. `known` is the result expected from UseItem; rows that leave out the
    // last two members get "Player" and TRUE.
    struct Row {
        const char* why;
        const char* item;
        std::function<void()> prepare;
        std::function<void(CEntityLiving*)> check;
        const char* target = "Player";
        // Whether the action names a mission or a file; one that names neither is named in
        // a message line.
        BOOL known = TRUE;
    };
    const Row rows[] = {
        {"a stage mission is reset and enabled", "gem",
         [&] {
             // Run to its end once, then switched off.
             CMission* mission = AddMission(stage, "act", {"<State>, [SetStateString], hit, stage"});
             RunFrame();
             // A failed assertion here leaves only this lambda; the row still goes on to use the
             // item.
             ASSERT_TRUE(mission->IsConditionsMet());
             mission->SetEnabled(FALSE);
         },
         [&](CEntityLiving*) {
             CMission* mission = stage->FindMission("act");
             // Checked before another frame runs, because RunFrame would mark the conditions as
             // met again and hide the reset.
             EXPECT_TRUE(mission->IsEnabled());
             EXPECT_FALSE(mission->IsConditionsMet()) << "reset";
             EXPECT_EQ(mission->GetCurrentEvent(), 0);
         }},
        {"a scenario mission when the stage has none", "gem",
         [&] { AddMission(scenario, "act", {"<State>, [SetStateString], hit, scenario"}, FALSE); },
         [&](CEntityLiving*) {
             // The mission was added disabled, so "hit" can only be set if using the item switched
             // it on.
             EXPECT_TRUE(scenario->FindMission("act")->IsEnabled());
             RunFrame();
             EXPECT_EQ(State("hit"), "scenario");
         }},
        {"with both, only the stage mission", "gem",
         [&] {
             AddMission(stage, "act", {"<State>, [SetStateString], hit, stage"}, FALSE);
             AddMission(scenario, "act", {"<State>, [SetStateString], hit, scenario"}, FALSE);
         },
         [&](CEntityLiving*) {
             // Both missions are named "act" and start disabled. The search ends at the stage's,
             // so the scenario's must still be off.
             EXPECT_TRUE(stage->FindMission("act")->IsEnabled());
             EXPECT_FALSE(scenario->FindMission("act")->IsEnabled());
         }},
        {"a demo file runs as the scenario mission @item", "story", nullptr,
         [&](CEntityLiving*) {
             ASSERT_NE(scenario->FindMission("@item"), nullptr);
             RunFrame();
             // A second frame gives the file the chance to run again; 1.0000 afterwards shows that
             // its single line ran once.
             RunFrame();
             EXPECT_EQ(State("told"), "1.0000");
         }},
        {"an effect file starts on the target living", "glow", nullptr,
         [&](CEntityLiving* living) {
             CDemoEffectManager& effects = living->GetDemoEffects();
             // Fatal, so that the GetAt(0) calls below are not made on an empty list.
             ASSERT_EQ(effects.GetCount(), 1);
             EXPECT_EQ(Str(effects.GetAt(0)->GetName()), "glow.txt");
             EXPECT_EQ(effects.GetAt(0)->GetLineCount(), 3);
             EXPECT_EQ(effects.GetAt(0)->GetOwner(), living);
             // No "@item" mission means the name was not taken for a demo file.
             EXPECT_EQ(scenario->FindMission("@item"), nullptr);
         }},
        {"an animation file is loaded and run by the target's action runner", "wave", nullptr,
         [&](CEntityLiving* living) {
             // Both lines of wave.txt, the waiting one included, must have reached the runner. No
             // frame is run, so this checks the loading and not the effect of the lines.
             EXPECT_EQ(living->GetAction()->GetScriptLines().GetSize(), 2);
             EXPECT_EQ(living->GetDemoEffects().GetCount(), 0);
             EXPECT_EQ(scenario->FindMission("@item"), nullptr);
         }},
        {"an effect file with no living of the target name does nothing", "glow", nullptr,
         [&](CEntityLiving* living) { EXPECT_EQ(living->GetDemoEffects().GetCount(), 0); }, "Nobody"},
        {"an action that names nothing does nothing", "ghost", nullptr,
         [&](CEntityLiving* living) {
             // "missing.txt" is neither a mission nor a file in the folders, so the result is
             // FALSE and no mission may be left behind.
             EXPECT_EQ(living->GetDemoEffects().GetCount(), 0);
             EXPECT_EQ(scenario->FindMission("@item"), nullptr);
             EXPECT_EQ(scenario->GetCount(), 0);
         },
         "Player", FALSE},
        {"a file name that climbs out of the data folders is never found", "sneak", nullptr,
         [&](CEntityLiving* living) {
             EXPECT_EQ(living->GetDemoEffects().GetCount(), 0);
             EXPECT_EQ(scenario->GetCount(), 0);
         },
         "Player", FALSE},
        {"an empty action does nothing", "stone", nullptr,
         [&](CEntityLiving* living) { EXPECT_EQ(living->GetDemoEffects().GetCount(), 0); }},
        {"an unknown item does nothing", "pebble", nullptr,
         [&](CEntityLiving* living) { EXPECT_EQ(living->GetDemoEffects().GetCount(), 0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The order matters: the store is emptied before the count is set, or the 3 would be lost,
        // and the old living leaves the registry before a new "Player" joins, so the name finds
        // this row's living.
        stage->Clear();
        scenario->Clear();
        CEntityManager::GetInstance()->RemoveAll();
        CStateManager::GetInstance()->RemoveAll();
        CEntityLiving* living = bear();
        if (row.prepare)
            row.prepare();
        items->SetCount(row.item, 3);
        // The count is set just before and read just after, so the check below covers this call
        // alone.
        EXPECT_EQ(items->UseItem(row.item, row.target), row.known);
        EXPECT_EQ(items->GetCount(row.item), 3) << "using an item keeps its count";
        row.check(living);
    }
}

// Using the item again while its demo file waits mid-run replaces the "@item" mission's
// commands and starts the file again from its first line.
TEST_F(ItemTest, UsingADemoFileItemAgainRestartsTheItemMission)
{
    UseDefinitions("ring, story, p, 1, t, story.txt, l, d\r\n");
    // The first line counts the starts, the second holds the run in the middle, and the third
    // leaves a mark that would show that the wait had ended.
    Touch(Scenario() + "/demo/story.txt",
          "<State>, [AddStateFloat], told, told, 1\r\n"
          "<Mission>, [MissionWait], never\r\n"
          "<State>, [SetStateString], finished, yes\r\n");
    // Enabled, its condition never met: waiting for it never ends.
    AddMission(CMissionManager::GetScenarioInstance(), "never", {"<State>, [SetStateString], x, 1"}, TRUE,
               "<State>, [GetStateBool], go, TRUE");
    CItemManager* items = CItemManager::GetInstance();

    // Three frames take the file to its wait. "told" stays at 1.0000 because waiting does not go
    // back over the first line.
    items->UseItem("story", "Player");
    for (int i = 0; i < 3; ++i)
        RunFrame();
    EXPECT_EQ(State("told"), "1.0000");

    // Used again with no reset in between, while the mission still stands at the wait.
    items->UseItem("story", "Player");
    CMission* mission = CMissionManager::GetScenarioInstance()->FindMission("@item");
    ASSERT_NE(mission, nullptr);
    // The mission holds one event although the file has three lines. Adding to the old commands
    // would make it two.
    EXPECT_EQ(mission->GetEventCount(), 1) << "the old commands are replaced, not added to";
    for (int i = 0; i < 3; ++i)
        RunFrame();
    // One start before and one now make 2. Had the old run merely gone on waiting, the value would
    // still be 1.
    EXPECT_EQ(State("told"), "2.0000") << "the file starts again from its first line";
    EXPECT_EQ(State("finished"), "<unset>");
    // Counted by name, since FindMission returns a single mission and would hide a duplicate. The
    // manager's total would not do, as it includes "never".
    int missions = 0;
    for (int i = 0; i < CMissionManager::GetScenarioInstance()->GetCount(); ++i)
        missions += CMissionManager::GetScenarioInstance()->GetMission(i)->GetName() == "@item" ? 1 : 0;
    EXPECT_EQ(missions, 1);
}

}  // namespace
