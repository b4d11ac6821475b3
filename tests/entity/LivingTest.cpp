// The living character on its own: who is hurt by what and when it dies, attacks of each
// kind, its text record, the parts it hangs on its bones, its trail of poses with the
// afterimage, its tint, and how close the camera may come before it fades.

#include "entity/CEntityLiving.h"

#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "platform/mfc/CStringArray.h"
#include "render/CCamera.h"
#include "render/CPartsRenderer.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Str(const CString& text)
{
    return text.GetString();
}

CStringArray Tokens(const std::vector<const char*>& words)
{
    CStringArray tokens;
    for (const char* word : words)
        tokens.Add(word);
    return tokens;
}

// Switches a test turns, put back afterwards.
class SwitchGuard {
public:
    SwitchGuard(std::initializer_list<int> ids)
    {
        for (int id : ids)
            m_saved.push_back({id, CCheat::GetInstance()->IsEnabled(id), CCheat::GetInstance()->GetValue(id)});
    }
    ~SwitchGuard()
    {
        for (const Saved& s : m_saved) {
            CCheat::GetInstance()->SetEnabled(s.id, s.enabled);
            CCheat::GetInstance()->SetValue(s.id, s.value);
        }
    }

private:
    struct Saved {
        int id;
        BOOL enabled;
        int value;
    };
    std::vector<Saved> m_saved;
};

// A living of 100 HP with a 1-unit box at the origin.
void MakeHealthy(CEntityLiving& living, const char* name = "hero")
{
    living.SetName(name);
    living.SetBox(CDoubleVector(-0.5, 0.0, -0.5), CDoubleVector(1.0, 1.0, 1.0));
    living.SetMaxHp(100.0f);
    living.SetHp(100.0f);
}

TEST(LivingDamageTest, WhoIsHurtAndBy)
{
    struct Row {
        const char* what;
        std::function<void(CEntityLiving&)> prepare;
        std::vector<int> switches;   // turned on for the hit
        float expectedHp;
    };
    const Row rows[] = {
        {"a plain hit", nullptr, {}, 90.0f},
        {"through the damage factor", [](CEntityLiving& l) { l.SetDamageFactor(2.5f); }, {}, 75.0f},
        {"IMMOTAL does not protect another living", nullptr, {CheatId::IMMOTAL}, 90.0f},
        {"IMMOTAL protects the player", [](CEntityLiving& l) { l.SetPlayer(TRUE); }, {CheatId::IMMOTAL}, 100.0f},
        {"INACTIVELIVING protects everyone", nullptr, {CheatId::INACTIVELIVING}, 100.0f},
        {"INACTIVELIVING protects the player too", [](CEntityLiving& l) { l.SetPlayer(TRUE); },
         {CheatId::INACTIVELIVING}, 100.0f},
        {"a ghost", [](CEntityLiving& l) { l.SetGhost(TRUE); }, {}, 100.0f},
        {"an immortal", [](CEntityLiving& l) { l.SetImmortal(TRUE); }, {}, 100.0f},
        {"an inactive living", [](CEntityLiving& l) { l.Deactivate(); }, {}, 100.0f},
        // The states are the runner's: a script writing the key counts at once.
        {"an immortal by its state", [](CEntityLiving& l) { l.SetState("_bImmotal", "TRUE"); }, {}, 100.0f},
    };
    SwitchGuard guard{CheatId::IMMOTAL, CheatId::INACTIVELIVING, CheatId::DAMAGEDISPLAYTIMESPAN};
    CCheat::GetInstance()->SetValue(CheatId::DAMAGEDISPLAYTIMESPAN, 75);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CCheat::GetInstance()->SetEnabled(CheatId::IMMOTAL, FALSE);
        CCheat::GetInstance()->SetEnabled(CheatId::INACTIVELIVING, FALSE);
        CEntityLiving living;
        MakeHealthy(living);
        if (row.prepare)
            row.prepare(living);
        for (int id : row.switches)
            CCheat::GetInstance()->SetEnabled(id, TRUE);
        living.TakeDamage(10.0f);
        EXPECT_FLOAT_EQ(living.GetHp(), row.expectedHp);
        if (row.expectedHp < 100.0f) {
            EXPECT_FLOAT_EQ(living.GetHpBeforeHit(), 100.0f);
            EXPECT_FLOAT_EQ(living.GetDamageDisplayTimer(), 0.75f);
        } else {
            EXPECT_FLOAT_EQ(living.GetDamageDisplayTimer(), 0.0f) << "an ignored hit shows nothing";
        }
    }
}

TEST(LivingDamageTest, AHitLeavingAlmostNothingKills)
{
    // Dying clears the target, so a living holding one shows whether it was killed.
    struct Row {
        float damage;
        float hpAfter;
        bool killed;
    };
    const Row rows[] = {
        {100.0f, 0.0f, true},
        {150.0f, 0.0f, true},     // never below 0
        {99.9999f, 0.0f, true},   // 0.0001 left counts as none
        {99.99f, 0.01f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.damage);
        auto* target = new CEntityLiving;
        MakeHealthy(*target, "target");
        target->SetFixedPosition(CDoubleVector(2, 0, 0) * 4096.0);
        target->SetClan(2);
        CEntityManager::GetInstance()->Add(target);   // the registry owns it from here
        CEntityLiving living;
        MakeHealthy(living);
        living.FindTarget(10.0f);
        ASSERT_EQ(living.GetTarget(), target);
        EXPECT_EQ(target->GetRefCount(), 1);
        living.TakeDamage(row.damage);
        EXPECT_NEAR(living.GetHp(), row.hpAfter, 1e-3);
        EXPECT_EQ(living.GetTarget() == nullptr, row.killed);
        EXPECT_EQ(target->GetRefCount(), row.killed ? 0 : 1);
        EXPECT_TRUE(living.IsActive()) << "a dead living stays active until its own script ends it";
        living.ClearTarget();
        CEntityManager::GetInstance()->RemoveAll();
        CEntityManager::GetInstance()->DeletePending();
    }
}

TEST(LivingDamageTest, ADeadLivingIsNotKilledAgain)
{
    auto* target = new CEntityLiving;
    MakeHealthy(*target, "target");
    target->SetFixedPosition(CDoubleVector(2, 0, 0) * 4096.0);
    target->SetClan(2);
    CEntityManager::GetInstance()->Add(target);
    CEntityLiving living;
    MakeHealthy(living);
    living.TakeDamage(100.0f);
    ASSERT_FLOAT_EQ(living.GetHp(), 0.0f);
    // Another blow to the dead: it is not killed a second time, so it keeps what it holds.
    living.FindTarget(10.0f);
    living.TakeDamage(5.0f);
    living.Kill();
    EXPECT_EQ(living.GetTarget(), target);
    // Brought back to life it can die again.
    living.SetHp(50.0f);
    living.TakeDamage(50.0f);
    EXPECT_EQ(living.GetTarget(), nullptr);
    EXPECT_EQ(target->GetRefCount(), 0);
    CEntityManager::GetInstance()->RemoveAll();
    CEntityManager::GetInstance()->DeletePending();
}

TEST(LivingDamageTest, AttacksOfEachKind)
{
    SwitchGuard guard{CheatId::MAXSLIPPOWER};
    CCheat::GetInstance()->SetValue(CheatId::MAXSLIPPOWER, 30);
    // The living's box spans -0.5..0.5, 0..1, -0.5..0.5; its centre is (0, 0.5, 0).
    {
        CEntityLiving living;
        MakeHealthy(living);
        living.ApplyAttack("Damage", 30.0f, CDoubleVector(1.0, 0.5, 0.0), 0.5);   // faces touching
        EXPECT_FLOAT_EQ(living.GetHp(), 70.0f);
        EXPECT_EQ(Str(living.GetStateString("strDamageType")), "strDamageType") << "Damage is not recorded";
        living.ApplyAttack("Damage", 30.0f, CDoubleVector(1.1, 0.5, 0.0), 0.5);   // out of reach
        EXPECT_FLOAT_EQ(living.GetHp(), 70.0f);
    }
    {
        // A blow from the side pushes away and up; no HP is lost.
        CEntityLiving living;
        MakeHealthy(living);
        living.ApplyAttack("Blow", 3.0f, CDoubleVector(-0.5, 0.5, 0.0), 1.0);
        EXPECT_FLOAT_EQ(living.GetHp(), 100.0f);
        const CDoubleVector push = living.GetInertia();
        const double k = 3.0 / std::sqrt(0.25 + 9.0);
        EXPECT_NEAR(push.x, 0.5 * k, 1e-6);   // normalised in single precision
        EXPECT_NEAR(push.y, 3.0 * k, 1e-6);
        EXPECT_NEAR(push.z, 0.0, 1e-9);
        EXPECT_EQ(Str(living.GetStateString("strDamageType")), "Blow");
        // However hard, no faster than MAXSLIPPOWER.
        living.ApplyAttack("Blow", 1000.0f, CDoubleVector(-0.5, 0.5, 0.0), 1.0);
        EXPECT_NEAR(DoubleVectorLength(living.GetInertia()), 30.0, 1e-9);
    }
    {
        CEntityLiving living;
        MakeHealthy(living);
        living.ApplyAttack("Fire", 30.0f, CDoubleVector(0.0, 0.5, 0.0), 0.1);
        EXPECT_FLOAT_EQ(living.GetHp(), 100.0f);
        EXPECT_EQ(Str(living.GetStateString("strDamageType")), "Fire");
        EXPECT_EQ(DoubleVectorLength(living.GetInertia()), 0.0);
    }
}

TEST(LivingRecordTest, TheLivingTypeGroupAnywhereInTheRecord)
{
    struct Row {
        std::vector<const char*> tokens;
        bool hasType;
        const char* type;
    };
    const Row rows[] = {
        {{"[HPType]", "5", "[LivingType]", "Player"}, true, "Player"},
        {{"[LivingType]", "Enemy", "[HPType]", "5"}, true, "Enemy"},
        {{"[HPType]", "5", "[LivingType]"}, false, ""},   // no name after it
        {{"[livingtype]", "Enemy", "[HPType]", "5"}, false, ""},   // the keyword is case-sensitive
    };
    for (const Row& row : rows) {
        CEntityLiving living;
        living.LoadText(0, Tokens(row.tokens));
        EXPECT_EQ(living.HasLivingType() != 0, row.hasType);
        EXPECT_EQ(Str(living.GetLivingType()), row.type);
        EXPECT_FLOAT_EQ(living.GetMaxHp(), 5.0f) << "the entity's groups are read as well";
        living.SaveText();
        const std::string saved = Str(living.GetTextParameters());
        if (row.hasType)
            EXPECT_NE(saved.find(std::string("[LivingType], \"") + row.type + "\", "), std::string::npos) << saved;
        else
            EXPECT_EQ(saved.find("[LivingType]"), std::string::npos) << saved;
    }
}

TEST(LivingRecordTest, ResetBindsTheLivingType)
{
    CLivingManager* types = CLivingManager::GetInstance();
    types->RemoveAll();
    auto* hero = new CLivingDefine;
    hero->SetName("Hero");
    hero->SetRootModel("hero_model");
    hero->SetDefaultTexture("hero.bmp");
    types->InsertAt(0, hero);

    CEntityLiving living;
    living.LoadText(0, Tokens({"[LivingType]", "Hero"}));
    living.Reset();
    EXPECT_EQ(Str(living.GetRootModel()), "hero_model");
    EXPECT_EQ(Str(living.GetTextureName()), "hero.bmp") << "no texture of its own: the type's";
    EXPECT_EQ(Str(living.GetActionLiving().GetLivingDefine().GetName()), "Hero");
    EXPECT_EQ(living.GetAction(), &living.GetActionLiving());

    // A texture of its own stays; an unknown type leaves the binding as it was.
    CEntityLiving textured;
    textured.LoadText(0, Tokens({"[EntityModel]", "m", "own.bmp", "1", "1", "1", "[LivingType]", "Hero", "end"}));
    textured.Reset();
    EXPECT_EQ(Str(textured.GetTextureName()), "own.bmp");
    textured.SetLivingType("Nobody");
    textured.Reset();
    EXPECT_EQ(Str(textured.GetRootModel()), "hero_model");
    types->RemoveAll();
}

// --- Parts hung on bones.

TCustomParts Record(uint32_t bone, uint32_t parts, const char* texture = "", float lift = 0.0f)
{
    TCustomParts record;
    record.dwBoneId = bone;
    record.dwPartsId = parts;
    record.strTextureName = texture;
    D3DXMatrixTranslation(&record.matrix, 0.0f, lift, 0.0f);
    return record;
}

TPartsNodeList Nodes(std::initializer_list<WORD> ids)
{
    TPartsNodeList list;
    for (WORD id : ids) {
        TPartsNode node;
        node.wPartsId = id;
        list.push_back(node);
    }
    return list;
}

std::vector<WORD> Ids(const TPartsNodeList& list)
{
    std::vector<WORD> ids;
    for (const TPartsNode& node : list)
        ids.push_back(node.wPartsId);
    return ids;
}

TEST(LivingPartsTest, AttachedPartsFollowTheirBones)
{
    struct Row {
        const char* what;
        TPartsNodeList list;
        std::vector<TCustomParts> records;
        std::vector<WORD> expected;
    };
    const Row rows[] = {
        {"one part on a bone", Nodes({1, 2, 3}), {Record(2, 10)}, {1, 2, 3, 10}},
        {"a chain: a part on a part", Nodes({1, 2, 3}), {Record(1, 10), Record(10, 11)}, {1, 2, 3, 10, 11}},
        {"no bone of that id", Nodes({1, 2, 3}), {Record(7, 10)}, {1, 2, 3}},
        // What the last node adds is not handled.
        {"a chain from the last node stops", Nodes({1, 2}), {Record(2, 10), Record(10, 11)}, {1, 2, 10}},
        {"a part on itself, one such node", Nodes({1, 5, 2}), {Record(5, 5)}, {1, 5, 2, 5}},
        // Each new node of id 5 would add another for ever: one generation per record.
        {"a part on itself, two such nodes", Nodes({5, 5, 2}), {Record(5, 5)}, {5, 5, 2, 5, 5}},
        {"two records in a cycle", Nodes({5, 6, 2}), {Record(5, 6), Record(6, 5)}, {5, 6, 2, 6, 5, 5, 6}},
    };
    CEntityLiving living;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TPartsNodeList list = row.list;
        living.AttachParts(list, row.records);
        EXPECT_EQ(Ids(list), row.expected);
    }

    // An added node sits where its record puts it in its bone's space, and draws.
    TPartsNodeList list = Nodes({1, 2});
    D3DXMatrixTranslation(&list[0].matWorld, 3.0f, 0.0f, 0.0f);
    list[0].nDraw = 0;
    living.AttachParts(list, {Record(1, 10, "sword.bmp", 2.0f)});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FLOAT_EQ(list[2].matWorld._41, 3.0f);
    EXPECT_FLOAT_EQ(list[2].matWorld._42, 2.0f);
    EXPECT_EQ(Str(list[2].strTextureName), "sword.bmp");
    EXPECT_EQ(list[2].nDraw, 1);
}

TEST(LivingPartsTest, HiddenTexturedAndShadowParts)
{
    CEntityLiving living;
    // Hiding the bone hides it, not what hangs on it.
    living.AddCustomParts("", "", "", 1, 1, 1, 0, 0, 0, 0, 0, 0, "gear");
    ASSERT_EQ(living.GetCustomParts().size(), 1u);
    std::vector<TCustomParts> records = {Record(1, 10)};
    TPartsNodeList list = Nodes({1, 2});
    living.AttachParts(list, records);
    living.HideParts("");   // records the id of an unknown name
    ASSERT_EQ(living.GetHiddenParts().size(), 1u);
    const int hidden = living.GetHiddenParts()[0];
    list[0].wPartsId = static_cast<WORD>(hidden);
    living.HideListedParts(list);
    EXPECT_EQ(list[0].nDraw, 0);
    EXPECT_EQ(list[1].nDraw, 1);
    EXPECT_EQ(list[2].nDraw, 1);

    // The first texture for a piece wins.
    living.AddCustomTexture("", "first.bmp");
    living.AddCustomTexture("", "second.bmp");
    TPartsNodeList textured = Nodes({static_cast<WORD>(living.GetCustomTextures()[0].wPartsId), 2});
    textured[1].strTextureName = "own.bmp";
    living.ApplyCustomTextures(textured);
    EXPECT_EQ(Str(textured[0].strTextureName), "first.bmp");
    EXPECT_EQ(Str(textured[1].strTextureName), "own.bmp");

    // Shadow parts make a list of their own and never join the drawn one.
    TPartsNodeList source = Nodes({1, 2});
    TPartsNodeList shadow;
    living.BuildShadowParts(shadow, source, {Record(2, 20), Record(9, 21)});
    EXPECT_EQ(Ids(shadow), std::vector<WORD>({20}));
    EXPECT_EQ(Ids(source), std::vector<WORD>({1, 2}));

    // Removing by tag, then everything.
    living.AddShadowParts("", "", 1, 1, 1, 0, 0, 0, 0, 0, 0, "gear");
    living.AddCustomParts("", "", "", 1, 1, 1, 0, 0, 0, 0, 0, 0, "hat");
    living.RemoveCustomParts("gear");
    ASSERT_EQ(living.GetCustomParts().size(), 1u);
    EXPECT_EQ(Str(living.GetCustomParts()[0].strTag), "hat");
    EXPECT_TRUE(living.GetShadowParts().empty());
    living.ResetCustomParts();
    EXPECT_TRUE(living.GetCustomParts().empty());
    EXPECT_TRUE(living.GetHiddenParts().empty());
    EXPECT_TRUE(living.GetCustomTextures().empty());
}

// --- The pose trail, the afterimage, the tint.

TEST(LivingPoseTest, TheTrailKeepsTheLatestPoses)
{
    SwitchGuard guard{CheatId::ILLUSIONDEPTH};
    CEntityLiving living;
    CCheat::GetInstance()->SetValue(CheatId::ILLUSIONDEPTH, 4);
    for (int i = 0; i < 8; ++i)
        living.UpdateModel(0.01f);
    EXPECT_EQ(living.GetTrail().size(), 5u);
    // Each pose holds the model at the living's position (a model without bones).
    living.SetFixedPosition(CDoubleVector(1, 2, 3) * 4096.0);
    living.UpdateModel(0.01f);
    ASSERT_EQ(living.GetTrail().front().size(), 1u);
    EXPECT_FLOAT_EQ(living.GetTrail().front()[0].matWorld._41, 1.0f);
    EXPECT_FLOAT_EQ(living.GetTrail()[1][0].matWorld._41, 0.0f) << "older poses stay where they were";
    EXPECT_EQ(living.GetCurrentParts(), &living.GetTrail().front());

    CCheat::GetInstance()->SetValue(CheatId::ILLUSIONDEPTH, 1);
    living.UpdateModel(0.01f);
    EXPECT_EQ(living.GetTrail().size(), 2u);
    CCheat::GetInstance()->SetValue(CheatId::ILLUSIONDEPTH, 0);
    living.UpdateModel(0.01f);
    EXPECT_EQ(living.GetTrail().size(), 1u);
}

TEST(LivingPoseTest, TheAfterimageAndTheTintFadeInAndOut)
{
    CEntityLiving living;
    living.SetIllusion(TRUE);
    living.UpdateModel(0.05f);
    EXPECT_FLOAT_EQ(living.GetIllusionLevel(), 0.5f);
    living.UpdateModel(0.1f);
    EXPECT_FLOAT_EQ(living.GetIllusionLevel(), 1.0f);
    living.SetIllusion(FALSE);
    living.UpdateModel(0.25f);
    EXPECT_FLOAT_EQ(living.GetIllusionLevel(), 0.75f);
    living.UpdateModel(1.0f);
    EXPECT_FLOAT_EQ(living.GetIllusionLevel(), 0.0f);

    living.SetTint(1.0f, 0.5f, 0.0f, 1.0f);
    living.UpdateModel(0.25f);
    EXPECT_FLOAT_EQ(living.GetTintColour().r, 1.0f) << "held while tinted";
    living.ResetTint();
    living.UpdateModel(0.25f);
    EXPECT_FLOAT_EQ(living.GetTintColour().r, 0.75f);
    EXPECT_FLOAT_EQ(living.GetTintColour().g, 0.25f);
    EXPECT_FLOAT_EQ(living.GetTintColour().b, 0.0f);
    living.UpdateModel(1.0f);
    EXPECT_FLOAT_EQ(living.GetTintColour().r, 0.0f);
}

TEST(LivingPoseTest, OlderPosesAreDrawnFainterWithTheAfterimage)
{
    SwitchGuard guard{CheatId::ILLUSIONDEPTH};
    CCheat::GetInstance()->SetValue(CheatId::ILLUSIONDEPTH, 4);
    struct Row {
        float illusionTime;   // seconds with the illusion flag set
        std::vector<float> translucent;
        int opaque;
    };
    const Row rows[] = {
        {0.0f, {}, 1},
        {0.05f, {0.5f}, 1},   // level 0.5 of 5 poses: the newest two, at 1 and 1/2
        {0.1f, {0.2f, 0.4f, 0.6f, 0.8f}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.illusionTime);
        CEntityLiving living;
        living.SetDistanceTransparent(FALSE);
        for (int i = 0; i < 5; ++i)
            living.UpdateModel(0.0f);
        if (row.illusionTime > 0.0f) {
            living.SetIllusion(TRUE);
            living.UpdateModel(row.illusionTime);
        }
        living.UpdateVisibility(0.0f);
        CPartsRenderer* groups = CPartsRenderer::GetInstance();
        groups->RemoveAll();
        living.Render();
        std::vector<float> alphas;
        for (const TPartsProfile& profile : groups->GetTranslucent())
            alphas.push_back(profile.fAlpha);
        std::sort(alphas.begin(), alphas.end());
        ASSERT_EQ(alphas.size(), row.translucent.size());
        for (size_t i = 0; i < alphas.size(); ++i)
            EXPECT_NEAR(alphas[i], row.translucent[i], 1e-6);
        int opaque = 0;
        for (const auto& group : groups->GetOpaqueGroups())
            opaque += static_cast<int>(group.instances.size());
        EXPECT_EQ(opaque, row.opaque);
        groups->RemoveAll();
    }
}

TEST(LivingPoseTest, TheCameraFadesTheLivingWhenItComesClose)
{
    // The centre of the box is 0.5 above the position.
    struct Row {
        double distance;
        float alpha;
    };
    const Row rows[] = {{0.25, 0.0f}, {0.5, 0.0f}, {0.75, 0.5f}, {1.0, 1.0f}, {3.0, 1.0f}};
    CCamera* camera = CCamera::GetInstance();
    const CDoubleVector eye = camera->GetEye();
    CEntityLiving living;
    living.SetBox(CDoubleVector(-0.5, 0.0, -0.5), CDoubleVector(1.0, 1.0, 1.0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.distance);
        camera->SetEye(CDoubleVector(0.0, 0.5, row.distance));
        EXPECT_NEAR(living.DistanceAlpha(), row.alpha, 1e-6);
    }
    living.SetDistanceTransparent(FALSE);
    EXPECT_FLOAT_EQ(living.DistanceAlpha(), 1.0f);
    camera->SetEye(eye);
}

// --- With the living's type from a living.txt.

const char* const kTypes = TARVIN_FIXTURES "/living/runner/living.txt";

// "hero", bound to the "Walker" type by its record and a reset.
void MakeWalker(CEntityLiving& living, const std::vector<const char*>& record = {})
{
    CLivingManager::GetInstance()->LoadFrom(kTypes);
    std::vector<const char*> tokens = record;
    tokens.insert(tokens.end(), {"[HPType]", "10", "[LivingType]", "Walker"});
    living.SetName("hero");
    living.LoadText(0, Tokens(tokens));
    living.Reset();
}

TEST(LivingTypeTest, HurtThenKilledOnceIntoTheDeadAction)
{
    CEntityLiving living;
    MakeWalker(living);
    living.GetActionLiving().SetAction("ActionIdle");
    living.TakeDamage(4.0f);
    EXPECT_STREQ(living.GetActionLiving().GetActionName().GetString(), "ActionDamage");
    EXPECT_FLOAT_EQ(living.GetHp(), 6.0f);
    // The lethal hit: the dead action's control (an upward push of 7) runs at once.
    living.TakeDamage(6.0f);
    EXPECT_STREQ(living.GetActionLiving().GetActionName().GetString(), "ActionDead");
    EXPECT_DOUBLE_EQ(living.GetInertia().y, 7.0);
    // Hit again while dead: not killed again, so the dead action does not start over.
    living.SetInertia(CDoubleVector());
    living.TakeDamage(6.0f);
    living.Kill();
    EXPECT_DOUBLE_EQ(living.GetInertia().y, 0.0);
    EXPECT_FLOAT_EQ(living.GetHp(), 0.0f);
    // The mirror of the HP follows in the living's frame.
    living.FrameMove(0.0f);
    EXPECT_FLOAT_EQ(living.GetStateFloat("_hp"), 0.0f);
    EXPECT_EQ(Str(living.GetStateString("_name")), "hero");
}

TEST(LivingTypeTest, TheRecordsStateFlagsAreLostToTheRunnersReset)
{
    // "[EntityState]" makes the living a ghost (not solid) and invisible; the reset writes
    // both into the runner's states and the runner's own reset then empties them, so only
    // the entity's flags keep them.
    CEntityLiving living;
    MakeWalker(living, {"[EntityState]", "FALSE", "FALSE", "FALSE", "FALSE", "FALSE", "TRUE", "FALSE"});
    EXPECT_FALSE(living.IsGhost());
    EXPECT_FALSE(living.IsInvisible());
    EXPECT_TRUE(living.CEntity::IsGhost());
    EXPECT_TRUE(living.CEntity::IsInvisible());
    // The setters write both.
    living.SetGhost(TRUE);
    EXPECT_TRUE(living.IsGhost());
}

TEST(LivingTypeTest, TheDebugTextShowsPositionFacingAndInertia)
{
    CEntityLiving living;
    MakeWalker(living);
    living.SetFixedPosition(CDoubleVector(1.5, -2.25, 10) * 4096.0);
    living.SetInertia(CDoubleVector(0.5, 0, -3));
    living.SetSlipFallReflection(1);
    EXPECT_EQ(Str(living.GetDebugText()),
              "position : 001.500/ -02.250/ 010.000   [hero]\n"
              " posture : 000.000/ 000.000/ -01.000   WallSlip=TRUE\n"
              " inertia : 000.500/ 000.000/ -03.000\n");
}

}  // namespace
