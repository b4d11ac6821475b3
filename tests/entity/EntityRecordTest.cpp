// The entity base: its text record read from token runs and written back, its archive
// record against a checked-in file, the per-frame update with its time factors and fade,
// the placed state, attacks on its box and its profile line.

#include "core/DataLine.h"
#include "engine/CCheat.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "engine/CStateManager.h"
#include "entity/CAction.h"
#include "entity/CEntity.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using field_test::TestEntity;

namespace {

// Cuts a line the way a definition or save line is cut before it reaches the entity. A comma
// inside double quotes must not split a field: the round trip test reads "Guard, the first" and
// "model, with comma" back as one token each, and the token indexes in the tests count on it.
CStringArray Tokens(const char* line)
{
    CStringArray tokens;
    SplitFields(line, tokens, ",", TRUE);
    return tokens;
}

// Binary mode keeps line-end bytes in the record untouched. A file that cannot be opened gives an
// empty vector and no error, so callers assert the size or non-emptiness before they rely on the
// bytes.
std::vector<BYTE> ReadFixture(const char* name)
{
    std::ifstream in(std::string(TARVIN_FIXTURES) + "/entity/" + name, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<BYTE> Store(CEntity& entity)
{
    CMemFile file;
    {
        // The inner block ends the archive's life before Data() is read. An MFC archive buffers
        // its output and flushes it on closing, so taking the bytes while it is still open could
        // lose the tail of the record.
        CArchive ar(&file, CArchive::store);
        entity.Serialize(ar);
    }
    return file.Data();
}

// Passes on the result of Serialize, which is how the truncation test tells a short record from a
// complete one.
BOOL Load(CEntity& entity, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return entity.Serialize(ar);
}

class EntityRecordTest : public ::testing::Test {
protected:
    // The test-run cheat is read while an entity is constructed and is kept in its record, so a
    // setting left on by another test would change IsCreatedInTestRun here. There is no matching
    // TearDown: a test that changes other global state puts it back itself.
    void SetUp() override
    {
        field_test::ResetWorld();
        CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
    }
};

}  // namespace

// --- The text record.

TEST_F(EntityRecordTest, TokenRunsApplyTheGroupsThatMeetTheirBounds)
{
    // What SaveText writes back shows which groups were taken (HP is always written).
    struct Row {
        // The raw line, split by Tokens and read from index 0.
        const char* run;
        // The exact text SaveText must produce, with four decimals, quoted strings and a trailing
        // comma and space.
        const char* parameters;
        // Expected for both the current and the maximum HP; 1 is the value left when no [HPType]
        // group is taken.
        float hp;
    };
    // Three rules show in these rows. A flag counts as TRUE in either case and with a stray space,
    // while another word such as "yes" gives FALSE. A non-numeric argument reads as 0. In
    // "[HPType], [HPType], 9" the second keyword is eaten as the argument of the first, giving 0,
    // and the 9 is then a stray token that is skipped.
    const Row rows[] = {
        // A strict group needs one more token after its arguments.
        {"[EntityModel], guard, guard.bmp, 1, 2, 3", "[HPType], 1.0000, ", 1.0f},
        {"[EntityModel], guard, guard.bmp, 1, 2, 3, [HPType], 50",
         "[EntityModel], \"guard\", \"guard.bmp\", 1.0000, 2.0000, 3.0000, [HPType], 50.0000, ", 50.0f},
        {"[EntityModel], guard, guard.bmp, 1, 2", "[HPType], 1.0000, ", 1.0f},
        {"[EntityMaterial], Ice", "[HPType], 1.0000, ", 1.0f},
        {"[EntityMaterial], Ice, x", "[EntityMaterial], \"Ice\", [HPType], 1.0000, ", 1.0f},
        {"[EntityCollision], -0.3, 0, -0.3, 0.6, 1.7, 0.6",  "[HPType], 1.0000, ", 1.0f},
        {"[EntityCollision], -0.3, 0, -0.3, 0.6, 1.7, 0.6, end",
         "[EntityCollision], -0.3000, 0.0000, -0.3000, 0.6000, 1.7000, 0.6000, [HPType], 1.0000, ", 1.0f},
        {"[EntityPosture], 10, 90, 0", "[HPType], 1.0000, ", 1.0f},
        {"[EntityPosture], 10, 90, 0, end", "[EntityPosture], 10.0000, 90.0000, 0.0000, [HPType], 1.0000, ", 1.0f},
        // The exact groups may end the line.
        {"[EntityState], TRUE, true , false, FALSE, FALSE, TRUE, yes",
         "[EntityState], TRUE, TRUE, FALSE, FALSE, FALSE, TRUE, FALSE, [HPType], 1.0000, ", 1.0f},
        {"[EntityState], TRUE, TRUE, FALSE, FALSE, FALSE, TRUE", "[HPType], 1.0000, ", 1.0f},
        {"[HPType], 50", "[HPType], 50.0000, ", 50.0f},
        {"[HPType]", "[HPType], 1.0000, ", 1.0f},
        {"[DisplayNameType], Boss", "[HPType], 1.0000, [DisplayNameType], \"Boss\", ", 1.0f},
        // Unknown tokens and keywords in another case are skipped; arguments are consumed,
        // keywords among them included.
        {"junk, [Unknown], 3, [hptype], 5, [HPType], 7", "[HPType], 7.0000, ", 7.0f},
        {"[HPType], [HPType], 9", "[HPType], 0.0000, ", 0.0f},
        {"[HPType], abc", "[HPType], 0.0000, ", 0.0f},
        // The fixed group order of the writer, whatever the order read.
        {"[DisplayNameType], D, [EntityMaterial], M, [HPType], 2, [EntityModel], m, t, 1, 1, 1, x",
         "[EntityModel], \"m\", \"t\", 1.0000, 1.0000, 1.0000, [EntityMaterial], \"M\", [HPType], 2.0000, "
         "[DisplayNameType], \"D\", ",
         2.0f},
    };
    for (const Row& row : rows) {
        // A fresh entity for each line, so a group taken from one row cannot show up in the text
        // of the next.
        TestEntity entity("e");
        entity.LoadText(0, Tokens(row.run));
        // Must come before the parameters are read, since the groups taken by LoadText are written
        // into that text here.
        entity.SaveText();
        EXPECT_EQ(std::string(row.parameters), entity.GetTextParameters().GetString()) << row.run;
        EXPECT_FLOAT_EQ(row.hp, entity.GetHp()) << row.run;
        // Reading [HPType] fills the maximum as well as the current HP, so an entity starts at
        // full health.
        EXPECT_FLOAT_EQ(row.hp, entity.GetMaxHp()) << row.run;
    }
}

TEST_F(EntityRecordTest, ModelGroupTakesTheBoundsOfAKnownPiece)
{
    TestEntity unknown("e");
    unknown.LoadText(0, Tokens("[EntityModel], nowhere/1x1, t.bmp, 1, 1, 1, end"));
    // A name the piece table does not know leaves a unit cube centred on the origin: from -0.5
    // with size 1, so up to +0.5 on each axis.
    EXPECT_EQ(D3DXVECTOR3(-0.5f, -0.5f, -0.5f), unknown.GetModelBoundsMin());
    EXPECT_EQ(D3DXVECTOR3(1.0f, 1.0f, 1.0f), unknown.GetModelBoundsSize());

    CPartsManager* pieces = CPartsManager::GetInstance();
    // Makes sure the piece is really in the table; without it the second half would be testing the
    // unknown case again.
    ASSERT_NE(CPartsManager::kNoParts, pieces->GetPartsId("floor/3x2"));
    const CParts* piece = pieces->FindParts("floor/3x2");
    ASSERT_NE(nullptr, piece);
    TestEntity known("e");
    known.LoadText(0, Tokens("[EntityModel], floor/3x2, t.bmp, 1, 1, 1, end"));
    // The piece's first vector is taken as the minimum corner and its second as the size, not as
    // the opposite corner.
    EXPECT_EQ(piece->GetFirstVector(), known.GetModelBoundsMin());
    EXPECT_EQ(piece->GetSecondVector(), known.GetModelBoundsSize());
}

TEST_F(EntityRecordTest, CollisionGroupSetsTheCurrentBoxAndAResetKeepsIt)
{
    TestEntity entity("e");
    // The [HPType] group also serves as the further token that the strict [EntityCollision] group
    // needs before it is accepted.
    entity.LoadText(0, Tokens("[EntityCollision], -0.3, 0, -0.25, 0.6, 1.7, 0.5, [HPType], 50"));
    EXPECT_EQ(CDoubleVector(-0.3, 0, -0.25), entity.GetBoxOffset());
    EXPECT_EQ(CDoubleVector(0.6, 1.7, 0.5), entity.GetBoxSize());
    // Changes the current box but not the one in the record. Reset copies the record's box back,
    // so a temporary box change lasts until the next Reset at most.
    entity.SetBox(CDoubleVector(-1, -1, -1), CDoubleVector(2, 2, 2));
    entity.Reset();
    EXPECT_EQ(CDoubleVector(-0.3, 0, -0.25), entity.GetBoxOffset());
    EXPECT_EQ(CDoubleVector(0.6, 1.7, 0.5), entity.GetBoxSize());
}

TEST_F(EntityRecordTest, StateAppliesAtOnceButAResetRestoresTheRecord)
{
    TestEntity entity("e");
    // The first three flags are given in the positive sense and the getters ask the negative, so
    // three times FALSE makes the entity invisible, a ghost and frozen. The fourth is taken as it
    // stands: TRUE means immortal.
    entity.LoadText(0, Tokens("[State], FALSE, FALSE, FALSE, TRUE, end"));
    EXPECT_TRUE(entity.IsInvisible());
    EXPECT_TRUE(entity.IsGhost());
    EXPECT_TRUE(entity.IsFrozen());
    EXPECT_TRUE(entity.IsImmortal());
    entity.SaveText();
    // None of the [State] flags reach the saved text. That is what separates this group from
    // [EntityState], which is part of the record.
    EXPECT_EQ(std::string("[HPType], 1.0000, "), entity.GetTextParameters().GetString());

    // Nothing was read into the record's own flags, so the reset goes back to their defaults:
    // visible, solid, moving and mortal.
    entity.Reset();
    EXPECT_FALSE(entity.IsInvisible());
    EXPECT_FALSE(entity.IsGhost());
    EXPECT_FALSE(entity.IsFrozen());
    EXPECT_FALSE(entity.IsImmortal());

    // Ending the line, the group is not taken.
    TestEntity last("last");
    last.LoadText(0, Tokens("[State], FALSE, FALSE, FALSE, TRUE"));
    EXPECT_FALSE(last.IsInvisible());
}

TEST_F(EntityRecordTest, AlphaWithDurationZeroCompletesInTheNextModelUpdate)
{
    TestEntity entity("e");
    // The tokens give the duration first and the target alpha second, the reverse of StartFade,
    // which takes the target first.
    entity.LoadText(0, Tokens("[Alpha], 0, 0.5, end"));
    EXPECT_TRUE(entity.IsDemo());  // busy while it fades
    // Starting a fade does not touch the alpha, even with duration 0; the value changes in
    // UpdateModel.
    EXPECT_FLOAT_EQ(1.0f, entity.GetAlpha());
    // UpdateModel returns TRUE in the one call that finishes the fade. The call after it returns
    // FALSE because no fade is running any more, so the result can be used as a one-time signal.
    EXPECT_TRUE(entity.UpdateModel(0.016f));
    EXPECT_FLOAT_EQ(0.5f, entity.GetAlpha());
    EXPECT_FALSE(entity.IsDemo());
    EXPECT_FALSE(entity.UpdateModel(0.016f));

    TestEntity last("last");
    last.LoadText(0, Tokens("[Alpha], 0, 0.5"));
    EXPECT_FALSE(last.IsDemo());
}

TEST_F(EntityRecordTest, HalfSecondFadeAtSixtyFramesEndsInFrame31)
{
    TestEntity entity("e");
    // Target alpha 0, reached over 0.5 seconds.
    entity.StartFade(0.0f, 0.5f);
    int frames = 0;
    BOOL over = FALSE;
    float previous = entity.GetAlpha();
    // The limit of 100 frames keeps a fade that never reports its end from hanging the test; the
    // frame count below then fails instead.
    while (!over && frames < 100) {
        over = entity.UpdateModel(1.0f / 60.0f);
        ++frames;
        EXPECT_LE(entity.GetAlpha(), previous);
        previous = entity.GetAlpha();
    }
    // Thirty steps of 1/60 s nominally make up the 0.5 s, but the end is reported one step later,
    // in frame 31. Code that waits for a fade has to allow for that extra frame.
    EXPECT_EQ(31, frames);
    EXPECT_FLOAT_EQ(0.0f, entity.GetAlpha());
}

TEST_F(EntityRecordTest, BornLineReadsNameAndPositionThenTheRecord)
{
    ResetGameSingletons();
    const CStringArray tokens = Tokens(
        "<Living>, [Born], Guard, 1, 0, 2, [LivingType], Soldier, [EntityModel], \"guard\", \"guard.bmp\", 1, 1, 1, "
        "[EntityCollision], -0.3, 0, -0.3, 0.6, 1.7, 0.6, [HPType], 50");
    TestEntity entity("e");
    // Skips "<Living>" and "[Born]". The name and three coordinates sit at 2 to 5, so the index
    // comes back as 6, the place where LoadText goes on.
    WORD index = 2;
    entity.ParseNameAndPosition(index, tokens);
    EXPECT_EQ(6, index);
    EXPECT_EQ(std::string("Guard"), entity.GetName().GetString());
    // The line gives world units and the entity keeps collision units: 1 x 4096 = 4096 and 2 x
    // 4096 = 8192.
    EXPECT_EQ(CDoubleVector(4096, 0, 8192), entity.GetFixedPosition());
    entity.LoadText(index, tokens);
    entity.Reset();
    // Reset moves the entity to its placed position, so this holds only because parsing set the
    // placed position along with the current one.
    EXPECT_EQ(CDoubleVector(1, 0, 2), entity.GetPosition());
    EXPECT_EQ(CDoubleVector(-0.3, 0, -0.3), entity.GetBoxOffset());
    EXPECT_EQ(std::string("guard.bmp"), entity.GetTextureName().GetString());
    EXPECT_FLOAT_EQ(50.0f, entity.GetHp());
    // Reset also files the entity in the object tree.
    EXPECT_NE(nullptr, entity.GetField());

    // Three tokens left: nothing read, the index stays.
    TestEntity shortOne("short");
    WORD at = 1;
    // From index 1 only "Name, 1, 2" are left and four tokens are needed. The check comes before
    // any assignment, so the old name survives too.
    shortOne.ParseNameAndPosition(at, Tokens("x, Name, 1, 2"));
    EXPECT_EQ(1, at);
    EXPECT_EQ(std::string("short"), shortOne.GetName().GetString());
}

TEST_F(EntityRecordTest, NameAndPositionGoThroughTheMissionState)
{
    CStateManager* state = CStateManager::GetInstance();
    // The mission state is shared by the whole process. It is emptied before the test so no old
    // entry replaces a token, and again at the end so "who" and "px" do not leak into later tests.
    state->RemoveAll();
    state->SetState("who", "Hero");
    state->SetState("px", "3.5");
    TestEntity entity("e");
    WORD index = 0;
    // Each token is first looked up as a state key: "who" gives Hero and "px" gives 3.5. The token
    // "-1" has no entry and stands for itself; "nothing" has none either and reads as the number
    // 0.
    entity.ParseNameAndPosition(index, Tokens("who, px, -1, nothing"));
    EXPECT_EQ(std::string("Hero"), entity.GetName().GetString());
    EXPECT_EQ(CDoubleVector(3.5 * 4096, -4096, 0), entity.GetFixedPosition());
    state->RemoveAll();
}

TEST_F(EntityRecordTest, SaveTextSplitAndLoadTextGiveTheSameRecord)
{
    const char* run =
        "[EntityModel], \"model, with comma\", \"tex.bmp\", 1.25, 0.5, 2, [EntityMaterial], \"Ice\", "
        "[EntityCollision], -0.123456, 0, -0.3, 0.6, 1.7, 0.6, [EntityPosture], 10, 90.5, -3, "
        "[EntityState], FALSE, TRUE, TRUE, FALSE, FALSE, TRUE, TRUE, [HPType], 42.25, [DisplayNameType], \"Boss A\"";
    TestEntity first("e");
    first.SetKind("Soldier");
    first.SetName("Guard, the first");
    first.SetFixedPosition(CDoubleVector(1.5, -2.25, 1000.125) * 4096.0);
    first.LoadText(0, Tokens(run));
    first.SaveText();

    // The profile ends in a comma and a space, so the two parts join into one line without a
    // separator.
    const CString line = first.GetTextProfile() + first.GetTextParameters();
    const CStringArray tokens = Tokens(line);
    TestEntity second("other");
    // The kind is the first field of the profile, but ParseNameAndPosition does not read it. The
    // caller takes it from token 0 and starts the parse at 1.
    second.SetKind(tokens[0]);
    WORD index = 1;
    second.ParseNameAndPosition(index, tokens);
    second.LoadText(index, tokens);
    second.SaveText();

    // The texts are compared rather than the numbers, because writing rounds to four decimals.
    // Once rounded, a value must come out the same on the second pass.
    EXPECT_EQ(std::string(first.GetTextProfile().GetString()), second.GetTextProfile().GetString());
    EXPECT_EQ(std::string(first.GetTextParameters().GetString()), second.GetTextParameters().GetString());
    EXPECT_EQ(std::string("Guard, the first"), second.GetName().GetString());
    // The kind and the name both pass through quotes, which must be gone again after reading.
    EXPECT_EQ(std::string("Soldier"), second.GetKind().GetString());
    // Four decimals: within the rounding of the written text.
    EXPECT_NEAR(-0.123456, second.GetBoxOffset().x, 0.00005);
    // The tolerance is half of the last written decimal. The box offset above uses most of it:
    // -0.123456 is written as -0.1235, which is 0.000044 off.
    EXPECT_NEAR(1000.125, second.GetPosition().z, 0.00005);
    EXPECT_FLOAT_EQ(42.25f, second.GetMaxHp());
    EXPECT_EQ(std::string("\"Soldier\", \"Guard, the first\", 1.5000, -2.2500, 1000.1250, "),
              first.GetTextProfile().GetString());
}

// --- The archive record.

TEST_F(EntityRecordTest, ArchiveRecordLoadsAndStoresTheCheckedInBytes)
{
    const std::vector<BYTE> golden = ReadFixture("entity_record.bin");
    // Stops here if the file is missing or has changed length, before the field checks produce a
    // long list of misleading failures.
    ASSERT_EQ(948u, golden.size());

    TestEntity entity("before");
    // Filing, holding and deactivating the entity give the fields outside the record values that
    // differ from a new entity's, so a load that overwrote one of them would be noticed.
    CCompositeField* node = entity.RegisterInField();
    ASSERT_NE(nullptr, node);
    entity.AddRef();
    entity.Deactivate();
    CAction* runner = entity.GetAction();
    ASSERT_TRUE(Load(entity, golden));

    // Not part of the record: life, holders and action stay; the node is left on load.
    EXPECT_FALSE(entity.IsActive());
    EXPECT_EQ(1, entity.GetRefCount());
    EXPECT_EQ(runner, entity.GetAction());
    EXPECT_EQ(nullptr, entity.GetField());
    // The node must forget the entity as well; otherwise the tree would keep listing an entity
    // that no longer knows its node.
    EXPECT_TRUE(node->GetEntities().empty());

    EXPECT_EQ(std::string("Soldier"), entity.GetKind().GetString());
    // Longer than 255 characters, so its length cannot be stored in a single byte and the longer
    // form of a string length is exercised too.
    EXPECT_EQ(300, entity.GetName().GetLength());
    EXPECT_EQ(std::string("Guard"), entity.GetName().Left(5).GetString());
    EXPECT_EQ(std::string("guard"), entity.GetModelName().GetString());
    EXPECT_EQ(std::string("guard_now.bmp"), entity.GetTextureName().GetString());
    EXPECT_EQ(CDoubleVector(1.5, -2.25, 3.0), entity.GetModelScale());
    EXPECT_EQ(std::string("Ice"), entity.GetMaterialName().GetString());
    EXPECT_EQ(CDoubleVector(-0.3, -0.5, -0.25), entity.GetBoxOffset());
    EXPECT_EQ(CDoubleVector(-4096.5, 8192.0, 12288.25), entity.GetPlacedPosition());
    EXPECT_FLOAT_EQ(0.5f, entity.GetTimeFactor());
    EXPECT_FLOAT_EQ(1.4f, entity.GetPostureTimeFactor(CEntity::kSwim));
    EXPECT_FLOAT_EQ(0.625f, entity.GetAlpha());
    EXPECT_EQ(6u, entity.GetClan());
    EXPECT_EQ(129u, entity.GetTargetClan());
    EXPECT_EQ(1u, entity.GetSlipFallReflection());
    // Current, maximum and before-hit HP all differ (12.5, 50 and 20), so two fields read in the
    // wrong order cannot go unnoticed.
    EXPECT_FLOAT_EQ(12.5f, entity.GetHp());
    EXPECT_FLOAT_EQ(50.0f, entity.GetMaxHp());
    EXPECT_FLOAT_EQ(2.0f, entity.GetDamageFactor());
    EXPECT_FLOAT_EQ(0.75f, entity.GetDamageDisplayTimer());
    EXPECT_FLOAT_EQ(20.0f, entity.GetHpBeforeHit());
    EXPECT_EQ(std::string("face.bmp"), entity.GetFaceImage().GetString());
    EXPECT_FLOAT_EQ(3.5f, entity.GetClock());
    EXPECT_EQ(77u, entity.GetLastUpdateFrame());
    EXPECT_TRUE(entity.IsCreatedInTestRun());
    EXPECT_TRUE(entity.IsInvisible());
    EXPECT_TRUE(entity.IsFrozen());
    EXPECT_TRUE(entity.IsGhost());
    EXPECT_TRUE(entity.IsImmortal());
    EXPECT_TRUE(entity.IsShadowEnabled());
    EXPECT_TRUE(entity.IsSimpleShadow());
    EXPECT_EQ(CDoubleVector(-8192.0, 4096.0, -2048.5), entity.GetFixedPosition());
    EXPECT_FLOAT_EQ(-3.0f, entity.GetMatrix()._11);
    EXPECT_FLOAT_EQ(4.5f, entity.GetMatrix()._44);
    EXPECT_EQ(CDoubleVector(0.5, -9.75, 1.25), entity.GetInertia());
    EXPECT_EQ(2, entity.GetRoomLight().nMode);
    EXPECT_FLOAT_EQ(0.8f, entity.GetRoomLight().vecDirection.z);
    EXPECT_TRUE(entity.IsVisibleThisFrame());
    EXPECT_EQ(std::string("[HPType], 50.0000, "), entity.GetTextParameters().GetString());
    EXPECT_TRUE(entity.IsAttached());
    EXPECT_TRUE(entity.IsFadeRunning());

    // Storing what was loaded must give the same file byte for byte. This also covers the fields
    // that have no check of their own above, and it pins the field order: a change to Serialize
    // that breaks old records fails here.
    EXPECT_EQ(golden, Store(entity));

    // A copy takes every field but life, holders, node and action.
    TestEntity copy("copy");
    copy.RegisterInField();
    copy.CopyFrom(entity);
    // The source is inactive and held once, while the copy stays active and unheld. It was filed
    // before the copy, so the missing node below shows that CopyFrom takes it out of the tree.
    EXPECT_TRUE(copy.IsActive());
    EXPECT_EQ(0, copy.GetRefCount());
    EXPECT_EQ(nullptr, copy.GetAction());
    EXPECT_EQ(nullptr, copy.GetField());
    copy.SetAction(runner);
    EXPECT_EQ(golden, Store(copy));
}

TEST_F(EntityRecordTest, ATruncatedArchiveFailsAtEveryLength)
{
    const std::vector<BYTE> golden = ReadFixture("entity_record.bin");
    // With an empty vector the loop would not run at all and end() - 1 below would be undefined.
    ASSERT_FALSE(golden.empty());
    // Cuts at every seventh length, from 0 to 945, to keep the test quick. The cut just before the
    // last byte, 947 of 948, is tried separately below.
    for (size_t keep = 0; keep < golden.size(); keep += 7) {
        TestEntity entity("e");
        EXPECT_FALSE(Load(entity, std::vector<BYTE>(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(keep))))
            << keep;
    }
    TestEntity entity("e");
    EXPECT_FALSE(Load(entity, std::vector<BYTE>(golden.begin(), golden.end() - 1)));
}

TEST_F(EntityRecordTest, ADefaultRecordRoundTrips)
{
    TestEntity entity("plain");
    const std::vector<BYTE> bytes = Store(entity);
    TestEntity loaded("other");
    ASSERT_TRUE(Load(loaded, bytes));
    // The second entity had another name, so equal bytes mean that it took the stored values and
    // did not merely share the defaults.
    EXPECT_EQ(bytes, Store(loaded));
    EXPECT_EQ(std::string("Unknown"), loaded.GetKind().GetString());
    EXPECT_EQ(std::string("plain"), loaded.GetName().GetString());
}

// --- The update and the placed state.

TEST_F(EntityRecordTest, UpdateRunsOnceAFrameAndTheDamageTimerAlwaysCounts)
{
    CSceneManager* scenes = CSceneManager::GetInstance();
    scenes->WaitForLoaders();
    scenes->SetScene(CSceneManager::SceneGame);
    CScene* scene = scenes->GetScene();
    ASSERT_NE(nullptr, scene);
    // Update compares the scene's frame counter with the frame it last ran in, so the test moves
    // time on by setting the counter by hand.
    scene->SetFrameCounter(5);

    TestEntity entity("e");
    entity.SetDamageDisplayTimer(1.0f);
    entity.Update(0.25f);
    // The same frame 5 again: the entity does not run a second time, but the damage timer is
    // counted down before that check, giving 1 - 2 x 0.25 = 0.5.
    entity.Update(0.25f);
    EXPECT_EQ(1, entity.updates);
    EXPECT_FLOAT_EQ(0.5f, entity.GetDamageDisplayTimer());
    EXPECT_EQ(5u, entity.GetLastUpdateFrame());

    // Frozen: no frame, the timer still counts (and stops at 0).
    scene->SetFrameCounter(6);
    entity.SetFrozen(TRUE);
    entity.Update(0.25f);
    EXPECT_EQ(1, entity.updates);
    EXPECT_FLOAT_EQ(0.25f, entity.GetDamageDisplayTimer());
    entity.SetFrozen(FALSE);

    // Inactive: nothing but the timer.
    scene->SetFrameCounter(7);
    entity.Deactivate();
    entity.Update(1.0f);
    EXPECT_EQ(1, entity.updates);
    EXPECT_FLOAT_EQ(0.0f, entity.GetDamageDisplayTimer());
    // Still 6 and not 7. The frozen update before it had passed the frame check and recorded its
    // frame, while an inactive entity returns before that.
    EXPECT_EQ(6u, entity.GetLastUpdateFrame());

    // Without an action runner the frame gate passes but no frame runs.
    scene->SetFrameCounter(8);
    TestEntity idle("idle");
    idle.SetAction(nullptr);
    idle.Update(0.25f);
    EXPECT_EQ(0, idle.updates);
    EXPECT_EQ(8u, idle.GetLastUpdateFrame());

    // The very first frame of a scene counting from 0 is skipped.
    scene->SetFrameCounter(0);
    TestEntity fresh("fresh");
    fresh.Update(0.25f);
    EXPECT_EQ(0, fresh.updates);

    // The scene manager outlives the test, so the game scene is taken down again.
    scenes->SetScene(CSceneManager::SceneNone);
}

TEST_F(EntityRecordTest, TheTimeFactorScalesTheStepAndVisibilityIsTakenInTheUpdate)
{
    // The base frame runs the fade: a step of 0.5 x 1 s finishes a 0.5 s fade in two.
    CEntity entity;
    // An update without an action runs no frame, and with no frame the fade would stand still.
    CAction runner;
    entity.SetAction(&runner);
    entity.SetTimeFactor(0.5f);
    entity.StartFade(0.0f, 0.5f);
    entity.Update(1.0f);
    // The first step brings the fade to exactly 0.5 s and it is still running; the second one ends
    // it. This is the same extra step as in the 31-frame test.
    EXPECT_TRUE(entity.IsFadeRunning());
    EXPECT_TRUE(entity.IsVisibleThisFrame());
    entity.Update(1.0f);
    EXPECT_FALSE(entity.IsFadeRunning());
    EXPECT_FLOAT_EQ(0.0f, entity.GetAlpha());

    entity.SetInvisible(TRUE);
    entity.Update(1.0f);
    EXPECT_FALSE(entity.IsVisibleThisFrame());
}

TEST_F(EntityRecordTest, ResetTurnsToThePostureAndTakesTheRecordFlags)
{
    TestEntity entity("e", CDoubleVector(1, 2, 3));
    // Differs from the position given to the constructor, so the check below shows which of the
    // two Reset uses.
    entity.SetPlacedPosition(CDoubleVector(5, 6, 7) * 4096.0);
    entity.LoadText(0, Tokens("[EntityPosture], 10, 90, 0, [EntityState], FALSE, TRUE, FALSE, FALSE, FALSE, FALSE, "
                              "TRUE, [HPType], 30"));
    // This line and the next three disturb what Reset has to restore: HP, inertia, alpha and the
    // active state.
    entity.SetHp(1.0f);
    entity.SetInertia(CDoubleVector(1, 1, 1));
    entity.SetAlpha(0.25f);
    entity.Deactivate();
    entity.Reset();

    D3DXMATRIX expected;
    // The posture is written as pitch, yaw, roll, while D3DX takes yaw first. The matrices are
    // compared exactly, so the degree factor has to be this same rounded constant and in single
    // precision.
    D3DXMatrixRotationYawPitchRoll(&expected, 90.0f * 0.0174533f, 10.0f * 0.0174533f, 0.0f);
    EXPECT_EQ(expected, entity.GetMatrix());
    EXPECT_EQ(CDoubleVector(5, 6, 7), entity.GetPosition());
    EXPECT_TRUE(entity.IsActive());
    EXPECT_FLOAT_EQ(30.0f, entity.GetHp());
    EXPECT_EQ(CDoubleVector(), entity.GetInertia());
    EXPECT_FLOAT_EQ(1.0f, entity.GetAlpha());
    EXPECT_TRUE(entity.IsInvisible());   // record visible FALSE
    EXPECT_TRUE(entity.IsGhost());       // record solid FALSE
    EXPECT_TRUE(entity.IsFrozen());      // record moving FALSE
    EXPECT_TRUE(entity.IsImmortal());
    EXPECT_TRUE(entity.IsShadowEnabled());
    EXPECT_EQ(CCompositeField::GetInstance(), entity.GetField());

    // The facing follows the yaw: a quarter turn looks along -x.
    const CDoubleVector facing = entity.GetDirection();
    // The pitch of 10 degrees tilts the facing, so its x part is -cos(10°), about -0.985, and not
    // -1.
    EXPECT_NEAR(-1.0 * std::cos(10.0 * 0.0174533), facing.x, 1e-5);

    // An attached entity is never filed.
    TestEntity carried("carried", CDoubleVector(1, 1, 1));
    // Has to be set before the entity is filed; both RegisterInField and Reset then leave it out
    // of the tree.
    carried.SetAttached(TRUE);
    EXPECT_EQ(nullptr, carried.RegisterInField());
    carried.Reset();
    EXPECT_EQ(nullptr, carried.GetField());
    // The one entry is the first entity, filed by its own Reset.
    EXPECT_TRUE(CCompositeField::GetInstance()->GetEntities().size() == 1);
}

TEST_F(EntityRecordTest, AttackTouchingTheBoxDamagesOrSetsTheDamageType)
{
    struct Row {
        const char* kind;
        CDoubleVector centre;
        // Half the edge of a box around the centre, not the radius of a ball. At (12, 12, 10) with
        // 1.5 the attack reaches x 10.5 and y 10.5 and counts as touching, although that edge is
        // about 2.12 away. With 1.49 it ends at 10.51 and misses.
        double radius;
        int damages;
    };
    // The box spans 9.5..10.5 on every axis.
    const Row rows[] = {
        {"Damage", CDoubleVector(10, 10, 10), 0.1, 1},
        {"Damage", CDoubleVector(12, 10, 10), 1.5, 1},    // the faces touch
        {"Damage", CDoubleVector(12, 10, 10), 1.49, 0},
        {"Damage", CDoubleVector(12, 12, 10), 1.5, 1},    // an edge
        {"Damage", CDoubleVector(10, 10, 8), 1.0, 0},
        {"damage", CDoubleVector(10, 10, 10), 1.0, 0},    // another kind
        {"Blow", CDoubleVector(10, 10, 10), 1.0, 0},
    };
    for (const Row& row : rows) {
        TestEntity entity("e", CDoubleVector(10, 10, 10));
        // The qualified name calls the base version directly, whatever a derived class overrides.
        // The kind is compared with its case, so "damage" does no damage.
        entity.CEntity::ApplyAttack(row.kind, 3.0f, row.centre, row.radius);
        EXPECT_EQ(row.damages, entity.damages) << row.kind << " " << row.centre.x << " " << row.radius;
        if (row.damages) {
            EXPECT_FLOAT_EQ(3.0f, entity.lastDamage);
        }
    }
}

TEST_F(EntityRecordTest, SmallOperationsOfTheBase)
{
    TestEntity entity("Hero", CDoubleVector(1.5, -1.5, 12.345));
    // The hundredths are cut off and not rounded: 12.345 shows as 012.34.
    EXPECT_EQ(std::string("[Hero] pos: 001.50/ -01.-50/ 012.34"), entity.GetDebugText().GetString());

    // Releasing an entity nobody holds leaves the count at 0 instead of taking it below.
    EXPECT_EQ(0, entity.Release());
    EXPECT_EQ(0, entity.GetRefCount());
    entity.AddRef();
    entity.AddRef();
    EXPECT_EQ(1, entity.Release());

    entity.SetClan(0x80);
    // Both masks contain 0x20; the rest is the other side's bits. Clan 0x80 gets 0x20 + 0x06 =
    // 0x26, and clan 0x06 gets 0x20 + 0x80 = 0xA0.
    EXPECT_EQ(0x26u, entity.GetCollisionMask());
    entity.SetClan(0x06);
    EXPECT_EQ(0xA0u, entity.GetCollisionMask());

    entity.SetBox(CDoubleVector(-0.5, 0, -0.5), CDoubleVector(1, 2, 1));
    // Position plus box offset plus half the box size: in y, -1.5 + 0 + 2 / 2 = -0.5.
    EXPECT_EQ(CDoubleVector(1.5, -0.5, 12.345), entity.GetCenter());

    entity.Kill();
    EXPECT_FALSE(entity.IsActive());
    EXPECT_FALSE(entity.IsVisible());

    CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, TRUE);
    TestEntity during("during");
    // Switched off again before the check, which shows that the flag is fixed at construction and
    // does not follow the cheat afterwards.
    CCheat::GetInstance()->SetEnabled(CheatId::TESTPILOT, FALSE);
    EXPECT_TRUE(during.IsCreatedInTestRun());
    EXPECT_FALSE(entity.IsCreatedInTestRun());
}

TEST_F(EntityRecordTest, WorldMatrixScalesTurnsAndPlaces)
{
    TestEntity entity("e", CDoubleVector(1, 2, 3));
    entity.LoadText(0, Tokens("[EntityModel], m, t, 2, 3, 4, [EntityPosture], 0, 90, 0, end"));
    // Turns the posture into the entity's matrix; reading the text alone is not relied on for
    // that.
    entity.Reset();
    D3DXMATRIX world;
    entity.GetWorldMatrix(&world);
    D3DXMATRIX scaling, turn;
    D3DXMatrixScaling(&scaling, 2, 3, 4);
    D3DXMatrixRotationYawPitchRoll(&turn, 90.0f * 0.0174533f, 0, 0);
    D3DXMATRIX expected = scaling * turn;
    expected._41 += 0.0f;
    EXPECT_FLOAT_EQ(expected._11, world._11);
    // Shows the order of the product. Scaling first gives _13 = -2 and _31 = 4 for the quarter
    // turn; turning first would give -4 and 2.
    EXPECT_FLOAT_EQ(expected._13, world._13);
    EXPECT_FLOAT_EQ(expected._31, world._31);
    EXPECT_FLOAT_EQ(3.0f, world._22);
    // The placed position is (0, 0, 0): Reset moved it there.
    EXPECT_FLOAT_EQ(0.0f, world._41);
    entity.SetFixedPosition(CDoubleVector(1, 2, 3) * 4096.0);
    entity.GetWorldMatrix(&world);
    // The translation is in world units, so the collision units are divided by 4096 again, and the
    // model scale of 2, 3, 4 does not stretch it.
    EXPECT_FLOAT_EQ(1.0f, world._41);
    EXPECT_FLOAT_EQ(2.0f, world._42);
    EXPECT_FLOAT_EQ(3.0f, world._43);
}
