// The force-feedback curves and effect files, read back from a scripted force-feedback
// pad: the rumble it was given each frame, the effects created on it and started.

#include "engine/CCheat.h"
#include "engine/CEffectForce.h"
#include "engine/CForceManager.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CStateManager.h"
#include "platform/input/CPadForceFeedback.h"
#include "platform/input/CScriptedInputBackend.h"
#include "platform/input/InputBackend.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so nothing here deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// A non-null handle that stands for no real window. CGeneral and CInput are given the same value
// during set-up.
HWND FakeWindow()
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
}

std::string ForceFolder()
{
    return ProgramFolderEnvironment::Folder() + "/__common/forcefeedback";
}

// The sample effect file and definition, as the program folder would hold them.
void InstallSampleFiles()
{
    // copy_file does not create missing folders, so the folder has to exist before the loop; an
    // existing one is no error.
    std::filesystem::create_directories(ForceFolder());
    // SetUp calls this before each test, so a second copy meets the files of the first. Without
    // overwrite_existing it would throw.
    for (const char* name : {"hit_effect.ffe", "impact.txt"})
        std::filesystem::copy_file(std::string(TARVIN_DATA "/__common/forcefeedback/") + name,
                                   ForceFolder() + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

// Gives each test a fresh scripted backend with a keyboard and one rumble pad. The engine
// singletons are driven through their normal calls, and the tests then read from m_pad what
// reached the hardware side.
class ForceFeedback : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallSampleFiles();
        // The backend is installed before CInput and CEffectForce create their devices, so that
        // the pad they find is the scripted one.
        m_backend = std::make_shared<CScriptedInputBackend>();
        m_backend->AddKeyboard();
        m_pad = m_backend->AddPad("Rumble Pad", true);
        SetInputBackendForTests(m_backend);
        CGeneral::GetInstance()->SetTopLevelWindow(FakeWindow());
        // Create returns 0 on success. A failed assertion here skips the test body, but TearDown
        // still runs.
        ASSERT_EQ(CInput::GetInstance()->Create(FakeWindow()), 0);
        CCheat::GetInstance()->SetEnabled(CheatId::FORCEFEEDBACK, TRUE);
        CEffectForce::GetInstance()->CreateDevice();
        ASSERT_NE(CEffectForce::GetInstance()->GetDevice(), nullptr);
        // Tests rely on the force-feedback device and the FORCEFEEDBACK switch still being in
        // place after this reset: they call PlayFile straight away and expect effects on the pad.
        ResetGameSingletons();
    }

    void TearDown() override
    {
        // Effects are released while their pad is still there; only then are the devices and the
        // backend taken away. The singletons outlive the fixture, so anything left in them would
        // reach the next test.
        ResetGameSingletons();
        CEffectForce::GetInstance()->ReleaseEffects();
        CInputDevices::GetInstance()->RemoveAllDevices();
        SetInputBackendForTests(nullptr);
        // Drops the device the scripted pad's object held.
        CEffectForce::GetInstance()->CreateDevice();
    }

    // Usable even after the pad is removed from the backend, because m_pad shares ownership of it.
    CPadForceFeedback& Pad() { return *m_pad->GetForceFeedback(); }

    // The strengths the pad was given last, as fractions of full.
    std::pair<float, float> LastRumble()
    {
        const auto& r = Pad().GetRumbles();
        // No expected strength is negative, so -1 makes a comparison fail clearly when the pad was
        // never given a rumble.
        if (r.empty())
            return {-1.0f, -1.0f};
        return {r.back().first / 65535.0f, r.back().second / 65535.0f};
    }

    std::shared_ptr<CScriptedInputBackend> m_backend;
    std::shared_ptr<CInputDeviceCore> m_pad;
};

// ---------------------------------------------------------------------------------------
// Curves

TForce Looping(const char* name, int motor, float start, float from, float to, float length)
{
    // Parsed lines give forces with an empty name and no loop, so named or looping forces have to
    // be built directly. Motor 0 is low and 1 is high.
    TForce f;
    f.strName = name;
    f.nMotor = motor;
    f.fStart = start;
    f.fFrom = from;
    f.fTo = to;
    f.fLength = length;
    f.bLoop = TRUE;
    return f;
}

TEST_F(ForceFeedback, CurvesGiveTheStrongestValuePerMotorEachFrame)
{
    // forcesLeft is counted after the frame's FrameMove. A force that ends in a frame still sends
    // its end value in it but is already gone from the list.
    struct Frame {
        float low, high;
        size_t forcesLeft;
    };
    // Frame i, counted from 1, is i * step after the start. First row: 0.5 is before the start at
    // 1.0, so 0; at 1.0 the value is 0.2; at 1.5 a quarter of the length has passed, so 0.2 + 0.6
    // * 0.25 = 0.35; at 3.0 it is 0.8 and the force is removed.
    const struct {
        const char* what;
        std::vector<const char*> lines;
        std::vector<TForce> forces;
        float step;
        // In the loop row delay and length are 0.5 each and the step is 0.25, so a round takes
        // four frames: 0, 0, 0.5, 1.0. Frame 5 is back in the delay, and the force is never
        // removed. In the row with two forces, frame 1 has 0.3 against 0.25, so the constant one
        // wins; from frame 2 the rising one is larger.
        std::vector<Frame> frames;
    } rows[] = {
        {"waits for its start, rises linearly, ends on its end value and goes",
         {"[AddForce], Low, 1.0, 0.2, 0.8, 2.0"}, {}, 0.5f,
         {{0, 0, 1}, {0.2f, 0, 1}, {0.35f, 0, 1}, {0.5f, 0, 1}, {0.65f, 0, 1}, {0.8f, 0, 0}, {0, 0, 0}}},
        {"length 0 jumps to its end value at its start",
         {"[AddForce], Low, 0.5, 0.3, 0.9, 0.0"}, {}, 0.25f,
         {{0, 0, 1}, {0.9f, 0, 0}, {0, 0, 0}}},
        {"a length near 0 holds to the curve instead of a huge strength",
         {"[AddForce], High, 0.0, 0.0, 0.6, 0.0001"}, {}, 0.00005f,
         {{0, 0.6f, 1}, {0, 0.6f, 0}}},
        {"a loop restarts with its delay and reports its end value on its end frame",
         {}, {Looping("pulse", 1, 0.5f, 0.0f, 1.0f, 0.5f)}, 0.25f,
         {{0, 0, 1}, {0, 0, 1}, {0, 0.5f, 1}, {0, 1.0f, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0.5f, 1}, {0, 1.0f, 1}}},
        {"two forces on a motor: the larger wins",
         {"[AddForce], Low, 0.0, 0.3, 0.3, 10.0", "[AddForce], Low, 0.0, 0.0, 1.0, 1.0"}, {}, 0.25f,
         {{0.3f, 0, 2}, {0.5f, 0, 2}, {0.75f, 0, 2}, {1.0f, 0, 1}}},
        {"High and any other name drive the high motor",
         {"[AddForce], High, 0.0, 0.4, 0.4, 10.0", "[AddForce], Medium, 0.0, 0.7, 0.7, 10.0"}, {}, 0.5f,
         {{0, 0.7f, 2}}},
        {"negative strengths never reach the motors",
         {"[AddForce], Low, 0.0, -1.0, -1.0, 10.0", "[AddForce], High, 0.0, -0.5, -0.5, 10.0"}, {}, 0.5f,
         {{0, 0, 2}}},
        {"strengths beyond full are held to full", {"[AddForce], Low, 0.0, 2.0, 2.0, 10.0"}, {}, 0.5f,
         {{1.0f, 0, 1}}},
        {"no forces: both motors at 0", {}, {}, 0.5f, {{0, 0, 0}, {0, 0, 0}}},
    };
    CForceManager* manager = CForceManager::GetInstance();
    for (const auto& row : rows) {
        // The manager is a singleton and some rows leave forces running, such as the loop, which
        // would add to the next row's result.
        manager->RemoveAll();
        SetPadVibration(0.5f, 0.5f);   // so a frame that sends nothing shows
        for (const char* line : row.lines)
            manager->ParseLine(line);
        for (const TForce& f : row.forces)
            manager->AddForce(f);
        for (size_t i = 0; i < row.frames.size(); ++i) {
            manager->FrameMove(row.step);
            const auto [low, high] = LastRumble();
            // The pad stores strengths in steps of 1/65535, about 0.000015, so a tolerance of 1e-4
            // covers the rounding.
            EXPECT_NEAR(low, row.frames[i].low, 1e-4) << row.what << ", frame " << i + 1;
            EXPECT_NEAR(high, row.frames[i].high, 1e-4) << row.what << ", frame " << i + 1;
            EXPECT_EQ(manager->GetForces().size(), row.frames[i].forcesLeft) << row.what << ", frame " << i + 1;
        }
    }
}

TEST_F(ForceFeedback, RemoveForceByNameKeepsTheOthers)
{
    CForceManager* manager = CForceManager::GetInstance();
    // A force from a definition line has no name, so RemoveForce("") below takes this one out and
    // leaves the two named ones.
    manager->ParseLine("[AddForce], Low, 0.0, 1.0, 0.0, 5.0");
    manager->AddForce(Looping("pulse", 1, 0, 0, 1, 1));
    manager->AddForce(Looping("Pulse", 1, 0, 0, 1, 1));
    manager->RemoveForce("");
    ASSERT_EQ(manager->GetForces().size(), 2u);
    // Names are compared with case, so "Pulse" stays.
    manager->RemoveForce("pulse");
    ASSERT_EQ(manager->GetForces().size(), 1u);
    EXPECT_EQ(manager->GetForces().front().strName, "Pulse");
}

TEST_F(ForceFeedback, DefinitionLines)
{
    // A field that names a state is replaced by the state's value: ffMotor becomes Low, so motor
    // 0, and ffLength becomes 0.75.
    CStateManager::GetInstance()->SetState("ffMotor", "Low");
    CStateManager::GetInstance()->SetState("ffLength", "0.75");
    const struct {
        const char* line;
        // When false, the remaining members are left at zero and are not compared.
        bool adds;
        int motor;
        float start, from, to, length;
    } rows[] = {
        {"[AddForce], Low, 0.0, 1.0, 0.0, 0.5", true, 0, 0.0f, 1.0f, 0.0f, 0.5f},
        {"[AddForce], High, 0.25, 0, 1, 2, extra", true, 1, 0.25f, 0.0f, 1.0f, 2.0f},
        {"[AddForce], \"Low\", 1, 2, 3, 4", true, 0, 1.0f, 2.0f, 3.0f, 4.0f},
        {"[AddForce], ffMotor, 0, 1, 0, ffLength", true, 0, 0.0f, 1.0f, 0.0f, 0.75f},
        {"[AddForce], Low, abc, 1, 0, 0.5", true, 0, 0.0f, 1.0f, 0.0f, 0.5f},
        {"[AddForce], Low, 0.0, 1.0, 0.0", false},
        {"[addforce], Low, 0.0, 1.0, 0.0, 0.5", false},
        {" [AddForce] , Low, 0.0, 1.0, 0.0, 0.5", true, 0, 0.0f, 1.0f, 0.0f, 0.5f},
        {"[DirectInputFFE]", false},
        {"", false},
    };
    CForceManager* manager = CForceManager::GetInstance();
    for (const auto& row : rows) {
        // Leaves at most this row's force in the list, so front() below is the one just parsed.
        manager->RemoveAll();
        manager->ParseLine(row.line);
        // Too few fields or a keyword in another case add nothing, while surplus fields are
        // ignored, spaces around the keyword are dropped and a number that cannot be read counts
        // as 0. The assertion also guards front() against an empty list.
        ASSERT_EQ(manager->GetForces().size(), row.adds ? 1u : 0u) << row.line;
        if (!row.adds)
            continue;
        const TForce& f = manager->GetForces().front();
        EXPECT_EQ(f.nMotor, row.motor) << row.line;
        EXPECT_FLOAT_EQ(f.fStart, row.start) << row.line;
        EXPECT_FLOAT_EQ(f.fFrom, row.from) << row.line;
        EXPECT_FLOAT_EQ(f.fTo, row.to) << row.line;
        EXPECT_FLOAT_EQ(f.fLength, row.length) << row.line;
        EXPECT_TRUE(f.strName.IsEmpty()) << row.line;
        EXPECT_FALSE(f.bLoop) << row.line;
        EXPECT_EQ(f.fElapsed, 0.0f) << row.line;
    }
    // None of the rows may reach the pad's effects, not even [DirectInputFFE] without a file name.
    EXPECT_TRUE(Pad().GetCreatedEffects().empty());
}

// ---------------------------------------------------------------------------------------
// Effect files

TEST_F(ForceFeedback, SampleDefinitionPlaysItsEffectFileAndAddsItsCurve)
{
    // One definition file feeds both paths: its effect file goes through CEffectForce to the pad,
    // and its curve joins the manager's list.
    CForceManager::GetInstance()->LoadDefinitions("impact.txt");
    ASSERT_EQ(Pad().GetCreatedEffects().size(), 2u);
    EXPECT_EQ(Pad().GetCreatedEffects()[0].type, SDL_HAPTIC_CONSTANT);
    EXPECT_EQ(Pad().GetCreatedEffects()[1].type, SDL_HAPTIC_SINE);
    EXPECT_EQ(Pad().GetStopAllCount(), 1);
    // Started effects are recorded by their index in creation order, so 0 is the constant force
    // and 1 the sine.
    EXPECT_EQ(Pad().GetStartedEffects(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Pad().GetAutocenter(), 0);
    ASSERT_EQ(CForceManager::GetInstance()->GetForces().size(), 1u);
    CForceManager::GetInstance()->FrameMove(0.25f);
    // The value comes from the curve in impact.txt, so changing that sample changes this
    // expectation.
    EXPECT_NEAR(LastRumble().first, 0.5f, 1e-4);

    // A definition file that cannot be found adds nothing and leaves the running forces alone.
    CForceManager::GetInstance()->LoadDefinitions("missing.txt");
    EXPECT_EQ(CForceManager::GetInstance()->GetForces().size(), 1u);
}

TEST_F(ForceFeedback, PlayFile)
{
    CEffectForce* force = CEffectForce::GetInstance();

    // Switched off: nothing is loaded or played.
    CCheat::GetInstance()->SetEnabled(CheatId::FORCEFEEDBACK, FALSE);
    force->PlayFile("hit_effect.ffe");
    // With the switch off, not even the file name is recorded, unlike the missing file further
    // down.
    EXPECT_TRUE(force->GetCurrentFile().IsEmpty());
    EXPECT_TRUE(Pad().GetCreatedEffects().empty());
    EXPECT_EQ(Pad().GetStopAllCount(), 0);
    CCheat::GetInstance()->SetEnabled(CheatId::FORCEFEEDBACK, TRUE);

    // The same file twice: loaded once, stopped and restarted twice.
    force->PlayFile("hit_effect.ffe");
    force->PlayFile("hit_effect.ffe");
    EXPECT_EQ(force->GetCurrentFile(), "hit_effect.ffe");
    EXPECT_EQ(Pad().GetCreatedEffects().size(), 2u);
    EXPECT_EQ(Pad().GetStopAllCount(), 2);
    // Two plays start the same two effects again, which is why the indexes repeat while the
    // created count stays at 2.
    EXPECT_EQ(Pad().GetStartedEffects(), (std::vector<int>{0, 1, 0, 1}));

    // A new device forgets the file, so the next play loads it again.
    force->CreateDevice();
    EXPECT_TRUE(force->GetCurrentFile().IsEmpty());
    EXPECT_TRUE(force->GetEffects().empty());
    force->PlayFile("hit_effect.ffe");
    // The pad's record runs on across devices: 2 effects from the first load and 2 from this one.
    // GetEffects holds just the current file's.
    EXPECT_EQ(Pad().GetCreatedEffects().size(), 4u);

    // A missing file is remembered too, and leaves no effects.
    force->PlayFile("missing.ffe");
    EXPECT_EQ(force->GetCurrentFile(), "missing.ffe");
    EXPECT_TRUE(force->GetEffects().empty());
    EXPECT_EQ(Pad().GetCreatedEffects().size(), 4u);
}

TEST_F(ForceFeedback, AnEffectTheDeviceCannotMakeIsSkippedWithADebugLine)
{
    // A constant force, a square wave (SDL has none) and a sine.
    std::vector<unsigned char> bytes;
    {
        std::FILE* f = std::fopen((ForceFolder() + "/hit_effect.ffe").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // An int, so that EOF stays distinct from a data byte of 0xFF.
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    // The sample's second effect becomes a square wave: its type is the last GUID in the file.
    const GUID sine = GUID_Sine;
    // Finds the GUID by its bytes as laid out in memory, which is also how the file stores it.
    auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const unsigned char*>(&sine),
                          reinterpret_cast<const unsigned char*>(&sine) + sizeof(GUID));
    ASSERT_NE(at, bytes.end());
    // Both GUIDs have the same size, so everything after it in the file keeps its position.
    std::memcpy(&*at, &GUID_Square, sizeof(GUID));
    {
        std::FILE* f = std::fopen((ForceFolder() + "/square.ffe").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ::testing::internal::CaptureStderr();
    CEffectForce::GetInstance()->PlayFile("square.ffe");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("CEffectForce::EnumAndCreateEffectsCallback().\n"), std::string::npos) << err;
    // One refused effect does not stop the load: the constant force is kept and started as index
    // 0.
    EXPECT_EQ(CEffectForce::GetInstance()->GetEffects().size(), 1u);
    EXPECT_EQ(Pad().GetStartedEffects(), (std::vector<int>{0}));
}

TEST_F(ForceFeedback, TheSwitchRecreatesTheDeviceButASavedGameDoesNot)
{
    CEffectForce* force = CEffectForce::GetInstance();
    force->PlayFile("hit_effect.ffe");
    ASSERT_EQ(Pad().GetCreatedEffects().size(), 2u);

    // Loading the switch registry from a saved game runs no switch side effects.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(CCheat::GetInstance()->Serialize(ar));
        // Closing writes out what the archive still buffers, so it has to come before file.Data()
        // is read.
        ar.Close();
    }
    {
        // A second file over the same bytes, so loading starts from the beginning.
        CMemFile saved(file.Data());
        CArchive ar(&saved, CArchive::load);
        ASSERT_TRUE(CCheat::GetInstance()->Serialize(ar));
    }
    // Re-creating the device would have cleared both the name and the effects, so their presence
    // shows that loading did not do it.
    EXPECT_EQ(force->GetCurrentFile(), "hit_effect.ffe");
    EXPECT_EQ(force->GetEffects().size(), 2u);

    // Setting FORCEFEEDBACK through the console re-creates the device: the next play loads again.
    ASSERT_TRUE(CCheat::GetInstance()->ApplyCommand("FORCEFEEDBACK"));
    EXPECT_TRUE(force->GetCurrentFile().IsEmpty());
    force->PlayFile("hit_effect.ffe");
    // 2 effects from the first play and 2 from loading the file again on the new device.
    EXPECT_EQ(Pad().GetCreatedEffects().size(), 4u);
}

TEST_F(ForceFeedback, WithoutADeviceOnlyTheNameIsKeptAndCurvesStillRun)
{
    // The replacement pad is added without force feedback, so CreateDevice finds nothing to use
    // and GetDevice becomes null.
    m_backend->Remove(m_pad);
    auto plain = m_backend->AddPad("Plain Pad");
    CEffectForce::GetInstance()->CreateDevice();
    EXPECT_EQ(CEffectForce::GetInstance()->GetDevice(), nullptr);
    CForceManager::GetInstance()->LoadDefinitions("impact.txt");
    // The name is recorded although no effect can be made, and the definition's curve is still
    // added to the list.
    EXPECT_EQ(CEffectForce::GetInstance()->GetCurrentFile(), "hit_effect.ffe");
    EXPECT_TRUE(CEffectForce::GetInstance()->GetEffects().empty());
    EXPECT_EQ(CForceManager::GetInstance()->GetForces().size(), 1u);
    EXPECT_TRUE(Pad().GetCreatedEffects().empty());
}

}  // namespace
