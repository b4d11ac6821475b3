// Objects moved and turned by their scripts, through the object tree's walk: moves that go
// through walls or stop at what they touch, a thrown crate landing on a slope, spins in
// every direction and at every speed, turns fixed into the base matrix, and a game saved
// in the middle of a script that resumes exactly.

#include "core/MathUtil.h"
#include "engine/CGeneral.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CObjPartsFunctional.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace script_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

class MovementTest : public ::testing::Test {
protected:
    ScriptStage stage;
};

// A 1-unit box "pusher" at (10, 5, 10) moving 5 along +x (or down) at 10 units per
// second, with a wall whose near face stands at x = 13 (or 11, already touching), or an
// entity standing beneath it.
TEST_F(MovementTest, MovesGoThroughOrStopAtWhatTheyTouch)
{
    struct Row {
        const char* what;
        const char* mode;
        bool down;             // the move goes 5 down instead of 5 along +x
        double wallX;          // the wall's near face; 0: no wall
        bool entity;           // an entity of 1 unit height stands at (10.5, 0, 10.5)
        CDoubleVector end;     // where the pusher ends
        bool requestEnds;      // the request is over after the run
    };
    const std::vector<Row> rows = {
        {"Force passes through a wall", "Force", false, 13, false, {15, 5, 10}, true},
        {"TouchStop stops at the wall", "TouchStop", false, 13, false, {12, 5, 10}, true},
        {"TouchStop already touching does not move", "TouchStop", false, 11, false, {10, 5, 10}, true},
        {"TouchStop with nothing in the way arrives", "TouchStop", false, 0, false, {15, 5, 10}, true},
        {"TouchStop down stops on an entity", "TouchStop", true, 0, true, {10, 1, 10}, true},
        {"Force down goes through the entity", "Force", true, 0, true, {10, 0, 10}, true},
        {"another mode stands still and holds the request", "touchstop", false, 0, false, {10, 5, 10}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string tokens[] = {"[Move]", row.down ? "0" : "5", row.down ? "-5" : "0", "0", "", "10", "0",
                                      row.mode, "[SetPhase]", "moved"};
        std::vector<std::string> map = {Place("pusher", "box", 10, 5, 10)};
        if (row.wallX > 0)
            map.push_back(Place("wall", "wall", row.wallX, 4, 8));
        stage.Load({Define("box", Function("[TimePassedFunction]", {std::begin(tokens), std::end(tokens)})),
                    Define("wall", "", "[CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 1, 4, 4, ")},
                   map);
        std::unique_ptr<field_test::TestEntity> entity;
        if (row.entity) {
            entity = std::make_unique<field_test::TestEntity>("hero", CDoubleVector(10.5, 0, 10.5));
            entity->SetBox(CDoubleVector(-0.25, 0, -0.25), CDoubleVector(0.5, 1, 0.5));
            entity->SetClan(0x02);
            entity->RegisterInField();
        }
        ScriptStage::Step(60);
        CObjPartsFunctional* pusher = ScriptStage::Object("pusher");
        EXPECT_NEAR(pusher->GetPosition().x, row.end.x, 0.001);
        EXPECT_NEAR(pusher->GetPosition().y, row.end.y, 0.001);
        EXPECT_EQ(pusher->GetMoveRequest().bActive != 0, !row.requestEnds);
        EXPECT_EQ(Str(pusher->GetPhase()), row.requestEnds ? "moved" : "");
        // The tree still finds it after it was re-filed.
        EXPECT_EQ(CCompositeField::GetInstance()->FindObject("pusher"), pusher);
        if (entity)
            entity->UnregisterFromField();
    }
    // The misspelt mode was named once, for all its frames.
    EXPECT_EQ(ScriptStage::CountMessages("Invalid Data : pusher [touchstop]"), 1);
}

// While a move runs the object answers IsMoving and cannot be pushed; a move with its
// wait flag is cancelled by the next function, one without it goes on.
TEST_F(MovementTest, MovingObjectsAreNotPushableAndWaitingMovesAreCancelled)
{
    stage.Load({Define("box", Function("[TimePassedFunction]", {"[Move]", "0", "5", "0", "", "1", "0", "Force"}) +
                                  Function("free", {"[MoveEx]", "0", "5", "0", "", "1", "0", "Force", "FALSE", "FALSE", "[SpinY]",
                                                    "0", "0", "0", "90", "30", "FALSE", "FALSE", "[SpinZ]", "0",
                                                    "0", "0", "90", "30", "TRUE", "FALSE"}) +
                                  Function("stop", {"[Wait]", "10"}))},
               {Place("lift", "box", 10, 0, 10, "[Movable], TRUE, TRUE, ")});
    CObjPartsFunctional* lift = ScriptStage::Object("lift");
    ASSERT_NE(lift, nullptr);
    ScriptStage::Step(10);
    EXPECT_TRUE(lift->IsMoving());
    EXPECT_TRUE(lift->GetMotionFlag());
    EXPECT_FALSE(lift->IsPushable());
    lift->CallFunction("stop", "");
    const double y = lift->GetPosition().y;
    ScriptStage::Step(10);
    EXPECT_FALSE(lift->IsMoving());
    EXPECT_FALSE(lift->GetMotionFlag());
    EXPECT_DOUBLE_EQ(lift->GetPosition().y, y);

    lift->CallFunction("free", "");
    ScriptStage::Step(2);
    lift->CallFunction("stop", "");
    ScriptStage::Step(10);
    EXPECT_TRUE(lift->IsMoving());
    EXPECT_GT(lift->GetPosition().y, y + 0.1);
    // A spin without its wait flag keeps turning under the next function; one with it stops.
    EXPECT_TRUE(lift->GetSpinRequest(1).bActive);
    EXPECT_GT(lift->GetVisibleRotateY(), 5.0f);
    EXPECT_FALSE(lift->GetSpinRequest(2).bActive);
    EXPECT_FLOAT_EQ(lift->GetVisibleRotateZ(), lift->GetStoredVisibleRotateZ() + kFrame * 30.0f);
}

// A crate thrown over a slope flies under gravity with its script held, lands at its first
// contact and then rests on the slope's face.
TEST_F(MovementTest, AThrownCrateLandsOnASlope)
{
    stage.Load({Define("crate", Function("[TimePassedFunction]", {"[SetPhase]", "landed"}),
                       "[CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 0.5, 0.5, 0.5, ")},
               {Place("ramp", "slope/4x2x4", 20, 1, 0), Place("ground", "floor/4x4", 20, 0, 0),
                Place("crate", "crate", 21.5, 5, 1.5)});
    CObjPartsFunctional* crate = ScriptStage::Object("crate");
    ASSERT_NE(crate, nullptr);
    crate->SetThrowVelocity(CDoubleVector(0.5, 0, 0));
    crate->SetThrown(TRUE);
    int frames = 0;
    while (crate->IsThrown() && frames < 600) {
        EXPECT_TRUE(crate->IsMoving());
        EXPECT_FALSE(crate->IsPushable());
        EXPECT_EQ(Str(crate->GetPhase()), "");   // held while it flies
        ScriptStage::Step();
        ++frames;
    }
    ASSERT_FALSE(crate->IsThrown());
    EXPECT_GT(frames, 20);
    EXPECT_EQ(Str(crate->GetPhase()), "landed");
    EXPECT_FALSE(crate->IsMoving());
    EXPECT_GT(crate->GetPosition().x, 21.5);

    // It rests between the slope's foot and top, touching it from above.
    const CDoubleVector bottom = crate->GetCollisionMin();
    EXPECT_GT(bottom.y, 1.0);
    EXPECT_LT(bottom.y, 3.0);
    CDoubleVector allowed;
    const BYTE hit = CCompositeField::GetInstance()->CollideObjects(
        bottom * 4096.0, crate->GetCollisionSize() * 4096.0, CDoubleVector(0, -0.01, 0) * 4096.0, &allowed, nullptr,
        nullptr, "crate", nullptr, FALSE, 0, 0.0);
    EXPECT_NE(hit, 0);
    EXPECT_LT(std::fabs(allowed.y) / 4096.0, 0.005);
    // And stays there: a landed crate moves no further.
    const CDoubleVector rest = crate->GetPosition();
    ScriptStage::Step(30);
    EXPECT_TRUE(crate->GetPosition() == rest);
}

// "[SpinY]" from a start angle to a target, waiting: the frame in which the script goes on
// and the angle it ends at. Every spin ends, whatever its speed.
TEST_F(MovementTest, SpinsEndAtTheirTarget)
{
    struct Row {
        const char* what;
        const char* start;
        const char* target;
        const char* speed;
        int frames;   // frames after the one that issued the spin
    };
    const std::vector<Row> rows = {
        {"up", "0", "90", "90", 61},
        {"down", "90", "0", "90", 61},
        {"350 to 10 turns backwards, no wrapping", "350", "10", "90", 228},
        {"zero speed above the target snaps", "50", "10", "0", 1},
        {"zero speed below the target snaps", "10", "50", "0", 1},
        {"negative speed turns towards the target", "0", "90", "-90", 61},
        {"negative speed downwards", "90", "0", "-90", 61},
        {"already at the target", "30", "30", "45", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        stage.Load({Define("fan", Function("[TimePassedFunction]",
                                           {"[VisibleRotateY]", row.start, "0", "0", "0", "[SpinY]", "0", "0", "0",
                                            row.target, row.speed, "TRUE", "FALSE", "[SetPhase]", "done"}))},
                   {Place("fan", "fan", 10, 0, 10)});
        CObjPartsFunctional* fan = ScriptStage::Object("fan");
        ScriptStage::Step();
        int frames = 0;
        float previous = fan->GetVisibleRotateY();
        const float target = static_cast<float>(std::atof(row.target));
        while (Str(fan->GetPhase()) != "done" && frames < 1000) {
            ScriptStage::Step();
            ++frames;
            // Never past the target, always towards it.
            const float now = fan->GetVisibleRotateY();
            EXPECT_LE(std::fabs(now - target), std::fabs(previous - target) + 1e-4f);
            previous = now;
        }
        EXPECT_NEAR(frames, row.frames, 1);
        EXPECT_FLOAT_EQ(fan->GetVisibleRotateY(), target);
        EXPECT_FALSE(fan->GetSpinRequest(1).bActive);
    }
}

// The world matrix of a turned object, before and after the turn is fixed into its base
// matrix (and the transform rebuilt), for each axis with a pivot and a non-uniform scale.
TEST_F(MovementTest, SpinConfirmKeepsThePicture)
{
    struct Row {
        const char* spin;
        const char* scale;
    };
    const std::vector<Row> rows = {
        {"[SpinX]", "1, 2, 0.5"}, {"[SpinY]", "2, 1, 3"}, {"[SpinZ]", "0.5, 1.5, 1"}, {"[SpinY]", "1, 0, 2"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.spin) + " scale " + row.scale);
        const bool zero = std::string(row.scale).find(" 0,") != std::string::npos;
        stage.Load({Define("gate",
                           Function("[TimePassedFunction]",
                                    {row.spin, "0.5", "0.25", "-1", "35", "0", "TRUE", "FALSE", "[Wait]", "0.1",
                                     "[SpinComfirm]", "[VisibleRotateZ]", "0", "0", "0", "0", "[SetPhase]", "fixed"}),
                           std::string("[Model], \"\", 0, 0, 0, ") + row.scale + ", [CollisionType], \"Box\", "
                                                                                 "[CollisionSize], 0, 0, 0, 1, 1, 1, ")},
                   {Place("gate", "gate", 10, 0, 10, "[Posture], 0, 20, 0, ")});
        CObjPartsFunctional* gate = ScriptStage::Object("gate");
        ScriptStage::Step(2);   // the spin snaps (speed 0) and the transform is rebuilt
        const D3DXMATRIX before = gate->GetPartsNode().matWorld;
        ScriptStage::Step(10);
        ASSERT_EQ(Str(gate->GetPhase()), "fixed");
        const D3DXMATRIX after = gate->GetPartsNode().matWorld;
        // The current turn is back at the stored one; the base matrix holds the turn.
        EXPECT_FLOAT_EQ(gate->GetVisibleRotateX(), 0.0f);
        EXPECT_FLOAT_EQ(gate->GetVisibleRotateY(), 0.0f);
        EXPECT_FLOAT_EQ(gate->GetVisibleRotateZ(), 0.0f);
        const D3DXMATRIX& base = gate->GetBaseMatrix();
        for (int i = 0; i < 16; ++i) {
            EXPECT_TRUE(std::isfinite((&base._11)[i])) << i;
            if (!zero) {
                EXPECT_NEAR((&after._11)[i], (&before._11)[i], 1e-5) << i;
            }
        }
    }
}

// A stage saved while a script runs and loaded again goes on exactly as the stage that was
// not interrupted: position, turns, script state, waits and requests frame by frame.
TEST_F(MovementTest, SavedMidScriptResumesExactly)
{
    stage.Load({Define("lift", Function("[TimePassedFunction]",
                                        {"[RotateYEx]", "40", "0.5", "0", "0.5", "[Move]", "0", "2", "0", "", "1",
                                         "0", "Force", "[SpinX]", "0", "0", "0", "45", "30", "FALSE", "TRUE",
                                         "[Wait]", "1", "[Move]", "1", "0", "0", "", "2", "0", "Force",
                                         "[Wait]", "0.5", "[Continue]"}))},
               {Place("lift", "lift", 10, 0, 10), Place("other", "lift", 20, 0, 10, "[Posture], 0, 90, 0, ")});
    ScriptStage::Step(45);

    CMemFile saved;
    {
        CArchive ar(&saved, CArchive::store);
        ASSERT_TRUE(CCompositeField::GetInstance()->Serialize(ar));
    }

    const auto trace = [](int frames) {
        std::vector<std::string> lines;
        for (int i = 0; i < frames; ++i) {
            ScriptStage::Step();
            for (const char* name : {"lift", "other"}) {
                const CObjPartsFunctional* o = ScriptStage::Object(name);
                const CDoubleVector p = o->GetPosition();
                char line[400];
                std::snprintf(line, sizeof line, "%s %.12g %.12g %.12g rx %.7g ry %.7g %d %s %d %.7g m%d s%d %.7g",
                              name, p.x, p.y, p.z, o->GetVisibleRotateX(), o->GetVisibleRotateY(), o->IsRunning(),
                              o->GetFunctionName().GetString(), o->GetScriptPosition(), o->GetWaitTime(),
                              const_cast<CObjPartsFunctional*>(o)->GetMoveRequest().bActive,
                              const_cast<CObjPartsFunctional*>(o)->GetSpinRequest(0).bActive, o->GetAlpha());
                lines.push_back(line);
            }
        }
        return lines;
    };
    const std::vector<std::string> straight = trace(300);

    CMemFile in(saved.Data());
    {
        CArchive ar(&in, CArchive::load);
        ASSERT_TRUE(CCompositeField::GetInstance()->Serialize(ar));
    }
    ASSERT_NE(ScriptStage::Object("lift"), nullptr);
    const std::vector<std::string> resumed = trace(300);
    ASSERT_EQ(straight.size(), resumed.size());
    for (size_t i = 0; i < straight.size(); ++i)
        ASSERT_EQ(straight[i], resumed[i]) << "frame " << i / 2 + 1;
}

}  // namespace
