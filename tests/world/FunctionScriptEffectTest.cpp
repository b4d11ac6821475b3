// The commands of object function scripts that reach outside the object (livings, missions,
// the state store, the camera, sounds) and that change how it looks (visibility, glow,
// visual effects, opacity, lights, texture). Each fixture is an obj_define.txt and a stage
// map written to the program folder and loaded into the real definition registry and object
// tree; the scripts run only through the play part's update, which walks the tree with
// FrameMoveObjects. Effects are read from the objects, the state store, both mission
// managers, the camera and the billboard layers.

#include "app/CSceneGame_Play.h"

#include "core/CDoubleVector.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "platform/win32/WinRandom.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsFunctional.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Binary fractions, so that sums of steps are exact.
constexpr float kStep = 0.125f;
constexpr float kFineStep = 1.0f / 64.0f;

class Play : public CSceneGame_Play {};

std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

// A definition line: a unit box volume at the object's position and one
// "[TimePassedFunction]" of these tokens, each written in double quotes as the editor
// writes them; `more` holds further "[Function]" groups.
std::string Define(const char* name, const std::vector<std::string>& tokens, const std::string& more = "")
{
    std::string line = std::string("[Profile], \"") + name +
                       "\", \"\", [Model], \"_a_box:\", 0, 0, 0, 1, 1, 1, [CollisionType], \"Box\", "
                       "[CollisionEnable], TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE, "
                       "[CollisionSize], 0, 0, 0, 1, 1, 1, [AreaType], FALSE, ";
    if (!tokens.empty()) {
        line += "[Function], [TimePassedFunction], ";
        for (const std::string& token : tokens)
            line += "\"" + token + "\", ";
    }
    return line + more + "\r\n";
}

std::string MapLine(const char* name, const char* define, double x, double y, double z, double postureY = 0.0)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "[Profile], \"%s\", \"%s\", [Position], %g, %g, %g, [Posture], 0, %g, 0, \r\n", name, define, x,
                  y, z, postureY);
    return text;
}

int CountBillboards(const CBillboardManager::Layer& layer)
{
    int count = 0;
    for (const TBillboardDesc& group : layer)
        count += static_cast<int>(group.billboards.size());
    return count;
}

class FunctionScriptEffectTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }

    static void Clean()
    {
        ResetGameSingletons();
        CBillboardManager::GetInstance()->RemoveAll();
        CCamera::GetInstance()->Reset();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::MUTEOBJECTSOUND, FALSE);
        cheat->SetEnabled(CheatId::INACTIVELIVING, FALSE);
        cheat->SetEnabled(CheatId::WORLDSTOP, FALSE);
    }

    // Writes and loads the fixture's definitions and map, as the stage loader does.
    static void Load(const std::string& defines, const std::string& map)
    {
        const std::string folder = ProgramFolderEnvironment::Folder();
        WriteBytes(folder + "/fixture_define.txt", defines);
        WriteBytes(folder + "/fixture.map", map);
        CObjPartsManager::GetInstance()->LoadStageDefine((folder + "/fixture_define.txt").c_str());
        CCompositeField::GetInstance()->LoadObjectFile((folder + "/fixture.map").c_str());
    }

    static CObjPartsFunctional* Object(const char* name)
    {
        return dynamic_cast<CObjPartsFunctional*>(CCompositeField::GetInstance()->FindObject(name));
    }

    void Frames(int count, float step = kStep)
    {
        for (int i = 0; i < count; ++i)
            m_play.FrameMove(step);
    }

    Play m_play;
};

// --- The keyword table.

// One command: its keyword, its values, what runs before it (to set up what it acts on) and
// what it must have done after the frame in which it ran. Rows without a check act on
// classes that later work completes; they show that the values are consumed and the script
// goes on.
struct KeywordRow {
    const char* keyword;
    std::vector<std::string> values;
    std::function<void(CObjPartsFunctional&)> check;
    std::vector<std::string> before = {};
    std::function<void()> prepare = nullptr;
};

// The probe stands at (2, 2, 3), turned 90 degrees about y, over a floor turned alike (for
// the shade pick-up).
constexpr double kProbeX = 2.0, kProbeY = 2.0, kProbeZ = 3.0;

void ExpectColour(const D3DXCOLOR& colour, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(colour.r, r);
    EXPECT_FLOAT_EQ(colour.g, g);
    EXPECT_FLOAT_EQ(colour.b, b);
    EXPECT_FLOAT_EQ(colour.a, a);
}

std::vector<KeywordRow> KeywordRows()
{
    CStateManager* store = CStateManager::GetInstance();
    return {
        // Livings: the entities and livings issues give these their effect; there is no
        // caller entity here, and no entity in the box.
        {"[Attack]", {"5"}, nullptr},
        {"[Force]", {"1", "2", "3"}, nullptr},
        {"[ForceEx]", {"1", "2", "3", "TRUE"}, nullptr},
        {"[DemoEffect]", {"demo.txt"}, nullptr},
        // The count, kept in the state store, grows by the whole part of the number.
        {"[ItemGet]", {"coin", "2.9"}, [store](CObjPartsFunctional&) { EXPECT_EQ(Str(store->GetState("coin")), "2.0000"); }},
        {"[ItemGet]",
         {"coin", "-2.9"},
         [store](CObjPartsFunctional&) { EXPECT_EQ(Str(store->GetState("coin")), "1.0000"); },
         {},
         [store] { store->SetFloat("coin", 3.0f); }},
        // Missions and the state store.
        {"[Mission]",
         {"watch", "FALSE"},
         [](CObjPartsFunctional&) {
             EXPECT_FALSE(CMissionManager::GetStageInstance()->FindMission("watch")->IsEnabled());
             EXPECT_FALSE(CMissionManager::GetScenarioInstance()->FindMission("watch")->IsEnabled());
             EXPECT_TRUE(CMissionManager::GetStageInstance()->FindMission("other")->IsEnabled());
         },
         {},
         [] {
             for (CMissionManager* missions :
                  {CMissionManager::GetStageInstance(), CMissionManager::GetScenarioInstance()}) {
                 for (const char* name : {"watch", "other"}) {
                     auto* mission = new CMission;
                     mission->SetName(name);
                     missions->AddMission(mission);
                     missions->SetEnabled(name, TRUE);
                 }
             }
         }},
        {"[MissionState]",
         {"door_state()", "open"},
         [store](CObjPartsFunctional&) { EXPECT_EQ(Str(store->GetState("door_state(probe)")), "open"); }},
        {"[LoadMission]",
         {"later", "later.txt"},
         [](CObjPartsFunctional&) {
             const CMission* mission = CMissionManager::GetScenarioInstance()->FindMission("later");
             ASSERT_NE(mission, nullptr);
             EXPECT_TRUE(mission->IsEnabled());
             EXPECT_EQ(CMissionManager::GetStageInstance()->FindMission("later"), nullptr);
         }},
        {"[Command]",
         {"<State>, [AddStateFloat], count, count, 1"},
         [store](CObjPartsFunctional&) { EXPECT_FLOAT_EQ(store->GetFloat("count"), 1.0f); }},
        {"[StoreTmpPosition]",
         {},
         [store](CObjPartsFunctional&) {
             EXPECT_EQ(Str(store->GetState("@posX(probe)")), "2.0000");
             EXPECT_EQ(Str(store->GetState("@posY(probe)")), "2.0000");
             EXPECT_EQ(Str(store->GetState("@posZ(probe)")), "3.0000");
         }},
        // The key is taken as written: no "()" expansion; the two numbers are read unexpanded
        // from the store.
        {"[AddStateFloat]",
         {"sum()", "base", "2.5"},
         [store](CObjPartsFunctional&) {
             EXPECT_FLOAT_EQ(store->GetFloat("sum()"), 3.5f);
             EXPECT_FALSE(store->HasState("sum(probe)"));
         },
         {},
         [store] { store->SetFloat("base", 1.0f); }},
        // The system values of the store, and only those, in the scenario folder.
        {"[SystemSave]",
         {},
         [](CObjPartsFunctional&) {
             EXPECT_EQ(ReadBytes(ProgramFolderEnvironment::Folder() + "/functions/__SystemSaveSlot.sav"),
                       "<MissionState>, \"__kept\", \"1\"\r\n");
         },
         {},
         [store] {
             CGeneral::GetInstance()->SetScenarioFolder("functions");
             std::filesystem::create_directories(ProgramFolderEnvironment::Folder() + "/functions");
             store->SetState("__kept", "1");
             store->SetState("kept_not", "2");
         }},
        // The offset is in the object's frame: turned by its posture y of 90.
        {"[FixedCamera]",
         {"TRUE", "1", "0.5", "0"},
         [](CObjPartsFunctional&) {
             CDoubleVector position;
             ASSERT_TRUE(CCamera::GetInstance()->GetFixedCamera(&position));
             EXPECT_DOUBLE_EQ(position.x, kProbeX);
             EXPECT_DOUBLE_EQ(position.y, kProbeY + 0.5);
             EXPECT_DOUBLE_EQ(position.z, kProbeZ - 1.0);
         }},
        // Sounds: no sound device in this test (FunctionScriptSoundTest hears them).
        {"[Play3DSound]", {"clang.wav", "1"}, nullptr},
        {"[Play3DSoundLoop]",
         {"hum.wav", "0.5"},
         [](CObjPartsFunctional& probe) { EXPECT_EQ(Str(probe.GetLoopSound()), "hum.wav"); }},
        {"[Stop3DSoundLoop]",
         {},
         [](CObjPartsFunctional& probe) { EXPECT_EQ(Str(probe.GetLoopSound()), ""); },
         {"[Play3DSoundLoop]", "hum.wav", "0.5"}},
        // Appearance.
        {"[Visible]", {"FALSE"}, [](CObjPartsFunctional& probe) { EXPECT_FALSE(probe.IsVisible()); }},
        {"[Backlight]",
         {"0.5", "0.2", "0.4", "0.6"},
         [](CObjPartsFunctional& probe) {
             const CBacklightParameter& glow = probe.GetBacklight();
             EXPECT_FLOAT_EQ(glow.fSize, 0.5f);
             EXPECT_FLOAT_EQ(glow.fRed, 0.2f);
             EXPECT_FLOAT_EQ(glow.fGreen, 0.4f);
             EXPECT_FLOAT_EQ(glow.fBlue, 0.6f);
             EXPECT_FLOAT_EQ(glow.fExtent, 1.0f);
         }},
        // The pulse peaks at half its period; the glow turns by the spin speed from this frame.
        {"[BacklightBlink]",
         {"0.5", "4", "80"},
         [](CObjPartsFunctional& probe) {
             EXPECT_FLOAT_EQ(probe.GetBacklightPulse(2.0f), 1.5f);
             EXPECT_FLOAT_EQ(probe.GetBacklightPulse(1.0f), 1.25f);
             EXPECT_FLOAT_EQ(probe.GetBacklightSpinAngle(), 80.0f * kStep);
         }},
        // A fade of 0 seconds applies its target.
        {"[BacklightFade]",
         {"2", "0.1", "0.2", "0.3", "0.5", "0"},
         [](CObjPartsFunctional& probe) {
             const CBacklightParameter& glow = probe.GetBacklight();
             EXPECT_FLOAT_EQ(glow.fSize, 2.0f);
             EXPECT_FLOAT_EQ(glow.fRed, 0.1f);
             EXPECT_FLOAT_EQ(glow.fGreen, 0.2f);
             EXPECT_FLOAT_EQ(glow.fBlue, 0.3f);
             EXPECT_FLOAT_EQ(glow.fExtent, 0.5f);
         }},
        {"[BacklightTexture]",
         {"spark.dds"},
         [](CObjPartsFunctional& probe) { EXPECT_EQ(Str(probe.GetBacklightTexture()), "spark.dds"); }},
        // A new effect starts due, so it is emitted in the frame of the command.
        {"[Effect]",
         {"Burn", "smoke.dds", "0.5", "1", "2", "3", "2"},
         [](CObjPartsFunctional& probe) {
             ASSERT_EQ(probe.GetVisualEffects().size(), 1u);
             const CVisualEffect& effect = probe.GetVisualEffects()[0];
             EXPECT_EQ(Str(effect.strType), "Burn");
             EXPECT_EQ(Str(effect.strTexture), "smoke.dds");
             EXPECT_FLOAT_EQ(effect.scale, 0.5f);
             EXPECT_FLOAT_EQ(effect.fSpread, 1.0f);
             EXPECT_EQ(effect.vecOffset, CDoubleVector(1, 2, 3));
             EXPECT_EQ(effect.vecDirection, CDoubleVector());
             EXPECT_FLOAT_EQ(effect.fInterval, 2.0f);
             EXPECT_FLOAT_EQ(effect.fElapsed, 0.0f);
             EXPECT_EQ(effect.nAdditive, CVisualEffect().nAdditive);
             EXPECT_GT(CountBillboards(CBillboardManager::GetInstance()->GetLastLayer()), 0);
         }},
        {"[EffectEx]",
         {"Burn", "smoke.dds", "0.5", "1", "2", "3", "2", "0.3"},
         [](CObjPartsFunctional& probe) {
             ASSERT_EQ(probe.GetVisualEffects().size(), 1u);
             const CVisualEffect& effect = probe.GetVisualEffects()[0];
             EXPECT_FLOAT_EQ(effect.fSpread, 0.3f);
             EXPECT_FLOAT_EQ(effect.fInterval, 2.0f);
             EXPECT_EQ(effect.vecOffset, CDoubleVector(1, 2, 3));
         }},
        // The random part lengthens the interval but not the elapsed time it starts from, so
        // the first emission waits for the random part.
        {"[EffectEx2]",
         {"Burn", "smoke.dds", "0.5", "1", "2", "3", "1", "0.5", "0.3"},
         [](CObjPartsFunctional& probe) {
             ASSERT_EQ(probe.GetVisualEffects().size(), 1u);
             const CVisualEffect& effect = probe.GetVisualEffects()[0];
             EXPECT_FLOAT_EQ(effect.fSpread, 0.3f);
             EXPECT_GE(effect.fInterval, 1.0f);
             EXPECT_LE(effect.fInterval, 1.495f);
             EXPECT_FLOAT_EQ(effect.fElapsed, 1.0f + kStep);
         }},
        {"[Particle]",
         {"spark.dds", "1", "0", "0", "0.5", "0", "0.25", "0.4", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7",
          "FALSE"},
         [](CObjPartsFunctional& probe) {
             ASSERT_EQ(probe.GetVisualEffects().size(), 1u);
             const CVisualEffect& effect = probe.GetVisualEffects()[0];
             EXPECT_EQ(Str(effect.strType), "Particle");
             EXPECT_EQ(Str(effect.strTexture), "spark.dds");
             EXPECT_EQ(effect.vecDirection, CDoubleVector(0, 0, -1));   // (1, 0, 0) turned by 90
             EXPECT_EQ(effect.vecOffset, CDoubleVector());
             EXPECT_FLOAT_EQ(effect.fInterval, 0.5f);
             EXPECT_FLOAT_EQ(effect.scale, 0.25f);
             EXPECT_FLOAT_EQ(effect.fSpread, 0.4f);
             EXPECT_FLOAT_EQ(effect.fDirectionJitter, 0.1f);
             EXPECT_FLOAT_EQ(effect.fInScale, 0.2f);
             EXPECT_FLOAT_EQ(effect.fLiveScale, 0.3f);
             EXPECT_FLOAT_EQ(effect.fOutScale, 0.4f);
             EXPECT_FLOAT_EQ(effect.fInTimeSpan, 0.5f);
             EXPECT_FLOAT_EQ(effect.fLiveTimeSpan, 0.6f);
             EXPECT_FLOAT_EQ(effect.fOutTimeSpan, 0.7f);
             EXPECT_EQ(effect.nAdditive, 0);
             EXPECT_GT(CountBillboards(CBillboardManager::GetInstance()->GetLastLayer()), 0);
         }},
        {"[RemoveAllEffect]",
         {},
         [](CObjPartsFunctional& probe) { EXPECT_TRUE(probe.GetVisualEffects().empty()); },
         {"[Effect]", "Burn", "smoke.dds", "0.5", "0", "0", "0", "1", "[Effect]", "Burn", "smoke.dds", "0.5", "0",
          "0", "0", "1"}},
        {"[Alpha]", {"0.5", "0"}, [](CObjPartsFunctional& probe) { EXPECT_FLOAT_EQ(probe.GetAlpha(), 0.5f); }},
        {"[Ambient]",
         {"TRUE", "TRUE", "0.2", "0.4", "0.6"},
         [](CObjPartsFunctional& probe) {
             EXPECT_TRUE(probe.IsAdditive());
             EXPECT_EQ(probe.GetAmbientLight().nStageLighting, 0);
             ExpectColour(probe.GetAmbientLight().colColour, 0.2f, 0.4f, 0.6f, 1.0f);
             ExpectColour(probe.GetReflectLight().colColour, 0.2f, 0.4f, 0.6f, 1.0f);
         }},
        // The target's fourth component stays as Reset left it.
        {"[AmbientEx]",
         {"0.2", "0.4", "0.6", "0"},
         [](CObjPartsFunctional& probe) {
             ExpectColour(probe.GetAmbientLight().colColour, 0.2f, 0.4f, 0.6f, 1.0f);
             ExpectColour(probe.GetReflectLight().colColour, 0.2f, 0.4f, 0.6f, 1.0f);
         }},
        // The ambient light takes the light of the floor under the object.
        {"[PickupAmbient]",
         {},
         [](CObjPartsFunctional& probe) {
             ExpectColour(probe.GetAmbientLight().colColour, 0.1f, 0.2f, 0.3f, 1.0f);
         },
         {},
         [] {
             CObjParts* floor = CCompositeField::GetInstance()->FindObject("floor");
             ASSERT_NE(floor, nullptr);
             floor->GetReflectLight().SetColor(0.1f, 0.2f, 0.3f, 1.0f);
         }},
        // p6 decides the stage lighting, not p4.
        {"[ItemAmbient]",
         {},
         [](CObjPartsFunctional& probe) {
             EXPECT_TRUE(probe.IsTranslucent());
             EXPECT_FALSE(probe.IsArrangeByArea());
             EXPECT_TRUE(probe.IsReflect());
             EXPECT_EQ(probe.GetAmbientLight().nStageLighting, 1);
             EXPECT_TRUE(probe.IsAdditive());
             ExpectColour(probe.GetAmbientLight().colColour, 0.5f, 0.6f, 0.7f, 1.0f);
             ExpectColour(probe.GetReflectLight().colColour, 0.5f, 0.6f, 0.7f, 1.0f);
         },
         {"[PresetItemAmbient]", "TRUE", "FALSE", "TRUE", "FALSE", "TRUE", "FALSE", "0.5", "0.6", "0.7"}},
        // Before any preset: the one a functional object is made with.
        {"[ItemAmbient]",
         {},
         [](CObjPartsFunctional& probe) {
             EXPECT_FALSE(probe.IsTranslucent());
             EXPECT_TRUE(probe.IsArrangeByArea());
             EXPECT_FALSE(probe.IsReflect());
             EXPECT_EQ(probe.GetAmbientLight().nStageLighting, 0);
             EXPECT_FALSE(probe.IsAdditive());
             ExpectColour(probe.GetAmbientLight().colColour, 3.5f, 3.5f, 3.5f, 1.0f);
             ExpectColour(probe.GetReflectLight().colColour, 3.5f, 3.5f, 3.5f, 1.0f);
         }},
        // Stored only: nothing changes until "[ItemAmbient]".
        {"[PresetItemAmbient]",
         {"TRUE", "FALSE", "TRUE", "FALSE", "TRUE", "FALSE", "0.5", "0.6", "0.7"},
         [](CObjPartsFunctional& probe) {
             EXPECT_FALSE(probe.IsTranslucent());
             EXPECT_TRUE(probe.IsArrangeByArea());
             EXPECT_FALSE(probe.IsAdditive());
         }},
        {"[Texture]", {"water.bmp"}, [](CObjPartsFunctional& probe) { EXPECT_EQ(Str(probe.GetTexture()), "water.bmp"); }},
    };
}

// Every command runs in the frame its function reaches it and goes on with the next one in
// that frame (the marker after it counts up once). With a value missing (the line ends
// early) the keyword and the token after it are skipped and the frame's run ends.
TEST_F(FunctionScriptEffectTest, EveryCommandActsAndGoesOnAndAShortOneSkipsTwoTokensAndYields)
{
    const std::vector<std::string> marker = {"[AddStateFloat]", "after", "after", "1", "[Wait]", "100"};
    for (const KeywordRow& row : KeywordRows()) {
        SCOPED_TRACE(row.keyword);
        Clean();
        std::vector<std::string> tokens = row.before;
        tokens.push_back(row.keyword);
        tokens.insert(tokens.end(), row.values.begin(), row.values.end());
        tokens.insert(tokens.end(), marker.begin(), marker.end());
        Load(Define("probe", tokens) + Define("ground", {}),
             MapLine("probe", "probe", kProbeX, kProbeY, kProbeZ, 90.0) +
                 MapLine("floor", "ground", kProbeX, kProbeY - 2.0, kProbeZ, 90.0));
        CObjPartsFunctional* probe = Object("probe");
        ASSERT_NE(probe, nullptr);
        if (row.prepare)
            row.prepare();
        Frames(1);
        EXPECT_FLOAT_EQ(CStateManager::GetInstance()->GetFloat("after"), 1.0f) << "the script went on";
        EXPECT_EQ(probe->GetScriptPosition(), static_cast<int>(tokens.size())) << "and waits at its end";
        if (row.check)
            row.check(*probe);
        // Run on: a command runs once.
        Frames(3);
        EXPECT_FLOAT_EQ(CStateManager::GetInstance()->GetFloat("after"), 1.0f);
        if (std::string(row.keyword) == "[Command]") {
            EXPECT_FLOAT_EQ(CStateManager::GetInstance()->GetFloat("count"), 1.0f);
        }

        if (row.values.empty())
            continue;
        // The same command one value short, at the end of its function.
        Clean();
        std::vector<std::string> shortened = {row.keyword};
        shortened.insert(shortened.end(), row.values.begin(), row.values.end() - 1);
        Load(Define("probe", shortened), MapLine("probe", "probe", kProbeX, kProbeY, kProbeZ, 90.0));
        probe = Object("probe");
        ASSERT_NE(probe, nullptr);
        Frames(1);
        EXPECT_EQ(probe->GetScriptPosition(), 2);
        EXPECT_TRUE(probe->IsRunning());
    }
}

// "[Command]" runs its line as a mission event once each time the function reaches it, and
// the function goes on.
TEST_F(FunctionScriptEffectTest, CommandLinesRunOnceAsMissionEvents)
{
    Load(Define("probe", {"[Command]", "<State>, [SetStateString], greeting, hello", "[Command]",
                          "<State>, [AddStateFloat], count, count, 1", "[Wait]", "1", "[Continue]"}),
         MapLine("probe", "probe", kProbeX, kProbeY, kProbeZ));
    CStateManager* store = CStateManager::GetInstance();
    Frames(1);
    EXPECT_EQ(Str(store->GetState("greeting")), "hello");
    EXPECT_FLOAT_EQ(store->GetFloat("count"), 1.0f);
    // Each pass of the loop (a second's wait) runs the line once more.
    Frames(8);
    EXPECT_FLOAT_EQ(store->GetFloat("count"), 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(store->GetFloat("count"), 2.0f);
}

// --- Fades.

struct FadeRow {
    const char* name;
    std::vector<std::string> tokens;
    int frames;   // of kStep
    std::function<void(CObjPartsFunctional&)> check;
};

TEST_F(FunctionScriptEffectTest, FadesRunFromTheirStartToTheirTargetOverTheirTime)
{
    const std::vector<FadeRow> rows = {
        {"alpha halfway", {"[Alpha]", "0.5", "2"}, 8,
         [](CObjPartsFunctional& o) { EXPECT_FLOAT_EQ(o.GetAlpha(), 0.75f); }},
        {"alpha at its end", {"[Alpha]", "0.5", "2"}, 16,
         [](CObjPartsFunctional& o) { EXPECT_FLOAT_EQ(o.GetAlpha(), 0.5f); }},
        {"alpha stays after its end", {"[Alpha]", "0.5", "2"}, 40,
         [](CObjPartsFunctional& o) { EXPECT_FLOAT_EQ(o.GetAlpha(), 0.5f); }},
        {"alpha of 0 seconds", {"[Alpha]", "0.25", "0"}, 1,
         [](CObjPartsFunctional& o) { EXPECT_FLOAT_EQ(o.GetAlpha(), 0.25f); }},
        {"alpha of negative time freezes", {"[Alpha]", "0.25", "-1"}, 16,
         [](CObjPartsFunctional& o) { EXPECT_FLOAT_EQ(o.GetAlpha(), 1.0f); }},
        {"alpha from a faded alpha", {"[Alpha]", "0.5", "0", "[Wait]", "0.5", "[Alpha]", "1", "1"}, 8,
         [](CObjPartsFunctional& o) { EXPECT_FLOAT_EQ(o.GetAlpha(), 0.75f); }},
        // The colour fade starts from the colour "[Ambient]" set, and writes both lights.
        {"colour halfway from Ambient's colour",
         {"[Ambient]", "FALSE", "TRUE", "1", "0", "0", "[AmbientEx]", "0", "0", "1", "2"}, 8,
         [](CObjPartsFunctional& o) {
             ExpectColour(o.GetAmbientLight().colColour, 0.5f, 0.0f, 0.5f, 1.0f);
             ExpectColour(o.GetReflectLight().colColour, 0.5f, 0.0f, 0.5f, 1.0f);
         }},
        {"colour at its end", {"[Ambient]", "FALSE", "TRUE", "1", "0", "0", "[AmbientEx]", "0", "0", "1", "2"}, 20,
         [](CObjPartsFunctional& o) {
             ExpectColour(o.GetAmbientLight().colColour, 0.0f, 0.0f, 1.0f, 1.0f);
             ExpectColour(o.GetReflectLight().colColour, 0.0f, 0.0f, 1.0f, 1.0f);
         }},
        {"colour of negative time freezes",
         {"[Ambient]", "FALSE", "TRUE", "1", "0", "0", "[AmbientEx]", "0", "0", "1", "-1"}, 8,
         [](CObjPartsFunctional& o) { ExpectColour(o.GetAmbientLight().colColour, 1.0f, 0.0f, 0.0f, 1.0f); }},
        // A glow of size 0 is out; a fade from there to size 2 over a second grows it.
        {"glow put out", {"[Backlight]", "0", "1", "1", "1"}, 1,
         [](CObjPartsFunctional& o) { EXPECT_FALSE(o.IsBacklightLit()); }},
        {"glow growing", {"[Backlight]", "0", "1", "1", "1", "[BacklightFade]", "2", "1", "1", "1", "1", "1"}, 4,
         [](CObjPartsFunctional& o) {
             EXPECT_TRUE(o.IsBacklightLit());
             EXPECT_FLOAT_EQ(o.GetBacklight().fSize, 1.0f);
         }},
        {"glow grown", {"[Backlight]", "0", "1", "1", "1", "[BacklightFade]", "2", "1", "1", "1", "1", "1"}, 12,
         [](CObjPartsFunctional& o) {
             EXPECT_FLOAT_EQ(o.GetBacklight().fSize, 2.0f);
             EXPECT_FLOAT_EQ(o.GetBacklight().fExtent, 1.0f);
         }},
        // "[Backlight]" ends a running fade where it stands.
        {"glow set during a fade",
         {"[BacklightFade]", "2", "1", "1", "1", "1", "1", "[Wait]", "0.25", "[Backlight]", "0.5", "1", "1", "1"}, 12,
         [](CObjPartsFunctional& o) { EXPECT_FLOAT_EQ(o.GetBacklight().fSize, 0.5f); }},
    };
    for (const FadeRow& row : rows) {
        SCOPED_TRACE(row.name);
        Clean();
        std::vector<std::string> tokens = row.tokens;
        tokens.insert(tokens.end(), {"[Wait]", "100"});
        Load(Define("probe", tokens), MapLine("probe", "probe", kProbeX, kProbeY, kProbeZ));
        Frames(row.frames);
        CObjPartsFunctional* probe = Object("probe");
        ASSERT_NE(probe, nullptr);
        row.check(*probe);
    }
}

// --- Emission timing.

// "[EffectEx2]" draws its random part once, from the shared generator seeded as the game
// seeds it: with interval 1 and random 0.5 the first draw (38) makes the interval 1.19 s.
// The first emission comes after the random part, the later ones a whole interval apart; each
// "Panel" emission is one billboard in the late layer (without a device none is drawn, so
// they stay to be counted). "[RemoveAllEffect]" stops the emission.
TEST_F(FunctionScriptEffectTest, EffectEx2EmitsAfterItsRandomPartThenEveryIntervalUntilRemoved)
{
    Load(Define("probe", {"[EffectEx2]", "Panel", "spark.dds", "1", "0", "0", "0", "1", "0.5", "1", "[Wait]", "3",
                          "[RemoveAllEffect]", "[Wait]", "100"}),
         MapLine("probe", "probe", kProbeX, kProbeY, kProbeZ));
    GetRandom();   // seeds the generator, as its first use in the game does
    WinSRand(0);
    CBillboardManager* billboards = CBillboardManager::GetInstance();
    std::vector<int> emissions;   // frames (from 1) in which a panel was added
    int seen = 0;
    for (int frame = 1; frame <= 6 * 64; ++frame) {
        Frames(1, kFineStep);
        const int count = CountBillboards(billboards->GetLateLayer());
        if (count > seen)
            emissions.push_back(frame);
        seen = count;
    }
    // 0.19 s of 1/64 s frames: the 14th frame (13 frames after the command's); then every
    // 78 frames (1.19 s and the frame in which the emission itself is counted). The wait
    // ends at frame 193, before the fourth.
    EXPECT_EQ(emissions, (std::vector<int>{14, 92, 170}));
    EXPECT_EQ(seen, 3);
    CObjPartsFunctional* probe = Object("probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->GetVisualEffects().empty());
}

// An effect offset one unit along x, on an object turned 90 degrees, is emitted one unit
// towards -z of its collision centre.
TEST_F(FunctionScriptEffectTest, EffectsAreEmittedAtTheirOffsetTurnedWithTheObject)
{
    Load(Define("probe", {"[Effect]", "Panel", "spark.dds", "1", "1", "0", "0", "10", "[Wait]", "100"}),
         MapLine("probe", "probe", kProbeX, kProbeY, kProbeZ, 90.0));
    Frames(1);
    const CBillboardManager::Layer& late = CBillboardManager::GetInstance()->GetLateLayer();
    ASSERT_EQ(CountBillboards(late), 1);
    const CObjPartsFunctional* probe = Object("probe");
    const CDoubleVector centre = probe->GetCollisionCenter();
    const D3DXVECTOR3 at = late[0].billboards.front()->vecPosition;
    EXPECT_NEAR(at.x, centre.x, 1e-5);
    EXPECT_NEAR(at.y, centre.y, 1e-5);
    EXPECT_NEAR(at.z, centre.z - 1.0, 1e-5);
}

}  // namespace
