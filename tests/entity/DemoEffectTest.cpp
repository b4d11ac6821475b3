// Demo effect scripts on real livings in the registry: how a script runs through its
// lines, waits and repeats and when it is removed; the step budget; the overlay's
// illumination; spreading to the livings around; the saved-game record and the owners
// after loading it.

#include "entity/CDemoEffect.h"
#include "entity/CDemoEffectManager.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "entity/CAction.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Str(const CString& text)
{
    return text.GetString();
}

std::string Scenario()
{
    return ProgramFolderEnvironment::Folder() + "/scenario";
}

// A script file of the "effect" kind, lines ended with CRLF.
void Script(const char* name, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    Touch(Scenario() + "/effect/" + name, text);
}

float Number(const char* key)
{
    return CStateManager::GetInstance()->GetFloat(key);
}

std::vector<BYTE> Store(CDemoEffectManager& manager)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        manager.Serialize(ar);
    }
    return file.Data();
}

BOOL Load(CDemoEffectManager& manager, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return manager.Serialize(ar);
}

class DemoEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field_test::ResetWorld();
        std::filesystem::remove_all(Scenario());
        std::filesystem::create_directories(Scenario());
        CGeneral::GetInstance()->SetScenarioFolder("scenario");
        ResetGameSingletons();
    }
    void TearDown() override
    {
        ResetGameSingletons();
    }

    // A living of the registry whose box (width `width`) is centred on its position.
    static CEntityLiving* Bear(const char* name, const CDoubleVector& at = CDoubleVector(), double width = 1.0)
    {
        auto* living = new CEntityLiving;
        living->SetName(name);
        living->SetFixedPosition(at * 4096.0);
        living->SetBox(CDoubleVector(-width / 2, -width / 2, -width / 2), CDoubleVector(width, width, width));
        living->SetHp(1.0f);
        living->SetAction(&living->GetActionLiving());
        living->GetDemoEffects().SetOwner(living);
        CEntityManager::GetInstance()->Add(living);
        return living;
    }
};

// The counter lines run as mission events ("<State>" reaches the mission event factory).
const char kCount[] = "<State>, [AddStateFloat], runs, runs, 1";

TEST_F(DemoEffectTest, StartingARunningScriptAgainRepeatsItInsteadOfRunningTwo)
{
    Script("thrice.txt", {kCount});
    CEntityLiving* living = Bear("Hero");
    CDemoEffectManager& effects = living->GetDemoEffects();
    for (int i = 0; i < 3; ++i)
        effects.Add("thrice.txt");
    ASSERT_EQ(effects.GetCount(), 1);
    EXPECT_EQ(effects.GetAt(0)->GetRepeatCount(), 3);

    // Lines that never wait run all their repeats in one frame; then the script is gone.
    effects.Update(0.1f);
    EXPECT_EQ(Number("runs"), 3.0f);
    EXPECT_EQ(effects.GetCount(), 0);
}

TEST_F(DemoEffectTest, WaitsHoldTheScriptAndALastWaitEndsIt)
{
    Script("waits.txt", {kCount, "TimeWait, 0.25", "<State>, [SetStateString], after, yes"});
    Script("tail.txt", {kCount, "TimeWait, 5"});
    CEntityLiving* living = Bear("Hero");
    CDemoEffectManager& effects = living->GetDemoEffects();

    effects.Add("waits.txt");
    effects.Update(0.125f);
    EXPECT_EQ(Number("runs"), 1.0f);
    ASSERT_EQ(effects.GetCount(), 1);
    EXPECT_TRUE(effects.GetAt(0)->IsWaiting());
    effects.Update(0.125f);
    EXPECT_TRUE(effects.GetAt(0)->IsWaiting());
    // The frame in which the wait runs out runs no line.
    effects.Update(0.125f);
    EXPECT_FALSE(effects.GetAt(0)->IsWaiting());
    EXPECT_EQ(Str(CStateManager::GetInstance()->GetState("after")), "after");
    effects.Update(0.125f);
    EXPECT_EQ(Str(CStateManager::GetInstance()->GetState("after")), "yes");
    EXPECT_EQ(effects.GetCount(), 0);

    // A wait as the last line leaves the script at its end: removed in the same frame.
    effects.Add("tail.txt");
    effects.Update(0.125f);
    EXPECT_EQ(effects.GetCount(), 0);

    // A file found nowhere still makes a script, which ends at its first update whatever
    // its repeats.
    effects.Add("nowhere.txt");
    effects.Add("nowhere.txt");
    ASSERT_EQ(effects.GetCount(), 1);
    EXPECT_EQ(effects.GetAt(0)->GetLineCount(), 0);
    effects.Update(0.125f);
    EXPECT_EQ(effects.GetCount(), 0);
}

// The living is tinted with the largest colour of the scripts holding one, recomputed every
// frame: a script whose last line is a wait is gone before the tint is taken.
TEST_F(DemoEffectTest, TintTable)
{
    Script("red_tail.txt", {"Emissive, 1, 0, 0", "TimeWait, 2"});
    Script("red.txt", {"Emissive, 1, 0, 0", "TimeWait, 2", kCount});
    Script("blue.txt", {"Emissive, 0, 0, 0.5", "TimeWait, 2", kCount});
    Script("reset.txt", {"Emissive, 0, 1, 0", "EmissiveReset", "TimeWait, 2", kCount});
    struct Row {
        const char* why;
        std::vector<const char*> scripts;
        bool tinted;
        D3DXCOLOR colour;
    };
    const Row rows[] = {
        {"a last-line wait: never tinted", {"red_tail.txt"}, false, D3DXCOLOR(0, 0, 0, 0)},
        {"one script holding red", {"red.txt"}, true, D3DXCOLOR(1, 0, 0, 1)},
        {"red and blue: the larger of each", {"red.txt", "blue.txt"}, true, D3DXCOLOR(1, 0, 0.5f, 1)},
        {"a colour reset before the wait", {"reset.txt"}, false, D3DXCOLOR(0, 0, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        CEntityManager::GetInstance()->RemoveAll();
        CEntityLiving* living = Bear("Hero");
        for (const char* name : row.scripts)
            living->GetDemoEffects().Add(name);
        living->GetDemoEffects().Update(0.5f);
        ASSERT_EQ(static_cast<bool>(living->IsTinted()), row.tinted);
        if (row.tinted) {
            const D3DXCOLOR& colour = living->GetTintColour();
            EXPECT_FLOAT_EQ(colour.r, row.colour.r);
            EXPECT_FLOAT_EQ(colour.g, row.colour.g);
            EXPECT_FLOAT_EQ(colour.b, row.colour.b);
            EXPECT_FLOAT_EQ(colour.a, row.colour.a);
            // Held through the wait; ended in the frame in which the line after it runs.
            for (int i = 0; i < 3; ++i)
                living->GetDemoEffects().Update(0.5f);
            EXPECT_TRUE(living->IsTinted());
            living->GetDemoEffects().Update(0.5f);
            EXPECT_TRUE(living->IsTinted()) << "the wait ran out: no line yet";
            living->GetDemoEffects().Update(0.5f);
            EXPECT_FALSE(living->IsTinted());
            EXPECT_EQ(living->GetDemoEffects().GetCount(), 0);
        }
    }
}

TEST_F(DemoEffectTest, DamageHurtsTheOwnerOnly)
{
    Script("hurt.txt", {"Damage, 0.25", "Damage"});
    CEntityLiving* living = Bear("Hero");
    CEntityLiving* bystander = Bear("Other");
    living->GetDemoEffects().Add("hurt.txt");
    living->GetDemoEffects().Update(0.1f);
    EXPECT_FLOAT_EQ(living->GetHp(), 0.75f) << "a line without its amount does nothing";
    EXPECT_FLOAT_EQ(bystander->GetHp(), 1.0f);
}

TEST_F(DemoEffectTest, JumpsReadTheLivingStateAndLabelsMayHaveBlanks)
{
    Script("jumps.txt", {":JumpIfStateFloat, skip, level, 2, MoreEqual", "<State>, [SetStateString], low, yes",
                         "  :skip:  ", ":JumpIfStateString, done, mood, calm, Equal",
                         "<State>, [SetStateString], upset, yes", ":done:", kCount});
    struct Row {
        float level;
        const char* mood;
        const char* low;
        const char* upset;
    };
    const Row rows[] = {
        {3.0f, "calm", "low", "upset"},
        {1.0f, "calm", "yes", "upset"},
        {3.0f, "angry", "low", "yes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mood);
        CStateManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->RemoveAll();
        CEntityLiving* living = Bear("Hero");
        living->GetActionLiving().SetStateFloat("level", row.level);
        living->GetActionLiving().SetStateString("mood", row.mood);
        living->GetDemoEffects().Add("jumps.txt");
        living->GetDemoEffects().Update(0.1f);
        EXPECT_EQ(Str(CStateManager::GetInstance()->GetState("low")), row.low);
        EXPECT_EQ(Str(CStateManager::GetInstance()->GetState("upset")), row.upset);
        EXPECT_EQ(Number("runs"), 1.0f);
    }

    // A jump to a missing label ends the run.
    Script("lost.txt", {":Jump, nowhere", kCount});
    CEntityLiving* living = Bear("Lost");
    living->GetDemoEffects().Add("lost.txt");
    living->GetDemoEffects().Update(0.1f);
    EXPECT_EQ(Number("runs"), 1.0f);
    EXPECT_EQ(living->GetDemoEffects().GetCount(), 0);
}

// A jump loop without a wait stops for the frame with one message line naming its file,
// goes on next frame, and leaves the other scripts of the living running.
TEST_F(DemoEffectTest, ALoopWithoutAWaitStopsAtTheStepBudget)
{
    Script("loop.txt", {":top:", kCount, ":Jump, top"});
    Script("count.txt", {"<State>, [AddStateFloat], other, other, 1", "TimeWait, 1", "TimeWait, 1"});
    CEntityLiving* living = Bear("Hero");
    CDemoEffectManager& effects = living->GetDemoEffects();
    effects.Add("count.txt");
    effects.Add("loop.txt");

    effects.Update(0.1f);
    const float first = Number("runs");
    EXPECT_GT(first, 0.0f);
    EXPECT_LE(first, static_cast<float>(CMission::MaxEventSteps));
    EXPECT_EQ(Number("other"), 1.0f);
    effects.Update(0.1f);
    EXPECT_GT(Number("runs"), first) << "the loop goes on next frame";
    EXPECT_EQ(effects.GetCount(), 2);

    int lines = 0;
    const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
    for (int i = 0; i < messages.GetSize(); ++i) {
        if (Str(messages[i]).find("loop.txt") != std::string::npos)
            ++lines;
    }
    EXPECT_EQ(lines, 1) << "one message line, naming the file";
}

TEST_F(DemoEffectTest, IlluminationChangesTheOverlayLightOverItsTime)
{
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    overlay->SetIllumination(0.0f, 0.0f);
    overlay->FrameMove(0.1f);
    ASSERT_FLOAT_EQ(overlay->GetIllumination(), 0.0f);

    // Level and time are mission numbers: a state variable or a literal.
    CStateManager::GetInstance()->SetFloat("dawn", 0.8f);
    Script("dawn.txt", {"Illumination, dawn, 2"});
    CEntityLiving* living = Bear("Hero");
    living->GetDemoEffects().Add("dawn.txt");
    living->GetDemoEffects().Update(0.1f);
    overlay->FrameMove(1.0f);
    EXPECT_NEAR(overlay->GetIllumination(), 0.4f, 1e-5f);
    overlay->FrameMove(1.0f);
    EXPECT_NEAR(overlay->GetIllumination(), 0.8f, 1e-5f);
    overlay->SetIllumination(0.0f, 0.0f);
    overlay->FrameMove(0.1f);

    // Any other category reaches the mission events: here the overlay's frame event.
    Script("frame.txt", {"<Frame>, [FrameVisible], TRUE, TRUE, TRUE"});
    living->GetDemoEffects().Add("frame.txt");
    living->GetDemoEffects().Update(0.1f);
    EXPECT_TRUE(overlay->IsFrameVisible());
    overlay->Reset();
}

// The sphere is centred at the offset in owner widths, turned with the owner; its radius is
// scale widths. The owner's name, dead livings and livings out of reach get nothing.
TEST_F(DemoEffectTest, SpreadingReachesTheLivingsAroundButNeverTheOwnersName)
{
    Script("spread.txt", {"ReflectDemoEffect, 1, 0, 0, 2, burn.txt"});
    Script("burn.txt", {"TimeWait, 9"});
    CEntityLiving* caster = Bear("Caster", CDoubleVector(10, 0, 10), 2.0);
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, static_cast<float>(M_PI / 2));
    caster->SetMatrix(turn);
    // The offset (1, 0, 0) turned by 90 degrees about y is (0, 0, -1): times the width 2,
    // the centre is (10, 0, 8) and the radius 4.
    struct Row {
        const char* name;
        CDoubleVector at;
        float hp;
        bool reached;
    };
    const Row rows[] = {
        {"Near", CDoubleVector(10, 0, 4.5), 1.0f, true},
        {"Edge", CDoubleVector(14, 0, 8), 1.0f, true},
        {"Far", CDoubleVector(10, 0, 3.5), 1.0f, false},
        // In reach only of an offset not turned with the owner.
        {"Side", CDoubleVector(14.5, 0, 10), 1.0f, false},
        {"Caster", CDoubleVector(10, 0, 7), 1.0f, false},
        {"Dead", CDoubleVector(10, 0, 7.5), 0.0f, false},
    };
    std::vector<CEntityLiving*> others;
    for (const Row& row : rows) {
        others.push_back(Bear(row.name, row.at));
        others.back()->SetHp(row.hp);
    }

    caster->GetDemoEffects().Add("spread.txt");
    caster->GetDemoEffects().Update(0.1f);
    EXPECT_EQ(caster->GetDemoEffects().GetCount(), 0) << "the owner never receives it";
    for (size_t i = 0; i < others.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        CDemoEffectManager& effects = others[i]->GetDemoEffects();
        ASSERT_EQ(effects.GetCount(), rows[i].reached ? 1 : 0);
        if (rows[i].reached) {
            EXPECT_EQ(Str(effects.GetAt(0)->GetName()), "burn.txt");
            EXPECT_EQ(effects.GetAt(0)->GetOwner(), others[i]);
        }
    }

    // A second spread gives the reached livings one more run, not a second script.
    caster->GetDemoEffects().Add("spread.txt");
    caster->GetDemoEffects().Update(0.1f);
    ASSERT_EQ(others[0]->GetDemoEffects().GetCount(), 1);
    EXPECT_EQ(others[0]->GetDemoEffects().GetAt(0)->GetRepeatCount(), 2);
}

// Effect records and attack spheres go to the living's action runner; a script's records
// carry its name, so "RemoveEffect" takes only its own; the records outlive the script.
TEST_F(DemoEffectTest, RunnerRecordsAreNamedAfterTheScriptThatAddedThem)
{
    Script("fire.txt", {"AddEffect, Head, Burn, fire.bmp, 2, 0, 1.5, 0, 0.5, 3", "AddEffect, Hand, Smoke, s.bmp, 1, 0, 0, 0",
                        "AddAttack, Hand, 0, 0, 1, 2, Damage, 5, TRUE", "AddAttack, Foot", "TimeWait, 1",
                        "RemoveEffect", "RemoveAllAttack", "TimeWait, 1"});
    Script("glow.txt", {"AddEffect, Body, Glow, g.bmp, 1, 0, 0, 0", "AddEffect, Body, Glow", "TimeWait, 9"});
    CEntityLiving* living = Bear("Hero");
    const CAction* runner = living->GetAction();
    ASSERT_NE(runner, nullptr);
    living->GetDemoEffects().Add("glow.txt");
    living->GetDemoEffects().Add("fire.txt");
    living->GetDemoEffects().Update(0.5f);

    struct EffectRow {
        const char* name;
        const char* part;
        const char* type;
        const char* texture;
        float scale;
        double y;
        float interval;
        float lifetime;
    };
    // The scripts run from the last started to the first.
    const EffectRow effects[] = {
        {"fire.txt", "Head", "Burn", "fire.bmp", 2.0f, 1.5, 0.5f, 3.0f},
        {"fire.txt", "Hand", "Smoke", "s.bmp", 1.0f, 0.0, 0.0f, -1.0f},
        {"glow.txt", "Body", "Glow", "g.bmp", 1.0f, 0.0, 0.0f, -1.0f},
        {"glow.txt", "", "", "solid_white.bmp", 1.0f, 0.0, 0.0f, -1.0f},  // too few fields: the defaults
    };
    ASSERT_EQ(runner->GetDemoEffects().size(), std::size(effects));
    for (size_t i = 0; i < std::size(effects); ++i) {
        const EffectRow& row = effects[i];
        const TDemoEffect& record = runner->GetDemoEffects()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(Str(record.strName), row.name);
        EXPECT_EQ(Str(record.strPartName), row.part);
        EXPECT_EQ(Str(record.effect.strType), row.type);
        EXPECT_EQ(Str(record.effect.strTexture), row.texture);
        EXPECT_FLOAT_EQ(record.effect.scale, row.scale);
        EXPECT_DOUBLE_EQ(record.effect.vecOffset.y, row.y);
        EXPECT_FLOAT_EQ(record.effect.fInterval, row.interval);
        EXPECT_FLOAT_EQ(record.effect.fElapsed, row.interval) << "due at the next drawing";
        EXPECT_FLOAT_EQ(record.effect.lifetime, row.lifetime);
    }
    ASSERT_EQ(runner->GetDemoAttacks().size(), 2u);
    const TDemoAttack& hand = runner->GetDemoAttacks()[0];
    EXPECT_EQ(Str(hand.strPartName), "Hand");
    EXPECT_FLOAT_EQ(hand.vecOffset.z, 1.0f);
    EXPECT_FLOAT_EQ(hand.fDiameter, 2.0f);
    EXPECT_EQ(Str(hand.strKind), "Damage");
    EXPECT_FLOAT_EQ(hand.fPower, 5.0f);
    EXPECT_TRUE(hand.bAllClans);
    const TDemoAttack& foot = runner->GetDemoAttacks()[1];
    EXPECT_EQ(Str(foot.strPartName), "") << "too few fields: the defaults";
    EXPECT_FLOAT_EQ(foot.fDiameter, 1.0f);

    // Two frames count the wait down, the next runs the removals.
    for (int i = 0; i < 3; ++i)
        living->GetDemoEffects().Update(0.5f);
    ASSERT_EQ(runner->GetDemoEffects().size(), 2u) << "fire.txt removed its own records only";
    EXPECT_EQ(Str(runner->GetDemoEffects()[0].strName), "glow.txt");
    EXPECT_TRUE(runner->GetDemoAttacks().empty());
    // glow.txt, whose last line is a wait, ended in its first frame; its records stay.
    EXPECT_EQ(living->GetDemoEffects().GetCount(), 0);
}

TEST_F(DemoEffectTest, RecordBytesAndTheirRoundTrip)
{
    Script("glow.txt", {"Emissive, 1, 0, 0", "TimeWait, 0.5", "EmissiveReset"});
    CEntityLiving* living = Bear("Hero");
    CDemoEffectManager& effects = living->GetDemoEffects();
    effects.Add("glow.txt");
    effects.Add("glow.txt");
    effects.Update(0.1f);
    ASSERT_EQ(effects.GetCount(), 1);
    ASSERT_TRUE(effects.GetAt(0)->IsEmissive());

    std::string expected;
    Put32(expected, 1);
    expected += std::string("\x04") + "Hero";
    Put32(expected, 1);
    expected += std::string("\x08") + "glow.txt";
    Put32(expected, 3);
    expected += std::string("\x11") + "Emissive, 1, 0, 0";
    expected += std::string("\x0D") + "TimeWait, 0.5";
    expected += std::string("\x0D") + "EmissiveReset";
    Put16(expected, 2);  // the line after the wait
    Put32(expected, 2);  // repeats
    Put32(expected, 1);  // waiting
    const float left = 0.5f;
    uint32_t bits = 0;
    std::memcpy(&bits, &left, sizeof bits);
    Put32(expected, bits);
    const std::vector<BYTE> bytes = Store(effects);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

    CDemoEffectManager loaded;
    loaded.SetOwner(living);
    ASSERT_TRUE(Load(loaded, bytes));
    ASSERT_EQ(loaded.GetCount(), 1);
    const CDemoEffect* script = loaded.GetAt(0);
    EXPECT_EQ(Str(script->GetName()), "glow.txt");
    EXPECT_EQ(script->GetLineCount(), 3);
    EXPECT_EQ(script->GetProgramCounter(), 2);
    EXPECT_EQ(script->GetRepeatCount(), 2);
    EXPECT_TRUE(script->IsWaiting());
    EXPECT_FLOAT_EQ(script->GetWaitLeft(), 0.5f);
    EXPECT_FALSE(script->IsEmissive()) << "the colour is not saved";

    // Every shorter record fails the load cleanly, leaving no scripts.
    for (size_t size = 0; size < bytes.size(); ++size) {
        CDemoEffectManager cut;
        cut.SetOwner(living);
        EXPECT_FALSE(Load(cut, std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(size))))
            << size;
        EXPECT_EQ(cut.GetCount(), 0) << size;
    }
}

// Two livings of one name: each loaded manager and its scripts point at the living that
// loads them, not at the first living of the name. A manager without a living finds its
// owner by the stored name; a name that is gone leaves the scripts ownerless and idle.
TEST_F(DemoEffectTest, LoadedScriptsPointAtTheirOwnLiving)
{
    Script("mark.txt", {"TimeWait, 0.05", "<State>, [SetStateString], marked, yes", "TimeWait, 9"});
    CEntityLiving* first = Bear("Twin");
    CEntityLiving* second = Bear("Twin");
    first->GetDemoEffects().Add("mark.txt");
    second->GetDemoEffects().Add("mark.txt");
    second->GetDemoEffects().Add("mark.txt");
    first->GetDemoEffects().Update(0.1f);
    second->GetDemoEffects().Update(0.1f);
    const std::vector<BYTE> firstBytes = Store(first->GetDemoEffects());
    const std::vector<BYTE> secondBytes = Store(second->GetDemoEffects());

    CEntityManager::GetInstance()->RemoveAll();
    CEntityLiving* firstAgain = Bear("Twin");
    CEntityLiving* secondAgain = Bear("Twin");
    ASSERT_TRUE(Load(firstAgain->GetDemoEffects(), firstBytes));
    ASSERT_TRUE(Load(secondAgain->GetDemoEffects(), secondBytes));
    EXPECT_EQ(firstAgain->GetDemoEffects().GetOwner(), firstAgain);
    EXPECT_EQ(secondAgain->GetDemoEffects().GetOwner(), secondAgain);
    ASSERT_EQ(secondAgain->GetDemoEffects().GetCount(), 1);
    EXPECT_EQ(secondAgain->GetDemoEffects().GetAt(0)->GetOwner(), secondAgain);
    EXPECT_EQ(secondAgain->GetDemoEffects().GetAt(0)->GetRepeatCount(), 2);

    CDemoEffectManager unowned;
    ASSERT_TRUE(Load(unowned, secondBytes));
    EXPECT_EQ(unowned.GetOwner(), firstAgain) << "found by name: the first of the name";
    EXPECT_EQ(unowned.GetAt(0)->GetOwner(), firstAgain);

    CEntityManager::GetInstance()->RemoveAll();
    CDemoEffectManager orphan;
    ASSERT_TRUE(Load(orphan, secondBytes));
    EXPECT_EQ(orphan.GetOwner(), nullptr);
    ASSERT_EQ(orphan.GetCount(), 1);
    orphan.Update(0.1f);
    orphan.Update(0.1f);
    EXPECT_EQ(Str(CStateManager::GetInstance()->GetState("marked")), "marked") << "no owner: lines do nothing";

    // Copies run on the living they are copied for.
    CEntityLiving* copyOwner = Bear("Copy");
    CDemoEffectManager copy;
    copy.CopyFrom(copyOwner, unowned);
    ASSERT_EQ(copy.GetCount(), 1);
    EXPECT_EQ(copy.GetOwner(), copyOwner);
    EXPECT_EQ(copy.GetAt(0)->GetOwner(), copyOwner);
    EXPECT_EQ(copy.GetAt(0)->GetRepeatCount(), 2);
}

// The registry's saved game with two livings of one name: every loaded living's demo effects
// run on that living.
TEST_F(DemoEffectTest, RegistryRoundTripKeepsEachLivingsScripts)
{
    Script("a.txt", {"TimeWait, 5", kCount});
    Script("b.txt", {"TimeWait, 5", kCount, kCount});
    CEntityLiving* first = Bear("Twin");
    CEntityLiving* second = Bear("Twin", CDoubleVector(3, 0, 0));
    first->GetDemoEffects().Add("a.txt");
    second->GetDemoEffects().Add("b.txt");
    first->GetDemoEffects().Update(0.1f);
    second->GetDemoEffects().Update(0.1f);

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(CEntityManager::GetInstance()->Serialize(ar));
    }
    const std::vector<BYTE> bytes = file.Data();
    CEntityManager::GetInstance()->RemoveAll();
    {
        CMemFile in(bytes);
        CArchive ar(&in, CArchive::load);
        ASSERT_TRUE(CEntityManager::GetInstance()->Serialize(ar));
    }

    int checked = 0;
    for (CEntity* entity : CEntityManager::GetInstance()->GetEntities()) {
        auto* living = dynamic_cast<CEntityLiving*>(entity);
        ASSERT_NE(living, nullptr);
        CDemoEffectManager& effects = living->GetDemoEffects();
        ASSERT_EQ(effects.GetCount(), 1);
        EXPECT_EQ(effects.GetOwner(), living);
        EXPECT_EQ(effects.GetAt(0)->GetOwner(), living);
        const bool isSecond = living->GetPosition().x > 1.0;
        EXPECT_EQ(Str(effects.GetAt(0)->GetName()), isSecond ? "b.txt" : "a.txt");
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

}  // namespace
