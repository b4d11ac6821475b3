// The conditions and events of a living's controls that read input, the living's own state
// map, the mission state store and other entities, and those that write them. Every row is
// a line of living.txt in an action of its own: a living is born onto the movement stage,
// the row's world is prepared, the living switches to the row's action and runs one frame
// through the registry. A condition row holds when its control triggered; an event row is
// judged by what it wrote. The file of all rows is written back byte for byte.

#include "core/CDoubleVector.h"
#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CEvent.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CStateManager.h"
#include "entity/CConditionLivingInput.h"
#include "entity/CConditionLivingLivingState.h"
#include "entity/CConditionLivingMissionState.h"
#include "entity/CConditionLivingTarget.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingActionControl.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/input/CScriptedInputBackend.h"
#include "platform/input/DInputKeys.h"
#include "platform/input/InputBackend.h"
#include "platform/win32/WinRandom.h"
#include "render/CCamera.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjParts.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace field_test;

namespace {

// This runs while globals are initialised, before main starts the tests, which is when googletest
// needs an environment to be registered. Googletest takes ownership of the object, so nothing here
// deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// One frame at 60 frames a second, in seconds. The birth event, the entity registry and the
// hand-made conditions are all given this same step.
constexpr float kFrame = 1.0f / 60.0f;

// A type whose first two actions do nothing, followed by one action per line: each holds a
// single control whose only condition (or only event) is the line.
std::string LivingText(const std::vector<std::string>& conditions, const std::vector<std::string>& events)
{
    // The quoting, the CRLF line ends and the dashes have to be exactly what the saver produces,
    // because LoadRows compares the saved file with this string byte for byte. The type name has
    // to stay "Tester", since both Born and LoadRows refer to it.
    std::string text = "\"Tester\"\r\n\"\"\r\n\"\"\r\n"
                       "ACTION:\r\n\"ActionNone\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n----- end of action.\r\n"
                       "ACTION:\r\n\"ActionIdle\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n----- end of action.\r\n";
    // Appends one action to the captured text. Callers pass either a condition or an event and
    // leave the other empty.
    auto action = [&](const std::string& name, const std::string& condition, const std::string& event) {
        text += "ACTION:\r\n\"" + name + "\"\r\n\"Stand\"\r\n\"\"\r\n\"" + name + "\"\r\n";
        text += "CONTROL:\r\n\"row\"\r\n\"\"\r\nCONDITION:\r\n";
        // An empty string adds no line at all, so an event row gets a control whose CONDITION
        // block is empty. Such a control triggers in its first frame, which the event test checks.
        if (!condition.empty())
            text += condition + "\r\n";
        text += "EVENT:\r\n";
        if (!event.empty())
            text += event + "\r\n";
        text += "----- end of control.\r\n----- end of action.\r\n";
    };
    // The index in the list becomes the action's name: conditions[3] ends up in "If3". The tests
    // rebuild that name from their row number, so the lines must be passed in row order. Events
    // are counted from 0 again under "Do".
    for (size_t i = 0; i < conditions.size(); ++i)
        action("If" + std::to_string(i), conditions[i], "");
    for (size_t i = 0; i < events.size(); ++i)
        action("Do" + std::to_string(i), "", events[i]);
    return text + "----- end of entity.\r\n";
}

// What the key has gone through by the time the row's frame runs. SetKey produces each case by the
// number of polls it makes and by the key's position at each of them.
enum class Key { Untouched, Held, Pressed, Released };

// Sets up the stage and a scripted keyboard, and offers the steps the tests are built from. Their
// order matters: LoadRows has to come before Born, because a living is born with the type "Tester"
// that the loaded file defines, and RunRow needs the living that Born returned.
class LivingScriptKeywordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The singletons outlive a single test, so they are reset before the stage is loaded as
        // well as in TearDown. A test then starts alike whatever ran before it in the same
        // program.
        ResetGameSingletons();
        ResetWorld();
        CObjPartsManager::GetInstance()->LoadStageDefine(TARVIN_FIXTURES "/entity/move/obj_define.txt");
        CCompositeField::GetInstance()->LoadObjectFile(TARVIN_FIXTURES "/entity/move/stage.map");
        ASSERT_TRUE(CFieldMaterialManager::GetInstance()->Load(TARVIN_FIXTURES "/entity/move/fieldmaterial.txt"));
        CCamera::GetInstance()->SetEye(CDoubleVector(20, 5, 20));
        // Kept for TearDown, because the SetParam rows write to this switch and its value would
        // otherwise carry over into later tests.
        m_reach = CCheat::GetInstance()->GetValue(CheatId::CRIFFHANGDISTANCE);
        // The keyboard is added and the backend installed before CInput is created, so that
        // creation finds the scripted device and the tests do not depend on real hardware.
        m_backend = std::make_shared<CScriptedInputBackend>();
        m_keyboard = m_backend->AddKeyboard();
        SetInputBackendForTests(m_backend);
        // No window is opened for the tests; the handle is only a non-null number cast to the
        // type. A result other than 0 is a fatal failure in SetUp, and googletest then skips the
        // test body.
        ASSERT_EQ(CInput::GetInstance()->Create(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000))), 0);
        CInput::GetInstance()->Flush();
    }
    void TearDown() override
    {
        // The key is let go and the input flushed while the scripted devices still exist. Only
        // after that are the devices removed and the backend they came from is given up.
        m_keyboard->SetKey(DIK_LCONTROL, false);
        CInput::GetInstance()->Flush();
        CInputDevices::GetInstance()->RemoveAllDevices();
        SetInputBackendForTests(nullptr);
        // One SetParam row leaves the switch turned off, so it is turned on again here before its
        // value is put back.
        CCheat::GetInstance()->SetEnabled(CheatId::CRIFFHANGDISTANCE, TRUE);
        CCheat::GetInstance()->SetValue(CheatId::CRIFFHANGDISTANCE, m_reach);
        ResetGameSingletons();
        ResetWorld();
    }

    static void ClearEntities()
    {
        // Removal and deletion are two calls, and both are made so that the next row can use the
        // names "tester" and "watcher" for new livings. Pointers obtained from Born must not be
        // used after this.
        CEntityManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->DeletePending();
    }

    // Loads the rows as living.txt and checks that it is written back unchanged.
    void LoadRows(const std::vector<std::string>& conditions, const std::vector<std::string>& events)
    {
        // The same string serves as the input file and as the expected output. The two ASSERT
        // lines leave only this helper when they fail, not the calling test. The comparison is an
        // EXPECT, so a difference in the saved text is reported and the rows still run.
        const std::string text = LivingText(conditions, events);
        WriteBytes(m_folder.path + "/living.txt", text);
        CLivingManager::GetInstance()->LoadFrom((m_folder.path + "/living.txt").c_str());
        ASSERT_NE(nullptr, CLivingManager::GetInstance()->FindByName("Tester"));
        ASSERT_TRUE(CLivingManager::GetInstance()->Save((m_folder.path + "/written.txt").c_str()));
        EXPECT_EQ(ReadBytes(m_folder.path + "/written.txt"), text) << "every line is written back unchanged";
    }

    // "<Living>, [Born], name, x, y, z, ..." with a box 0.5 wide and deep and 1 high: its
    // centre is half a unit above its position.
    static CEntityLiving* Born(const char* name, double x, double y, double z)
    {
        // The coordinates are in world units here, unlike in PlaceAt. "%g" writes 20 as "20" and
        // 21.25 as "21.25"; it keeps six significant digits, which is enough for every position
        // used in these tests.
        char line[256];
        std::snprintf(line, sizeof line,
                      "<Living>, [Born], %s, %g, %g, %g, [EntityCollision], -0.25, 0, -0.25, 0.5, 1, 0.5, "
                      "[LivingType], Tester",
                      name, x, y, z);
        // The line is used twice: its first field selects the event class, and the text after the
        // tag is handed to the event as its arguments. The event is executed at once and destroyed
        // on return, while the living is looked up again by name in the registry. The answer is
        // null if no entity of that name exists or if it is not a living, so callers check it.
        CStringArray fields;
        SplitFields(line, fields, ",", TRUE);
        std::unique_ptr<CEvent> event(CreateEvent(fields[0]));
        event->SetText(GetCommandTextAfterTag(line));
        event->Execute(kFrame);
        return dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity(name));
    }

    // Expects the key to be up and the input flushed, as SetUp and the end of each condition row
    // leave it. Nothing polls between this call and the row's frame, so an edge made here is still
    // there when the condition reads it.
    void SetKey(Key key)
    {
        if (key == Key::Untouched)
            return;
        m_keyboard->SetKey(DIK_LCONTROL, true);
        CInput::GetInstance()->Poll();
        // The second poll sees the key down for the second time in a row, so it counts as held but
        // no longer as just pressed. That is why the [Edge] row fails for Held and holds for
        // Pressed.
        if (key == Key::Held)
            CInput::GetInstance()->Poll();
        // Down at one poll and up at the next gives exactly one release edge.
        if (key == Key::Released) {
            m_keyboard->SetKey(DIK_LCONTROL, false);
            CInput::GetInstance()->Poll();
        }
    }

    // Switches the living to the row's action and runs one frame; answers the row's control.
    static const CLivingActionControl* RunRow(CEntityLiving* living, const std::string& action)
    {
        // The action is switched first, then the whole registry is moved by one frame, the watcher
        // included. The control is read from the living's own definition after that frame, so it
        // shows what the frame did. Index 0 is enough because LivingText gives each row action a
        // single control. Null means the definition has no such action.
        CActionLiving& runner = living->GetActionLiving();
        runner.SetAction(action.c_str());
        EXPECT_EQ(runner.GetActionName(), action.c_str());
        CEntityManager::GetInstance()->FrameMove(kFrame);
        const CLivingAction* row = runner.GetLivingDefine().FindAction(action.c_str());
        return row != nullptr ? row->GetControl(0) : nullptr;
    }

    // Holds the living.txt made from the rows and the copy the manager saves, apart from the
    // fixture files.
    TempFolder m_folder;
    // Also handed to the input layer by SetInputBackendForTests, which TearDown calls again with
    // null.
    std::shared_ptr<CScriptedInputBackend> m_backend;
    std::shared_ptr<CInputDeviceCore> m_keyboard;
    // The value of CRIFFHANGDISTANCE before the test.
    int m_reach = 0;
};

// The world a condition row is evaluated in.
struct World {
    // With these defaults an empty {} in a row means a living that is not the player's, a key
    // never touched and nothing written to either state map.
    BOOL player = FALSE;
    Key jump = Key::Untouched;
    std::vector<std::pair<const char*, const char*>> living;   // the tester's LivingState
    std::vector<std::pair<const char*, const char*>> mission;  // the mission state store
};

// All lines are loaded once as one file, and then each row gets a newly born tester and watcher,
// so no control or living state carries over from the row before.
TEST_F(LivingScriptKeywordTest, ConditionsHoldAsTheirWorldSays)
{
    struct Row {
        const char* line;
        World world;
        bool holds;
    };
    // Both worlds hold the key down and differ only in the player flag. A line that gives
    // different answers for the two therefore depends on that flag alone.
    const World player{TRUE, Key::Held, {}, {}};
    const World other{FALSE, Key::Held, {}, {}};
    // Traced examples: 1.0001 is 0.0001 from 1.0 and so Equal, 1.0002 is not. "count%n%" with n =
    // 2 reads count2 = 3, while count itself is 9 and would give the wrong answer if the name were
    // not expanded. "who, far, op" becomes watcher, 2, More, and the distance 3 is more than 2.
    // For an entity that does not exist the full lines fail with Less, More and NotEqual alike.
    const Row rows[] = {
        // Input: the key's first letter names the slot; only the player's living sees it.
        {"<Input>, [Press], Jump, TRUE, Equal", player, true},
        {"<Input>, [Press], Jump, TRUE, Equal", other, false},
        {"<Input>, [Press], Jump, FALSE, Equal", other, true},
        {"<Input>, [Press], Jump, TRUE, Equal", {TRUE, Key::Untouched, {}, {}}, false},
        {"<Input>, [Press], Juggle, TRUE, Equal", player, true},
        {"<Input>, [Press], Act, TRUE, Equal", player, false},
        {"<Input>, [Press], jump, TRUE, Equal", player, false},
        {"<Input>, [Press], jump, FALSE, Equal", player, true},
        {"<Input>, [Press], \"\", TRUE, Equal", player, false},
        {"<Input>, [Press], \"\", FALSE, Equal", player, true},
        {"<Input>, [Press], Jump, FALSE, NotEqual", player, true},
        {"<Input>, [Press], Jump, TRUE, equal", player, false},
        {"<Input>, [Press], Jump, TRUE", other, true},
        // Went down this frame / went up this frame.
        {"<Input>, [Edge], Jump, TRUE, Equal", {TRUE, Key::Pressed, {}, {}}, true},
        {"<Input>, [Edge], Jump, TRUE, Equal", player, false},
        {"<Input>, [Edge], Jump, TRUE, Equal", {FALSE, Key::Pressed, {}, {}}, false},
        {"<Input>, [UpEdge], Jump, TRUE, Equal", {TRUE, Key::Released, {}, {}}, true},
        {"<Input>, [UpEdge], Jump, TRUE, Equal", player, false},
        {"<Input>, [IsUserInput], TRUE", player, true},
        {"<Input>, [IsUserInput], TRUE", other, false},
        {"<Input>, [IsUserInput], false", other, true},

        // LivingState numbers: "Equal" within 0.000125, each operator with its tolerance.
        {"<LivingState>, [GetStateFloat], v, 1.0, Equal", {FALSE, Key::Untouched, {{"v", "1.0001"}}, {}}, true},
        {"<LivingState>, [GetStateFloat], v, 1.0, Equal", {FALSE, Key::Untouched, {{"v", "1.0002"}}, {}}, false},
        {"<LivingState>, [GetStateFloat], v, 1.0, NotEqual", {FALSE, Key::Untouched, {{"v", "1.0002"}}, {}}, true},
        {"<LivingState>, [GetStateFloat], v, 2.0001, Less", {FALSE, Key::Untouched, {{"v", "2"}}, {}}, true},
        {"<LivingState>, [GetStateFloat], v, 1.9999, Less", {FALSE, Key::Untouched, {{"v", "2"}}, {}}, false},
        // 1.9999 + 0.000125 > 2; 1.9998 + 0.000125 < 2.
        {"<LivingState>, [GetStateFloat], v, 1.9999, LessEqual", {FALSE, Key::Untouched, {{"v", "2"}}, {}}, true},
        {"<LivingState>, [GetStateFloat], v, 1.9998, LessEqual", {FALSE, Key::Untouched, {{"v", "2"}}, {}}, false},
        {"<LivingState>, [GetStateFloat], v, 2.0001, More", {FALSE, Key::Untouched, {{"v", "2"}}, {}}, false},
        {"<LivingState>, [GetStateFloat], v, 1.9999, More", {FALSE, Key::Untouched, {{"v", "2"}}, {}}, true},
        // 2.0001 - 0.000125 < 2; 2.0002 - 0.000125 > 2.
        {"<LivingState>, [GetStateFloat], v, 2.0001, MoreEqual", {FALSE, Key::Untouched, {{"v", "2"}}, {}}, true},
        {"<LivingState>, [GetStateFloat], v, 2.0002, MoreEqual", {FALSE, Key::Untouched, {{"v", "2"}}, {}}, false},
        {"<LivingState>, [GetStateFloat], v, 2, less", {FALSE, Key::Untouched, {{"v", "1"}}, {}}, false},
        // A key never set is its own text: a literal number, or a text.
        {"<LivingState>, [GetStateFloat], 2.5, 2.5, Equal", {}, true},
        {"<LivingState>, [GetStateString], mode, Walk, Equal", {FALSE, Key::Untouched, {{"mode", "Walk"}}, {}}, true},
        {"<LivingState>, [GetStateString], mode, walk, Equal", {FALSE, Key::Untouched, {{"mode", "Walk"}}, {}}, false},
        {"<LivingState>, [GetStateString], mode, wanted, Equal",
         {FALSE, Key::Untouched, {{"mode", "Run"}, {"wanted", "Run"}}, {}}, true},
        {"<LivingState>, [GetStateString], mode, Walk, NotEqual", {FALSE, Key::Untouched, {{"mode", "Run"}}, {}}, true},
        {"<LivingState>, [GetStateString], mode, Walk, Same", {FALSE, Key::Untouched, {{"mode", "Walk"}}, {}}, false},
        {"<LivingState>, [GetStateBool], flag, TRUE", {FALSE, Key::Untouched, {{"flag", "TRUE"}}, {}}, true},
        {"<LivingState>, [GetStateBool], flag, TRUE", {FALSE, Key::Untouched, {{"flag", "FALSE"}}, {}}, false},
        {"<LivingState>, [GetStateBool], unset, FALSE", {}, true},

        // Mission state: "%var%" names inside keys are expanded first.
        {"<MissionState>, [GetStateFloat], count%n%, 3, Equal",
         {FALSE, Key::Untouched, {}, {{"n", "2"}, {"count2", "3"}, {"count", "9"}}}, true},
        {"<MissionState>, [GetStateFloat], count%n%, 9, Equal",
         {FALSE, Key::Untouched, {}, {{"n", "2"}, {"count2", "3"}, {"count", "9"}}}, false},
        {"<MissionState>, [GetStateString], door, wanted, Equal",
         {FALSE, Key::Untouched, {}, {{"door", "open"}, {"wanted", "open"}}}, true},
        {"<MissionState>, [GetStateString], door, open, Equal", {}, false},
        {"<MissionState>, [GetStateString], door, door, Equal", {}, true},
        {"<MissionState>, [GetStateBool], door, TRUE", {FALSE, Key::Untouched, {}, {{"door", "true"}}}, true},
        {"<MissionState>, [GetStateBool], door, TRUE", {}, false},
        {"<MissionState>, [GetStateFloat], 1.5, 1.5, Equal", {}, true},

        // Target: the watcher's centre lies 3 from the tester's.
        {"<Target>, [EntityDistance], watcher, 3.0001, Less", {}, true},
        {"<Target>, [EntityDistance], watcher, 3, Equal", {}, true},
        {"<Target>, [EntityDistance], watcher, 2.9, LessEqual", {}, false},
        {"<Target>, [EntityDistance], who, far, op",
         {FALSE, Key::Untouched, {{"who", "watcher"}, {"far", "2"}, {"op", "More"}}, {}}, true},
        {"<Target>, [EntityDistance], nobody, 5, Less", {}, false},
        {"<Target>, [EntityDistance], nobody, -1, More", {}, false},
        {"<Target>, [EntityDistance], nobody, 5, NotEqual", {}, false},

        // Unknown keywords, short lines and lines without a keyword hold.
        {"<LivingState>, [GetStateFloat], v, 1", {FALSE, Key::Untouched, {{"v", "7"}}, {}}, true},
        {"<LivingState>, [GetStateBool], flag", {FALSE, Key::Untouched, {{"flag", "FALSE"}}, {}}, true},
        {"<MissionState>, [GetStateString], door, open", {}, true},
        {"<Target>, [EntityDistance], nobody, 5", {}, true},
        {"<Target>, [Near], nobody, 5", {}, true},
        {"<Input>, [IsUserInput]", other, true},
        {"<LivingState>, getstatefloat, v, 1, Equal", {FALSE, Key::Untouched, {{"v", "7"}}, {}}, true},
        {"<MissionState>, , door, open, Equal", {}, true},
    };
    // Built in row order, because the loop below finds the action of row i under the name "If"
    // followed by i.
    std::vector<std::string> lines;
    for (const Row& row : rows)
        lines.push_back(row.line);
    LoadRows(lines, {});

    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << row.line);
        // The mission store belongs to no entity and survives ClearEntities. A "door" left by an
        // earlier row would break the rows that expect an unset key to read as its own name.
        CStateManager::GetInstance()->RemoveAll();
        CEntityLiving* tester = Born("tester", 20, 1, 20);
        ASSERT_NE(tester, nullptr);
        // Born 3 along x from the tester with the same box, so the centres (20, 1.5, 20) and (23,
        // 1.5, 20) are exactly 3 apart.
        ASSERT_NE(Born("watcher", 23, 1, 20), nullptr);
        tester->SetPlayer(row.world.player);
        // Written before RunRow switches the action. The rows rely on the switch leaving the
        // living's states in place.
        for (const auto& [key, value] : row.world.living)
            tester->GetActionLiving().SetStateString(key, value);
        for (const auto& [key, value] : row.world.mission)
            CStateManager::GetInstance()->SetState(key, value);
        // Done last in the preparation, right before the frame, so that no other step comes
        // between an edge and the condition that looks for it.
        SetKey(row.world.jump);

        const CLivingActionControl* control = RunRow(tester, "If" + std::to_string(i));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->IsTriggered() != FALSE, row.holds);

        // The key state is shared by all rows. Without the release and the flush, a key held in
        // this row would still be down in a following Untouched row, and a following Pressed row
        // would not see it go down.
        m_keyboard->SetKey(DIK_LCONTROL, false);
        CInput::GetInstance()->Flush();
        ClearEntities();
    }
}

// What an event row is judged by: a key of the tester's LivingState ('L') or of the mission
// store ('M') and its text; null when the key must not have been written.
struct Expect {
    // 'L' selects the living's map; any other letter is looked up in the mission store.
    char where;
    const char* key;
    // An empty text is not the same as null: it demands that the key was written and now holds
    // nothing, as when [ItemDistance] finds no item.
    const char* text;
};

// The parts are applied in the order of the members, all before the frame: first the living's
// states, then the mission states, then the function.
struct Prepared {
    std::vector<std::pair<const char*, const char*>> living;
    std::vector<std::pair<const char*, const char*>> mission;
    // May be left empty; the loop tests it before calling, since calling an empty std::function
    // throws.
    std::function<void(CEntityLiving&)> more;  // position, inertia, hit points, facing
};

void ExpectWritten(const CEntityLiving& tester, const std::vector<Expect>& expects)
{
    const CActionLiving& state = tester.GetActionLiving();
    const CStateManager* store = CStateManager::GetInstance();
    for (const Expect& e : expects) {
        SCOPED_TRACE(testing::Message() << e.where << " " << e.key);
        if (e.where == 'L') {
            // The map itself is searched, because reading an unset key gives the key's own text.
            // Through GetStateString a missing "s" would look the same as an "s" that was written
            // as "s".
            if (e.text == nullptr)
                EXPECT_EQ(state.GetStates().count(CString(e.key)), 0u);
            else
                EXPECT_STREQ(state.GetStateString(e.key), e.text);
        } else {
            // An unset mission key also reads as its own name, so its absence has to be asked for
            // separately.
            if (e.text == nullptr)
                EXPECT_FALSE(store->HasState(e.key));
            else
                EXPECT_STREQ(store->GetState(e.key), e.text);
        }
    }
}

void PlaceAt(CEntityLiving& living, double x, double y, double z)
{
    // Fixed positions count 4096 to one world unit: x = 20.5 is stored as 83968.
    living.SetFixedPosition(CDoubleVector(x, y, z) * 4096.0);
}

// 2147483647 as a single-precision number, written with "%0.04f".
const char* const kGuarded = "2147483648.0000";

// Each event stands in a control without conditions, so it runs in the first frame after the
// switch. The row is then judged by the two state stores, including keys that must not appear.
TEST_F(LivingScriptKeywordTest, EventsWriteTheStatesTheirRowsSay)
{
    struct Row {
        const char* line;
        Prepared prepared;
        std::vector<Expect> expects;
    };
    // The coordinates are captured by value, because the returned function is called long after
    // this call and its parameters are gone.
    auto at = [](double x, double y, double z) { return [=](CEntityLiving& l) { PlaceAt(l, x, y, z); }; };
    // Results are written with four decimals, so 1 + 2 is stored as "3.0000". A divisor of 0.0002
    // lies outside the guard of 0.000125 and gives 1 / 0.0002 = 5000. The watcher's position is
    // sqrt(3 x 3 + 0.5 x 0.5), about 3.04, from the tester's centre: a range of 10 finds it, a
    // range of 3 does not, although the two centres are only 3 apart.
    const Row rows[] = {
        // LivingState: values are keys or literals; the key written is taken as it stands.
        {"<LivingState>, [SetStateString], s, Walk", {}, {{'L', "s", "Walk"}}},
        {"<LivingState>, [SetStateString], s, src", {{{"src", "Run"}}, {}, {}}, {{'L', "s", "Run"}}},
        {"<LivingState>, [SetStateString], s()", {}, {{'L', "s()", nullptr}, {'L', "s(tester)", nullptr}}},
        {"<LivingState>, [SetStateFloat], f, 2.5", {}, {{'L', "f", "2.5000"}}},
        {"<LivingState>, [SetStateFloat], f, src", {{{"src", "1.25"}}, {}, {}}, {{'L', "f", "1.2500"}}},
        {"<LivingState>, [SetStateBool], b, true", {}, {{'L', "b", "TRUE"}}},
        {"<LivingState>, [SetStateBool], b, src", {{{"src", "yes"}}, {}, {}}, {{'L', "b", "FALSE"}}},
        {"<LivingState>, [AddStateFloat], sum, 1, 2", {}, {{'L', "sum", "3.0000"}}},
        {"<LivingState>, [AddStateFloat], sum, 1", {}, {{'L', "sum", nullptr}}},
        {"<LivingState>, [SubStateFloat], d, a, 0.5", {{{"a", "2"}}, {}, {}}, {{'L', "d", "1.5000"}}},
        {"<LivingState>, [MulStateFloat], m, a, a", {{{"a", "1.5"}}, {}, {}}, {{'L', "m", "2.2500"}}},
        {"<LivingState>, [DevStateFloat], q, 3, 4", {}, {{'L', "q", "0.7500"}}},
        // Divisors within 0.000125 of 0 give 2147483647, whatever the dividend's sign.
        {"<LivingState>, [DevStateFloat], q, 1, 0", {}, {{'L', "q", kGuarded}}},
        {"<LivingState>, [DevStateFloat], q, 1, 0.0001", {}, {{'L', "q", kGuarded}}},
        {"<LivingState>, [DevStateFloat], q, -6, b", {{{"b", "-0.0001"}}, {}, {}}, {{'L', "q", kGuarded}}},
        {"<LivingState>, [DevStateFloat], q, 1, 0.0002", {}, {{'L', "q", "5000.0000"}}},
        {"<LivingState>, [SetStateFromMissionState], s, key%n%", {{}, {{"n", "2"}, {"key2", "x"}}, {}},
         {{'L', "s", "x"}}},
        {"<LivingState>, [SetStateFromMissionState], s, door", {}, {{'L', "s", "door"}}},
        // FallPower := min(FallPower, inertia y): in the air nothing takes the inertia away.
        {"<LivingState>, [SateUpdateFallPower]",
         {{{"FallPower", "-1"}}, {}, [](CEntityLiving& l) {
              // min(-1, -3) is -3, so the stored value is replaced by the faster fall.
              PlaceAt(l, 20, 5, 20);
              l.SetInertia(CDoubleVector(0, -3, 0));
          }},
         {{'L', "FallPower", "-3.0000"}}},
        {"<LivingState>, [SateUpdateFallPower]",
         {{{"FallPower", "-1"}}, {}, [](CEntityLiving& l) {
              // min(-1, -0.5) is -1, so a slower fall leaves the stored value as it was.
              PlaceAt(l, 20, 5, 20);
              l.SetInertia(CDoubleVector(0, -0.5, 0));
          }},
         {{'L', "FallPower", "-1.0000"}}},
        {"<LivingState>, [setstatestring], s, Walk", {}, {{'L', "s", nullptr}}},

        // MissionState: "()" names the owner in every argument; values come from the store.
        {"<MissionState>, [SetStateString], hp(), ()", {}, {{'M', "hp(tester)", "tester"}, {'M', "hp()", nullptr}}},
        {"<MissionState>, [SetStateFloat], (), 4", {}, {{'M', "tester", "4.0000"}}},
        {"<MissionState>, [SetStateString], a()b(), x", {}, {{'M', "a(tester)b(tester)", "x"}}},
        {"<MissionState>, [SetStateString], s, src()", {{}, {{"src(tester)", "mine"}}, {}}, {{'M', "s", "mine"}}},
        {"<MissionState>, [SetStateFloat], f, src%n%", {{}, {{"n", "1"}, {"src1", "7"}}, {}}, {{'M', "f", "7.0000"}}},
        {"<MissionState>, [SetStateBool], open(), TRUE", {}, {{'M', "open(tester)", "TRUE"}}},
        {"<MissionState>, [AddStateFloat], total, a, 2", {{}, {{"a", "1.5"}}, {}}, {{'M', "total", "3.5000"}}},
        {"<MissionState>, [SubStateFloat], total, 1, 2", {}, {{'M', "total", "-1.0000"}}},
        {"<MissionState>, [MulStateFloat], total, a, a", {{}, {{"a", "1.5"}}, {}}, {{'M', "total", "2.2500"}}},
        {"<MissionState>, [DevStateFloat], total, 3, 4", {}, {{'M', "total", "0.7500"}}},
        {"<MissionState>, [DevStateFloat], total, 1, 0", {}, {{'M', "total", kGuarded}}},
        {"<MissionState>, [DevStateFloat], total, 1", {}, {{'M', "total", nullptr}}},
        {"<MissionState>, [SetStateFromLivingState], copy, mode", {{{"mode", "Walk"}}, {}, {}},
         {{'M', "copy", "Walk"}}},
        {"<MissionState>, [SetStateFromLivingState], copy(), hp()", {{{"hp(tester)", "7"}}, {}, {}},
         {{'M', "copy(tester)", "7"}}},
        {"<MissionState>, [SetStateFromHp], life()", {{}, {}, [](CEntityLiving& l) { l.SetHp(25); }},
         {{'M', "life(tester)", "25.0000"}}},
        {"<MissionState>, [StorePosition], Pos", {{}, {}, at(20.5, 1, 21.25)},
         {{'M', "Pos(x)", "20.5000"}, {'M', "Pos(y)", "1.0000"}, {'M', "Pos(z)", "21.2500"}, {'M', "Pos", nullptr}}},
        {"<MissionState>, [StorePosition], ()", {}, {{'M', "tester(x)", "20.0000"}, {'M', "tester(z)", "20.0000"}}},
        {"<MissionState>, [StorePosition]", {}, {{'M', "(x)", nullptr}}},
        // The unturned facing looks along -z.
        {"<MissionState>, [StorePosture], Dir", {},
         {{'M', "Dir(y)", "0.0000"}, {'M', "Dir(z)", "-1.0000"}}},
        {"<MissionState>, [storeposition], Pos", {}, {{'M', "Pos(x)", nullptr}}},

        // Target: the watcher (position 23, 1, 20) is of the clan the tester looks for; the
        // distance runs from the tester's centre (20, 1.5, 20) to the watcher's position.
        {"<Target>, [Targeting], 10", {},
         {{'L', "_bTargeting", "TRUE"}, {'L', "_fTargetPosX", "23.0000"}, {'L', "_fTargetPosY", "1.0000"},
          {'L', "_fTargetPosZ", "20.0000"}}},
        {"<Target>, [Targeting], 3", {{{"_bTargeting", "TRUE"}}, {}, {}},
         {{'L', "_bTargeting", "FALSE"}, {'L', "_fTargetPosX", nullptr}}},
        {"<Target>, [Targeting]", {}, {{'L', "_bTargeting", nullptr}}},
        {"<Target>, [UnTargeting]", {{{"_bTargeting", "TRUE"}}, {}, {}}, {{'L', "_bTargeting", "FALSE"}}},
        {"<Target>, [RegistHome]", {{}, {}, at(20.5, 1, 21.25)},
         {{'L', "_fHomePosX", "20.5000"}, {'L', "_fHomePosY", "1.0000"}, {'L', "_fHomePosZ", "21.2500"}}},
        // Items: see the placed objects below; "__a1" lies 2.1024 from the tester's centre.
        {"<Target>, [ItemDistance], item, 5", {}, {{'L', "item", "__a1"}}},
        {"<Target>, [ItemDistance], item, r", {{{"r", "2.11"}}, {}, {}}, {{'L', "item", "__a1"}}},
        {"<Target>, [ItemDistance], item, 2.1", {{{"item", "old"}}, {}, {}}, {{'L', "item", ""}}},
        {"<Target>, [ItemDistance], item", {}, {{'L', "item", nullptr}}},
    };

    // Placed objects 0.2 across, their collision centres 0.1 above and beside their
    // positions. Nearer than "__a1" lie only objects that are no items: hidden, named
    // by hand, or without a digit in the name.
    AddDefine("pebble", CDoubleVector(0, 0, 0), CDoubleVector(0.2, 0.2, 0.2));
    // Its collision centre is (22.1, 1.5, 20.1), so the distance is sqrt(2.1 x 2.1 + 0.1 x 0.1) =
    // 2.1024. A radius of 2.11 reaches it and one of 2.1 does not. The objects are placed once for
    // all rows, since ClearEntities only touches entities.
    Add("__a1", "pebble", 22, 1.4, 20);
    // About 1.10 away and hidden. If hidden objects counted, it would win over "__a1".
    Add("__b2", "pebble", 21, 1.4, 20)->SetVisible(FALSE);
    // About 1.14 away with a digit in its name, but without the leading underscores.
    Add("hand3", "pebble", 20.6, 1.4, 19);
    // About 1.30 away with the leading underscores, but without a digit.
    Add("__near", "pebble", 20.6, 1.4, 21);
    // Has an item's name but lies about 10.1 away, beyond the largest radius of 5 that the rows
    // use.
    Add("__far9", "pebble", 30, 1.4, 20);

    std::vector<std::string> lines;
    for (const Row& row : rows)
        lines.push_back(row.line);
    LoadRows({}, lines);

    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << row.line);
        CStateManager::GetInstance()->RemoveAll();
        CEntityLiving* tester = Born("tester", 20, 1, 20);
        ASSERT_NE(tester, nullptr);
        CEntityLiving* watcher = Born("watcher", 23, 1, 20);
        ASSERT_NE(watcher, nullptr);
        // The watcher's clan is set to the tester's default target mask, which is what lets
        // [Targeting] pick it. Born gives it no clan of its own.
        watcher->SetClan(CEntityLiving::kDefaultTargetMask);
        for (const auto& [key, value] : row.prepared.living)
            tester->GetActionLiving().SetStateString(key, value);
        for (const auto& [key, value] : row.prepared.mission)
            CStateManager::GetInstance()->SetState(key, value);
        // Runs after the states are written and before the frame, so it has the last word on
        // position, inertia and hit points.
        if (row.prepared.more)
            row.prepared.more(*tester);

        const CLivingActionControl* control = RunRow(tester, "Do" + std::to_string(i));
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->IsTriggered());
        // The cursor stands behind the only event, so that event finished within its one frame.
        // This is expected even of rows that write nothing, such as short lines and misspelt
        // keywords: they must not hold up the control.
        EXPECT_EQ(control->GetEventCursor(), 1) << "it went on";
        ExpectWritten(*tester, row.expects);
        // Checked on every row, but it matters for the [Targeting] row that finds the watcher:
        // only the position and the flag stay in the living's states, no pointer to the entity.
        EXPECT_EQ(tester->GetTarget(), nullptr) << "a target found is let go again";
        ClearEntities();
    }
}

TEST_F(LivingScriptKeywordTest, SetParamAppliesTheSwitchWithTheWholePartOfItsValue)
{
    struct Row {
        const char* line;
        std::vector<std::pair<const char*, const char*>> mission;
        // The state of the switch after the frame, not before it.
        BOOL enabled;
        int value;
    };
    // Before each row the switch is on with the value 37.
    const Row rows[] = {
        {"<Cheat>, [SetParam], CRIFFHANGDISTANCE, 3.7", {}, TRUE, 3},
        {"<Cheat>, [SetParam], CRIFFHANGDISTANCE, -1.5", {}, TRUE, -1},
        {"<Cheat>, [SetParam], CRIFFHANGDISTANCE, v", {{"v", "12.9"}}, TRUE, 12},
        {"<Cheat>, [SetParam], CRIFFHANGDISTANCE, v%n%", {{"n", "1"}, {"v1", "5"}}, TRUE, 5},
        // No value: the switch alone (value -1); "X" first turns it off.
        {"<Cheat>, [SetParam], CRIFFHANGDISTANCE, \"\"", {}, TRUE, -1},
        {"<Cheat>, [SetParam], XCRIFFHANGDISTANCE", {}, FALSE, -1},
        {"<Cheat>, [SetParam], CRIFFHANGDISTANCE7", {}, TRUE, 7},
        {"<Cheat>, [SetParam]", {}, TRUE, 37},
        {"<Cheat>, [SetParam], criffhangdistance, 3", {}, TRUE, 37},
        {"<Cheat>, [Switch], CRIFFHANGDISTANCE, 3", {}, TRUE, 37},
    };
    // The rows are events, so row i runs as "Do" followed by i.
    std::vector<std::string> lines;
    for (const Row& row : rows)
        lines.push_back(row.line);
    LoadRows({}, lines);

    CCheat* cheat = CCheat::GetInstance();
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << row.line);
        CStateManager::GetInstance()->RemoveAll();
        for (const auto& [key, value] : row.mission)
            CStateManager::GetInstance()->SetState(key, value);
        // Every row starts from the same known switch, because the previous row may have turned it
        // off or changed its value. A line that does nothing then shows as on and 37. The other
        // rows show the cut toward zero: 12.9 gives 12, and -1.5 gives -1 where rounding down
        // would give -2.
        cheat->SetEnabled(CheatId::CRIFFHANGDISTANCE, TRUE);
        cheat->SetValue(CheatId::CRIFFHANGDISTANCE, 37);
        CEntityLiving* tester = Born("tester", 20, 1, 20);
        ASSERT_NE(tester, nullptr);

        const CLivingActionControl* control = RunRow(tester, "Do" + std::to_string(i));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetEventCursor(), 1) << "it went on";
        EXPECT_EQ(cheat->IsEnabled(CheatId::CRIFFHANGDISTANCE), row.enabled);
        EXPECT_EQ(cheat->GetValue(CheatId::CRIFFHANGDISTANCE), row.value);
        ClearEntities();
    }
}

// The random rows draw r = 0.00 ... 0.99 once each: a float row stores Min + r (Max - Min),
// a whole-number row Min + r (Max - Min + 1) cut toward zero. Seeded alike, the two kinds
// draw the same r, so each whole number follows from the float drawn in its place.
TEST_F(LivingScriptKeywordTest, RandomRowsDrawFromTheSeededGenerator)
{
    // The position in this list fixes the names used below: "Do0" is the float from 0 to 1, "Do1"
    // to "Do3" are the whole numbers, and "Do4" is the float from 1 to 3.
    LoadRows({}, {"<LivingState>, [SetStateRandomFloat], r, 0, 1", "<LivingState>, [SetStateRandomInt], n, 0, 3",
                  "<LivingState>, [SetStateRandomInt], n, -2, 1", "<MissionState>, [SetStateRandomInt], n(), 2, 5",
                  "<MissionState>, [SetStateRandomFloat], r(), 1, 3"});
    // One living serves all the draws. It is never cleared between them, so the references taken
    // from it below stay valid.
    CEntityLiving* tester = Born("tester", 20, 1, 20);
    ASSERT_NE(tester, nullptr);
    CActionLiving& runner = tester->GetActionLiving();
    const CStateManager* store = CStateManager::GetInstance();

    constexpr int kDraws = 120;
    // Every series starts from this seed. That is what lets draw i of one row be compared with
    // draw i of another.
    constexpr unsigned kSeed = 11;
    // Each draw: the row's control re-armed, one frame.
    auto draws = [&](const char* action, const std::function<std::string()>& read) {
        // Without this call the first series could have its seed replaced by the generator's own
        // seeding at the first draw, and the series would no longer match.
        GetRandom();  // the generator seeds itself once on first use
        WinSRand(kSeed);
        std::vector<std::string> values;
        for (int i = 0; i < kDraws; ++i) {
            // A control that has already run would not run its event again, and the read below
            // would return the previous value. The reset has to come before the action is set and
            // the frame is run.
            runner.GetLivingDefine().ResetAllControls();
            RunRow(tester, action);
            values.push_back(read());
        }
        return values;
    };
    // The inner function copies the key pointer, because the parameter is gone once this call
    // returns. The value is returned as a std::string, so it stays as drawn when the next frame
    // overwrites the state.
    auto living = [&](const char* key) { return [&, key] { return std::string(runner.GetStateString(key)); }; };
    auto mission = [&](const char* key) { return [&, key] { return std::string(store->GetState(key)); }; };

    const std::vector<std::string> fractions = draws("Do0", living("r"));
    const std::vector<std::string> zeroToThree = draws("Do1", living("n"));
    const std::vector<std::string> minusTwoToOne = draws("Do2", living("n"));
    // The store is asked for the finished name: the row writes "n()", and the "()" has become the
    // owner's name by then.
    const std::vector<std::string> twoToFive = draws("Do3", mission("n(tester)"));
    const std::vector<std::string> oneToThree = draws("Do4", mission("r(tester)"));
    // A second series from the same seed must match text for text. Without that, the comparison of
    // the rows with each other below would prove nothing.
    EXPECT_EQ(draws("Do0", living("r")), fractions) << "the same seed draws the same values";

    std::vector<int> seen(4, 0);
    for (int i = 0; i < kDraws; ++i) {
        SCOPED_TRACE(testing::Message() << "draw " << i << ", fraction " << fractions[i]);
        // The row from 0 to 1 stores r itself. Four decimals lose nothing of a whole hundredth, so
        // r can be read back from the text.
        const double r = std::stod(fractions[i]);
        // Whole hundredths below 1: Max itself is never drawn.
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 0.99 + 1e-9);
        EXPECT_NEAR(r * 100.0, std::round(r * 100.0), 1e-6);
        char text[32];
        // From 0 to 3 the width is 3 - 0 + 1 = 4: r = 0.25 gives 1, and the largest r, 0.99, gives
        // 3.96 and so 3. Max can be drawn, but nothing above it.
        std::snprintf(text, sizeof text, "%0.4f", std::trunc(0 + r * 4));
        EXPECT_EQ(zeroToThree[i], text);
        // Cut toward zero, not down: r 0.1 gives -1.6 and so -1.
        std::snprintf(text, sizeof text, "%0.4f", std::trunc(-2 + r * 4) + 0.0);
        // Values between -1 and 0 are cut to a negative zero, which would print as "-0.0000": r =
        // 0.3 gives -0.8. Adding 0.0 turns it into a plain zero, so the text can be compared.
        EXPECT_EQ(minusTwoToOne[i], text);
        // The width is again 4, now counted from 2: r = 0.5 gives 2 + 2 = 4.
        std::snprintf(text, sizeof text, "%0.4f", std::trunc(2 + r * 4));
        EXPECT_EQ(twoToFive[i], text);
        // A float row has no extra 1 in its width: r = 0.25 gives 1 + 0.25 x 2 = 1.5.
        std::snprintf(text, sizeof text, "%0.4f", 1 + r * 2);
        EXPECT_EQ(oneToThree[i], text);
        // The stored text, such as "3.0000", is turned back into an index. The range from 0 to 3
        // matches the four counters.
        ++seen[static_cast<int>(std::stod(zeroToThree[i]))];
    }
    // Counts the numbers that were never drawn; there must be none.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0) << "0, 1, 2 and 3 are all drawn";
}

// Two items exactly 2 from the tester's centre (20, 1.5, 20): the one collected first stays.
TEST_F(LivingScriptKeywordTest, ItemDistanceKeepsTheFirstOfTwoAsNear)
{
    LoadRows({}, {"<Target>, [ItemDistance], item, 3"});
    // The size and the positions are multiples of 1/8, which binary fractions hold exactly. Both
    // distances therefore come out as exactly 2, and no rounding error can decide between the two.
    AddDefine("pebble", CDoubleVector(0, 0, 0), CDoubleVector(0.25, 0.25, 0.25));
    CObjParts* south = Add("__s1", "pebble", 19.875, 1.375, 17.875);
    CObjParts* north = Add("__n2", "pebble", 19.875, 1.375, 21.875);
    // Half the size, 0.125, is added to each coordinate: 17.875 becomes 18 and 21.875 becomes 22.
    // If this did not hold exactly, the test would compare two different distances rather than a
    // tie.
    ASSERT_EQ(south->GetCollisionCenter(), CDoubleVector(20, 1.5, 18));
    ASSERT_EQ(north->GetCollisionCenter(), CDoubleVector(20, 1.5, 22));
    std::vector<CObjParts*> collected;
    CCompositeField::GetInstance()->CollectObjectsByName("", collected);
    // The order in which the field lists its objects is not assumed but asked for. The list may
    // hold other objects as well, so the first of these two is searched for in it.
    const auto first = std::find_if(collected.begin(), collected.end(),
                                    [&](CObjParts* o) { return o == south || o == north; });
    ASSERT_NE(first, collected.end());
    CObjParts* second = *first == south ? north : south;

    CEntityLiving* tester = Born("tester", 20, 1, 20);
    ASSERT_NE(tester, nullptr);
    RunRow(tester, "Do0");
    EXPECT_STREQ(tester->GetActionLiving().GetStateString("item"), (*first)->GetName());

    (*first)->SetVisible(FALSE);
    // With the first one hidden, the second must be found. This shows that it was within reach all
    // along and lost only by its place in the list. The control has to be re-armed, or the event
    // would not run a second time.
    tester->GetActionLiving().GetLivingDefine().ResetAllControls();
    RunRow(tester, "Do0");
    EXPECT_STREQ(tester->GetActionLiving().GetStateString("item"), second->GetName());
}

// Action and demo scripts run single state lines on their living, once, without a control.
TEST_F(LivingScriptKeywordTest, ScriptLinesWriteStatesForTheirLiving)
{
    // No rows are needed, only the type "Tester" with its two empty actions. Whatever is written
    // below therefore comes from the script.
    LoadRows({}, {});
    // x and z differ, so a mix-up of the two in the stored position would show.
    CEntityLiving* tester = Born("tester", 20.5, 1, 21.25);
    ASSERT_NE(tester, nullptr);
    // The file is written below the program folder, while LoadScript is given the bare file name.
    // Creating folders that already exist is no error.
    const std::string folder = ProgramFolderEnvironment::Folder() + "/__common/animation";
    std::filesystem::create_directories(folder);
    // The order of the lines matters: seen becomes 2, then 2 + 0.5 = 2.5 by reading the key it
    // writes, and the last line copies that 2.5 into the mission store as "seen(tester)".
    WriteBytes(folder + "/keyword_states.txt",
               "<LivingState>, [SetStateFloat], seen, 2\r\n"
               "<LivingState>, [AddStateFloat], seen, seen, 0.5\r\n"
               "<MissionState>, [StorePosition], ()\r\n"
               "<MissionState>, [SetStateFromLivingState], seen(), seen\r\n");
    CActionLiving& runner = tester->GetActionLiving();
    ASSERT_TRUE(runner.LoadScript("keyword_states.txt"));
    // This one call runs all four lines; no frame is moved before the results are read.
    runner.RunScript();
    const CStateManager* store = CStateManager::GetInstance();
    EXPECT_STREQ(runner.GetStateString("seen"), "2.5000");
    EXPECT_STREQ(store->GetState("tester(x)"), "20.5000");
    EXPECT_STREQ(store->GetState("tester(z)"), "21.2500");
    EXPECT_STREQ(store->GetState("seen(tester)"), "2.5000");
}

// Conditions made by hand and never given an owner: only the mission state can be read.
TEST(LivingConditionWithoutOwner, OnlyTheMissionStateIsRead)
{
    // This test does not use the fixture, so it resets the singletons itself, here and at the end,
    // and loads neither a stage nor any input.
    ResetGameSingletons();
    CStateManager::GetInstance()->SetState("door", "open");
    struct Row {
        // Holding a unique_ptr makes the row movable but not copyable, so the table is filled in
        // place and walked by reference.
        std::unique_ptr<CConditionLiving> condition;
        const char* text;
        BOOL holds;
    };
    // The texts start after the tag, since the class is already chosen. With an owner the lines
    // "[GetStateBool], TRUE, TRUE" and "[Unknown]" would hold, the first as a literal and the
    // second as an unknown keyword. Here both are FALSE, so a missing owner decides before the
    // keyword does. Only the mission rows are really compared: "open" matches and "shut" does not.
    Row rows[] = {
        {std::make_unique<CConditionLivingMissionState>(), "[GetStateString], door, open, Equal", TRUE},
        {std::make_unique<CConditionLivingMissionState>(), "[GetStateString], door, shut, Equal", FALSE},
        {std::make_unique<CConditionLivingLivingState>(), "[GetStateBool], TRUE, TRUE", FALSE},
        {std::make_unique<CConditionLivingLivingState>(), "[Unknown]", FALSE},
        {std::make_unique<CConditionLivingTarget>(), "[EntityDistance], nobody, 1, More", FALSE},
        {std::make_unique<CConditionLivingInput>(), "[IsUserInput], FALSE", FALSE},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.text);
        row.condition->SetText(row.text);
        EXPECT_EQ(row.condition->Evaluate(kFrame), row.holds);
        // Neither setting the text nor evaluating may give the condition an owner.
        EXPECT_EQ(row.condition->GetOwnerLiving(), nullptr);
    }
    ResetGameSingletons();
}

}  // namespace
