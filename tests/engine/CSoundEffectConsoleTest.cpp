// The console's key sounds, typed through the window's real event pump and read from the
// sound layer's call recording. The sounds are the bundled sample's.

#include "engine/CCheat.h"

#include "engine/CSoundEffect.h"
#include "platform/sound/CSoundRecording.h"
#include "tests/support/ConsoleTest.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

class SoundEffectConsoleTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ConsoleTest::SetUp());
        const std::string folder = ProgramFolderEnvironment::Folder();
        std::filesystem::create_directories(folder + "/__common");
        std::filesystem::copy(std::string(TARVIN_DATA) + "/__common/sound", folder + "/__common/sound",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(CSoundEffect::GetInstance()->Create(nullptr));
        CSoundRecording::Enable(true);
        CSoundRecording::Clear();
    }
    void TearDown() override
    {
        CSoundEffect::GetInstance()->Release();
        CSoundRecording::Enable(false);
    }

    // The sounds played, by name.
    static std::vector<std::string> Played()
    {
        std::vector<std::string> names;
        for (const std::string& line : CSoundRecording::LinesStartingWith("Play ")) {
            names.push_back(line.substr(5, line.find(' ', 5) - 5));
        }
        return names;
    }
};

TEST_F(SoundEffectConsoleTest, EveryConsoleKeyPlaysItsSound)
{
    ASSERT_NO_FATAL_FAILURE(Open());

    Type("FPS3");
    Tap(kBackspace);
    Type("0");
    Tap(kEnter);      // applied
    Type("FPX");
    Tap(kEnter);      // no such switch
    for (int i = 0; i < 3; ++i)
        Tap(kBackspace);
    Type("X");
    Tap(kEnter);      // everything off
    Tap(kBackspace);  // nothing left to delete: silent

    const std::string key = "input_key.wav";
    EXPECT_EQ(Played(), (std::vector<std::string>{key, key, key, key, "input_delete.wav", key, "input_apply.wav",
                                                   key, key, key, "input_fail.wav", "input_delete.wav",
                                                   "input_delete.wav", "input_delete.wav", key,
                                                   "input_cancel.wav"}));
    // Each sound was loaded once, at SOUNDVOLUME's level.
    EXPECT_EQ(CSoundRecording::LinesStartingWith("Create ").size(), 5u);
    EXPECT_EQ(CSoundRecording::LinesStartingWith("Play input_key.wav flags=0x30 volume=-1000").size(), 9u);
}

}  // namespace
