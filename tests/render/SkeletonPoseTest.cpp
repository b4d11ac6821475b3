// Skeletons: meshes hung on the bones their skins name, empty frames pruned, the newest root
// found by name, a two-bone skeleton posed by a motion against hand-built matrices (with the
// bone-motion overrides), and the custom part record's placement.

#include "render/CBoneManager.h"

#include "engine/CGeneral.h"
#include "render/CBoneNode.h"
#include "render/CMotion.h"
#include "render/CMotionManager.h"
#include "render/CMotionParts.h"
#include "render/CPartsManager.h"
#include "render/InitPartsAttachment.h"
#include "render/TBoneMotion.h"
#include "render/TCustomParts.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include "platform/d3dx/D3DX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kDegree = D3DX_PI / 180.0f;

std::string Text(const D3DXMATRIX& m)
{
    std::string s;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            s += std::to_string(m(r, c)) + (c < 3 ? " " : (r < 3 ? " | " : ""));
    return s;
}

bool Near(const D3DXMATRIX& a, const D3DXMATRIX& b, float tolerance = 1e-4f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a(r, c) - b(r, c)) > tolerance)
                return false;
    return true;
}

void ExpectMatrixNear(const D3DXMATRIX& got, const D3DXMATRIX& want)
{
    EXPECT_TRUE(Near(got, want)) << "got  " << Text(got) << "\nwant " << Text(want);
}

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

D3DXMATRIX TurnX(float degrees)
{
    D3DXMATRIX m;
    D3DXMatrixRotationX(&m, degrees * kDegree);
    return m;
}

D3DXMATRIX TurnZ(float degrees)
{
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, degrees * kDegree);
    return m;
}

// A turn followed by a placement at p: the form of a sampled bone matrix.
D3DXMATRIX At(const D3DXMATRIX& turn, float x, float y, float z)
{
    D3DXMATRIX m = turn;
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

D3DXQUATERNION QuaternionOf(const D3DXMATRIX& turn)
{
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &turn);
    return q;
}

TMotionFrame Key(WORD time, const D3DXMATRIX& turn, float x, float y, float z)
{
    TMotionFrame key;
    key.wTime = time;
    key.qRotation = QuaternionOf(turn);
    key.vPosition = D3DXVECTOR3(x, y, z);
    return key;
}

GRADIENTVERTEX Vertex(float x, float y, float z)
{
    GRADIENTVERTEX v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

WORD AddPiece(const char* name)
{
    return CPartsManager::GetInstance()->AddMeshParts(
        name, {Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(1, 0, 0)}, D3DXVECTOR3(0, 0, 0),
        D3DXVECTOR3(1, 1, 1));
}

class Skeleton : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    static void Clear()
    {
        Bones()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CMotionManager::GetInstance()->RemoveAll();
    }

    static CBoneManager* Bones() { return CBoneManager::GetInstance(); }

    static CBoneNode* AddRoot(const char* name)
    {
        CBoneNode* root = Bones()->GetItemByIndex(Bones()->AddRootNode());
        root->strFrameName = name;
        return root;
    }

    // A node's mesh as the model reader leaves it: the piece and the skin it names.
    static void GiveMesh(CBoneNode* node, WORD piece, const char* skinBone, const D3DXMATRIX& offset)
    {
        node->wPartsId = piece;
        node->strSkinBoneName = skinBone;
        node->matSkinOffset = offset;
    }
};

TEST_F(Skeleton, MeshesHangOnTheirSkinBonesAndEmptyFramesArePruned)
{
    // man:Root
    //   Body   (mesh skinned to Head)
    //   Head
    //   Chain > Link > End  (nothing anywhere)
    //   Arm    (mesh without skin weights)
    //   Hand   (mesh skinned to the root's bare frame name)
    //   Leg    (mesh skinned to Leg) > Foot (nothing)
    // and a second skeleton whose own Head must not take the first one's mesh.
    const WORD head = AddPiece("man:head");
    const WORD arm = AddPiece("man:arm");
    const WORD hand = AddPiece("man:hand");
    const WORD leg = AddPiece("man:leg");
    const D3DXMATRIX offset = Translation(0.0f, 0.5f, 0.25f);

    CBoneNode* root = AddRoot("man:Root");
    GiveMesh(root->AddChild("Body"), head, "Head", offset);
    root->AddChild("Head");
    root->AddChild("Chain")->AddChild("Link")->AddChild("End");
    GiveMesh(root->AddChild("Arm"), arm, "", Identity());
    GiveMesh(root->AddChild("Hand"), hand, "Root", Identity());
    CBoneNode* legNode = root->AddChild("Leg");
    GiveMesh(legNode, leg, "Leg", Identity());
    legNode->AddChild("Foot");
    CBoneNode* other = AddRoot("dog:Root");
    other->AddChild("Head");
    AddRoot("empty:Root");

    Bones()->AttachSkinnedParts();
    Bones()->PruneEmptyNodes();

    // Only Head and Leg carry pieces; everything else, however deep, is gone.
    ASSERT_EQ(root->GetChildCount(), 2);
    const CBoneNode* headNode = root->GetChild(0);
    EXPECT_EQ(headNode->strFrameName, "Head");
    ASSERT_EQ(headNode->GetAttachedCount(), 1);
    EXPECT_EQ(headNode->GetAttachedParts(0), head);
    ExpectMatrixNear(headNode->GetAttachedMatrix(0), offset);
    EXPECT_EQ(root->FindChild("Leg"), legNode);
    EXPECT_EQ(legNode->GetChildCount(), 0);
    ASSERT_EQ(legNode->GetAttachedCount(), 1);
    EXPECT_EQ(legNode->GetAttachedParts(0), leg);
    EXPECT_EQ(root->GetAttachedCount(), 0);

    // Roots stay, empty or not; the other skeleton's Head took nothing and is gone.
    ASSERT_EQ(Bones()->GetCount(), 3);
    EXPECT_EQ(other->GetChildCount(), 0);
    EXPECT_EQ(Bones()->GetItemByIndex(2)->GetChildCount(), 0);
    EXPECT_EQ(Bones()->GetItemByIndex(3), nullptr);
}

TEST_F(Skeleton, FindModelAnswersTheNewestRootOfExactlyThatName)
{
    AddRoot("man:Root");
    AddRoot("dog:Root");
    AddRoot("man:Root");
    EXPECT_EQ(Bones()->FindModel("man:Root"), 2);
    EXPECT_EQ(Bones()->FindModel("dog:Root"), 1);
    EXPECT_EQ(Bones()->FindModel("Man:Root"), CBoneManager::kNoModel);
    EXPECT_EQ(Bones()->FindModel("man:"), CBoneManager::kNoModel);

    TPartsNodeList list(1);
    Bones()->RenderModel("cat:Root", list, CMotionManager::kNoMotion, Identity(), 0.0f, nullptr);
    EXPECT_EQ(list.size(), 1u);
}

// A two-bone arm: Upper at (0, 1, 0), Lower at (0, 3, 0) in model space, each carrying a
// piece with an offset of its own. Motion "arm:Swing" turns Upper about z from 0 to 90
// degrees and Lower about x from 0 to 60 degrees over 60 frames; "arm:Still" holds Lower
// turned 30 degrees about x.
class TwoBoneArm : public Skeleton {
protected:
    void SetUp() override
    {
        Skeleton::SetUp();
        m_upperPiece = AddPiece("arm:upper");
        m_lowerPiece = AddPiece("arm:lower");
        m_otherPiece = AddPiece("arm:other");

        CBoneNode* root = AddRoot("arm:Root");
        CBoneNode* upper = root->AddChild("Upper");
        upper->matBind = Translation(0.0f, 1.0f, 0.0f);
        GiveMesh(upper, m_upperPiece, "Upper", m_upperOffset);
        CBoneNode* lower = upper->AddChild("Lower");
        lower->matBind = Translation(0.0f, 3.0f, 0.0f);
        GiveMesh(lower, m_lowerPiece, "Lower", m_lowerOffset);
        Bones()->AttachSkinnedParts();
        Bones()->PruneEmptyNodes();

        CMotionManager* motions = CMotionManager::GetInstance();
        m_swing = motions->AddMotion("arm:Swing");
        CMotion* swing = motions->GetItemByIndex(m_swing);
        CMotionParts* upperTrack = swing->GetParts(swing->AddParts());
        upperTrack->SetBoneName("Upper");
        upperTrack->AddFrame(Key(0, Identity(), 0.0f, 1.0f, 0.0f));
        upperTrack->AddFrame(Key(60, TurnZ(90.0f), 0.0f, 1.0f, 0.0f));
        CMotionParts* lowerTrack = swing->GetParts(swing->AddParts());
        lowerTrack->SetBoneName("Lower");
        lowerTrack->AddFrame(Key(0, Identity(), 0.0f, 2.0f, 0.0f));
        lowerTrack->AddFrame(Key(60, TurnX(60.0f), 0.0f, 2.0f, 0.0f));

        m_still = motions->AddMotion("arm:Still");
        CMotion* still = motions->GetItemByIndex(m_still);
        CMotionParts* stillTrack = still->GetParts(still->AddParts());
        stillTrack->SetBoneName("Lower");
        stillTrack->AddFrame(Key(0, TurnX(30.0f), 0.0f, 2.5f, 0.0f));
    }

    TPartsNodeList Pose(WORD motion, float time, const TBoneMotionArray* boneMotions) const
    {
        TPartsNodeList list;
        Bones()->RenderModel("arm:Root", list, motion, m_world, time, boneMotions);
        return list;
    }

    static void ExpectNode(const TPartsNode& node, const char* name, WORD piece, const D3DXMATRIX& want)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(node.strPartsName, name);
        EXPECT_EQ(node.wPartsId, piece);
        EXPECT_EQ(node.nDraw, 1);
        EXPECT_EQ(node.nAdditive, 0);
        EXPECT_TRUE(node.strTextureName.IsEmpty());
        EXPECT_EQ(node.fDistance, 0.0f);
        ExpectMatrixNear(node.matWorld, want);
    }

    const D3DXMATRIX m_upperOffset = Translation(0.5f, 0.0f, 0.0f);
    const D3DXMATRIX m_lowerOffset = Translation(0.0f, 0.0f, -0.5f);
    const D3DXMATRIX m_world = TurnX(90.0f) * Translation(10.0f, 20.0f, 30.0f);
    WORD m_upperPiece = 0;
    WORD m_lowerPiece = 0;
    WORD m_otherPiece = 0;
    WORD m_swing = 0;
    WORD m_still = 0;
};

TEST_F(TwoBoneArm, EachPieceIsItsOffsetTimesTheBoneChainTimesTheWorld)
{
    struct Case {
        const char* name;
        float time;
        D3DXMATRIX upper;   // the sampled model-space matrix of each bone at that time
        D3DXMATRIX lower;
    };
    const Case cases[] = {
        {"start", 0.0f, At(Identity(), 0, 1, 0), At(Identity(), 0, 2, 0)},
        {"halfway", 0.5f, At(TurnZ(45.0f), 0, 1, 0), At(TurnX(30.0f), 0, 2, 0)},
        {"a quarter", 0.25f, At(TurnZ(22.5f), 0, 1, 0), At(TurnX(15.0f), 0, 2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPartsNodeList list = Pose(m_swing, c.time, nullptr);
        ASSERT_EQ(list.size(), 2u);
        ExpectNode(list[0], "Upper", m_upperPiece, m_upperOffset * c.upper * m_world);
        ExpectNode(list[1], "Lower", m_lowerPiece, m_lowerOffset * c.lower * c.upper * m_world);
    }

    // No motion: every bone keeps the identity, so the pieces sit at offset x world.
    const TPartsNodeList rest = Pose(CMotionManager::kNoMotion, 0.5f, nullptr);
    ASSERT_EQ(rest.size(), 2u);
    ExpectNode(rest[0], "Upper", m_upperPiece, m_upperOffset * m_world);
    ExpectNode(rest[1], "Lower", m_lowerPiece, m_lowerOffset * m_world);
}

TEST_F(TwoBoneArm, BoneMotionOverridesTable)
{
    // The record that names the upper arm's piece turns that bone further about y and gives
    // its children a motion and a time of their own.
    D3DXMATRIX turnY;
    D3DXMatrixRotationY(&turnY, 20.0f * kDegree);
    auto record = [&](const char* piece, WORD motion, float time, const D3DXMATRIX& matrix) {
        TBoneMotion r;
        r.strPartsName = piece;
        r.wMotion = motion;
        r.fTime = time;
        r.matrix = matrix;
        return r;
    };
    const D3DXMATRIX upperHalf = At(TurnZ(45.0f), 0, 1, 0);

    struct Case {
        const char* name;
        TBoneMotionArray records;
        D3DXMATRIX upper;
        D3DXMATRIX lower;
    };
    const Case cases[] = {
        {"a record of another piece changes nothing",
         {record("arm:other", m_still, 0.0f, turnY), record("nothing:here", m_still, 0.0f, turnY)},
         upperHalf, At(TurnX(30.0f), 0, 2, 0)},
        {"the motion index 0xFFFF keeps the motion but the children take the record's time",
         {record("arm:upper", TBoneMotion::kKeepMotion, 0.25f, turnY)},
         upperHalf * turnY, At(TurnX(15.0f), 0, 2, 0)},
        {"a motion index gives the children that motion",
         {record("arm:upper", m_still, 0.0f, turnY)},
         upperHalf * turnY, At(TurnX(30.0f), 0, 2.5f, 0)},
        {"only the first matching record applies",
         {record("arm:other", m_still, 0.9f, Identity()), record("arm:upper", TBoneMotion::kKeepMotion, 0.25f, turnY),
          record("arm:upper", m_still, 0.0f, Identity())},
         upperHalf * turnY, At(TurnX(15.0f), 0, 2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPartsNodeList list = Pose(m_swing, 0.5f, &c.records);
        ASSERT_EQ(list.size(), 2u);
        ExpectNode(list[0], "Upper", m_upperPiece, m_upperOffset * c.upper * m_world);
        ExpectNode(list[1], "Lower", m_lowerPiece, m_lowerOffset * c.lower * c.upper * m_world);
    }
}

// The two-bone fixture file read through the model list and posed a quarter into its motion:
// binds, skin offsets and keys come from the file's numbers, so the reader, the binding and
// the posing meet here.
TEST_F(Skeleton, TheTwoBoneFileIsPosedAsItsNumbersSay)
{
    const std::string folder = ProgramFolderEnvironment::Folder() + "/posefile";
    std::filesystem::create_directories(folder + "/model");
    std::filesystem::copy_file(std::string(TARVIN_FIXTURES) + "/render/two_bones.x", folder + "/model/two_bones.x",
                               std::filesystem::copy_options::overwrite_existing);
    Touch(folder + "/modelz.txt", "1, \"arm\", \"two_bones.x\"\r\n");
    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder("posefile");
    general->SetMapFolder("stage1");
    general->SetModFolder("");
    std::thread loader = Bones()->LoadModels();
    loader.join();
    ASSERT_FALSE(general->IsModelLoaderRunning());

    const WORD wave = CMotionManager::GetInstance()->FindMotion("arm:Wave");
    ASSERT_NE(wave, CMotionManager::kNoMotion);
    const D3DXMATRIX world = Translation(10.0f, 0.0f, 0.0f);
    TPartsNodeList list;
    Bones()->RenderModel("arm:Skeleton", list, wave, world, 0.25f, nullptr);
    ASSERT_EQ(list.size(), 2u);

    // Upper binds turned 90 degrees about z at (1, 2, 3); its track turns a further -30
    // degrees about z by frame 30 (the file's (w, x, y, z) = (0.9659, 0, 0, 0.2588) read with
    // w negated) while rising from (1, 2, 3) to (1, 3, 3). Frame 15 is halfway.
    const D3DXMATRIX upper = At(TurnZ(90.0f) * TurnZ(-15.0f), 1.0f, 2.5f, 3.0f);
    // Lower binds at (0, 4, 0) under Upper, (-3, 2, 3) in model space, and turns -90 degrees
    // about x by frame 60 while moving to (-3, 2, 4). Frame 15 is a quarter of the way.
    const D3DXMATRIX lower = At(TurnZ(90.0f) * TurnX(-22.5f), -3.0f, 2.0f, 3.25f);
    EXPECT_EQ(list[0].strPartsName, "Upper");
    EXPECT_STREQ(CPartsManager::GetInstance()->GetPartsName(list[0].wPartsId), "arm:upperbox");
    ExpectMatrixNear(list[0].matWorld, Translation(-1.0f, -2.0f, -3.0f) * upper * world);
    EXPECT_EQ(list[1].strPartsName, "Lower");
    EXPECT_STREQ(CPartsManager::GetInstance()->GetPartsName(list[1].wPartsId), "arm:lowerbox");
    ExpectMatrixNear(list[1].matWorld, Translation(3.0f, -2.0f, -3.0f) * lower * upper * world);
}

TEST(PartsAttachment, RotationThenNonUniformScalingThenTheOffset)
{
    CPartsManager* parts = CPartsManager::GetInstance();
    parts->RemoveAll();
    const WORD bone = AddPiece("man:hand");
    const WORD gun = AddPiece("gun:");

    TCustomParts record;
    record.dwAdditive = 77;
    InitPartsAttachment(record, "man:hand", "gun:", "metal.bmp", 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 30.0f,
                        45.0f, 60.0f, "weapon");

    EXPECT_EQ(record.dwBoneId, bone);
    EXPECT_EQ(record.dwPartsId, gun);
    EXPECT_EQ(record.strTextureName, "metal.bmp");
    EXPECT_EQ(record.strTag, "weapon");
    EXPECT_EQ(record.dwAdditive, 77u);

    // Roll about z, then pitch about x, then yaw about y (row vectors), then the scaling.
    D3DXMATRIX roll;
    D3DXMatrixRotationZ(&roll, 60.0f * kDegree);
    D3DXMATRIX pitch;
    D3DXMatrixRotationX(&pitch, 30.0f * kDegree);
    D3DXMATRIX yaw;
    D3DXMatrixRotationY(&yaw, 45.0f * kDegree);
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, 1.0f, 2.0f, 3.0f);
    const D3DXMATRIX rotation = roll * pitch * yaw;
    const D3DXMATRIX want = At(rotation * scaling, 4.0f, 5.0f, 6.0f);
    ExpectMatrixNear(record.matrix, want);
    // The other order would be a different matrix with this scale.
    EXPECT_FALSE(Near(record.matrix, At(scaling * rotation, 4.0f, 5.0f, 6.0f), 1e-2f));

    TCustomParts unknown;
    InitPartsAttachment(unknown, "no such piece", "", "", 1, 1, 1, 0, 0, 0, 0, 0, 0, "");
    EXPECT_EQ(unknown.dwBoneId, CPartsManager::kNoParts);
    EXPECT_EQ(unknown.dwPartsId, CPartsManager::kNoParts);
    parts->RemoveAll();
}

}  // namespace
