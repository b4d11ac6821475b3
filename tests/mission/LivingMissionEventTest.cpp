// The "<Living>" mission keywords on born livings of the real registry: birth, the
// player's name and input, clans, posture, freezing, position, inertia, HP, the face image,
// demo animations and effects and the wait for them, the living's state strings; and the
// lines that a living's controls use to walk, jump, fall and turn.

#include "mission/CEventMissionLiving.h"

#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "engine/CStateManager.h"
#include "entity/CConditionLivingInput.h"
#include "entity/CConditionLivingOwner.h"
#include "entity/CDemoEffect.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CEventLivingMove.h"
#include "entity/CEventLivingOwner.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/fs/HostPath.h"
#include "render/CPartsManager.h"
#include "render/GRADIENTVERTEX.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

BOOL RunLine(const char* tag, const char* text)
{
    std::unique_ptr<CEvent> event(CreateEvent(tag));
    EXPECT_NE(nullptr, event) << tag;
    if (!event)
        return FALSE;
    event->SetText(text);
    return event->Execute(0.0f);
}

CEntityLiving* Living(const char* name)
{
    return dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity(name));
}

class LivingMissionEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field_test::ResetWorld();
        ResetGameSingletons();
        CEntityManager::GetInstance()->SetPlayerName("");
    }
    void TearDown() override
    {
        ResetGameSingletons();
        field_test::ResetWorld();
    }
};

TEST_F(LivingMissionEventTest, BornRegistersAPlacedLiving)
{
    CStateManager::GetInstance()->SetState("where", "2");
    EXPECT_TRUE(RunLine("<Living>", "[Born], a, 1, where, 3"));
    CEntityLiving* a = Living("a");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(CDoubleVector(4096, 8192, 12288), a->GetFixedPosition());
    EXPECT_EQ(CDoubleVector(4096, 8192, 12288), a->GetPlacedPosition());
    EXPECT_EQ(1, CEntityManager::GetInstance()->GetCount());

    // Too few fields for name and position: "(none)" at the origin. A second birth of the
    // same name is allowed; lookups find the first.
    EXPECT_TRUE(RunLine("<Enemy>", "[Born], b, 1"));
    EXPECT_NE(nullptr, Living("(none)"));
    EXPECT_EQ(CDoubleVector(), Living("(none)")->GetFixedPosition());
    EXPECT_TRUE(RunLine("<Living>", "[Born], a, 5, 5, 5"));
    EXPECT_EQ(3, CEntityManager::GetInstance()->GetCount());
    EXPECT_EQ(a, Living("a"));
    // "[Born]" alone does nothing.
    EXPECT_TRUE(RunLine("<Living>", "[Born], a"));
    EXPECT_EQ(3, CEntityManager::GetInstance()->GetCount());
}

TEST_F(LivingMissionEventTest, PlayerNameInputAndDemoAnimation)
{
    CStateManager::GetInstance()->SetState("pname", "someone");
    EXPECT_TRUE(RunLine("<Living>", "[TargetPlayer], pname"));
    EXPECT_STREQ("pname", CEntityManager::GetInstance()->GetPlayerName()) << "taken literally";

    ASSERT_TRUE(RunLine("<Living>", "[Born], hero, 1, 1, 1"));
    CEntityLiving* hero = Living("hero");
    ASSERT_NE(nullptr, hero);
    EXPECT_FALSE(hero->IsPlayer());
    EXPECT_TRUE(RunLine("<Living>", "[UserInput], hero, TRUE"));
    EXPECT_TRUE(hero->IsPlayer());
    EXPECT_TRUE(RunLine("<Living>", "[UserInput], nobody, FALSE"));
    EXPECT_TRUE(RunLine("<Living>", "[UserInput], hero"));
    EXPECT_TRUE(hero->IsPlayer());
    EXPECT_TRUE(RunLine("<Living>", "[UserInput], hero, FALSE"));
    EXPECT_FALSE(hero->IsPlayer());

    // A missing script leaves the living in its action: no demo starts (an idle living
    // stays idle; the empty script's end would send it there anyway).
    hero->GetActionLiving().SetAction("ActionIdle");
    EXPECT_TRUE(RunLine("<Living>", "[DemoAnimation], hero, no_such_script.txt"));
    EXPECT_STREQ("ActionIdle", hero->GetActionLiving().GetActionName());
    EXPECT_EQ(0, hero->GetActionLiving().GetScriptLines().GetSize());
}

std::string State(const char* key)
{
    CStateManager* store = CStateManager::GetInstance();
    return store->HasState(key) ? std::string(store->GetState(key).GetString()) : "<unset>";
}

CEntityLiving* Bear(const char* name)
{
    const std::string line = std::string("[Born], ") + name + ", 1, 2, 3";
    EXPECT_TRUE(RunLine("<Living>", line.c_str()));
    return Living(name);
}

// Each row acts on a newly born "a" beside a bystander "b", which must stay untouched.
TEST_F(LivingMissionEventTest, KeywordsSetTheLivingsFields)
{
    CStateManager* store = CStateManager::GetInstance();
    constexpr DWORD kBorn = 0xB0B0B0B0;  // the value the living was born with
    struct Row {
        const char* tag;
        const char* line;
        float hp, maxHp;        // before
        float expectHp;         // after
        DWORD clan, targetClan; // after (kBorn: as born)
        BOOL frozen;            // after
        const char* face;       // after
        CDoubleVector inertia;  // after
    };
    const Row rows[] = {
        {"<Living>", "[SetHp], a, 50", 10, 40, 40, kBorn, kBorn, FALSE, "", {}},          // capped at the maximum
        {"<Living>", "[SetHp], a, 25", 10, 40, 25, kBorn, kBorn, FALSE, "", {}},
        {"<Living>", "[SetHp], a, -5", 10, 40, -5, kBorn, kBorn, FALSE, "", {}},          // no lower bound
        {"<Living>", "[SetHp], a, twelve", 10, 40, 12, kBorn, kBorn, FALSE, "", {}},      // a state's value
        {"<Enemy>", "[SetHp], a, 5", 10, 40, 5, kBorn, kBorn, FALSE, "", {}},             // the same under "<Enemy>"
        {"<Living>", "[SetHp], a", 10, 40, 10, kBorn, kBorn, FALSE, "", {}},              // too few fields
        {"<Living>", "[SetHp], nobody, 5", 10, 40, 10, kBorn, kBorn, FALSE, "", {}},
        {"<Living>", "[sethp], a, 5", 10, 40, 10, kBorn, kBorn, FALSE, "", {}},           // keywords are case-sensitive
        {"<Living>", "[SetClan], a, 5.9", 10, 40, 10, 5, kBorn, FALSE, "", {}},       // truncated
        {"<Living>", "[SetClan], a, -1", 10, 40, 10, 0xFFFFFFFFu, kBorn, FALSE, "", {}},
        {"<Living>", "[SetTargetClan], a, twelve", 10, 40, 10, kBorn, 12, FALSE, "", {}},
        {"<Living>", "[Active], a, FALSE", 10, 40, 10, kBorn, kBorn, TRUE, "", {}},
        {"<Living>", "[Active], a, TRUE", 10, 40, 10, kBorn, kBorn, FALSE, "", {}},
        {"<Living>", "[FaceImage], a, mood", 10, 40, 10, kBorn, kBorn, FALSE, "smile.bmp", {}},
        {"<Living>", "[FaceImage], a, plain.bmp", 10, 40, 10, kBorn, kBorn, FALSE, "plain.bmp", {}},
        {"<Living>", "[Inertia], a, 1.5, twelve, -2", 10, 40, 10, kBorn, kBorn, FALSE, "", {1.5, 12, -2}},  // unscaled
        {"<Living>", "[Inertia], a, 1.5, 2", 10, 40, 10, kBorn, kBorn, FALSE, "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tag) + " " + row.line);
        CEntityManager::GetInstance()->RemoveAll();
        store->SetState("twelve", "12");
        store->SetState("mood", "smile.bmp");
        CEntityLiving* a = Bear("a");
        CEntityLiving* b = Bear("b");
        ASSERT_TRUE(a != nullptr && b != nullptr);
        for (CEntityLiving* living : {a, b}) {
            living->SetMaxHp(row.maxHp);
            living->SetHp(row.hp);
            living->SetFrozen(row.line == std::string("[Active], a, TRUE"));
            living->SetInertia(CDoubleVector());
        }
        const DWORD bornClan = b->GetClan();
        const DWORD bornTargetClan = b->GetTargetClan();
        EXPECT_TRUE(RunLine(row.tag, row.line));
        EXPECT_FLOAT_EQ(row.expectHp, a->GetHp());
        EXPECT_FLOAT_EQ(row.maxHp, a->GetMaxHp());
        EXPECT_EQ(row.clan == kBorn ? bornClan : row.clan, a->GetClan());
        EXPECT_EQ(row.targetClan == kBorn ? bornTargetClan : row.targetClan, a->GetTargetClan());
        EXPECT_EQ(row.frozen, a->IsFrozen());
        EXPECT_STREQ(row.face, a->GetFaceImage());
        EXPECT_EQ(row.inertia, a->GetInertia());
        EXPECT_FLOAT_EQ(row.hp, b->GetHp());
        EXPECT_EQ(bornClan, b->GetClan());
        EXPECT_EQ(bornTargetClan, b->GetTargetClan());
        EXPECT_STREQ("", b->GetFaceImage());
        EXPECT_EQ(CDoubleVector(), b->GetInertia());
    }
}

// The posture replaces the turn (it does not add to it): facing -z at 0 degrees, and a
// turn of 90 degrees about y ("Left") faces -x.
TEST_F(LivingMissionEventTest, PostureTurnsToTheNamedSide)
{
    CEntityLiving* a = Bear("a");
    ASSERT_NE(nullptr, a);
    struct Row {
        const char* side;
        double fx, fz;
    };
    const Row rows[] = {
        {"Left", -1, 0}, {"Back", 0, 1}, {"Right", 1, 0}, {"Front", 0, -1},
        {"Left", -1, 0}, {"left", 0, -1}, {"Left", -1, 0}, {"Anything", 0, -1},
    };
    for (const Row& row : rows) {
        const std::string line = std::string("[SetPosture], a, ") + row.side;
        EXPECT_TRUE(RunLine("<Living>", line.c_str()));
        const CDoubleVector facing = a->GetDirection();
        EXPECT_NEAR(row.fx, facing.x, 1e-4) << row.side;
        EXPECT_NEAR(0.0, facing.y, 1e-4) << row.side;
        EXPECT_NEAR(row.fz, facing.z, 1e-4) << row.side;
    }
}

TEST_F(LivingMissionEventTest, PositionIsSetAndStoredInWorldUnits)
{
    CStateManager* store = CStateManager::GetInstance();
    CEntityLiving* a = Bear("a");
    ASSERT_NE(nullptr, a);
    store->SetState("p", "not a key");
    store->SetState("p(y)", "old");
    store->SetState("high", "7.25");
    EXPECT_TRUE(RunLine("<Living>", "[SetPosition], a, 1.5, high, -3.1"));
    EXPECT_EQ(CDoubleVector(1.5 * 4096, 7.25 * 4096, static_cast<double>(-3.1f) * 4096), a->GetFixedPosition());
    EXPECT_EQ(CDoubleVector(4096, 8192, 12288), a->GetPlacedPosition()) << "the placed position stays";

    // The key is taken as written, not resolved; its three values are overwritten.
    EXPECT_TRUE(RunLine("<Living>", "[StorePosition], a, p"));
    EXPECT_EQ("1.5000", State("p(x)"));
    EXPECT_EQ("7.2500", State("p(y)"));
    EXPECT_EQ("-3.1000", State("p(z)"));
    EXPECT_EQ("<unset>", State("not a key(x)"));

    // Too few fields, or nobody of that name: nothing moves, nothing is stored.
    EXPECT_TRUE(RunLine("<Living>", "[SetPosition], a, 9, 9"));
    EXPECT_TRUE(RunLine("<Living>", "[SetPosition], nobody, 9, 9, 9"));
    EXPECT_EQ(CDoubleVector(1.5 * 4096, 7.25 * 4096, static_cast<double>(-3.1f) * 4096), a->GetFixedPosition());
    EXPECT_TRUE(RunLine("<Living>", "[StorePosition], nobody, q"));
    EXPECT_TRUE(RunLine("<Living>", "[StorePosition], a"));
    EXPECT_EQ("<unset>", State("q(x)"));
    EXPECT_EQ("<unset>", State("(x)"));
}

TEST_F(LivingMissionEventTest, StateStringsMoveBetweenTheLivingAndTheMission)
{
    CStateManager* store = CStateManager::GetInstance();
    CEntityLiving* a = Bear("a");
    ASSERT_NE(nullptr, a);
    store->SetState("mood", "calm");
    store->SetState("key", "not used");
    // The value is resolved through the store; the keys are taken as written.
    EXPECT_TRUE(RunLine("<Living>", "[SetStateString], a, key, mood"));
    EXPECT_STREQ("calm", a->GetActionLiving().GetStateString("key"));
    EXPECT_TRUE(RunLine("<Living>", "[GetStateString], a, key, out"));
    EXPECT_EQ("calm", State("out"));
    // A key the living does not hold reads as the key's own text.
    EXPECT_TRUE(RunLine("<Living>", "[GetStateString], a, missing, out"));
    EXPECT_EQ("missing", State("out"));
    // Too few fields or nobody: nothing stored.
    EXPECT_TRUE(RunLine("<Living>", "[GetStateString], a, key"));
    EXPECT_TRUE(RunLine("<Living>", "[GetStateString], nobody, key, other"));
    EXPECT_TRUE(RunLine("<Living>", "[SetStateString], nobody, key, x"));
    EXPECT_EQ("<unset>", State("other"));
    EXPECT_STREQ("calm", a->GetActionLiving().GetStateString("key"));
}

// "[ActionWait]" holds its mission while the living plays its demo, and lets it go on once
// the script has ended; the demo effect joins the living's own list.
TEST_F(LivingMissionEventTest, ActionWaitHoldsWhileTheDemoPlays)
{
    CGeneral::GetInstance()->SetModFolder("");
    CGeneral::GetInstance()->SetScenarioFolder("scenario");
    const std::string folder = ProgramFolderEnvironment::Folder() + "/scenario";
    std::filesystem::create_directories(folder + "/animation");
    std::filesystem::create_directories(folder + "/effect");
    WriteBytes(folder + "/animation/pause.txt", "TimeWait, 0.25\r\n");
    WriteBytes(folder + "/effect/glow.txt", "Emissive, 1, 0, 0\r\nTimeWait, 5\r\nEmissiveReset\r\n");
    CEntityLiving* a = Bear("a");
    ASSERT_NE(nullptr, a);
    EXPECT_TRUE(RunLine("<Living>", "[ActionWait], a")) << "not in a demo";
    EXPECT_TRUE(RunLine("<Living>", "[ActionWait], nobody"));
    EXPECT_TRUE(RunLine("<Living>", "[ActionWait]"));

    EXPECT_TRUE(RunLine("<Living>", "[DemoAnimation], a, pause.txt"));
    EXPECT_STREQ("ActionDemo", a->GetActionLiving().GetActionName());
    int frames = 0;
    while (!RunLine("<Living>", "[ActionWait], a") && frames < 120) {
        CEntityManager::GetInstance()->FrameMove(1.0f / 60.0f);
        ++frames;
    }
    // A quarter of a second at 60 frames a second, give or take the frame that ends it.
    EXPECT_NEAR(15, frames, 2);
    EXPECT_STRNE("ActionDemo", a->GetActionLiving().GetActionName());

    EXPECT_TRUE(RunLine("<Living>", "[AddDemoEffect], a, glow.txt"));
    ASSERT_EQ(1, a->GetDemoEffects().GetCount());
    EXPECT_STREQ("glow.txt", a->GetDemoEffects().GetAt(0)->GetName());
    EXPECT_TRUE(RunLine("<Living>", "[AddDemoEffect], a"));
    EXPECT_TRUE(RunLine("<Living>", "[AddDemoEffect], nobody, glow.txt"));
    EXPECT_EQ(1, a->GetDemoEffects().GetCount());
}

// A birth from a living's action script runs inside the registry's walk of the entities:
// the newborn is found and filed at once, and runs its first frame in the next walk.
TEST_F(LivingMissionEventTest, ABirthFromAnActionScriptRunsFromTheNextFrame)
{
    CGeneral::GetInstance()->SetModFolder("");
    CGeneral::GetInstance()->SetScenarioFolder("scenario");
    const std::string folder = ProgramFolderEnvironment::Folder() + "/scenario/animation";
    std::filesystem::create_directories(folder);
    // The wait runs out in the first frame; the birth comes in the second.
    WriteBytes(folder + "/give_birth.txt", "TimeWait, 0.001\r\n<Living>, [Born], child, 5, 1, 5\r\n");
    CEntityLiving* mother = Bear("mother");
    ASSERT_NE(nullptr, mother);
    EXPECT_TRUE(RunLine("<Living>", "[DemoAnimation], mother, give_birth.txt"));
    CEntityManager* registry = CEntityManager::GetInstance();
    const float step = 1.0f / 60.0f;
    registry->FrameMove(step);
    EXPECT_EQ(nullptr, Living("child"));

    registry->FrameMove(step);
    CEntityLiving* child = Living("child");
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(2, registry->GetCount());
    EXPECT_EQ(CDoubleVector(5 * 4096, 4096, 5 * 4096), child->GetFixedPosition());
    EXPECT_FLOAT_EQ(0.0f, child->GetClock()) << "not updated in the frame of its birth";
    EXPECT_FLOAT_EQ(2 * step, mother->GetClock());
    int filed = 0;
    std::vector<const CCompositeField*> nodes{CCompositeField::GetInstance()};
    while (!nodes.empty()) {
        const CCompositeField* node = nodes.back();
        nodes.pop_back();
        for (const CEntity* held : node->GetEntities())
            filed += held == child ? 1 : 0;
        for (const CCompositeField* next : {node->GetFirstChild(), node->GetSecondChild()})
            if (next != nullptr)
                nodes.push_back(next);
    }
    EXPECT_EQ(1, filed);

    registry->FrameMove(step);
    EXPECT_FLOAT_EQ(step, child->GetClock());
    EXPECT_EQ(2, registry->GetCount()) << "the script ended: one birth";
}

// Every message line added in this process.
AddedMessageLines g_added;

// Bytes no text editor wrote, the same in every run.
std::string Noise(size_t size)
{
    std::string bytes;
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(x >> 23));
    }
    return bytes;
}

// A living.txt that is missing or cannot be used (named once, for all of its types), a type
// it does not define, and a type whose model is not loaded: each is named in a message line,
// once a stage; a living of a type that is not there is not borne (it would hang unseen and
// frozen), while a living with no type, or a type whose model is missing, is.
TEST_F(LivingMissionEventTest, LivingsWhoseTypeCannotBeUsedAreNamed)
{
    CGeneral* general = CGeneral::GetInstance();
    general->SetModFolder("");
    general->SetScenarioFolder("scenario");
    general->SetMapFolder("stage1");
    const std::string file = ProgramFolderEnvironment::Folder() + "/scenario/living.txt";
    const std::string player = "\"Player\"\r\n\"hero:Root\"\r\n\"\"\r\nACTION:\r\n\"ActionNone\"\r\n\"Stand\"\r\n"
                               "\"\"\r\n\"ActionNone\"\r\n----- end of action.\r\n----- end of entity.\r\n";
    std::string unknownModel = player;
    unknownModel.replace(unknownModel.find("hero:Root"), 9, "nobody:Root");
    const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
    CPartsManager::GetInstance()->RemoveAll();
    CPartsManager::GetInstance()->AddMeshParts("hero:Root", {GRADIENTVERTEX(), GRADIENTVERTEX(), GRADIENTVERTEX()},
                                               zero, zero);

    const char* const bornPlayer = "[Born], Player, 0, 1, 0, [LivingType], Player";
    // The file saved as UTF-16: no line of it reads as text.
    std::string utf16 = "\xFF\xFE";
    for (const char c : player) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    struct Row {
        const char* what;
        const std::string* content;   // null: no living.txt anywhere
        const char* born;
        bool borne;
        std::vector<std::string> messages;
    };
    const std::string noise = Noise(700);
    const std::string empty;
    const std::string cutInName = "\"Pla";
    const std::string cutAfterModel = "\"Player\"\r\n\"nobody:Root\"";
    // A file that cannot be used as a whole is named once, and the types it lacks are not
    // named one by one after it.
    const Row rows[] = {
        {"no file", nullptr, bornPlayer, false, {"Living file not found : living.txt"}},
        {"an empty file", &empty, bornPlayer, false, {"Living file is empty : living.txt"}},
        {"random bytes", &noise, bornPlayer, false, {"Living file not usable : living.txt : 7 of 7 lines"}},
        {"UTF-16", &utf16, bornPlayer, false, {"Living file not Shift-JIS : living.txt : UTF-16"}},
        {"cut in the name line",
         &cutInName,
         bornPlayer,
         false,
         {"Living line not usable : living.txt line 1 : cut short", "Living type not found : living.txt : Player"}},
        {"cut after the model line",
         &cutAfterModel,
         bornPlayer,
         true,
         {"Living line not usable : living.txt line 2 : cut short", "Model not found : nobody:Root (Player)"}},
        {"a type it does not define", &player, "[Born], Player, 0, 1, 0, [LivingType], Nobody", false,
         {"Living type not found : living.txt : Nobody"}},
        {"a model that is not loaded", &unknownModel, bornPlayer, true, {"Model not found : nobody:Root (Player)"}},
        {"a usable type", &player, bornPlayer, true, {}},
        {"no type at all", &player, "[Born], Player, 0, 1, 0", true, {}},
    };
    for (const Row& row : rows) {
        CEntityManager::GetInstance()->RemoveAll();
        std::filesystem::remove(file);
        if (row.content != nullptr)
            Touch(file, *row.content);
        HostPath::InvalidateCache();
        general->ForgetReportedOnce();
        const int before = g_added.Count();
        CLivingManager::GetInstance()->Load();
        // Twice in the stage: still one line each; the line is done either way.
        EXPECT_TRUE(RunLine("<Living>", row.born)) << row.what;
        EXPECT_TRUE(RunLine("<Living>", row.born)) << row.what;
        EXPECT_EQ(g_added.Since(before), row.messages) << row.what;
        EXPECT_EQ(CEntityManager::GetInstance()->GetCount(), row.borne ? 2 : 0) << row.what;
        if (row.borne) {
            EXPECT_EQ(Living("Player")->GetLivingType(), row.born == bornPlayer ? "Player" : "") << row.what;
        }
    }
    std::filesystem::remove(file);
    CLivingManager::GetInstance()->RemoveAll();
    CPartsManager::GetInstance()->RemoveAll();
}

// A file the map editor names that cannot be opened is named too.
TEST_F(LivingMissionEventTest, ALivingFileThatCannotBeOpenedIsNamed)
{
    CGeneral* general = CGeneral::GetInstance();
    general->ForgetReportedOnce();
    const int before = g_added.Count();
    CLivingManager::GetInstance()->LoadFrom((ProgramFolderEnvironment::Folder() + "/gone/livings.txt").c_str());
    EXPECT_EQ(CLivingManager::GetInstance()->GetCount(), 0);
    EXPECT_EQ(g_added.Since(before), std::vector<std::string>{"Living file not found : livings.txt"});
}

// The move, input and owner lines on a living standing in free space, facing -z.
TEST(LivingControlLines, MoveInputAndOwnerLines)
{
    CEntityLiving living;
    living.SetName("hero");
    living.SetAction(&living.GetActionLiving());
    living.GetActionLiving().SetOwner(&living);
    const float dt = 0.5f;
    auto move = [&](const char* text, float step) {
        CEventLivingMove event;
        event.SetText(text);
        event.SetOwnerLiving(&living);
        EXPECT_EQ(1, event.ExecuteLiving(step, nullptr)) << text;
        return living.GetInertia();
    };
    living.GetActionLiving().SetStateFloat("speed", 3.0f);
    struct Row {
        const char* text;
        CDoubleVector before;
        float dt;
        CDoubleVector after;
    };
    const double g = GetGravity();
    const Row rows[] = {
        {"[InertiaXZ], 1, speed", {9, 9, 9}, dt, {1, 9, 3}},
        {"[InertiaXZ], 1", {9, 9, 9}, dt, {9, 9, 9}},
        {"[InertiaY], 5", {1, 2, 3}, dt, {1, 5, 3}},
        {"[InertiaY], 5", {1, 2, 3}, 0.0f, {1, 5, 3}},
        {"[Gravity]", {1, 2, 3}, dt, {1, 2 + g * dt, 3}},
        {"[Gravity]", {1, 2, 3}, 0.0f, {1, 2, 3}},
        {"[Grip]", {1, 2, 3}, 0.0f, {1, 2, 3}},
        {"[NoSuchMove]", {1, 2, 3}, dt, {1, 2, 3}},
    };
    for (const Row& row : rows) {
        living.SetInertia(row.before);
        EXPECT_EQ(row.after, move(row.text, row.dt)) << row.text << " dt " << row.dt;
    }

    // "[ChangeAction]" switches through the runner and stays; an unknown action is ignored.
    CLivingDefine type;  // the five built-in actions
    living.GetActionLiving().GetLivingDefine().CopyFrom(type);
    living.GetActionLiving().Reset();
    CEventLivingOwner change;
    change.SetOwnerLiving(&living);
    change.SetText("[ChangeAction], ActionIdle");
    EXPECT_EQ(0, change.ExecuteLiving(dt, nullptr));
    EXPECT_STREQ("ActionIdle", living.GetActionLiving().GetActionName());
    change.SetText("[ChangeAction], Nowhere");
    EXPECT_EQ(0, change.ExecuteLiving(dt, nullptr));
    EXPECT_STREQ("ActionIdle", living.GetActionLiving().GetActionName());

    // Input: the slot named by the key's first letter, seen only by the player's living.
    struct InputRow {
        const char* text;
        BOOL player;
        BOOL held;
        BOOL expected;
    };
    const InputRow inputs[] = {
        {"[Press], Jump, TRUE, Equal", TRUE, TRUE, TRUE},
        {"[Press], Jump, TRUE, Equal", FALSE, TRUE, FALSE},
        {"[Press], Jump, FALSE, Equal", FALSE, TRUE, TRUE},
        {"[Press], Jump, TRUE, Equal", TRUE, FALSE, FALSE},
        {"[Press], jump, TRUE, Equal", TRUE, TRUE, FALSE},
        {"[Press], Jump, TRUE, NotEqual", TRUE, TRUE, FALSE},
        {"[Press], Jump, TRUE, equal", TRUE, TRUE, FALSE},
        {"[Press], Jump, TRUE", TRUE, FALSE, TRUE},
        {"[IsUserInput], TRUE", TRUE, FALSE, TRUE},
        {"[IsUserInput], TRUE", FALSE, FALSE, FALSE},
        {"", FALSE, FALSE, TRUE},
    };
    for (const InputRow& row : inputs) {
        living.SetPlayer(row.player);
        SetActionDown(ActionSlot::JUMP, row.held ? 1 : 0);
        CConditionLivingInput condition;
        condition.SetText(row.text);
        condition.SetOwnerLiving(&living);
        EXPECT_EQ(row.expected, condition.Evaluate(dt)) << row.text << " player " << row.player;
    }
    SetActionDown(ActionSlot::JUMP, 0);
    CConditionLivingInput ownerless;
    ownerless.SetText("");
    EXPECT_FALSE(ownerless.Evaluate(dt));

    // In free space there is no ground under the living.
    CConditionLivingOwner ground;
    ground.SetOwnerLiving(&living);
    ground.SetText("[IsGround], FALSE");
    EXPECT_TRUE(ground.Evaluate(dt));
    ground.SetText("[IsGround], TRUE");
    EXPECT_FALSE(ground.Evaluate(dt));
}

}  // namespace
