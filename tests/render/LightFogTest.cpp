// The stage lights, the fog and the room-light record on the recording device.

#include "render/CFog.h"
#include "render/CLightManager.h"
#include "render/CRoomLight.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the stage lights, the fog and the room-light record, and checks what reaches the device
// or the archive. The light and fog tests go through CGeneral's device pointer to a recording
// device, which keeps both a text trace of its calls and the resulting state; tests compare one or
// the other. Lights, cheats and CGeneral are shared singletons, so the fixture puts them into a
// known state before clearing the trace. The room-light tests need no device: they compare records
// field by field and pass them through an archive in memory.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Fields not set here stay zero through light{}, which matters because SameBytes compares the
// whole record.
D3DLIGHT9 Directional(float r, float g, float b, float a, D3DVECTOR direction)
{
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {r, g, b, a};
    light.Direction = direction;
    return light;
}

// Attenuation0 of 1 with the other two factors at 0 means no falloff with distance inside the
// range of 100. Direct3D ignores Direction for a point light, but it is still part of the bytes
// compared.
D3DLIGHT9 Point(float r, float g, float b, D3DVECTOR position)
{
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {r, g, b, 1.0f};
    light.Position = position;
    light.Direction = {0.0f, 0.0f, 1.0f};
    light.Range = 100.0f;
    light.Attenuation0 = 1.0f;
    return light;
}

// A byte comparison works because D3DLIGHT9 consists of four-byte members without padding. It is
// stricter than comparing floats: 0.0 and -0.0 count as different.
bool SameBytes(const D3DLIGHT9& a, const D3DLIGHT9& b)
{
    return std::memcmp(&a, &b, sizeof(D3DLIGHT9)) == 0;
}

class LightFogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_device = new CRecordingDevice(640, 480);
        CGeneral::GetInstance()->SetDevice(m_device);
        // With no capabilities held by CGeneral, the device itself is asked about range fog, so a
        // test can switch support with SetRangeFog.
        CGeneral::GetInstance()->SetCaps(nullptr);
        Lights()->Reset();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::VISIBLEFOG, TRUE);
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        cheat->SetValue(CheatId::WORLDSCALE, 5);
        // Comes last, so that exact trace comparisons contain nothing from the setup.
        m_device->ClearTrace();
    }

    void TearDown() override
    {
        Lights()->Reset();
        // CGeneral must drop its pointer before the release, or the singleton would carry a dead
        // device into the next test.
        CGeneral::GetInstance()->SetDevice(nullptr);
        m_device->Release();
    }

    static CLightManager* Lights() { return CLightManager::GetInstance(); }

    // If the device has no light at this index, the expectation fails but the test goes on with a
    // zeroed record.
    D3DLIGHT9 DeviceLight(DWORD index) const
    {
        D3DLIGHT9 light{};
        EXPECT_TRUE(m_device->State().GetLight(index, light));
        return light;
    }

    // The result of the lookup is dropped and the flag starts as FALSE, so a lookup that writes
    // nothing reads as a light that is off.
    BOOL DeviceLightEnabled(DWORD index) const
    {
        BOOL enabled = FALSE;
        m_device->State().GetLightEnable(index, enabled);
        return enabled;
    }

    CRecordingDevice* m_device = nullptr;
};

TEST_F(LightFogTest, ApplySetsEachSlotAndWhitensOnlyDirectionalLights)
{
    const D3DLIGHT9 red = Directional(1.0f, 0.0f, 0.0f, 0.25f, {0.0f, -1.0f, 0.0f});
    const D3DLIGHT9 point = Point(0.0f, 0.5f, 0.0f, {1.0f, 2.0f, 3.0f});
    Lights()->SetLight(0, red);
    Lights()->SetLight(2, point);
    // A slot turned off again after it was on.
    Lights()->SetLight(3, point);
    // A zeroed record has Type 0, which is none of Direct3D's light types. Apply answers it with
    // LightEnable 0 and no SetLight, just as for slot 1, which has been empty since Reset.
    Lights()->SetLight(3, D3DLIGHT9{});

    Lights()->Apply();

    // The order is part of the check: lighting first, then slots 0 to 3, each used slot being set
    // before it is enabled.
    const std::vector<std::string> expected = {
        "SetRenderState LIGHTING 1", "SetLight 0 DIRECTIONAL", "LightEnable 0 1", "LightEnable 1 0",
        "SetLight 2 POINT",          "LightEnable 2 1",        "LightEnable 3 0",
    };
    EXPECT_EQ(m_device->Trace(), expected);

    // The directional light goes out white with its own alpha; the point light unchanged.
    const D3DLIGHT9 applied = DeviceLight(0);
    EXPECT_EQ(applied.Diffuse.r, 1.0f);
    EXPECT_EQ(applied.Diffuse.g, 1.0f);
    EXPECT_EQ(applied.Diffuse.b, 1.0f);
    EXPECT_EQ(applied.Diffuse.a, 0.25f);
    EXPECT_EQ(applied.Direction.y, -1.0f);
    EXPECT_TRUE(SameBytes(DeviceLight(2), point));
    EXPECT_TRUE(DeviceLightEnabled(0));
    EXPECT_FALSE(DeviceLightEnabled(1));
    EXPECT_FALSE(DeviceLightEnabled(3));

    // The stored records are not whitened.
    EXPECT_TRUE(SameBytes(Lights()->GetLight(0), red));
}

TEST_F(LightFogTest, ApplyWithDirectionTurnsOnlyDirectionalLights)
{
    Lights()->SetLight(0, Directional(0.2f, 0.4f, 0.6f, 1.0f, {0.0f, -1.0f, 0.0f}));
    Lights()->SetLight(1, Point(1.0f, 1.0f, 1.0f, {0.0f, 5.0f, 0.0f}));
    Lights()->SetLight(2, Directional(1.0f, 1.0f, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f}));

    Lights()->ApplyWithDirection(0.0f, 0.0f, 1.0f);

    for (DWORD i : {0u, 2u}) {
        SCOPED_TRACE(i);
        const D3DLIGHT9 light = DeviceLight(i);
        EXPECT_EQ(light.Direction.x, 0.0f);
        EXPECT_EQ(light.Direction.y, 0.0f);
        EXPECT_EQ(light.Direction.z, 1.0f);
        // Slot 0 was stored with red 0.2, so a 1 here shows that this path whitens directional
        // lights as Apply does.
        EXPECT_EQ(light.Diffuse.r, 1.0f);
    }
    EXPECT_EQ(DeviceLight(1).Direction.z, 1.0f);   // its own, untouched
    EXPECT_EQ(DeviceLight(1).Position.y, 5.0f);
    // The new direction goes only to the device; the stored records keep theirs, which is what
    // lets the later Apply bring them back.
    EXPECT_EQ(Lights()->GetLight(0).Direction.y, -1.0f);
    EXPECT_EQ(Lights()->GetLight(2).Direction.x, 1.0f);

    // Apply afterwards restores the stored directions.
    Lights()->Apply();
    EXPECT_EQ(DeviceLight(0).Direction.y, -1.0f);
    EXPECT_EQ(DeviceLight(2).Direction.x, 1.0f);
}

TEST_F(LightFogTest, SlotsOutsideTheFourAreIgnoredAndResetClearsAll)
{
    Lights()->SetLight(1, Point(1.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}));
    D3DLIGHT9 before[CLightManager::kLightCount];
    for (int i = 0; i < CLightManager::kLightCount; ++i)
        before[i] = Lights()->GetLight(i);

    // Valid slots are 0 to 3, so -1 and 4 are the nearest misses on either side.
    for (int slot : {-1, 4, 100}) {
        Lights()->SetLight(slot, Directional(0.0f, 1.0f, 0.0f, 1.0f, {1.0f, 1.0f, 1.0f}));
    }
    for (int i = 0; i < CLightManager::kLightCount; ++i)
        EXPECT_TRUE(SameBytes(Lights()->GetLight(i), before[i])) << i;

    Lights()->Reset();
    const D3DLIGHT9 zero{};
    for (int i = 0; i < CLightManager::kLightCount; ++i)
        EXPECT_TRUE(SameBytes(Lights()->GetLight(i), zero)) << i;

    // Without a device nothing is applied and nothing breaks.
    CGeneral::GetInstance()->SetDevice(nullptr);
    Lights()->Apply();
    Lights()->ApplyWithDirection(1.0f, 0.0f, 0.0f);
    CFog::GetInstance()->Enable(0xFF0000FF, 1.0f, 2.0f, D3DFOG_LINEAR, 1.0f);
    CFog::GetInstance()->Disable();
    CGeneral::GetInstance()->SetDevice(m_device);
    // The trace was last cleared in SetUp, so its being empty also shows that SetLight and Reset
    // change stored records only and send nothing to the device.
    EXPECT_TRUE(m_device->Trace().empty());
}

TEST_F(LightFogTest, FogStatesFollowTheSwitchesModeAndRangeCapability)
{
    struct Case {
        const char* name;
        BOOL visibleFog;
        BOOL worldScaleOn;
        // Used as the factor only while the switch is on; with the switch off the factor is 10.
        int worldScale;
        bool rangeCap;
        D3DFOGMODE mode;
        std::vector<std::string> expected;
    };
    // Each case passes start 10 and end 20. Factor 10 gives 100 and 200, factor 5 gives 50 and
    // 100, factor 2 gives 20 and 40. Density 0.25 goes out unscaled. Range fog depends on the
    // capability and not on the mode, so EXP2 gets it too. With the fog switch off nothing is
    // sent, not even FOGENABLE 0.
    const Case cases[] = {
        {"fog switched off", FALSE, TRUE, 5, true, D3DFOG_LINEAR, {}},
        {"scale switch off: 10",
         TRUE,
         FALSE,
         5,
         false,
         D3DFOG_LINEAR,
         {"SetRenderState FOGENABLE 1", "SetRenderState FOGCOLOR 0xFF0000FF",
          "SetRenderState FOGVERTEXMODE LINEAR", "SetRenderState FOGSTART 100",
          "SetRenderState FOGEND 200"}},
        {"scale switch on: its value",
         TRUE,
         TRUE,
         5,
         false,
         D3DFOG_LINEAR,
         {"SetRenderState FOGENABLE 1", "SetRenderState FOGCOLOR 0xFF0000FF",
          "SetRenderState FOGVERTEXMODE LINEAR", "SetRenderState FOGSTART 50", "SetRenderState FOGEND 100"}},
        {"range fog where supported",
         TRUE,
         TRUE,
         2,
         true,
         D3DFOG_LINEAR,
         {"SetRenderState FOGENABLE 1", "SetRenderState FOGCOLOR 0xFF0000FF",
          "SetRenderState FOGVERTEXMODE LINEAR", "SetRenderState FOGSTART 20", "SetRenderState FOGEND 40",
          "SetRenderState RANGEFOGENABLE 1"}},
        {"exponential: density, no range",
         TRUE,
         TRUE,
         5,
         false,
         D3DFOG_EXP,
         {"SetRenderState FOGENABLE 1", "SetRenderState FOGCOLOR 0xFF0000FF", "SetRenderState FOGVERTEXMODE EXP",
          "SetRenderState FOGDENSITY 0.25"}},
        {"squared exponential",
         TRUE,
         TRUE,
         5,
         true,
         D3DFOG_EXP2,
         {"SetRenderState FOGENABLE 1", "SetRenderState FOGCOLOR 0xFF0000FF", "SetRenderState FOGVERTEXMODE EXP2",
          "SetRenderState FOGDENSITY 0.25", "SetRenderState RANGEFOGENABLE 1"}},
    };
    CCheat* cheat = CCheat::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cheat->SetEnabled(CheatId::VISIBLEFOG, c.visibleFog);
        cheat->SetEnabled(CheatId::WORLDSCALE, c.worldScaleOn);
        cheat->SetValue(CheatId::WORLDSCALE, c.worldScale);
        m_device->SetRangeFog(c.rangeCap);
        m_device->ClearTrace();

        CFog::GetInstance()->Enable(0xFF0000FF, 10.0f, 20.0f, c.mode, 0.25f);

        EXPECT_EQ(m_device->Trace(), c.expected);
    }
}

TEST_F(LightFogTest, CapabilitiesHeldByTheHolderDecideRangeFog)
{
    // The device would allow it; the recorded capabilities do not.
    m_device->SetRangeFog(true);
    D3DCAPS9 caps{};
    CGeneral::GetInstance()->SetCaps(&caps);
    CFog::GetInstance()->Enable(0xFFFFFFFF, 1.0f, 2.0f, D3DFOG_LINEAR, 1.0f);
    EXPECT_EQ(m_device->State().GetRenderState(D3DRS_RANGEFOGENABLE), 0u);

    // CGeneral holds the pointer and not a copy, so this change to the local struct is seen by the
    // next Enable without another SetCaps.
    caps.RasterCaps = D3DPRASTERCAPS_FOGRANGE;
    CFog::GetInstance()->Enable(0xFFFFFFFF, 1.0f, 2.0f, D3DFOG_LINEAR, 1.0f);
    EXPECT_EQ(m_device->State().GetRenderState(D3DRS_RANGEFOGENABLE), 1u);
    // caps is about to go out of scope, so the held pointer has to be cleared first.
    CGeneral::GetInstance()->SetCaps(nullptr);
}

TEST_F(LightFogTest, DisableTurnsFogOffWhateverTheSwitches)
{
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEFOG, TRUE);
    CFog::GetInstance()->Enable(0xFF808080, 10.0f, 20.0f, D3DFOG_LINEAR, 1.0f);
    EXPECT_EQ(m_device->State().GetRenderState(D3DRS_FOGENABLE), 1u);
    // Enable sends nothing while this switch is off. Disable must not depend on it, or fog turned
    // on earlier would stay on.
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEFOG, FALSE);
    m_device->ClearTrace();

    CFog::GetInstance()->Disable();

    EXPECT_EQ(m_device->Trace(), std::vector<std::string>{"SetRenderState FOGENABLE 0"});
    EXPECT_EQ(m_device->State().GetRenderState(D3DRS_FOGENABLE), 0u);
}

TEST_F(LightFogTest, DefaultRenderStatesApplyTheLightsAndLeaveFogOff)
{
    Lights()->SetLight(0, Directional(0.5f, 0.5f, 0.5f, 1.0f, {0.0f, -1.0f, 0.0f}));
    // Fog is turned on first, so that the 0 expected below is a real change and not just the
    // initial state.
    CFog::GetInstance()->Enable(0xFF808080, 10.0f, 20.0f, D3DFOG_LINEAR, 1.0f);

    CGeneral::GetInstance()->SetDefaultRenderStates();

    EXPECT_EQ(m_device->State().GetRenderState(D3DRS_LIGHTING), 1u);
    EXPECT_TRUE(DeviceLightEnabled(0));
    // Stored as 0.5: the value 1 shows the light went through the whitening of Apply.
    EXPECT_EQ(DeviceLight(0).Diffuse.r, 1.0f);
    EXPECT_EQ(m_device->State().GetRenderState(D3DRS_FOGENABLE), 0u);
}

// --- The room-light record.

TEST(RoomLightTest, AnySingleFieldMakesTwoRecordsUnequal)
{
    const CRoomLight base;
    EXPECT_TRUE(base.IsEqual(CRoomLight()));
    // Each value must differ from the field's default, or the checks below fail. 0.99999994f is
    // the nearest float below 1, which only an exact comparison tells apart from 1.
    const std::vector<std::pair<const char*, std::function<void(CRoomLight&)>>> changes = {
        {"stage lighting", [](CRoomLight& l) { l.nStageLighting = 2; }},
        {"colour red", [](CRoomLight& l) { l.colColour.r = 0.99999994f; }},
        {"colour alpha", [](CRoomLight& l) { l.colColour.a = 0.5f; }},
        {"mode", [](CRoomLight& l) { l.nMode = 1; }},
        {"own light", [](CRoomLight& l) { l.nOwnLight = 1; }},
        {"light colour blue", [](CRoomLight& l) { l.colLight.b = 0.0f; }},
        {"weight", [](CRoomLight& l) { l.colLight.a = 0.75f; }},
        {"direction x", [](CRoomLight& l) { l.vecDirection.x = 0.0001f; }},
        {"direction z", [](CRoomLight& l) { l.vecDirection.z = -0.0001f; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        CRoomLight other;
        change(other);
        EXPECT_FALSE(base.IsEqual(other));
        EXPECT_FALSE(other.IsEqual(base));
        CRoomLight copy;
        // The source differs from a default record in one field, so a Copy that left out that
        // field would be caught here.
        copy.Copy(other);
        EXPECT_TRUE(copy.IsEqual(other));
    }
}

TEST(RoomLightTest, RecordIsWrittenModeSecondAndReadBack)
{
    CRoomLight light;
    light.nStageLighting = 0;
    light.colColour = D3DXCOLOR(0.5f, 0.25f, 0.125f, 1.0f);
    light.nMode = 7;
    light.nOwnLight = 1;
    light.colLight = D3DXCOLOR(1.0f, 0.0f, 0.5f, 0.75f);
    light.vecDirection = D3DXVECTOR3(0.0f, -1.0f, 2.0f);

    // The inner block destroys the archive before the bytes are read; an MFC archive flushes its
    // buffer when it closes.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(light.Serialize(ar));
    }
    std::string expected;
    // Floats are stored as their 32-bit patterns, so the comparison is exact to the bit.
    auto putFloat = [&expected](float f) { Put32(expected, std::bit_cast<uint32_t>(f)); };
    Put32(expected, 0);   // stage lighting
    Put32(expected, 7);   // mode
    for (float f : {0.5f, 0.25f, 0.125f, 1.0f})
        putFloat(f);
    Put32(expected, 1);   // own light
    // Four floats of the light colour, then three of the direction. The whole record is 14 values
    // of four bytes, 56 in all.
    for (float f : {1.0f, 0.0f, 0.5f, 0.75f, 0.0f, -1.0f, 2.0f})
        putFloat(f);
    const std::vector<BYTE>& bytes = file.Data();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

    CMemFile in(bytes);
    CArchive load(&in, CArchive::load);
    CRoomLight loaded;
    EXPECT_TRUE(loaded.Serialize(load));
    EXPECT_TRUE(loaded.IsEqual(light));
}

TEST(RoomLightTest, ShortRecordFailsAndKeepsTheRecord)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CRoomLight light;
        light.nMode = 3;
        light.Serialize(ar);
    }
    std::vector<BYTE> bytes = file.Data();
    // Leaves 54 of the 56 bytes: 13 whole values and half of the last float, the z of the
    // direction. The failure therefore comes only at the very end of the read.
    bytes.resize(bytes.size() - 2);
    CMemFile in(bytes);
    CArchive load(&in, CArchive::load);
    CRoomLight kept;
    // Differs from the default held in the stored bytes. If Serialize wrote fields into the record
    // while still reading, this one would be overwritten before the failure and the last check
    // would notice.
    kept.nOwnLight = 1;
    const CRoomLight before = kept;
    EXPECT_FALSE(kept.Serialize(load));
    EXPECT_TRUE(kept.IsEqual(before));
}

} // namespace
