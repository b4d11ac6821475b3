// The sound effects' caches, volumes and loop requests, read from the sound layer's call
// recording (OpenAL Soft runs on its null back end in CI).

#include "engine/CSoundEffect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/CCheat.h"
#include "platform/sound/CSoundRecording.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

// Assigning the result lets the registration run during static initialisation, before the tests
// start. GoogleTest owns the environment from then on, so it must not be deleted here.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string SoundFolder() { return ProgramFolderEnvironment::Folder() + "/__common/sound"; }

// Long enough to be still playing when a test plays it again.
void MakeSound(const std::string& name, int channels = 1)
{
    // 80000 frames at a rate of 8000 make ten seconds of sound, far longer than the gap between
    // two plays in a test.
    Touch(SoundFolder() + "/" + name, MakeWaveBytes(channels, 8, 8000, 8000 * 10, 0.0));
}

// Keeps the cache's own order, so a comparison with the result checks the order of use as well as
// the contents.
std::vector<std::string> Names(const CSoundEffect::Cache& cache)
{
    std::vector<std::string> names;
    for (const CSoundEffect::Entry& entry : cache) {
        names.emplace_back(static_cast<const char*>(entry.m_strName));
    }
    return names;
}

// The recorded lines that start with one of the prefixes.
std::vector<std::string> Recorded(std::initializer_list<const char*> prefixes)
{
    // Lines keep the order they were recorded in, whichever prefix they match, so tests can
    // compare whole call sequences. The space that ends a prefix matters: "Create " does not match
    // a "CreateFailed" line.
    std::vector<std::string> out;
    for (const std::string& line : CSoundRecording::Lines()) {
        for (const char* prefix : prefixes) {
            // Searching backwards from position 0 can only match at the start of the line. The
            // break below keeps a line that matches two prefixes from being copied twice.
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
                break;
            }
        }
    }
    return out;
}

// Every test works on the same CSoundEffect, CCheat and recording, so isolation rests on SetUp
// writing the settings again and TearDown releasing the sounds.
class SoundEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav", "g.wav", "h.wav", "hum.wav"}) {
            MakeSound(name);
        }
        MakeSound("stereo.wav", 2);
        // Begins like a RIFF file but holds no playable wave, for the case where a file exists and
        // still fails to load.
        Touch(SoundFolder() + "/broken.wav", "RIFF\x10\0\0\0WAVEjunk");
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::MAXSOUNDCOUNT, 8);
        cheat->SetValue(CheatId::SOUNDVOLUME, 50);
        cheat->SetValue(CheatId::MAXSOUNDDISTANCE, 20);
        cheat->SetValue(CheatId::SOUNDROLLOFFFACTOR, 10);
        ASSERT_TRUE(sound->Create(nullptr));
        // Recording starts after Create, so the tests do not see the calls that creation makes.
        CSoundRecording::Enable(true);
        CSoundRecording::Clear();
        const D3DXVECTOR3 origin(0, 0, 0);
        // With the listener at the origin, the x of a sound placed on the x axis is its distance.
        sound->SetListener(&origin, nullptr, nullptr);
    }
    void TearDown() override
    {
        sound->Release();
        CSoundRecording::Enable(false);
        // Clearing comes last so that nothing recorded during Release reaches the next test.
        CSoundRecording::Clear();
    }

    CSoundEffect* sound = CSoundEffect::GetInstance();
};

TEST_F(SoundEffectTest, TwoDimensionalCacheKeepsTheMostRecentlyUsed)
{
    struct Case {
        const char* what;
        int maxCount;
        std::vector<const char*> plays;
        std::vector<std::string> cached;   // least recently used first
        // Counts the plays recorded, including those of names evicted since: eight plays can leave
        // seven names cached.
        int playCount;
    };
    // A name is evicted once the count reaches the limit, so a limit of n keeps n - 1 names. With
    // 3, a and b stay until c makes three, then a goes. With 1 there is no room for even one, and
    // nothing plays.
    const Case cases[] = {
        {"the eighth name evicts the first", 8, {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav", "g.wav", "h.wav"},
         {"b.wav", "c.wav", "d.wav", "e.wav", "f.wav", "g.wav", "h.wav"}, 8},
        {"a replay moves a name to the end", 8,
         {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav", "g.wav", "a.wav", "h.wav"},
         {"c.wav", "d.wav", "e.wav", "f.wav", "g.wav", "a.wav", "h.wav"}, 9},
        {"a limit of 3 keeps 2", 3, {"a.wav", "b.wav", "c.wav"}, {"b.wav", "c.wav"}, 3},
        {"a limit of 1 plays nothing", 1, {"a.wav", "b.wav"}, {}, 0},
        {"no limit value plays nothing", -1, {"a.wav"}, {}, 0},
        {"missing and malformed names are not kept", 8, {"none.wav", "broken.wav", "a.wav"}, {"a.wav"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs empty caches, or names left by the case before would show up in its
        // list.
        sound->ReleaseAll();
        CSoundRecording::Clear();
        CCheat::GetInstance()->SetValue(CheatId::MAXSOUNDCOUNT, c.maxCount);
        for (const char* name : c.plays) {
            sound->Play2D(name, 0, 100);
        }
        EXPECT_EQ(Names(sound->Get2DSounds()), c.cached);
        EXPECT_EQ(Recorded({"Play "}).size(), size_t(c.playCount));
    }
    // Each eviction released its sound: what was created and is no longer cached is gone.
    CCheat::GetInstance()->SetValue(CheatId::MAXSOUNDCOUNT, 8);
    // The last case leaves a.wav cached. Releasing it before the recording is cleared keeps that
    // release out of the single line expected below.
    sound->ReleaseAll();
    CSoundRecording::Clear();
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav", "g.wav", "h.wav"}) {
        sound->Play2D(name, 0, 100);
    }
    EXPECT_EQ(Recorded({"Release "}), std::vector<std::string>{"Release a.wav"});
}

TEST_F(SoundEffectTest, ReplayingAPlayingSoundRestartsItAndACachedSoundIsNotLoadedAgain)
{
    sound->Play2D("a.wav", 0, 100);
    sound->Play2D("a.wav", 0, 100);
    // The only buffer is still busy at the second play, so it is stopped and rewound before it
    // plays again. A single Create line shows that the cached entry was used.
    EXPECT_EQ(Recorded({"Create ", "Play ", "Stop ", "Reset "}),
              (std::vector<std::string>{"Create a.wav 2D buffers=1", "Play a.wav flags=0x30 volume=0 gain=1",
                                        "Stop a.wav", "Reset a.wav", "Play a.wav flags=0x30 volume=0 gain=1"}));
}

TEST_F(SoundEffectTest, AnEntryAskedForWithMoreBuffersIsMadeAgain)
{
    CSoundEffect::Cache& cache = sound->Get2DSounds();
    sound->LoadSound(cache, "a.wav", 2);
    sound->LoadSound(cache, "a.wav", 1);   // fewer buffers than it has: kept
    ASSERT_EQ(cache.size(), 1u);
    // m_nKind holds the number of buffers the entry was made with, so the later request for 1 left
    // it at 2.
    EXPECT_EQ(cache.front().m_nKind, 2);
    sound->ReleaseAll();
    CSoundRecording::Clear();
    sound->LoadSound(cache, "a.wav", 1);
    sound->LoadSound(cache, "a.wav", 2);
    // The smaller entry is released before the larger one is created, so the name never has two
    // entries.
    EXPECT_EQ(Recorded({"Create ", "Release "}),
              (std::vector<std::string>{"Create a.wav 2D buffers=1", "Release a.wav", "Create a.wav 2D buffers=2"}));
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.front().m_nKind, 2);
}

TEST_F(SoundEffectTest, VolumePercentBecomesHundredthsOfADecibelWithTheGainClamped)
{
    // Differs from the 50 set in SetUp and from each explicit percentage below, so the -1 case can
    // only get its result from this setting.
    CCheat::GetInstance()->SetValue(CheatId::SOUNDVOLUME, 70);
    struct Case { int percent; const char* expected; };
    // The volume is (percent - 100) * 20 and the gain is 10 to the power of volume / 2000. For 50
    // that gives -1000 and 0.316228; for 70 it gives -600 and 0.501187. At 150 the volume stays
    // 1000, but the gain of about 3.16 is cut to 1.
    const Case cases[] = {
        {100, "Play a.wav flags=0x30 volume=0 gain=1"},
        {50, "Play a.wav flags=0x30 volume=-1000 gain=0.316228"},
        {0, "Play a.wav flags=0x30 volume=-2000 gain=0.1"},
        {-1, "Play a.wav flags=0x30 volume=-600 gain=0.501187"},   // SOUNDVOLUME 70
        {150, "Play a.wav flags=0x30 volume=1000 gain=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        CSoundRecording::Clear();
        sound->Play2D("a.wav", 0, c.percent);
        EXPECT_EQ(Recorded({"Play "}), std::vector<std::string>{c.expected});
    }
}

TEST_F(SoundEffectTest, OneShot3DSoundsArePlacedWithTheirLoudnessAsMinimumDistance)
{
    // The velocity reaches the Set3D line, while the cone vector leaves no trace: both sounds
    // record 360/360. The minimum distance is half the loudness, so 2 gives 1 and the default
    // gives 0.5.
    const D3DXVECTOR3 velocity(1, 2, 3), cone(0, 1, 0);
    sound->Play3D("a.wav", D3DXVECTOR3(4, 5, 6), 2.0f, 0, &velocity, &cone);
    sound->Play3D("b.wav", D3DXVECTOR3(-1, 0, 0));
    sound->Play3D("", D3DXVECTOR3(0, 0, 0));
    sound->Play3D("stereo.wav", D3DXVECTOR3(0, 0, 0));   // DirectSound refuses stereo 3D buffers
    EXPECT_EQ(Recorded({"Create ", "Set3D ", "Play ", "CreateFailed "}),
              (std::vector<std::string>{
                  "Create a.wav 3D buffers=2",
                  "Set3D a.wav pos=(4,5,6) vel=(1,2,3) min=1 max=1e+09 cone=360/360 mode=0",
                  "Play a.wav flags=0x30 volume=0 gain=1",
                  "Create b.wav 3D buffers=2",
                  "Set3D b.wav pos=(-1,0,0) vel=(0,0,0) min=0.5 max=1e+09 cone=360/360 mode=0",
                  "Play b.wav flags=0x30 volume=0 gain=1",
                  "CreateFailed stereo.wav",
              }));
    // The refused stereo sound leaves no entry, and 3D sounds stay out of the 2D cache.
    EXPECT_EQ(Names(sound->Get3DSounds()), (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_TRUE(sound->Get2DSounds().empty());
}

TEST_F(SoundEffectTest, LoopRequestsAreResolvedEveryFrame)
{
    struct Request { float x; float scale; };
    struct Case {
        const char* what;
        std::vector<std::vector<Request>> frames;   // the hum.wav requests of each frame
        std::vector<std::string> expected;
    };
    // Loops are recorded with flags 0x31, where one-shot sounds have 0x30.
    const std::string start = "Play hum.wav flags=0x31 volume=0 gain=1";
    // SetUp's limit of 20 is exclusive: a request at exactly 20 does not start. Requests of equal
    // scale are merged to the nearest, and on a tie the earlier one wins, so 3 beats -3. A request
    // with another scale is not merged but acts on the loop already running under that name.
    const Case cases[] = {
        {"same scale at two places: one loop at the nearer", {{{10, 1}, {3, 1}, {-3, 1}}},
         {"Set3D hum.wav pos=(3,0,0) vel=(0,0,0) min=0.5 max=1e+09 cone=360/360 mode=0", start}},
        {"another scale: the second request moves the first's loop", {{{3, 1}, {5, 2}}},
         {"Set3D hum.wav pos=(3,0,0) vel=(0,0,0) min=0.5 max=1e+09 cone=360/360 mode=0", start,
          "SetPosition hum.wav (5,0,0)"}},
        {"requested again: moved, not restarted", {{{3, 1}}, {{4, 1}}},
         {"Set3D hum.wav pos=(3,0,0) vel=(0,0,0) min=0.5 max=1e+09 cone=360/360 mode=0", start,
          "SetPosition hum.wav (4,0,0)"}},
        {"beyond MAXSOUNDDISTANCE: never started", {{{20, 1}, {-25, 1}}}, {}},
        {"moving beyond MAXSOUNDDISTANCE stops it", {{{3, 1}}, {{21, 1}}},
         {"Set3D hum.wav pos=(3,0,0) vel=(0,0,0) min=0.5 max=1e+09 cone=360/360 mode=0", start, "Stop hum.wav"}},
        {"not requested the next frame: stopped once", {{{3, 1}}, {}, {}},
         {"Set3D hum.wav pos=(3,0,0) vel=(0,0,0) min=0.5 max=1e+09 cone=360/360 mode=0", start, "Stop hum.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A loop left running by the case before would be moved rather than started, and its Stop
        // line would land in this case's recording.
        sound->ReleaseAll();
        CSoundRecording::Clear();
        for (const auto& frame : c.frames) {
            for (const Request& r : frame) {
                sound->QueuePlay3D("hum.wav", D3DXVECTOR3(r.x, 0, 0), r.scale);
            }
            // Queued requests take effect only here. It also runs for a frame without requests,
            // which is what stops a loop nobody asked for again.
            sound->FrameMove(1.0f / 60);
            // Requests last one frame, even those out of range, so a caller must repeat them to
            // keep a loop going.
            EXPECT_TRUE(sound->GetRequests().empty());
        }
        EXPECT_EQ(Recorded({"Set3D ", "SetPosition ", "Play ", "Stop "}), c.expected);
    }
}

TEST_F(SoundEffectTest, ReleaseAllStopsLoopsAndEmptiesEveryCache)
{
    sound->Play2D("a.wav", 0, -1);
    sound->Play3D("b.wav", D3DXVECTOR3(1, 0, 0));
    sound->QueuePlay3D("hum.wav", D3DXVECTOR3(1, 0, 0));
    // The queued request becomes a loop only in this call; without it the loop cache would be
    // empty before the release.
    sound->FrameMove(0);
    CSoundRecording::Clear();
    sound->ReleaseAll();
    EXPECT_TRUE(sound->Get2DSounds().empty());
    EXPECT_TRUE(sound->Get3DSounds().empty());
    EXPECT_TRUE(sound->Get3DLoops().empty());
    const std::vector<std::string> lines = CSoundRecording::Lines();
    ASSERT_FALSE(lines.empty());
    // Loops are stopped before anything is released.
    EXPECT_EQ(lines.front(), "Stop hum.wav");
    // One release for each cache: a.wav, b.wav and hum.wav.
    EXPECT_EQ(Recorded({"Release "}).size(), 3u);
}

TEST_F(SoundEffectTest, ResetMaterialEmptiesTheCaches)
{
    sound->Play2D("a.wav", 0, -1);
    sound->Play3D("b.wav", D3DXVECTOR3(1, 0, 0));
    sound->QueuePlay3D("hum.wav", D3DXVECTOR3(1, 0, 0));
    sound->FrameMove(0);
    // One sound sits in each of the three caches by now, so the checks below show that the command
    // emptied them.
    ASSERT_EQ(CCheat::GetInstance()->ApplyCommand("RESETMATERIAL"), TRUE);
    EXPECT_TRUE(sound->Get2DSounds().empty());
    EXPECT_TRUE(sound->Get3DSounds().empty());
    EXPECT_TRUE(sound->Get3DLoops().empty());
}

TEST_F(SoundEffectTest, TheListenerTakesTheRollOffAndDefaultsAndCarriesIntoLoops)
{
    // The setting is in tenths, so 25 becomes a roll-off of 2.5. It is set before SetListener,
    // which passes it on.
    CCheat::GetInstance()->SetValue(CheatId::SOUNDROLLOFFFACTOR, 25);
    const D3DXVECTOR3 position(30, 0, 0);
    sound->SetListener(&position, nullptr, nullptr);
    // SetUp has already placed the listener once, so only the last line belongs to this test.
    EXPECT_EQ(Recorded({"Listener "}).back(),
              "Listener pos=(30,0,0) vel=(0,0,0) front=(0,0,1) top=(0,1,0) distance=1 rolloff=2.5 doppler=1");
    // Loops are measured from the listener: 40 is 10 away.
    sound->QueuePlay3D("hum.wav", D3DXVECTOR3(40, 0, 0));
    sound->FrameMove(0);
    // From the origin, 40 would be beyond the limit of 20, so this play proves that the new
    // position was used.
    EXPECT_EQ(Recorded({"Play "}).size(), 1u);
    // Two SetListener calls and one frame lead to a single commit.
    EXPECT_EQ(Recorded({"Commit"}).size(), 1u);
}

TEST(SoundEffectWithoutDevice, NothingPlaysWithoutASoundManager)
{
    CSoundEffect* sound = CSoundEffect::GetInstance();
    // This test has no fixture, so it releases the shared object itself to be sure that no sound
    // manager is left.
    sound->Release();
    // The file exists, so the silence cannot come from a missing sound.
    MakeSound("a.wav");
    CSoundRecording::Enable(true);
    CSoundRecording::Clear();
    sound->Play2D("a.wav", 0, 100);
    sound->Play3D("a.wav", D3DXVECTOR3(0, 0, 0));
    sound->QueuePlay3D("a.wav", D3DXVECTOR3(0, 0, 0));
    sound->FrameMove(0);
    sound->SetListener(nullptr, nullptr, nullptr);
    EXPECT_TRUE(CSoundRecording::Lines().empty());
    EXPECT_TRUE(sound->Get2DSounds().empty());
    EXPECT_TRUE(sound->GetRequests().empty());
    // No TearDown runs here, so recording is switched off by hand for the tests that follow.
    CSoundRecording::Enable(false);
}

}  // namespace
