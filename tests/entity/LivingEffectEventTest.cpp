// "<Effect>" lines run by the controls of a born living on the movement stage: each keyword
// changes what its row says (or nothing, with too few arguments), the livings it carries
// are added, removed and driven by name, the floor's material fires its effect where the
// living stands, and every line is written back unchanged.

#include "entity/CEventLivingEffect.h"

#include "core/DataLine.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "entity/CDemoEffect.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingManager.h"
#include "entity/TSubParts.h"
#include "mission/ScriptCommandFactory.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"
#include "render/CSmoothPath.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace field_test;

namespace {

// The variable exists only so that the call runs during static initialization, before gtest starts
// any test. gtest takes ownership of the environment, so nothing here deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The step passed to each FrameMove. Frame counts below convert with it: 10 frames are 1/6 s and
// 60 frames are 1 s.
constexpr float kFrame = 1.0f / 60.0f;

// Each floor leaves a ring of its own texture: size 0.5, life 1, always.
const char kMaterials[] =
    "\"Grass\", \"walk\", [Ripple], \"grass.dds\", 0.5, 1, 1, 1, FALSE\r\n"
    "\"Stone\", \"walk\", [Ripple], \"stone.dds\", 0.5, 1, 1, 1, FALSE\r\n";

// The type "Tester": "ActionNone" leads to "ActionIdle", whose one control runs `events`
// once (each an "<Effect>" line unless it names its own category); and the type "Gun", which idles or fires.
std::string LivingText(const std::vector<std::string>& events)
{
    // The last test expects the manager to save this exact text again, so the line order, the
    // quotes, the CRLF ends and the closing dashes are part of the expectation and not just input.
    std::string text =
        "\"Tester\"\r\n\"\"\r\n\"\"\r\n"
        "ACTION:\r\n\"ActionNone\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n----- end of action.\r\n"
        "ACTION:\r\n\"ActionIdle\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n"
        "CONTROL:\r\n\"fx\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n";
    // A line that already starts with "<", such as "<Owner>, [Wait], 0.05", goes in as it is. Any
    // other gets the prefix, so "[Speed], 0.5" becomes "<Effect>, [Speed], 0.5" and an empty
    // string becomes an "<Effect>, " line with no keyword.
    for (const std::string& line : events)
        text += (line.rfind("<", 0) == 0 ? line : "<Effect>, " + line) + "\r\n";
    // The three end marks close the control, then ActionIdle, then the Tester entity. The nesting
    // has to be closed in this order before the next entity begins.
    text += "----- end of control.\r\n----- end of action.\r\n----- end of entity.\r\n";
    // What the tester carries on its bones.
    text +=
        "\"Gun\"\r\n\"\"\r\n\"\"\r\n"
        "ACTION:\r\n\"ActionNone\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n----- end of action.\r\n"
        "ACTION:\r\n\"ActionIdle\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n----- end of action.\r\n"
        "ACTION:\r\n\"ActionFire\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionFire\"\r\n----- end of action.\r\n"
        "----- end of entity.\r\n";
    return text;
}

// The names of the carried livings, in order.
std::vector<std::string> Carried(const CEntityLiving& living)
{
    // Duplicates and letter case are kept, so a test can tell "gun" from "Gun" and see whether one
    // or both of two equal names are gone.
    std::vector<std::string> names;
    for (const TSubParts& sub : living.GetSubParts())
        names.emplace_back(sub.pLiving->GetName().GetString());
    return names;
}

// Gives the first carried living with this name, or null when there is none. The pointer is
// borrowed: the entry in the sub parts list holds the living, so the result must not be kept past
// its removal.
const CEntityLiving* CarriedNamed(const CEntityLiving& living, const char* name)
{
    for (const TSubParts& sub : living.GetSubParts()) {
        if (sub.pLiving->GetName() == name)
            return sub.pLiving.get();
    }
    return nullptr;
}

// One ring of the last billboard layer.
struct Ring {
    std::string texture;
    CDoubleVector at;
    float size;
};

// Flattens the texture groups into one list, so each ring carries the texture of its group.
// Positions and sizes are copied, and the result stays valid after the billboards are removed. The
// size is the end value of the vanish range, not the size at this moment, so it does not depend on
// how many frames have passed.
std::vector<Ring> Rings()
{
    std::vector<Ring> out;
    for (TBillboardDesc& group : CBillboardManager::GetInstance()->GetLastLayer()) {
        for (auto& b : group.billboards)
            out.push_back({group.strTexture.GetString(), CDoubleVector(b->vecPosition), b->vanish.fTo});
    }
    return out;
}

class LivingEffectEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the world is emptied first, then the object definitions are loaded,
        // then the stage map, and the plate is added on top of that.
        ResetWorld();
        CObjPartsManager::GetInstance()->LoadStageDefine(TARVIN_FIXTURES "/entity/move/obj_define.txt");
        CCompositeField::GetInstance()->LoadObjectFile(TARVIN_FIXTURES "/entity/move/stage.map");
        // A stone plate a quarter high on the grass floor, spanning x and z 10 to 12.
        AddDefine("plate", CDoubleVector(0, 0, 0), CDoubleVector(2, 0.25, 2));
        // The plate's box is 0.25 high and its base stands at y 1, so its top is at 1.25. That is
        // the height the stone rows expect for their rings, against 1 for the grass.
        Add("plate", "plate", 10, 1, 10, "[FieldMaterial], \"Stone\", FALSE, ");
        WriteBytes(folder.path + "/fieldmaterial.txt", kMaterials);
        // If the materials do not load, this fatal failure makes gtest skip the test body, so the
        // floor rows never run without their materials.
        ASSERT_TRUE(CFieldMaterialManager::GetInstance()->Load((folder.path + "/fieldmaterial.txt").c_str()));
        // The billboard manager is a singleton shared by the tests, so it is emptied here for
        // Rings() to report only what the current test leaves behind.
        CBillboardManager::GetInstance()->RemoveAll();
        CCamera::GetInstance()->SetEye(CDoubleVector(20, 5, 20));
        // Demo effect files that run on for a while (a last wait would end them at once).
        CGeneral::GetInstance()->SetScenarioFolder("scenario");
        // The files go under the folder "scenario" set just above, in its "effect" subfolder, and
        // the events name them without a path.
        for (const char* name : {"glow.txt", "spark.txt"})
            Touch(ProgramFolderEnvironment::Folder() + "/scenario/effect/" + name, "TimeWait, 5\r\nTimeWait, 5\r\n");
    }
    void TearDown() override
    {
        // Livings go first, so the entity manager holds none of them by the time the singletons
        // and the world are reset. This also cleans up after a test that left early through a
        // failed ASSERT.
        RemoveLivings();
        ResetGameSingletons();
        CBillboardManager::GetInstance()->RemoveAll();
        ResetWorld();
    }

    // The table tests give birth to another "hero" for each row. The old one has to be gone first,
    // because Born() finds its result by name.
    static void RemoveLivings()
    {
        CEntityManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->DeletePending();
    }

    // Replaces all living types with Tester, built from these events, and Gun. Callers that load a
    // second time remove their livings beforehand. The ASSERT only leaves this helper and not the
    // calling test, which is why callers go on to check what Born() returns.
    void LoadType(const std::vector<std::string>& events)
    {
        WriteBytes(folder.path + "/living.txt", LivingText(events));
        CLivingManager::GetInstance()->RemoveAll();
        CLivingManager::GetInstance()->LoadFrom((folder.path + "/living.txt").c_str());
        ASSERT_NE(nullptr, CLivingManager::GetInstance()->FindByName("Tester"));
    }

    // "<Living>, [Born], ..." with a box 0.5 wide and deep and 1 high, facing `yaw` degrees.
    static CEntityLiving* Born(const char* name, double x, double y, double z, double yaw = 0.0)
    {
        // The box starts at -0.25 in x and z and is 0.5 wide, so it is centred on the given
        // position, while y is the height of the feet. A living born at (30, 1, 20) therefore has
        // its centre at (30, 1.5, 20).
        char line[320];
        std::snprintf(line, sizeof line,
                      "<Living>, [Born], %s, %g, %g, %g, [EntityCollision], -0.25, 0, -0.25, 0.5, 1, 0.5, "
                      "[EntityPosture], 0, %g, 0, [LivingType], Tester",
                      name, x, y, z, yaw);
        // The first field picks the event class, and the event itself gets only the text after
        // that tag. The event is deleted once it has run; the living stays with the entity
        // manager.
        CStringArray fields;
        SplitFields(line, fields, ",", TRUE);
        CEvent* event = CreateEvent(fields[0]);
        event->SetText(GetCommandTextAfterTag(line));
        event->Execute(kFrame);
        delete event;
        // Yields null when no entity has the name or when it is not a living, so tests check the
        // pointer before they use it.
        return dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity(name));
    }

    // One frame is enough for a control without a wait: within it the living passes from
    // ActionNone to ActionIdle and runs its event lines.
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            CEntityManager::GetInstance()->FrameMove(kFrame);
    }

    // gtest builds a new fixture for each test, so each test has its own folder. The rows within
    // one test overwrite the same living.txt.
    TempFolder folder;
};

TEST_F(LivingEffectEventTest, EachKeywordChangesWhatItsRowSays)
{
    // The text in `what` names the row in a failure message, and `check` sees the living after
    // exactly one frame.
    struct Row {
        const char* what;
        std::vector<std::string> events;
        std::function<void(CEntityLiving&)> check;
    };
    // Most keywords come as a pair: a complete line that changes the value, and one with too few
    // arguments that must leave the value of a newly born living. For instance, "[Speed], 0.5"
    // gives 0.5, while "[Speed]" leaves 1.
    const Row rows[] = {
        {"speed", {"[Speed], 0.5"}, [](CEntityLiving& l) { EXPECT_FLOAT_EQ(l.GetTimeFactor(), 0.5f); }},
        {"speed without its number", {"[Speed]"}, [](CEntityLiving& l) { EXPECT_FLOAT_EQ(l.GetTimeFactor(), 1.0f); }},
        {"base speed: Stand, Jump, Crowl, Climb, Swim in order",
         {"[BaseSpeed], 2, 3, 4, 5, 6"},
         [](CEntityLiving& l) {
             // Five different numbers are used so that two postures swapped in the reading order
             // would show up.
             EXPECT_FLOAT_EQ(l.GetPostureTimeFactor(CEntity::kStand), 2.0f);
             EXPECT_FLOAT_EQ(l.GetPostureTimeFactor(CEntity::kJump), 3.0f);
             EXPECT_FLOAT_EQ(l.GetPostureTimeFactor(CEntity::kCrowl), 4.0f);
             EXPECT_FLOAT_EQ(l.GetPostureTimeFactor(CEntity::kClimb), 5.0f);
             EXPECT_FLOAT_EQ(l.GetPostureTimeFactor(CEntity::kSwim), 6.0f);
         }},
        {"base speed with four numbers changes none",
         {"[BaseSpeed], 2, 3, 4, 5"},
         [](CEntityLiving& l) {
             // Checks all the factors, because a line that is one number short must not apply the
             // four it has.
             for (int i = 0; i < CEntity::kPostureFactorCount; ++i)
                 EXPECT_FLOAT_EQ(l.GetPostureTimeFactor(i), 1.0f) << i;
         }},
        {"illusion on (the flag read as a literal, any case)", {"[Illusion], true"},
         [](CEntityLiving& l) { EXPECT_TRUE(l.IsIllusion()); }},
        {"illusion on, then off", {"[Illusion], TRUE", "[Illusion], FALSE"},
         [](CEntityLiving& l) { EXPECT_FALSE(l.IsIllusion()); }},
        {"shadow on, not simple", {"[ShadowEx], TRUE, FALSE"},
         [](CEntityLiving& l) {
             EXPECT_TRUE(l.IsShadowEnabled());
             EXPECT_FALSE(l.IsSimpleShadow());
         }},
        {"shadow off, simple", {"[ShadowEx], FALSE, TRUE"},
         [](CEntityLiving& l) {
             EXPECT_FALSE(l.IsShadowEnabled());
             EXPECT_TRUE(l.IsSimpleShadow());
         }},
        {"shadow without the simple flag", {"[ShadowEx], TRUE"},
         [](CEntityLiving& l) {
             EXPECT_FALSE(l.IsShadowEnabled());
             EXPECT_FALSE(l.IsSimpleShadow());
         }},
        {"root model: the text and its part id", {"[RootModel], wall/4x4"},
         [](CEntityLiving& l) {
             EXPECT_STREQ(l.GetRootModel().GetString(), "wall/4x4");
             const WORD id = CPartsManager::GetInstance()->GetPartsId("wall/4x4");
             // Without this check the next one could pass with both sides equal to kNoParts, that
             // is, with a model name that was never found.
             EXPECT_NE(id, TPartsNode::kNoParts);
             EXPECT_EQ(l.GetRootPartsId(), id);
         }},
        {"root model without its name", {"[RootModel]"},
         [](CEntityLiving& l) {
             EXPECT_STREQ(l.GetRootModel().GetString(), "");
             EXPECT_EQ(l.GetRootPartsId(), TPartsNode::kNoParts);
         }},
        {"a running demo effect started again gets a repeat, not a copy",
         {"[AddDemoEffect], glow.txt", "[AddDemoEffect], glow.txt", "[AddDemoEffect], spark.txt"},
         [](CEntityLiving& l) {
             // Three lines leave two effects: glow.txt was started twice and counts 2 repeats,
             // spark.txt counts 1. A failed ASSERT here returns from the lambda only, so the loop
             // still removes the living.
             ASSERT_EQ(l.GetDemoEffects().GetCount(), 2);
             ASSERT_NE(l.GetDemoEffects().Find("glow.txt"), nullptr);
             EXPECT_EQ(l.GetDemoEffects().Find("glow.txt")->GetRepeatCount(), 2);
             ASSERT_NE(l.GetDemoEffects().Find("spark.txt"), nullptr);
             EXPECT_EQ(l.GetDemoEffects().Find("spark.txt")->GetRepeatCount(), 1);
             EXPECT_EQ(l.GetDemoEffects().Find("glow.txt")->GetOwner(), &l);
         }},
        {"demo effect without its file", {"[AddDemoEffect]"},
         [](CEntityLiving& l) { EXPECT_EQ(l.GetDemoEffects().GetCount(), 0); }},
        {"an unknown keyword and a line without one", {"[Shake], 1, 2, 3", ""},
         [](CEntityLiving& l) {
             // There is no single value an unknown keyword could change, so a few that other rows
             // do change are sampled at their initial state.
             EXPECT_FLOAT_EQ(l.GetTimeFactor(), 1.0f);
             EXPECT_FALSE(l.IsIllusion());
             EXPECT_EQ(l.GetDemoEffects().GetCount(), 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LoadType(row.events);
        CEntityLiving* living = Born("hero", 20, 1, 20);
        ASSERT_NE(living, nullptr);
        Frames(1);
        // A row that expects no change would also pass if the living never left ActionNone. This
        // check rules that out.
        EXPECT_STREQ(living->GetActionLiving().GetActionName().GetString(), "ActionIdle");
        row.check(*living);
        RemoveLivings();
    }
}

TEST_F(LivingEffectEventTest, CarriedLivingsAreAddedRemovedAndDrivenByName)
{
    // Demo scripts for carried livings are put in "animation", not in "effect". The file has a
    // single line, which the script row below counts.
    Touch(ProgramFolderEnvironment::Folder() + "/scenario/animation/fire.txt", "Wait, 5\r\n");
    // The fields after the keyword are the name, the living type, the bone and the offset x, y, z.
    // Gun and knife share the type Gun, so they can only be told apart by name.
    const std::string gun = "[AddSubParts], gun, Gun, hand_r, 0, 0.5, 0";
    const std::string knife = "[AddSubParts], knife, Gun, hand_l, 0, 0, 0";
    struct Row {
        const char* what;
        std::vector<std::string> events;
        std::vector<std::string> carried;
        std::function<void(CEntityLiving&)> check;
    };
    // For rows where the list of carried names already says everything.
    const auto nothing = [](CEntityLiving&) {};
    // An unset key reads as itself.
    auto state = [](CEntityLiving& l, const char* name) {
        return std::string(CarriedNamed(l, name)->GetStateString("Mode").GetString());
    };
    // Like `state`, this uses the result of CarriedNamed directly, so the name must be one the
    // living carries. The rows capture both helpers by reference, which works because they are
    // declared before the table and outlive it.
    auto action = [](CEntityLiving& l, const char* name) {
        return std::string(CarriedNamed(l, name)->GetActionLiving().GetActionName().GetString());
    };
    // The events run in order and `carried` is the list left at the end. In the exact name row the
    // list grows to gun, Gun, knife, gun; removing "gun" takes the first and the last and leaves
    // Gun, knife, so all matches go and letter case counts.
    const Row rows[] = {
        {"added: its type, bone and offset", {gun}, {"gun"},
         [](CEntityLiving& l) {
             const TSubParts& sub = l.GetSubParts().front();
             EXPECT_STREQ(sub.pLiving->GetLivingType().GetString(), "Gun");
             EXPECT_STREQ(sub.identify.GetName().GetString(), "hand_r");
             EXPECT_EQ(sub.offset, CDoubleVector(0, 0.5, 0));
             EXPECT_TRUE(sub.pLiving->IsAttached());
         }},
        {"added without the offset's z", {"[AddSubParts], gun, Gun, hand_r, 0, 0.5"}, {}, nothing},
        {"removed by exact name", {gun, "[AddSubParts], Gun, Gun, hand_r, 0, 0, 0", knife, gun, "[RemoveSubParts], gun"},
         {"Gun", "knife"}, nothing},
        {"a name no carried living has removes none", {gun, knife, "[RemoveSubParts], nobody"}, {"gun", "knife"},
         nothing},
        {"all removed", {gun, knife, "[RemoveAllSubParts]"}, {}, nothing},
        {"the named one changes its action", {gun, knife, "[ActionSubParts], gun, ActionFire"}, {"gun", "knife"},
         [&](CEntityLiving& l) {
             // The knife has the same type and so has an ActionFire too. That it stays in
             // ActionIdle shows that the name made the choice.
             EXPECT_EQ(action(l, "gun"), "ActionFire");
             EXPECT_EQ(action(l, "knife"), "ActionIdle");
         }},
        {"an empty name sets the state of every one", {gun, knife, "[SubPartsState], \"\", Mode, Ready"},
         {"gun", "knife"},
         [&](CEntityLiving& l) {
             EXPECT_EQ(state(l, "gun"), "Ready");
             EXPECT_EQ(state(l, "knife"), "Ready");
         }},
        {"a name sets the state of that one", {gun, knife, "[SubPartsState], knife, Mode, Ready"}, {"gun", "knife"},
         [&](CEntityLiving& l) {
             // Getting "Mode" back means that the key was never set on the gun.
             EXPECT_EQ(state(l, "gun"), "Mode");
             EXPECT_EQ(state(l, "knife"), "Ready");
         }},
        {"a state without its value", {gun, "[SubPartsState], gun, Mode"}, {"gun"},
         [&](CEntityLiving& l) { EXPECT_EQ(state(l, "gun"), "Mode"); }},
        {"the named one plays the demo script", {gun, knife, "[DemoSubParts], gun, fire.txt"}, {"gun", "knife"},
         [](CEntityLiving& l) {
             EXPECT_STREQ(CarriedNamed(l, "gun")->GetActionLiving().GetScriptName().GetString(), "fire.txt");
             EXPECT_EQ(CarriedNamed(l, "gun")->GetActionLiving().GetScriptLines().GetSize(), 1);
             EXPECT_STREQ(CarriedNamed(l, "knife")->GetActionLiving().GetScriptName().GetString(), "");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LoadType(row.events);
        CEntityLiving* living = Born("hero", 20, 1, 20);
        ASSERT_NE(living, nullptr);
        Frames(1);
        // Compares the order as well as the names, so a removal that shuffled the remaining
        // livings would fail.
        EXPECT_EQ(Carried(*living), row.carried);
        row.check(*living);
        RemoveLivings();
    }
}

TEST_F(LivingEffectEventTest, AlphaFadesToItsTargetOverItsTime)
{
    // Target 0.25 over 0.5 s: still fading after 10 frames, at 0.25 after a second.
    // The living it carries fades with it.
    LoadType({"[AddSubParts], gun, Gun, hand_r, 0, 0, 0", "[Alpha], 0.25, 0.5"});
    CEntityLiving* living = Born("hero", 20, 1, 20);
    ASSERT_NE(living, nullptr);
    // Ten frames are 1/6 s, a third of the fade time. The alpha is only checked to lie between
    // start and target, which leaves the shape of the fade open.
    Frames(10);
    EXPECT_TRUE(living->IsFadeRunning());
    EXPECT_GT(living->GetAlpha(), 0.25f);
    EXPECT_LT(living->GetAlpha(), 1.0f);
    ASSERT_NE(CarriedNamed(*living, "gun"), nullptr);
    // The gun is added by the line before [Alpha], so it is already carried when the fade begins.
    EXPECT_TRUE(CarriedNamed(*living, "gun")->IsFadeRunning());
    // Together with the first ten this makes 60 frames, or 1 s, twice the fade time. The exact
    // comparison shows that the fade stops on its target and does not run past it.
    Frames(50);
    EXPECT_FALSE(living->IsFadeRunning());
    EXPECT_FLOAT_EQ(living->GetAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(CarriedNamed(*living, "gun")->GetAlpha(), 0.25f);
    RemoveLivings();

    // The same target without a time. Ten frames are the span after which the full line was still
    // fading, so a fade started by mistake would be visible here.
    LoadType({"[Alpha], 0.25"});
    living = Born("hero", 20, 1, 20);
    Frames(10);
    EXPECT_FALSE(living->IsFadeRunning()) << "no time: no fade";
    EXPECT_FLOAT_EQ(living->GetAlpha(), 1.0f);
}

TEST_F(LivingEffectEventTest, FollowViewPullsTheCameraPathByFiveTimesTheStep)
{
    // Unturned, the living looks along -z: the point behind it is its centre (30, 1.5, 20)
    // moved 5 along +z and raised by the box height 1: (30, 2.5, 25). From the path's point
    // (30, 2.5, 15) the line pulls the share 5 x dt of the way there, free of walls.
    Touch(ProgramFolderEnvironment::Folder() + "/scenario/effect/follow.txt",
          "TimeWait, 0.05\r\n<Effect>, [FollowView]\r\nTimeWait, 5\r\nTimeWait, 5\r\n");
    // Only z is given per row, because start and goal share x 30 and y 2.5 and the pull moves
    // along z alone.
    struct Row {
        const char* what;
        std::vector<std::string> events;
        double z;
    };
    // Both waits of 0.05 s run out well within the 10 frames, about 0.17 s, that each row plays.
    // The control runs its line once, so there is a single pull: 15 + 10/12 is about 15.833.
    const Row rows[] = {
        // 5 x 1/60 = 1/12 of the 10 units.
        {"in a control, dt 1/60", {"<Owner>, [Wait], 0.05", "[FollowView]"}, 15.0 + 10.0 / 12.0},
        // A demo effect's lines run with dt 0: the path stays where it was.
        {"in a demo effect, dt 0", {"[AddDemoEffect], follow.txt"}, 15.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LoadType(row.events);
        CEntityLiving* living = Born("hero", 30, 1, 20);
        ASSERT_NE(living, nullptr);
        CSmoothPath& path = living->GetCameraPath();
        path.Reset();
        // The path stands at its first key; the line leaves its point as the only key.
        path.AddKey(TSmoothPathKey(D3DXVECTOR3(30.0f, 2.5f, 15.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f), 0.0f));
        // This second key is there to be dropped. Its z of 17 matches neither expected result, so
        // leaving the wrong key behind would be noticed.
        path.AddKey(TSmoothPathKey(D3DXVECTOR3(30.0f, 2.5f, 17.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f), -1.0f));
        Frames(10);
        // Two keys went in and the line leaves one, so the count proves that the line ran. The
        // demo effect row depends on this, since its key does not move from z 15.
        ASSERT_EQ(path.GetKeyCount(), 1);
        const CDoubleVector key = path.GetKeyPosition(0);
        EXPECT_NEAR(key.x, 30.0, 1e-4);
        EXPECT_NEAR(key.y, 2.5, 1e-4);
        EXPECT_NEAR(key.z, row.z, 1e-4);
        RemoveLivings();
    }
}

TEST_F(LivingEffectEventTest, CameraVibrationTakesThreeNumbers)
{
    CCamera* camera = CCamera::GetInstance();
    // The camera is a singleton and may already hold vibrations, so only the difference is
    // checked. Of the two lines, the one without its third number must add nothing.
    const int before = camera->GetVibrationCount();
    LoadType({"[CameraVibration], 0.5, 0.1, 2", "[CameraVibration], 0.5, 0.1"});
    ASSERT_NE(Born("hero", 20, 1, 20), nullptr);
    Frames(1);
    EXPECT_EQ(camera->GetVibrationCount(), before + 1);
}

TEST_F(LivingEffectEventTest, TheFloorUnderTheLivingFiresItsEffectAtTheContactPoint)
{
    // The contact point is the corner of the downward probe (box 0.5 wide and deep) where it
    // meets the floor's top; the ring's full size is 0.5 times the scale.
    struct Row {
        const char* what;
        const char* line;
        double x, y, z, yaw;
        std::vector<Ring> rings;
    };
    // First row: the box reaches 0.25 to each side, so from (20, 1, 20) the corner is (19.75, 1,
    // 19.75), and scale 2 gives 0.5 x 2 = 1. With an offset of 3 from (8, 1, 11) the probe is
    // centred on x 11, over the plate, and its corner is (10.75, 1.25, 10.75). "land" leaves no
    // ring because both materials define "walk" only.
    const Row rows[] = {
        {"grass under the living", "[MaterialEffectGround], walk, 2", 20, 1, 20, 0, {{"grass.dds", {19.75, 1, 19.75}, 1.0f}}},
        {"stone under the living", "[MaterialEffectGround], walk, 1", 11, 1.25, 11, 0, {{"stone.dds", {10.75, 1.25, 10.75}, 0.5f}}},
        {"an action the floor has no effect for", "[MaterialEffectGround], land, 1", 20, 1, 20, 0, {}},
        {"without its scale", "[MaterialEffectGround], walk", 20, 1, 20, 0, {}},
        // Offset 3 along x from (8, 11): the plate, not the grass the living stands on.
        {"an offset onto the plate", "[MaterialEffectGroundEx], walk, 1, 3, 0, 0", 8, 1, 11, 0,
         {{"stone.dds", {10.75, 1.25, 10.75}, 0.5f}}},
        // Turned 90 degrees, its forward offset (0, 0, 3) points along +x.
        {"an offset turned with the living", "[MaterialEffectGroundEx], walk, 1, 0, 0, 3", 8, 1, 11, 90,
         {{"stone.dds", {10.75, 1.25, 10.75}, 0.5f}}},
        {"unturned, a backward offset stays on the grass", "[MaterialEffectGroundEx], walk, 1, 0, 0, -3", 8, 1, 11, 0,
         {{"grass.dds", {7.75, 1, 7.75}, 0.5f}}},
        {"an offset without its z", "[MaterialEffectGroundEx], walk, 1, 3, 0", 8, 1, 11, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Rings from the previous row would otherwise be counted in this one.
        CBillboardManager::GetInstance()->RemoveAll();
        LoadType({row.line});
        ASSERT_NE(Born("hero", row.x, row.y, row.z, row.yaw), nullptr);
        Frames(1);
        const std::vector<Ring> rings = Rings();
        // Has to be fatal, because the loop below uses one index for both lists. For rows that
        // expect no ring this is the whole check.
        ASSERT_EQ(rings.size(), row.rings.size());
        for (size_t i = 0; i < rings.size(); ++i) {
            EXPECT_EQ(rings[i].texture, row.rings[i].texture);
            EXPECT_NEAR(rings[i].at.x, row.rings[i].at.x, 1e-3);
            EXPECT_NEAR(rings[i].at.y, row.rings[i].at.y, 1e-3);
            EXPECT_NEAR(rings[i].at.z, row.rings[i].at.z, 1e-3);
            EXPECT_FLOAT_EQ(rings[i].size, row.rings[i].size);
        }
        RemoveLivings();
    }
}

TEST_F(LivingEffectEventTest, WithoutAnOwnerNothingHappensAndItGoesOn)
{
    // The event is created directly and not through a control, so that a null owner can be passed.
    // All three lines have their full arguments, so the missing owner is the only reason for them
    // to do nothing.
    CEventLivingEffect event;
    for (const char* line : {"[Speed], 0.5", "[CameraVibration], 1, 1, 1", "[MaterialEffectGround], walk, 1"}) {
        event.SetText(line);
        // The result 1 is what lets the caller go on to the next event, so a missing owner must
        // not hold up the sequence.
        EXPECT_EQ(event.ExecuteLiving(kFrame, nullptr), 1) << line;
    }
    EXPECT_TRUE(Rings().empty());
}

TEST_F(LivingEffectEventTest, EveryKeywordIsReadAndWrittenBackUnchanged)
{
    // These lines are loaded and saved but never run, as no living is born here. Numbers and flags
    // are written the way Save puts them out, for example 1.5 and TRUE, because the comparison is
    // byte by byte.
    const std::vector<std::string> lines = {
        "[MaterialEffectGround], walk, 1.5",
        "[MaterialEffectGroundEx], land, 1, 0, 0.5, -1",
        "[Alpha], 0.25, 0.5",
        "[Illusion], TRUE",
        "[Speed], 0.5",
        "[BaseSpeed], 1, 1.2, 0.8, 1, 0.5",
        "[AddSubParts], gun, Gun, hand_r, 0, 0.1, 0",
        "[RemoveSubParts], gun",
        "[RemoveAllSubParts]",
        "[ActionSubParts], gun, ActionFire",
        "[SubPartsState], \"\", Mode, Ready",
        "[DemoSubParts], gun, fire.txt",
        "[AddDemoEffect], glow.txt",
        "[CameraVibration], 0.5, 0.1, 2",
        "[ShadowEx], TRUE, FALSE",
        "[RootModel], player_root",
        "[FollowView]",
    };
    const std::string text = LivingText(lines);
    WriteBytes(folder.path + "/in.txt", text);
    CLivingManager* manager = CLivingManager::GetInstance();
    // Types left from earlier would be saved as well and would make the output differ from the
    // input.
    manager->RemoveAll();
    manager->LoadFrom((folder.path + "/in.txt").c_str());
    ASSERT_TRUE(manager->Save((folder.path + "/out.txt").c_str()));
    // Compares the whole file, so the actions, the control and the Gun type around the effect
    // lines have to survive the round trip too.
    EXPECT_EQ(ReadBytes(folder.path + "/out.txt"), text);
}

}  // namespace
