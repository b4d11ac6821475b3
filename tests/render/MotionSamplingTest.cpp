// Motions: a track sampled over time (exact keys, interpolation, looping, the last-key-0 and
// negative-time cases), the slerp's shorter arc, the matrix built on a bind matrix, and the
// registry's name lookups and lengths.

#include "render/CMotion.h"
#include "render/CMotionManager.h"
#include "render/CMotionParts.h"

#include "platform/d3dx/D3DX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kDegree = D3DX_PI / 180.0f;

D3DXQUATERNION TurnY(float degrees)
{
    const float half = degrees * kDegree * 0.5f;
    return D3DXQUATERNION(0.0f, std::sin(half), 0.0f, std::cos(half));
}

TMotionFrame Key(WORD time, const D3DXQUATERNION& rotation, const D3DXVECTOR3& position)
{
    TMotionFrame key;
    key.wTime = time;
    key.qRotation = rotation;
    key.vPosition = position;
    // Scale keys take no part in sampling; a wild value shows it.
    key.vScale = D3DXVECTOR3(7.0f, 7.0f, 7.0f);
    return key;
}

// A turn about y by `degrees` with `position` as translation row.
D3DXMATRIX TurnYAt(float degrees, const D3DXVECTOR3& position)
{
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, degrees * kDegree);
    m._41 = position.x;
    m._42 = position.y;
    m._43 = position.z;
    return m;
}

std::string Text(const D3DXMATRIX& m)
{
    std::string s;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            s += std::to_string(m(r, c)) + (c < 3 ? " " : "");
        s += r < 3 ? " | " : "";
    }
    return s;
}

void ExpectMatrixNear(const D3DXMATRIX& got, const D3DXMATRIX& want, float tolerance = 1e-4f)
{
    bool near = true;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            near = near && std::fabs(got(r, c) - want(r, c)) <= tolerance;
    EXPECT_TRUE(near) << "got  " << Text(got) << "\nwant " << Text(want);
}

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

D3DXMATRIX Sample(const CMotionParts& track, float time, const D3DXMATRIX& bind = Identity())
{
    D3DXMATRIX out;
    track.Sample(time, bind, &out);
    return out;
}

TEST(MotionSampling, TrackOfThreeKeysTable)
{
    // Keys at frames 0, 30 and 60 turning 0, 40 and 80 degrees about y while moving along x.
    CMotionParts track;
    track.AddFrame(Key(0, TurnY(0.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
    track.AddFrame(Key(30, TurnY(40.0f), D3DXVECTOR3(4.0f, 2.0f, 0.0f)));
    track.AddFrame(Key(60, TurnY(80.0f), D3DXVECTOR3(8.0f, 0.0f, 6.0f)));

    struct Case {
        const char* name;
        float seconds;
        D3DXMATRIX want;
    };
    const Case cases[] = {
        {"at a key", 0.5f, TurnYAt(40.0f, D3DXVECTOR3(4.0f, 2.0f, 0.0f))},
        {"halfway between keys 0 and 30", 0.25f, TurnYAt(20.0f, D3DXVECTOR3(2.0f, 1.0f, 0.0f))},
        {"a quarter between keys 30 and 60", 0.625f, TurnYAt(50.0f, D3DXVECTOR3(5.0f, 1.5f, 1.5f))},
        {"frame 90 wraps to key 30", 1.5f, TurnYAt(40.0f, D3DXVECTOR3(4.0f, 2.0f, 0.0f))},
        {"the period's end is its start", 1.0f, TurnYAt(0.0f, D3DXVECTOR3(0.0f, 0.0f, 0.0f))},
        {"-0.25 s plays as 0.75 s", -0.25f, TurnYAt(60.0f, D3DXVECTOR3(6.0f, 1.0f, 3.0f))},
        {"-1.25 s plays as 0.75 s", -1.25f, TurnYAt(60.0f, D3DXVECTOR3(6.0f, 1.0f, 3.0f))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectMatrixNear(Sample(track, c.seconds), c.want);
    }
    EXPECT_FLOAT_EQ(track.GetLength(), 60.0f * 0.016666668f);
}

TEST(MotionSampling, ShortTracksTable)
{
    const D3DXVECTOR3 p(1.0f, 2.0f, 3.0f);
    const D3DXVECTOR3 q(9.0f, 9.0f, 9.0f);

    CMotionParts empty;
    CMotionParts single;
    single.AddFrame(Key(12, TurnY(30.0f), p));
    // Two keys that both sit at frame 0: no period to loop over, the first key holds.
    CMotionParts allAtZero;
    allAtZero.AddFrame(Key(0, TurnY(30.0f), p));
    allAtZero.AddFrame(Key(0, TurnY(90.0f), q));

    struct Case {
        const char* name;
        const CMotionParts* track;
        float seconds;
        D3DXMATRIX want;
    };
    const Case cases[] = {
        {"no key: identity", &empty, 0.3f, Identity()},
        {"one key at any time", &single, 5.0f, TurnYAt(30.0f, p)},
        {"one key before it", &single, 0.0f, TurnYAt(30.0f, p)},
        {"last key at 0: the first key", &allAtZero, 0.5f, TurnYAt(30.0f, p)},
        {"last key at 0, negative time", &allAtZero, -0.5f, TurnYAt(30.0f, p)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const D3DXMATRIX got = Sample(*c.track, c.seconds);
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(std::isfinite(static_cast<const float*>(got)[i]));
        ExpectMatrixNear(got, c.want);
    }
    EXPECT_EQ(empty.GetLength(), 0.0f);
    EXPECT_EQ(allAtZero.GetLength(), 0.0f);
}

TEST(MotionSampling, SlerpTakesTheShorterArc)
{
    // The identity as the model reader stores it, (0, 0, 0, -1), then a 10 degree turn about y.
    // Halfway is a 5 degree turn; the long way round would be 175 degrees.
    CMotionParts track;
    track.AddFrame(Key(0, D3DXQUATERNION(0.0f, 0.0f, 0.0f, -1.0f), D3DXVECTOR3(0, 0, 0)));
    track.AddFrame(Key(2, TurnY(10.0f), D3DXVECTOR3(0, 0, 0)));
    track.AddFrame(Key(4, TurnY(10.0f), D3DXVECTOR3(0, 0, 0)));

    ExpectMatrixNear(Sample(track, 1.0f / 60.0f), TurnYAt(5.0f, D3DXVECTOR3(0, 0, 0)));
}

TEST(MotionSampling, BindMatrixGivesTheTurnAndThePositionGivesTheTranslation)
{
    // A bind matrix turned about x and placed at (1, 2, 3); one key turning 40 degrees about y
    // at (4, 5, 6). The result's 3x3 part is bind's 3x3 part times the key's turn, and its
    // translation row is the key's position, whatever the bind matrix's translation.
    D3DXMATRIX bind;
    D3DXMatrixRotationX(&bind, 30.0f * kDegree);
    bind._41 = 1.0f;
    bind._42 = 2.0f;
    bind._43 = 3.0f;
    CMotionParts track;
    track.SetBoneName("Arm");
    track.AddFrame(Key(0, TurnY(40.0f), D3DXVECTOR3(4.0f, 5.0f, 6.0f)));

    D3DXMATRIX turnX;
    D3DXMatrixRotationX(&turnX, 30.0f * kDegree);
    D3DXMATRIX turnY;
    D3DXMatrixRotationY(&turnY, 40.0f * kDegree);
    D3DXMATRIX want = turnX * turnY;
    want._41 = 4.0f;
    want._42 = 5.0f;
    want._43 = 6.0f;
    ExpectMatrixNear(Sample(track, 0.0f, bind), want);

    // Through the registry: the same for the bone's track; identity for a bone without one.
    CMotionManager* motions = CMotionManager::GetInstance();
    motions->RemoveAll();
    const WORD index = motions->AddMotion("man:wave");
    CMotion* motion = motions->GetItemByIndex(index);
    CMotionParts* parts = motion->GetParts(motion->AddParts());
    parts->SetBoneName("Arm");
    parts->AddFrame(Key(0, TurnY(40.0f), D3DXVECTOR3(4.0f, 5.0f, 6.0f)));

    D3DXMATRIX out;
    EXPECT_TRUE(motions->SampleBone(index, "Arm", bind, 0.0f, &out));
    ExpectMatrixNear(out, want);
    out = bind;
    EXPECT_FALSE(motions->SampleBone(index, "arm", bind, 0.0f, &out));
    ExpectMatrixNear(out, Identity(), 0.0f);
    out = bind;
    EXPECT_FALSE(motions->SampleBone(CMotionManager::kNoMotion, "Arm", bind, 0.0f, &out));
    ExpectMatrixNear(out, Identity(), 0.0f);
    motions->RemoveAll();
}

TEST(MotionRegistry, LookupsAndLengths)
{
    CMotionManager* motions = CMotionManager::GetInstance();
    motions->RemoveAll();
    motions->SetLoadedCount(3);

    // The first track ends at frame 120, the second at 600: the motion lasts 2 s.
    const WORD walk = motions->AddMotion("man:Walk");
    CMotion* motion = motions->GetItemByIndex(walk);
    CMotionParts* first = motion->GetParts(motion->AddParts());
    first->SetBoneName("Hip");
    first->AddFrame(Key(0, TurnY(0.0f), D3DXVECTOR3(0, 0, 0)));
    first->AddFrame(Key(120, TurnY(0.0f), D3DXVECTOR3(0, 0, 0)));
    CMotionParts* second = motion->GetParts(motion->AddParts());
    second->SetBoneName("Hip");
    second->AddFrame(Key(600, TurnY(0.0f), D3DXVECTOR3(0, 0, 0)));
    EXPECT_EQ(motion->FindParts("Hip"), 0);
    EXPECT_EQ(motion->FindParts("hip"), CMotion::kNoParts);
    EXPECT_EQ(motion->GetParts(2), nullptr);

    const WORD idle = motions->AddMotion("man:Idle");
    const WORD newerWalk = motions->AddMotion("man:Walk");
    EXPECT_EQ(motions->FindMotion("man:Walk"), newerWalk);
    EXPECT_EQ(motions->FindMotion("man:Idle"), idle);
    EXPECT_EQ(motions->FindMotion("man:walk"), CMotionManager::kNoMotion);
    EXPECT_EQ(motions->FindMotion("man:Walk "), CMotionManager::kNoMotion);

    EXPECT_FLOAT_EQ(motions->GetMotionLength(walk), 2.0f);
    EXPECT_EQ(motions->GetMotionLength(idle), 0.0f);
    EXPECT_EQ(motions->GetMotionLength(3), 0.0f);
    EXPECT_EQ(motions->GetItemByIndex(3), nullptr);

    motions->RemoveAll();
    EXPECT_EQ(motions->GetCount(), 0);
    EXPECT_EQ(motions->GetLoadedCount(), 0);
}

}  // namespace
