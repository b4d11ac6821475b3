// Field material effects fired through the real manager: the pictures come out of the real
// generators into the billboard layers, the sounds go to OpenAL Soft's wave back end and show
// in the sound layer's recording, the force feedback goes to the force manager. Each picture
// kind is compared with its own generator called with the stored values, size, speed and
// spread scaled by the strength and the rest as stored, so a swapped or unscaled value shows.

#include "world/CFieldMaterialManager.h"

#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CForceManager.h"
#include "engine/CSoundEffect.h"
#include "entity/CEntity.h"
#include "entity/CEntityLiving.h"
#include "platform/sound/CSoundRecording.h"
#include "platform/win32/WinRandom.h"
#include "render/CBillboardBase.h"
#include "render/CBillboardManager.h"
#include "render/CVisualEffect.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/TestFiles.h"
#include "world/CFieldMaterial.h"
#include "world/CMaterialAction.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// OpenAL Soft picks its back end when it first opens a device: the wave back end, writing
// into the temporary folder.
class WaveBackendEnvironment : public ProgramFolderEnvironment {
public:
    // googletest calls this before the first test, so the configuration file and both variables
    // are in place ahead of the sound->Create in the fixture's SetUp. Set any later, they would
    // come after the device is opened and the back end chosen.
    void SetUp() override
    {
        ProgramFolderEnvironment::SetUp();
        const std::string conf = Root() + "/alsoft.conf";
        WriteBytes(conf, "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=22050\n"
                         "[wave]\nfile=" + Root() + "/mix.wav\n");
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
    }
};

// The pointer is never read. It exists so that its initializer registers the environment during
// static initialization, before the tests are run. googletest owns the object and deletes it, so
// nothing here may.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new WaveBackendEnvironment);

// The fixture's materials. Every value differs from every other, so that an exchanged pair
// of arguments cannot give the same billboards.
const char kMaterials[] =
    "\"fx\", \"tinkerbell\", [Tinkerbell], \"t.dds\", 0.7000, 1.3000, 2.1000, 3, 0.4500, 0.6000, FALSE\r\n"
    "\"fx\", \"column\", [WaterColumn], \"w.dds\", 0.7000, 1.3000, 2.1000, 3, 0.4500, 0.6000, TRUE\r\n"
    "\"fx\", \"dust\", [DustCloud], \"d.dds\", 0.7000, 1.3000, 2.1000, 3, 0.4500, 0.6000, FALSE\r\n"
    "\"fx\", \"ripple\", [Ripple], \"r.dds\", 0.7000, 1.3000, 2.1000, 0.9500, TRUE\r\n"
    "\"fx\", \"splash\", [Splash], \"s.dds\", 0.7000, 1.3000, 2.1000, 3, FALSE\r\n"
    "\"fx\", \"particle\", [Particle], \"p.dds\", 0.1, 0.2, 0.3, 0.7, 0.45, 0.6, 1.1, 1.2, 1.4, 2.1, 2.2, 2.3, TRUE\r\n"
    "\"fx\", \"step\", [Play3D], \"step.wav\"\r\n"
    "\"fx\", \"hum\", [Play3DLoop], \"hum.wav\"\r\n"
    "\"fx\", \"rumble\", [ForceFeedBack], \"rumble.txt\"\r\n"
    // Two walkable floors, as a stage has them.
    "\"turf\", \"walk\", [DustCloud], \"dust.dds\", 0.3, 0.4, 0.8, 2, 0.3, 1.0, FALSE\r\n"
    "\"turf\", \"walk\", [Play3D], \"step.wav\"\r\n"
    "\"turf\", \"land\", [DustCloud], \"dust.dds\", 0.8, 0.8, 1.2, 6, 0.6, 1.0, FALSE\r\n"
    "\"slate\", \"walk\", [Play3D], \"step.wav\"\r\n"
    "\"slate\", \"land\", [Tinkerbell], \"spark.dds\", 0.2, 1.0, 0.6, 5, 0.5, 1.0, TRUE\r\n"
    "\"slate\", \"land\", [Play3D], \"clang.wav\"\r\n"
    // File order: a.wav, b.wav in one action.
    "\"order\", \"go\", [Play3D], \"a.wav\"\r\n"
    "\"order\", \"go\", [Play3D], \"b.wav\"\r\n"
    "\"order\", \"stay\", [Play3D], \"x.wav\"\r\n"
    // Counts that make nothing: negative and 0.
    "\"none\", \"go\", [Tinkerbell], \"t.dds\", 1, 1, 1, -1, 1, 1, TRUE\r\n"
    "\"none\", \"go\", [WaterColumn], \"w.dds\", 1, 1, 1, 0, 1, 1, TRUE\r\n"
    "\"none\", \"go\", [DustCloud], \"d.dds\", 1, 1, 1, -5, 1, 1, TRUE\r\n"
    "\"none\", \"go\", [Splash], \"s.dds\", 1, 1, 1, 0, TRUE\r\n"
    "\"none\", \"one\", [Splash], \"s.dds\", 1, 1, 1, 1, TRUE\r\n"
    // Counts past the bound, each kind on its own action.
    "\"many\", \"tinkerbell\", [Tinkerbell], \"t.dds\", 1, 1, 1, 4294967296, 1, 1, TRUE\r\n"
    "\"many\", \"column\", [WaterColumn], \"w.dds\", 1, 1, 1, 65536, 1, 1, TRUE\r\n"
    "\"many\", \"dust\", [DustCloud], \"d.dds\", 1, 1, 1, 2000, 1, 1, TRUE\r\n"
    "\"many\", \"splash\", [Splash], \"s.dds\", 1, 1, 1, 1025, TRUE\r\n";

CBillboardManager* Billboards() { return CBillboardManager::GetInstance(); }

// Everything a generator decides about its billboards, one text per group and billboard.
std::vector<std::string> Snapshot()
{
    std::vector<std::string> out;
    std::ostringstream s;
    // Nine significant digits are enough to tell any two different floats apart. Equal texts
    // therefore mean equal values, and a result that is off by the last bit still shows.
    s.precision(9);
    auto phase = [&s](const TFadeDefine& f) {
        s << " (" << f.fDuration << "; " << f.vecVelocity.x << "," << f.vecVelocity.y << "," << f.vecVelocity.z
          << "; " << f.fFrom << "->" << f.fTo << ")";
    };
    for (TBillboardDesc& group : Billboards()->GetLastLayer()) {
        for (auto& b : group.billboards) {
            // This empties the text but leaves the stream's precision as set above, so every
            // billboard is written with the same nine digits.
            s.str("");
            s << group.strTexture.GetString() << " " << group.strParts.GetString() << " depth=" << group.nDepthTest
              << " add=" << group.nAdditive << " at " << b->vecPosition.x << "," << b->vecPosition.y << ","
              << b->vecPosition.z;
            phase(b->appear);
            phase(b->keep);
            phase(b->vanish);
            s << " roll=" << b->fRoll << " scale=" << b->fScale << " alpha=" << b->fAlpha
              << " fixed=" << b->bFixedOrientation;
            out.push_back(s.str());
        }
    }
    return out;
}

// A layer holds groups and a group holds its billboards, so the number of groups says nothing
// about how many billboards were made. An empty layer gives 0.
int LayerCount(CBillboardManager::Layer& layer)
{
    int count = 0;
    for (TBillboardDesc& group : layer)
        count += static_cast<int>(group.billboards.size());
    return count;
}

// Reduces the recording to placements, starts and failed creations, in recorded order. Failures
// are kept so that a sound that could not be made appears in the comparison instead of merely
// being absent. The space closing each prefix keeps out longer words with the same beginning, and
// no line can match two prefixes, so none is listed twice.
std::vector<std::string> SoundLines()
{
    std::vector<std::string> out;
    for (const std::string& line : CSoundRecording::Lines()) {
        for (const char* prefix : {"Set3D ", "Play ", "CreateFailed "}) {
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        }
    }
    return out;
}

class FieldMaterialFiring : public ::testing::Test {
protected:
    // Runs once for the whole suite, after the environment's SetUp, and leaves the files for the
    // tests to share. They are read afresh by the Load in SetUp, so a test that changes its
    // materials in memory does not affect the next one.
    static void SetUpTestSuite()
    {
        const std::string common = ProgramFolderEnvironment::Folder() + "/__common";
        for (const char* name : {"step.wav", "hum.wav", "clang.wav", "a.wav", "b.wav", "x.wav"})
            Touch(common + "/sound/" + name, MakeWaveBytes(1, 8, 8000, 8000, 0.0));
        Touch(common + "/forcefeedback/rumble.txt", "[AddForce], Low, 0.0, 1.0, 0.0, 0.5\r\n");
        Touch(ProgramFolderEnvironment::Folder() + "/materials.txt", kMaterials);
    }

    // Brings the shared managers to a known state. SOUNDVOLUME 50 is the base of the minimum
    // distances expected below: 50 x 0.01 = 0.5 at strength 1. The recording is switched on and
    // cleared after Create and SetListener, so a test's lines begin with its own firings. If an
    // ASSERT fails here, googletest skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(materials.Load((ProgramFolderEnvironment::Folder() + "/materials.txt").c_str()));
        Billboards()->RemoveAll();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::SOUNDVOLUME, 50);
        cheat->SetValue(CheatId::MAXSOUNDCOUNT, 16);
        cheat->SetValue(CheatId::MAXSOUNDDISTANCE, 50);
        cheat->SetEnabled(CheatId::MUTELIVINGSOUND, FALSE);
        ASSERT_TRUE(sound->Create(nullptr));
        const D3DXVECTOR3 origin(0, 0, 0);
        sound->SetListener(&origin, nullptr, nullptr);
        CSoundRecording::Enable(true);
        CSoundRecording::Clear();
        ResetGameSingletons();
        // The generator seeds itself at its first draw; that draw is taken here.
        GetRandom();
    }

    // The billboards, sounds, recording and forces live in shared objects that outlast the
    // fixture, so they are put back here. googletest calls this even when SetUp stopped at a
    // failed ASSERT, so these steps must not rely on SetUp having finished.
    void TearDown() override
    {
        Billboards()->RemoveAll();
        sound->Release();
        CSoundRecording::Enable(false);
        CSoundRecording::Clear();
        ResetGameSingletons();
    }

    // A fresh manager for every test, since googletest builds a new fixture object each time; the
    // sound pointer below refers to a shared instance that the fixture does not own.
    CFieldMaterialManager materials;
    CSoundEffect* sound = CSoundEffect::GetInstance();
};

TEST_F(FieldMaterialFiring, EachPictureKindMakesItsOwnGeneratorsBillboardsScaledByTheStrength)
{
    // The three coordinates differ, so exchanged axes change the billboards' positions.
    const float x = 1.5f, y = -0.5f, z = 4.25f;
    struct Case {
        const char* action;
        float k;
        std::function<void()> generator;   // the generator with the values the effect must pass
        // Guards the comparison: without an expected number, two empty snapshots would count as
        // equal.
        int billboards;
    };
    // Any strength but 1 will do, since at 1 a missing factor could not be seen. Here a size of
    // 0.7 becomes 1.05 and a speed of 1.3 becomes 1.95, while the 2.1 and the count of 3 stay as
    // stored.
    const float k = 1.5f;
    // The products are written in float arithmetic because the snapshots must agree to the last
    // digit. The ripple line has no count and gives one billboard, and its second number, 1.3,
    // goes into no argument of the generator.
    const Case cases[] = {
        {"tinkerbell", k,
         [&] { SpawnTinkerbellEffect(x, y, z, "t.dds", 0.7f * k, 1.3f * k, 2.1f, 3.0f, 0.45f * k, 0.6f, FALSE); }, 3},
        {"column", k, [&] { SpawnWaterColumnEffect(x, y, z, "w.dds", 0.7f * k, 1.3f * k, 2.1f, 3, 0.45f * k, 0.6f, TRUE); },
         3},
        {"dust", k, [&] { SpawnDustCloudEffect(x, y, z, "d.dds", 0.7f * k, 1.3f * k, 2.1f, 3, 0.45f * k, 0.6f, FALSE); },
         3},
        {"ripple", k, [&] { SpawnRippleEffect(x, y, z, "r.dds", 0.7f * k, 2.1f, 0.95f, TRUE); }, 1},
        {"splash", k, [&] { SpawnSplashEffect(x, y, z, "s.dds", 0.7f * k, 1.3f * k, 2.1f, 3, FALSE); }, 3},
        // The particle takes no strength.
        {"particle", k,
         [&] {
             // The order differs from the line's. The first three stored numbers form the vector,
             // and 0.7, fourth in the line, comes after 0.45 and 0.6. The last six are
             // interleaved: 1.1, 1.2, 1.4 and 2.1, 2.2, 2.3 are passed as the pairs 2.1 with 1.1,
             // 2.2 with 1.2 and 2.3 with 1.4.
             SpawnParticleEffect(x, y, z, "p.dds", TRUE, 0.45f, D3DXVECTOR3(0.1f, 0.2f, 0.3f), 0.6f, 0.7f, 2.1f, 1.1f,
                                 2.2f, 1.2f, 2.3f, 1.4f);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        for (unsigned seed : {0u, 7u}) {
            Billboards()->RemoveAll();
            // Both runs start from the same seed, so they draw the same random numbers and can be
            // compared exactly. This holds because SetUp has already used up the first draw, whose
            // self-seeding would otherwise replace the seed given here.
            WinSRand(seed);
            materials.ExecuteEffect("fx", c.action, x, y, z, c.k, nullptr);
            // Taken as text before the layer is emptied for the second run.
            const std::vector<std::string> fired = Snapshot();
            EXPECT_EQ(static_cast<int>(fired.size()), c.billboards);
            Billboards()->RemoveAll();
            WinSRand(seed);
            c.generator();
            EXPECT_EQ(fired, Snapshot());
        }
    }
    EXPECT_TRUE(SoundLines().empty()) << "pictures make no sound";
}

TEST_F(FieldMaterialFiring, ASplashTwiceAsStrongIsTwiceAsLargeAndFastButLivesAsLong)
{
    // Fires with a fixed seed, so billboard i of one call has the same random draws as billboard i
    // of another and differs by the strength alone. The billboards are copied out by value because
    // the next call empties the layer.
    auto fire = [this](float k) {
        Billboards()->RemoveAll();
        WinSRand(3);
        materials.ExecuteEffect("fx", "splash", 0, 0, 0, k, nullptr);
        std::vector<CBillboardBase> out;
        for (TBillboardDesc& group : Billboards()->GetLastLayer())
            for (auto& b : group.billboards)
                out.push_back(*b);
        return out;
    };
    const std::vector<CBillboardBase> once = fire(1.0f);
    const std::vector<CBillboardBase> twice = fire(2.0f);
    // Fatal checks, because the loop below indexes both lists by the size of the first.
    ASSERT_EQ(once.size(), 3u);
    ASSERT_EQ(twice.size(), 3u);
    for (size_t i = 0; i < once.size(); ++i) {
        SCOPED_TRACE(i);
        // Life 2.1: keep a fifth of it, vanish the rest, whatever the strength.
        EXPECT_FLOAT_EQ(once[i].keep.fDuration, 2.1f * 0.2f);
        EXPECT_FLOAT_EQ(twice[i].keep.fDuration, once[i].keep.fDuration);
        EXPECT_FLOAT_EQ(twice[i].vanish.fDuration, once[i].vanish.fDuration);
        // Size 0.7 and speed 1.3, doubled.
        EXPECT_FLOAT_EQ(once[i].keep.fFrom, 0.7f);
        EXPECT_FLOAT_EQ(twice[i].keep.fFrom, 1.4f);
        EXPECT_FLOAT_EQ(twice[i].appear.fFrom, 2.0f * once[i].appear.fFrom);
        const D3DXVECTOR3& v1 = once[i].keep.vecVelocity;
        const D3DXVECTOR3& v2 = twice[i].keep.vecVelocity;
        // The direction comes from the random draws, so only the length of the velocity can be
        // checked against the stored 1.3. The second firing shares those draws, which lets it be
        // compared component by component.
        EXPECT_NEAR(std::sqrt(v1.x * v1.x + v1.y * v1.y + v1.z * v1.z), 1.3f, 1e-5);
        EXPECT_NEAR(v2.x, 2.0f * v1.x, 1e-6);
        EXPECT_NEAR(v2.y, 2.0f * v1.y, 1e-6);
        EXPECT_NEAR(v2.z, 2.0f * v1.z, 1e-6);
    }
}

// The action "go" holds four kinds of picture with counts of -1, 0, -5 and 0, all fired by one
// call. The action "one" is the counter-check: the same splash with a count of 1 does make its
// billboard, so the zero is due to the counts.
TEST_F(FieldMaterialFiring, ACountOfNoneOrBelowFiresNoBillboard)
{
    materials.ExecuteEffect("none", "go", 0, 0, 0, 1.0f, nullptr);
    EXPECT_EQ(LayerCount(Billboards()->GetLastLayer()), 0);
    materials.ExecuteEffect("none", "one", 0, 0, 0, 1.0f, nullptr);
    EXPECT_EQ(LayerCount(Billboards()->GetLastLayer()), 1);
}

// However large the count a line asks for, one firing makes no more billboards than the
// bound; the generators keep to it for any caller.
TEST_F(FieldMaterialFiring, NoFiringMakesMoreBillboardsThanTheBound)
{
    // The counts are 4294967296, 65536, 2000 and 1025. The first two are 2 to the 32nd and 2 to
    // the 16th, which would become 0 if cut to 32 or 16 bits before being compared with the bound.
    // With 1025 above the bound and 1023 below it, the bound is 1024.
    for (const char* action : {"tinkerbell", "column", "dust", "splash"}) {
        Billboards()->RemoveAll();
        materials.ExecuteEffect("many", action, 0, 0, 0, 1.0f, nullptr);
        EXPECT_EQ(LayerCount(Billboards()->GetLastLayer()), kMaxEffectBillboards) << action;
    }
    // Called directly, without a material line in between, so the limit has to be kept by the
    // generators themselves. Burn, thunder and shrink have no line in kMaterials and are covered
    // here alone. Tinkerbell and burn are given their counts as floats, far past the 65535 the
    // others get.
    const std::vector<std::function<void()>> generators = {
        [] { SpawnTinkerbellEffect(0, 0, 0, "t.dds", 1, 1, 1, 4294967296.0f, 1, 1, 1); },
        [] { SpawnBurnEffect(0, 0, 0, "b.dds", 1, 1, 1, 1e9f, 0, 1, 1, 0); },
        [] { SpawnThunderEffect(0, 0, 0, "t.dds", 1, 1, 1, 65535, 0, 1, 1); },
        [] { SpawnShrinkEffect(0, 0, 0, "s.dds", 1, 1, 1, 65535); },
        [] { SpawnSplashEffect(0, 0, 0, "s.dds", 1, 1, 1, 65535, 1); },
        [] { SpawnWaterColumnEffect(0, 0, 0, "w.dds", 1, 1, 1, 65535, 0, 1, 1); },
        [] { SpawnDustCloudEffect(0, 0, 0, "d.dds", 1, 1, 1, 65535, 0, 1, 1); },
    };
    for (size_t i = 0; i < generators.size(); ++i) {
        Billboards()->RemoveAll();
        generators[i]();
        EXPECT_EQ(LayerCount(Billboards()->GetLastLayer()), kMaxEffectBillboards) << "generator " << i;
    }
    // Below the bound a count makes exactly its number.
    Billboards()->RemoveAll();
    SpawnTinkerbellEffect(0, 0, 0, "t.dds", 1, 1, 1, 1023.0f, 1, 1, 1);
    EXPECT_EQ(LayerCount(Billboards()->GetLastLayer()), 1023);
}

TEST_F(FieldMaterialFiring, SoundsArePlacedWithTheirLoudnessAndMutedTogether)
{
    // A one-shot at the point, its minimum distance SOUNDVOLUME x 0.01 x k.
    materials.ExecuteEffect("fx", "step", 1, 2, 3, 1.5f, nullptr);
    // The minimum distance is 50 x 0.01 x 1.5 = 0.75.
    EXPECT_EQ(SoundLines(), (std::vector<std::string>{
                                "Set3D step.wav pos=(1,2,3) vel=(0,0,0) min=0.75 max=1e+09 cone=360/360 mode=0",
                                "Play step.wav flags=0x30 volume=0 gain=1"}));

    // A loop is a request of scale 1.0 whatever the strength, started when the frame resolves it.
    CSoundRecording::Clear();
    materials.ExecuteEffect("fx", "hum", 2, 0, 0, 3.0f, nullptr);
    // Fatal, since front() on an empty list is undefined. At this point the loop is merely queued;
    // its start is expected after FrameMove.
    ASSERT_EQ(sound->GetRequests().size(), 1u);
    EXPECT_EQ(sound->GetRequests().front().m_strName, "hum.wav");
    EXPECT_FLOAT_EQ(sound->GetRequests().front().m_fVolumeScale, 1.0f);
    ASSERT_EQ(sound->GetRequests().front().m_candidates.size(), 1u);
    EXPECT_FLOAT_EQ(sound->GetRequests().front().m_candidates[0].x, 2.0f);
    sound->FrameMove(0);
    // The minimum is 0.5, from 50 x 0.01 x 1.0. Had the strength of 3 been applied, it would read
    // 1.5. The flags differ from the one-shot's in the lowest bit.
    EXPECT_EQ(SoundLines(), (std::vector<std::string>{
                                "Set3D hum.wav pos=(2,0,0) vel=(0,0,0) min=0.5 max=1e+09 cone=360/360 mode=0",
                                "Play hum.wav flags=0x31 volume=0 gain=1"}));

    // Neither while the livings' sounds are muted.
    sound->ReleaseAll();
    CSoundRecording::Clear();
    CCheat::GetInstance()->SetEnabled(CheatId::MUTELIVINGSOUND, TRUE);
    materials.ExecuteEffect("fx", "step", 1, 2, 3, 1.0f, nullptr);
    materials.ExecuteEffect("fx", "hum", 1, 2, 3, 1.0f, nullptr);
    EXPECT_TRUE(sound->GetRequests().empty());
    // A loop starts when a frame resolves its request, so silence before this call would prove
    // nothing about the hum.
    sound->FrameMove(0);
    EXPECT_TRUE(SoundLines().empty());
    EXPECT_TRUE(sound->Get3DSounds().empty());
    CCheat::GetInstance()->SetEnabled(CheatId::MUTELIVINGSOUND, FALSE);
}

TEST_F(FieldMaterialFiring, ForceFeedbackStartsNothingWithoutThePlayersLiving)
{
    CEntity thing;
    CEntityLiving living;   // not the player
    // The casts give the braced list one element type, which the loop needs to deduce it. The rows
    // are no entity, an entity that is not a living, and a living that is not the player.
    for (CEntity* entity : {static_cast<CEntity*>(nullptr), &thing, static_cast<CEntity*>(&living)}) {
        materials.ExecuteEffect("fx", "rumble", 0, 0, 0, 1.0f, entity);
        EXPECT_TRUE(CForceManager::GetInstance()->GetForces().empty());
    }
    // The definition itself starts a force, so the rows above did not fail on the file.
    CForceManager::GetInstance()->LoadDefinitions("rumble.txt");
    EXPECT_EQ(CForceManager::GetInstance()->GetForces().size(), 1u);
}

TEST_F(FieldMaterialFiring, ForceFeedbackReachesThePlayersLivingOnly)
{
    CEntityLiving other;
    CEntityLiving player;
    player.SetPlayer(TRUE);
    // The other living goes first, because the check for an empty list would fail once the
    // player's force had been started.
    materials.ExecuteEffect("fx", "rumble", 0, 0, 0, 1.0f, &other);
    EXPECT_TRUE(CForceManager::GetInstance()->GetForces().empty());
    materials.ExecuteEffect("fx", "rumble", 0, 0, 0, 1.0f, &player);
    EXPECT_EQ(CForceManager::GetInstance()->GetForces().size(), 1u);
}

TEST_F(FieldMaterialFiring, EveryMaterialAndActionOfTheNameFiresItsEffectsInOrder)
{
    // A second "order" material and a second "go" action in the first, as an editor can
    // leave them.
    CFieldMaterial* second = materials.AddMaterial("order");
    CStringArray fields;
    // The same four fields as a line of the materials file: material, action, keyword and file
    // name.
    fields.Add("order");
    fields.Add("go");
    fields.Add("[Play3D]");
    fields.Add("d.wav");
    second->ParseLine(fields);
    CFieldMaterial* first = materials.FindMaterial("order");
    // FindMaterial must return the earlier of the two materials with this name, or c.wav would be
    // added to the wrong one.
    ASSERT_NE(first, second);
    // Inserted at the end, behind "go" and "stay", so the first material now has "go" at both ends
    // of its list. The expected order follows from that: a and b from the first action, c from the
    // last, then d from the second material. The x.wav of "stay" must not be heard.
    first->InsertAction(first->GetActionCount(), "go");
    fields[3] = "c.wav";
    first->GetAction(first->GetActionCount() - 1)->CreateEffect(fields);
    for (const char* name : {"c.wav", "d.wav"})
        Touch(ProgramFolderEnvironment::Folder() + "/__common/sound/" + name, MakeWaveBytes(1, 8, 8000, 8000, 0.0));

    materials.ExecuteEffect("order", "go", 0, 0, 0, 1.0f, nullptr);
    std::vector<std::string> played;
    // Skips the five characters of "Play " and takes the next five, which suits these names
    // because each is five characters long.
    for (const std::string& line : CSoundRecording::LinesStartingWith("Play "))
        played.push_back(line.substr(5, 5));
    EXPECT_EQ(played, (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "d.wav"}));

    // Names that nothing bears fire nothing.
    CSoundRecording::Clear();
    materials.ExecuteEffect("nobody", "go", 0, 0, 0, 1.0f, nullptr);
    // The names differ from the existing ones in case alone, so a comparison that ignored case
    // would fire here.
    materials.ExecuteEffect("order", "Go", 0, 0, 0, 1.0f, nullptr);
    materials.ExecuteEffect("Order", "go", 0, 0, 0, 1.0f, nullptr);
    EXPECT_TRUE(CSoundRecording::Lines().empty());
    EXPECT_EQ(LayerCount(Billboards()->GetLastLayer()), 0);
}

TEST_F(FieldMaterialFiring, WalkingAndLandingOnTwoFloorsGiveEachFloorsOwnEffects)
{
    struct Case {
        const char* material;
        const char* action;
        std::vector<std::string> textures;   // one per billboard
        std::vector<std::string> sounds;
    };
    // The numbers of textures are the counts in kMaterials: 2 for walking on turf, 6 for landing
    // on it and 5 for landing on slate. An empty list is a check too: landing on turf is silent,
    // and walking on slate makes no picture.
    const Case cases[] = {
        {"turf", "walk", {"dust.dds", "dust.dds"}, {"step.wav"}},
        {"turf", "land", std::vector<std::string>(6, "dust.dds"), {}},
        {"slate", "walk", {}, {"step.wav"}},
        {"slate", "land", std::vector<std::string>(5, "spark.dds"), {"clang.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " " + c.action);
        Billboards()->RemoveAll();
        sound->ReleaseAll();
        CSoundRecording::Clear();
        materials.ExecuteEffect(c.material, c.action, 0, 0, 1, 1.0f, nullptr);
        std::vector<std::string> textures;
        // The texture belongs to the group, so it is repeated for every billboard in it to give
        // one entry per billboard.
        for (TBillboardDesc& group : Billboards()->GetLastLayer())
            for (size_t i = 0; i < group.billboards.size(); ++i)
                textures.emplace_back(group.strTexture.GetString());
        EXPECT_EQ(textures, c.textures);
        std::vector<std::string> sounds;
        for (const std::string& line : CSoundRecording::LinesStartingWith("Play ")) {
            const std::string rest = line.substr(5);
            // Cuts at the first space, since these names vary in length: "step.wav flags=0x30 ..."
            // gives "step.wav".
            sounds.push_back(rest.substr(0, rest.find(' ')));
        }
        EXPECT_EQ(sounds, c.sounds);
    }
}

}  // namespace
