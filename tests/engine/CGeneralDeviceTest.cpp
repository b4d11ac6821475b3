// The device routines of the shared state holder, run on the recording device.

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/d3dx/D3DX.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The switch registry reads and writes tarvin.ini in the program folder.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Puts a recording device into the holder for one test and restores the switches touched.
class CGeneralDeviceTest : public ::testing::Test {
protected:
    // The holder outlives each test, so every test begins with its own fresh device and an empty
    // trace, and with no recorded capabilities. Tests that need capabilities pass them in
    // themselves.
    void SetUp() override
    {
        m_device = new CRecordingDevice();
        CGeneral::GetInstance()->SetDevice(m_device);
        // With null capabilities the holder falls back to asking the device, the path that the
        // last part of the default-state test relies on.
        CGeneral::GetInstance()->SetCaps(nullptr);
    }
    void TearDown() override
    {
        // The holder lets go of the device before the fixture gives up its reference, so the
        // shared instance isn't left pointing at a released device. Clearing the capabilities
        // matters likewise, because a test may have pointed them at a local that is already gone.
        CGeneral::GetInstance()->SetDevice(nullptr);
        CGeneral::GetInstance()->SetCaps(nullptr);
        m_device->Release();
        CCheat* cheat = CCheat::GetInstance();
        for (const auto& [id, enabled, value] : m_saved) {
            cheat->SetEnabled(id, enabled);
            cheat->SetValue(id, value);
        }
    }

    // Sets a switch for this test only.
    void Switch(int id, BOOL enabled, int value)
    {
        CCheat* cheat = CCheat::GetInstance();
        // The old flag and value have to be read before the two writes below, otherwise the new
        // setting would be saved as the old one.
        m_saved.push_back({id, cheat->IsEnabled(id), cheat->GetValue(id)});
        cheat->SetEnabled(id, enabled);
        cheat->SetValue(id, value);
    }

    // Reads the material the device last received, so the checks cover what reached the device,
    // not what the holder believes it sent.
    D3DMATERIAL9 Material() const { return m_device->State().Material(); }

    // The field order matters: Switch fills the entry with a braced list and TearDown unpacks it
    // by position.
    struct Saved {
        int id;
        BOOL enabled;
        int value;
    };
    // Kept apart from the holder's pointer, so a test can detach the device and still inspect its
    // trace.
    CRecordingDevice* m_device = nullptr;
    std::vector<Saved> m_saved;
};

// Compares with float tolerance because the expected values are products such as 0.1f * 2.0f *
// 3.0f. The label tells apart the colours of one material in a failure message.
void ExpectColour(const D3DCOLORVALUE& c, float r, float g, float b, float a, const char* what)
{
    EXPECT_FLOAT_EQ(c.r, r) << what;
    EXPECT_FLOAT_EQ(c.g, g) << what;
    EXPECT_FLOAT_EQ(c.b, b) << what;
    EXPECT_FLOAT_EQ(c.a, a) << what;
}

} // namespace

TEST_F(CGeneralDeviceTest, DefaultRenderStatesInOrderWithAlphaTestOnlyWhenTheDeviceCompares)
{
    // The whole trace is compared as one sequence, so an extra, missing or reordered call fails
    // the test. The list is split here because the alpha test block belongs between the two
    // halves.
    const std::vector<std::string> before = {
        "SetTextureStageState 0 COLOROP MODULATE",
        "SetTextureStageState 0 COLORARG1 TEXTURE",
        "SetTextureStageState 0 COLORARG2 DIFFUSE",
        "SetRenderState ALPHABLENDENABLE 1",
        "SetRenderState SRCBLEND SRCALPHA",
        "SetRenderState DESTBLEND INVSRCALPHA",
        "SetTextureStageState 0 ALPHAOP MODULATE",
        "SetTextureStageState 0 ALPHAARG1 DIFFUSE",
        "SetTextureStageState 0 ALPHAARG2 TEXTURE",
    };
    const std::vector<std::string> alphaTest = {
        "SetRenderState ALPHATESTENABLE 1",
        "SetRenderState ALPHAREF 8",
        "SetRenderState ALPHAFUNC GREATEREQUAL",
    };
    // The two filter states appear twice because the routine sends them twice, and the trace keeps
    // both. CULLMODE CCW presumes that the CULLING switch is on, which this test doesn't set
    // itself.
    const std::vector<std::string> after = {
        "SetSamplerState 0 MINFILTER LINEAR",
        "SetSamplerState 0 MAGFILTER LINEAR",
        "SetRenderState FILLMODE SOLID",
        "SetRenderState CULLMODE CCW",
        "SetRenderState DITHERENABLE 0",
        "SetRenderState SPECULARENABLE 0",
        "SetRenderState ZENABLE 1",
        "SetRenderState AMBIENT 0x00404040",
        "SetSamplerState 0 MAGFILTER LINEAR",
        "SetSamplerState 0 MINFILTER LINEAR",
        "SetSamplerState 0 MIPFILTER LINEAR",
        // The stage lights (none set yet) and, last, fog off.
        "SetRenderState LIGHTING 1",
        "LightEnable 0 0",
        "LightEnable 1 0",
        "LightEnable 2 0",
        "LightEnable 3 0",
        "SetRenderState NORMALIZENORMALS 1",
        "SetTransform VIEW",
        "SetTransform PROJECTION",
        "SetRenderState FOGENABLE 0",
    };
    // Takes pointers so that the lists aren't copied into the initializer list. The parameter type
    // is spelled out because a braced list can't be deduced by a generic lambda.
    auto join = [](std::initializer_list<const std::vector<std::string>*> parts) {
        std::vector<std::string> all;
        for (const auto* part : parts) {
            all.insert(all.end(), part->begin(), part->end());
        }
        return all;
    };

    // The capabilities recorded by the form decide.
    D3DCAPS9 caps = m_device->Caps();
    caps.AlphaCmpCaps = D3DPCMPCAPS_GREATEREQUAL;
    CGeneral::GetInstance()->SetCaps(&caps);
    CGeneral::GetInstance()->SetDefaultRenderStates();
    EXPECT_EQ(m_device->Trace(), join({&before, &alphaTest, &after}));

    m_device->ClearTrace();
    // The same struct is edited without another SetCaps call, so this expectation holds only if
    // the holder reads through the stored pointer. The mask is non-zero but lacks the GREATEREQUAL
    // bit, which shows that this particular bit decides.
    caps.AlphaCmpCaps = D3DPCMPCAPS_ALWAYS | D3DPCMPCAPS_GREATER;
    CGeneral::GetInstance()->SetDefaultRenderStates();
    EXPECT_EQ(m_device->Trace(), join({&before, &after}));

    // Before the form recorded them, the device's own answer counts.
    CGeneral::GetInstance()->SetCaps(nullptr);
    m_device->SetAlphaCompareGreaterEqual(false);
    m_device->ClearTrace();
    CGeneral::GetInstance()->SetDefaultRenderStates();
    EXPECT_EQ(m_device->Trace(), join({&before, &after}));
}

TEST_F(CGeneralDeviceTest, CullingSwitchOffTurnsCullingOff)
{
    Switch(CheatId::CULLING, FALSE, -1);
    CGeneral::GetInstance()->SetDefaultRenderStates();
    // Checks the resulting state instead of the trace, so the test doesn't depend on where the
    // call falls in the sequence.
    EXPECT_EQ(m_device->State().GetRenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
}

TEST_F(CGeneralDeviceTest, WithoutADeviceNothingHappens)
{
    CGeneral* general = CGeneral::GetInstance();
    // Only the holder loses the device. The fixture still owns it, so the empty trace at the end
    // shows that none of the calls reached it.
    general->SetDevice(nullptr);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    general->SetDefaultRenderStates();
    general->ApplyStageMaterial();
    general->SetMaterial(1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f);
    general->SetWorldTransform(identity);
    EXPECT_TRUE(m_device->Trace().empty());
}

TEST_F(CGeneralDeviceTest, WorldTransformIsScaledAfterTheMatrix)
{
    // A translation shows the order: scaling after it scales the offset as well.
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 1.0f, 2.0f, 3.0f);
    // An enabled switch supplies its value as the scale; a disabled one gives 10 whatever its
    // value. With scale 5 the offset (1, 2, 3) becomes (5, 10, 15), whereas scaling before the
    // move would leave it at (1, 2, 3).
    const struct {
        BOOL enabled;
        int value;
        float scale;
    } cases[] = {
        {TRUE, 5, 5.0f},
        {FALSE, 5, 10.0f},
        {TRUE, 2, 2.0f},
    };
    for (const auto& c : cases) {
        Switch(CheatId::WORLDSCALE, c.enabled, c.value);
        CGeneral::GetInstance()->SetWorldTransform(move);
        D3DMATRIX world{};
        ASSERT_EQ(m_device->GetTransform(D3DTS_WORLD, &world), D3D_OK);
        // Covers the upper three rows: the scale on the diagonal and zero elsewhere, including the
        // fourth column. The offset sits in the last row and is checked separately, with _44
        // staying 1.
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                EXPECT_FLOAT_EQ(world.m[row][col], row == col ? c.scale : 0.0f) << c.scale;
            }
        }
        EXPECT_FLOAT_EQ(world._41, 1.0f * c.scale);
        EXPECT_FLOAT_EQ(world._42, 2.0f * c.scale);
        EXPECT_FLOAT_EQ(world._43, 3.0f * c.scale);
        EXPECT_FLOAT_EQ(world._44, 1.0f);
    }
}

TEST_F(CGeneralDeviceTest, StageMaterialFollowsStageColoursAndVisibilitySwitches)
{
    // Stage colours are percentages, so 50 becomes 0.5. Six different settings per colour group
    // would expose swapped channels.
    Switch(CheatId::STAGEDIFFUSER, TRUE, 50);
    Switch(CheatId::STAGEDIFFUSEG, TRUE, 40);
    Switch(CheatId::STAGEDIFFUSEB, TRUE, 20);
    Switch(CheatId::STAGEAMBIENTR, TRUE, 30);
    Switch(CheatId::STAGEAMBIENTG, TRUE, 20);
    Switch(CheatId::STAGEAMBIENTB, TRUE, 10);

    struct Case {
        BOOL gammaOn;
        int gamma;
        BOOL ambientOn;   // read whether enabled or not
        int ambient;
        BOOL emissiveOn;
        int emissive;
        float k;          // expected colour factor
        float a;          // expected ambient factor
        float e;          // expected emissive level
    };
    // Gamma counts in fiftieths when on and gives factor 1 when off; ambient and emissive count in
    // hundredths, with emissive 0 when off. In the last row gamma 150 gives 3, ambient 200 gives 2
    // and emissive 10 gives 0.1, so diffuse red is 0.5 * 3 = 1.5 and ambient red 0.3 * 2 * 3 =
    // 1.8. Results above 1 are expected unclamped.
    const Case cases[] = {
        {FALSE, 100, TRUE, 100, FALSE, 100, 1.0f, 1.0f, 0.0f},
        {TRUE, 100, TRUE, 100, FALSE, 100, 2.0f, 1.0f, 0.0f},
        {TRUE, 50, FALSE, 50, TRUE, 30, 1.0f, 0.5f, 0.3f},
        {TRUE, 150, TRUE, 200, TRUE, 10, 3.0f, 2.0f, 0.1f},
    };
    for (const Case& c : cases) {
        Switch(CheatId::VISIBLEGAMMA, c.gammaOn, c.gamma);
        Switch(CheatId::VISIBLEAMBIENT, c.ambientOn, c.ambient);
        Switch(CheatId::VISIBLEMAXEMISSIVE, c.emissiveOn, c.emissive);
        // Drops the previous case's call, so the check below sees exactly one SetMaterial per
        // case.
        m_device->ClearTrace();
        CGeneral::GetInstance()->ApplyStageMaterial();
        EXPECT_EQ(m_device->TraceText(), "SetMaterial");

        const D3DMATERIAL9 m = Material();
        SCOPED_TRACE("gamma " + std::to_string(c.gamma) + (c.gammaOn ? " on" : " off"));
        // Colours are brightened, alphas are not; the ambient alpha is scaled by a.
        ExpectColour(m.Diffuse, 0.5f * c.k, 0.4f * c.k, 0.2f * c.k, 1.0f, "diffuse");
        ExpectColour(m.Ambient, 0.3f * c.a * c.k, 0.2f * c.a * c.k, 0.1f * c.a * c.k, c.a, "ambient");
        ExpectColour(m.Emissive, c.e * c.k, c.e * c.k, c.e * c.k, c.e, "emissive");
        ExpectColour(m.Specular, 0.0f, 0.0f, 0.0f, 0.0f, "specular");
        EXPECT_EQ(m.Power, 0.0f);
    }
}

TEST_F(CGeneralDeviceTest, PlainMaterialSplitsDiffuseAndAmbient)
{
    // The first argument fills all four diffuse components, alpha included. The second fills
    // ambient red, green and blue but leaves its alpha 0, and the last four are emissive in RGBA
    // order. The values all differ, so a mix-up shows.
    CGeneral::GetInstance()->SetMaterial(0.75f, 0.25f, 0.1f, 0.2f, 0.3f, 0.4f);
    const D3DMATERIAL9 m = Material();
    ExpectColour(m.Diffuse, 0.75f, 0.75f, 0.75f, 0.75f, "diffuse");
    ExpectColour(m.Ambient, 0.25f, 0.25f, 0.25f, 0.0f, "ambient");
    ExpectColour(m.Specular, 0.0f, 0.0f, 0.0f, 0.0f, "specular");
    ExpectColour(m.Emissive, 0.1f, 0.2f, 0.3f, 0.4f, "emissive");
    EXPECT_EQ(m.Power, 0.0f);
}

TEST_F(CGeneralDeviceTest, MenuApplyDelaySetsOnlyTheSwitchFlag)
{
    // Going through Switch saves the setting, since SetMenuApplyDelay writes to the same registry
    // entry. The value 100 is there to prove that turning the flag on leaves it alone.
    Switch(CheatId::MENUAPPLYDELAY, FALSE, 100);
    EXPECT_FALSE(CGeneral::IsMenuApplyDelay());
    CGeneral::SetMenuApplyDelay(TRUE);
    EXPECT_TRUE(CGeneral::IsMenuApplyDelay());
    EXPECT_TRUE(CCheat::GetInstance()->IsEnabled(CheatId::MENUAPPLYDELAY));
    EXPECT_EQ(CCheat::GetInstance()->GetValue(CheatId::MENUAPPLYDELAY), 100);
    CGeneral::SetMenuApplyDelay(FALSE);
    EXPECT_FALSE(CGeneral::IsMenuApplyDelay());
}
