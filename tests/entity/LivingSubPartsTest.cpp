// Livings carried by another on its bones: where they sit on the bone, fades and tints that
// run with the carrier's, the operations that add, remove, steer and script them, copies and
// saved records that keep them (one inside another), and the turn of the cockpit bone.

#include "entity/CEntityLiving.h"

#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "entity/CLivingManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CMotionManager.h"
#include "render/CPartsRenderer.h"
#include "render/CPartsManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Str(const CString& text)
{
    return text.GetString();
}

std::string Text(const D3DXMATRIX& m)
{
    std::string s;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            s += std::to_string(m(r, c)) + (c < 3 ? " " : (r < 3 ? " | " : ""));
    return s;
}

void ExpectMatrixNear(const D3DXMATRIX& got, const D3DXMATRIX& want)
{
    bool near = true;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            near = near && std::fabs(got(r, c) - want(r, c)) < 1e-5f;
    EXPECT_TRUE(near) << "got  " << Text(got) << "\nwant " << Text(want);
}

D3DXMATRIX Rows(float a, float b, float c, float d, float e, float f, float g, float h, float i, float x, float y,
                float z)
{
    return D3DXMATRIX(a, b, c, 0.0f, d, e, f, 0.0f, g, h, i, 0.0f, x, y, z, 1.0f);
}

std::string Store(CEntityLiving& living)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        living.Serialize(ar);
    }
    const std::vector<BYTE> data = file.Data();
    return std::string(data.begin(), data.end());
}

BOOL Load(CEntityLiving& living, const std::string& bytes)
{
    CMemFile file(std::vector<BYTE>(bytes.begin(), bytes.end()));
    CArchive ar(&file, CArchive::load);
    return living.Serialize(ar);
}

// The "Rider" type with its two motions, and a piece "rider:seat" to hang things on.
class LivingSubPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clear();
        m_sit = CMotionManager::GetInstance()->AddMotion("rider:Sit");
        m_wave = CMotionManager::GetInstance()->AddMotion("rider:Wave");
        GRADIENTVERTEX v{};
        m_seat = CPartsManager::GetInstance()->AddMeshParts("rider:seat", {v, v, v}, D3DXVECTOR3(0, 0, 0),
                                                            D3DXVECTOR3(1, 1, 1));
        ASSERT_NE(m_seat, 0xFFFF);
        CLivingManager::GetInstance()->LoadFrom(TARVIN_FIXTURES "/entity/subparts/living.txt");
        ASSERT_NE(nullptr, CLivingManager::GetInstance()->FindByName("Rider"));
        m_cockpit = CCheat::GetInstance()->IsEnabled(CheatId::COCKPITVIEW);
        m_depth = CCheat::GetInstance()->GetValue(CheatId::ILLUSIONDEPTH);
    }
    void TearDown() override
    {
        CCheat::GetInstance()->SetEnabled(CheatId::COCKPITVIEW, m_cockpit);
        CCheat::GetInstance()->SetValue(CheatId::ILLUSIONDEPTH, m_depth);
        Clear();
    }
    static void Clear()
    {
        ResetGameSingletons();
        CMotionManager::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
    }

    // A boneless carrier at (10, 0, 20): its one node stands at its position. A seat hangs
    // on that node turned 90 degrees about y and 30 about x, 1 to the side and 2 up.
    static void MakeCarrier(CEntityLiving& carrier)
    {
        carrier.SetName("horse");
        carrier.SetFixedPosition(CDoubleVector(10, 0, 20) * 4096.0);
        carrier.AddCustomParts("", "rider:seat", "", 1, 1, 1, 1, 2, 0, 30, 90, 0, "saddle");
    }

    WORD m_sit = 0;
    WORD m_wave = 0;
    WORD m_seat = 0;
    BOOL m_cockpit = FALSE;
    int m_depth = 0;
};

TEST_F(LivingSubPartsTest, ACarriedLivingSitsOnItsBoneAtTheOffset)
{
    // The seat's node: M = Rx(30) Ry(90) with rows (0, 0, -1), (0.5, 0.866025, 0),
    // (0.866025, -0.5, 0), standing at (11, 2, 20). The offset (0, 0.5, 1) turned by it is
    // 0.5 x row 1 + row 2 = (1.116025, -0.066987, 0). A fixed posture takes the yaw (90)
    // off first: Ry(-90) M has rows (0.866025, -0.5, 0), (0.5, 0.866025, 0), (0, 0, 1).
    const float c = 0.8660254f;
    const D3DXMATRIX turned = Rows(0, 0, -1, 0.5f, c, 0, c, -0.5f, 0, 1.1160254f, -0.0669873f, 0);
    const D3DXMATRIX unturned = Rows(c, -0.5f, 0, 0.5f, c, 0, 0, 0, 1, 1.1160254f, -0.0669873f, 0);
    struct Row {
        const char* what;
        BOOL fix, fixY;
        D3DXMATRIX world;
    };
    const Row rows[] = {
        {"free posture", FALSE, FALSE, turned},
        {"fixed posture", TRUE, FALSE, unturned},
        {"fixed y posture", FALSE, TRUE, unturned},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CEntityLiving carrier;
        MakeCarrier(carrier);
        carrier.AddSubParts("rider", "Rider", "rider:seat", CDoubleVector(0, 0.5, 1));
        ASSERT_EQ(carrier.GetSubParts().size(), 1u);
        CEntityLiving& rider = *carrier.GetSubParts()[0].pLiving;
        rider.SetFixPosture(row.fix);
        rider.SetFixYPosture(row.fixY);
        // Its reset posed it once already.
        const size_t poses = rider.GetTrail().size();
        carrier.UpdateModel(0.0f);
        ExpectMatrixNear(rider.GetMatrix(), row.world);
        const CDoubleVector p = rider.GetFixedPosition();
        EXPECT_NEAR(p.x, 11 * 4096.0, 0.01);
        EXPECT_NEAR(p.y, 2 * 4096.0, 0.01);
        EXPECT_NEAR(p.z, 20 * 4096.0, 0.01);
        // Drawn at the bone's place plus the turned offset, and posed in the same update.
        D3DXMATRIX drawn;
        rider.GetWorldMatrix(&drawn);
        EXPECT_NEAR(drawn._41, 12.1160254f, 1e-4f);
        EXPECT_NEAR(drawn._42, 1.9330127f, 1e-4f);
        EXPECT_NEAR(drawn._43, 20.0f, 1e-4f);
        EXPECT_EQ(rider.GetTrail().size(), poses + 1);

        // Without its bone the living stays where it was, but is still posed.
        carrier.RemoveCustomParts("saddle");
        carrier.SetFixedPosition(CDoubleVector(50, 0, 50) * 4096.0);
        carrier.UpdateModel(0.0f);
        ExpectMatrixNear(rider.GetMatrix(), row.world);
        EXPECT_NEAR(rider.GetFixedPosition().x, 11 * 4096.0, 0.01);
        EXPECT_EQ(rider.GetTrail().size(), poses + 2);
    }
}

TEST_F(LivingSubPartsTest, FadesAndTintsRunWithTheCarriersFrames)
{
    // A carrier carrying a rider carrying a flag: each pose in the carrier's frame once, so
    // a fade over 0.5 s in frames of 0.1 s ends for all three in the same frame.
    CEntityLiving carrier;
    MakeCarrier(carrier);
    carrier.AddSubParts("rider", "Rider", "rider:seat", CDoubleVector());
    CEntityLiving& rider = *carrier.GetSubParts()[0].pLiving;
    rider.AddSubParts("flag", "Rider", "", CDoubleVector());
    CEntityLiving& flag = *rider.GetSubParts()[0].pLiving;
    // A trail long enough to count every pose; each reset posed its living once.
    CCheat::GetInstance()->SetValue(CheatId::ILLUSIONDEPTH, 20);
    const size_t riderPoses = rider.GetTrail().size();
    const size_t flagPoses = flag.GetTrail().size();

    carrier.StartFade(0.0f, 0.5f);
    for (int frame = 1; frame <= 8; ++frame) {
        SCOPED_TRACE(frame);
        carrier.FrameMove(0.1f);
        EXPECT_FLOAT_EQ(rider.GetAlpha(), carrier.GetAlpha());
        EXPECT_FLOAT_EQ(flag.GetAlpha(), carrier.GetAlpha());
        EXPECT_EQ(carrier.GetTrail().size(), static_cast<size_t>(frame));
        EXPECT_EQ(rider.GetTrail().size(), riderPoses + frame) << "posed once a frame";
        EXPECT_EQ(flag.GetTrail().size(), flagPoses + frame);
    }
    EXPECT_FLOAT_EQ(carrier.GetAlpha(), 0.0f);

    // A tint reaches every carried living, and fades out with the carrier's once let go.
    carrier.SetTint(1.0f, 0.5f, 0.25f, 1.0f);
    EXPECT_TRUE(flag.IsTinted());
    carrier.ResetTint();
    EXPECT_FALSE(flag.IsTinted());
    carrier.FrameMove(0.25f);
    EXPECT_FLOAT_EQ(carrier.GetTintColour().r, 0.75f);
    EXPECT_FLOAT_EQ(rider.GetTintColour().r, 0.75f);
    EXPECT_FLOAT_EQ(flag.GetTintColour().g, 0.25f);
}

TEST_F(LivingSubPartsTest, CarriedLivingsAreDrawnWithTheCarriersOpacity)
{
    CEntityLiving carrier;
    MakeCarrier(carrier);
    carrier.SetDistanceTransparent(FALSE);
    carrier.AddSubParts("rider", "Rider", "rider:seat", CDoubleVector());
    CEntityLiving& rider = *carrier.GetSubParts()[0].pLiving;
    rider.SetAlpha(0.2f);   // its own opacity gives way to the carrier's
    carrier.UpdateModel(0.0f);
    CPartsRenderer* groups = CPartsRenderer::GetInstance();

    struct Row {
        const char* what;
        float alpha;
        std::vector<float> translucent;   // sorted
        int opaque;
    };
    const Row rows[] = {
        // The carrier's node and its seat, and the rider's own node.
        {"opaque carrier", 1.0f, {}, 3},
        {"half faded carrier", 0.5f, {0.5f, 0.5f, 0.5f}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        carrier.SetAlpha(row.alpha);
        carrier.UpdateVisibility(0.0f);
        EXPECT_TRUE(rider.IsVisibleThisFrame()) << "seen when its carrier is";
        groups->RemoveAll();
        carrier.Render();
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
        EXPECT_FLOAT_EQ(rider.GetAlpha(), row.alpha);
        groups->RemoveAll();
    }
}

TEST_F(LivingSubPartsTest, AddRemoveSteerAndScriptCarriedLivings)
{
    CEntityLiving carrier;
    MakeCarrier(carrier);
    carrier.AddSubParts("left", "Rider", "rider:seat", CDoubleVector(-1, 0, 0));
    carrier.AddSubParts("right", "Rider", "rider:seat", CDoubleVector(1, 0, 0));
    carrier.AddSubParts("", "Rider", "nothing", CDoubleVector());
    ASSERT_EQ(carrier.GetSubParts().size(), 3u);
    const TSubParts& left = carrier.GetSubParts()[0];
    EXPECT_TRUE(left.pLiving->IsAttached());
    EXPECT_EQ(Str(left.pLiving->GetName()), "left");
    EXPECT_EQ(Str(left.pLiving->GetActionLiving().GetLivingDefine().GetName()), "Rider") << "bound to its type";
    EXPECT_EQ(Str(left.identify.GetName()), "rider:seat");
    EXPECT_EQ(left.identify.GetId(), m_seat);
    EXPECT_EQ(left.offset, CDoubleVector(-1, 0, 0));

    auto actions = [&] {
        std::string text;
        for (const TSubParts& sub : carrier.GetSubParts())
            text += Str(sub.pLiving->GetActionLiving().GetActionName()) + " ";
        return text;
    };
    carrier.ActionSubParts("right", "ActionWave");
    EXPECT_EQ(actions(), "ActionNone ActionWave ActionNone ");
    EXPECT_EQ(carrier.GetSubParts()[1].pLiving->GetActionLiving().GetMotionId(), m_wave);
    carrier.ActionSubParts("", "ActionWave");
    EXPECT_EQ(actions(), "ActionWave ActionWave ActionWave ");

    carrier.SubPartsState("left", "mood", "glad");
    carrier.SubPartsState("", "side", "any");
    EXPECT_EQ(Str(carrier.GetSubParts()[0].pLiving->GetStateString("mood")), "glad");
    EXPECT_NE(Str(carrier.GetSubParts()[1].pLiving->GetStateString("mood")), "glad");
    for (const TSubParts& sub : carrier.GetSubParts())
        EXPECT_EQ(Str(sub.pLiving->GetStateString("side")), "any");

    // A demo script reaches only the living of that name.
    const std::string folder = ProgramFolderEnvironment::Folder() + "/__common/animation";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/rider_bow.txt") << "TimeWait, 100\n";
    carrier.DemoSubParts("left", "rider_bow.txt");
    EXPECT_EQ(actions(), "ActionDemo ActionWave ActionWave ");
    EXPECT_EQ(Str(carrier.GetSubParts()[0].pLiving->GetActionLiving().GetScriptName()), "rider_bow.txt");

    // Removing by name: "" removes only the unnamed one; an unknown name nothing.
    carrier.RemoveSubParts("nobody");
    EXPECT_EQ(carrier.GetSubParts().size(), 3u);
    carrier.RemoveSubParts("");
    ASSERT_EQ(carrier.GetSubParts().size(), 2u);
    EXPECT_EQ(Str(carrier.GetSubParts()[1].pLiving->GetName()), "right");
    carrier.RemoveSubParts("left");
    ASSERT_EQ(carrier.GetSubParts().size(), 1u);
    carrier.RemoveAllSubParts();
    EXPECT_TRUE(carrier.GetSubParts().empty());
}

TEST_F(LivingSubPartsTest, CopiesAndSavedRecordsKeepCarriedLivingsOneInsideAnother)
{
    CEntityLiving carrier;
    MakeCarrier(carrier);
    carrier.AddSubParts("rider", "Rider", "rider:seat", CDoubleVector(0, 0.5, 1));
    CEntityLiving& rider = *carrier.GetSubParts()[0].pLiving;
    rider.AddSubParts("flag", "Rider", "rider:seat", CDoubleVector(0, 2, 0));
    rider.SetState("mood", "glad");
    rider.SetFixYPosture(TRUE);
    carrier.ActionSubParts("", "ActionWave");
    rider.ActionSubParts("flag", "ActionWave");

    auto expectSame = [&](CEntityLiving& other) {
        ASSERT_EQ(other.GetSubParts().size(), 1u);
        const TSubParts& sub = other.GetSubParts()[0];
        EXPECT_NE(sub.pLiving.get(), &rider) << "a copy of its own";
        EXPECT_TRUE(sub.pLiving->IsAttached());
        EXPECT_EQ(Str(sub.pLiving->GetName()), "rider");
        EXPECT_EQ(Str(sub.identify.GetName()), "rider:seat");
        EXPECT_EQ(sub.identify.GetId(), m_seat);
        EXPECT_EQ(sub.offset, CDoubleVector(0, 0.5, 1));
        EXPECT_EQ(Str(sub.pLiving->GetStateString("mood")), "glad");
        EXPECT_TRUE(sub.pLiving->IsFixYPosture());
        EXPECT_EQ(Str(sub.pLiving->GetActionLiving().GetActionName()), "ActionWave");
        ASSERT_EQ(sub.pLiving->GetSubParts().size(), 1u);
        const TSubParts& inner = sub.pLiving->GetSubParts()[0];
        EXPECT_EQ(Str(inner.pLiving->GetName()), "flag");
        EXPECT_EQ(inner.offset, CDoubleVector(0, 2, 0));
        EXPECT_EQ(Str(inner.pLiving->GetActionLiving().GetActionName()), "ActionWave");
    };

    CEntityLiving copy;
    copy.AddSubParts("stale", "Rider", "", CDoubleVector());
    copy.CopyFrom(carrier);
    {
        SCOPED_TRACE("copy");
        expectSame(copy);
    }

    const std::string bytes = Store(carrier);
    CEntityLiving loaded;
    loaded.AddSubParts("stale", "Rider", "", CDoubleVector());
    ASSERT_TRUE(Load(loaded, bytes));
    {
        SCOPED_TRACE("loaded");
        expectSame(loaded);
    }
    EXPECT_EQ(Store(loaded), bytes) << "written again byte for byte";
    EXPECT_EQ(Store(copy), bytes);

    // A record cut inside the carried living's record fails to load.
    CEntityLiving shortened;
    EXPECT_FALSE(Load(shortened, bytes.substr(0, bytes.size() - 200)));
}

TEST_F(LivingSubPartsTest, TheCockpitBoneTurnsWithHalfTheView)
{
    // Cockpit offset (0, 0.5, 0). With angles (120, 60): a_x 120, a_y 60, so R = Rx(-15)
    // Ry(-15) with rows (0.965926, 0, 0.258819), (0.066987, 0.965926, -0.25),
    // (-0.25, 0.258819, 0.933013); the turn about (0, 0.5, 0) leaves the translation
    // (0, -0.5, 0) R + (0, 0.5, 0) = (-0.033494, 0.017037, 0.125). An angle y of 300 folds
    // to the same turn.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const D3DXMATRIX turned = Rows(0.9659258f, 0, 0.2588190f, 0.0669873f, 0.9659258f, -0.25f, -0.25f, 0.2588190f,
                                   0.9330127f, -0.0334936f, 0.0170371f, 0.125f);
    struct Row {
        const char* what;
        BOOL cockpitView;
        float ax, ay;
        D3DXMATRIX matrix;
    };
    const Row rows[] = {
        {"view off", FALSE, 120, 60, identity},
        {"view straight ahead", TRUE, 90, 90, identity},
        {"view up and to the side", TRUE, 120, 60, turned},
        {"view turned past the back", TRUE, 120, 300, turned},
    };
    CEntityLiving living;
    living.SetLivingType("Rider");
    living.Reset();
    ASSERT_EQ(living.GetActionLiving().GetMotionId(), m_sit);
    living.GetActionLiving().SetAnimationClock(0.25f);
    living.SetCockpitParts("rider:seat", CDoubleVector(0, 0.5, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CCheat::GetInstance()->SetEnabled(CheatId::COCKPITVIEW, row.cockpitView);
        living.SetCockpitAngles(row.ax, row.ay);
        TBoneMotionArray motions;
        living.BuildBoneMotions(motions);
        ASSERT_EQ(motions.size(), 1u);
        EXPECT_EQ(Str(motions[0].strPartsName), "rider:seat");
        EXPECT_EQ(Str(motions[0].strSecondName), "rider:seat");
        EXPECT_EQ(motions[0].nValues[0], 0);
        EXPECT_EQ(motions[0].wMotion, m_sit);
        EXPECT_FLOAT_EQ(motions[0].fTime, 0.25f);
        ExpectMatrixNear(motions[0].matrix, row.matrix);
    }

    // Only with a motion and a cockpit part.
    TBoneMotionArray motions;
    CEntityLiving still;
    still.SetCockpitParts("rider:seat", CDoubleVector(0, 0.5, 0));
    still.BuildBoneMotions(motions);
    EXPECT_TRUE(motions.empty());
    living.SetCockpitParts("", CDoubleVector(0, 0.5, 0));
    living.BuildBoneMotions(motions);
    EXPECT_TRUE(motions.empty());
}

}  // namespace
