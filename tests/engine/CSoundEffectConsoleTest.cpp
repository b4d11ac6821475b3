// The console's key sounds, typed through the window's real event pump and read from the
// sound layer's call recording. The sounds are the bundled sample's.

#include "engine/CCheat.h"

#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "platform/sound/CSoundRecording.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CKeyStateTable.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

struct KeyCode {
    SDL_Keycode sym;
    SDL_Scancode scancode;
};

KeyCode KeyOf(char ch)
{
    if (ch >= 'A' && ch <= 'Z')
        return {SDLK_a + (ch - 'A'), static_cast<SDL_Scancode>(SDL_SCANCODE_A + (ch - 'A'))};
    if (ch >= '1' && ch <= '9')
        return {SDLK_1 + (ch - '1'), static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (ch - '1'))};
    return {SDLK_0, SDL_SCANCODE_0};
}

const KeyCode kF11 = {SDLK_F11, SDL_SCANCODE_F11};
const KeyCode kEscape = {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE};
const KeyCode kBackspace = {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE};
const KeyCode kEnter = {SDLK_RETURN, SDL_SCANCODE_RETURN};

class SoundEffectConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string folder = ProgramFolderEnvironment::Folder();
        std::filesystem::remove(folder + "/tarvin.ini");
        std::filesystem::create_directories(folder + "/__common");
        std::filesystem::copy(std::string(TARVIN_DATA) + "/__common/sound", folder + "/__common/sound",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        m_cheat = std::make_unique<CCheat>();
        ASSERT_TRUE(m_window.Create(64, 64, FALSE)) << SDL_GetError();
        m_window.PumpEvents();
        CKeyStateTable::GetInstance().ReleaseAll();
        ClearKeyLatches();
        CSceneManager::GetInstance()->SetRequest(0, 0);
        ASSERT_TRUE(CSoundEffect::GetInstance()->Create(nullptr));
        CSoundRecording::Enable(true);
        CSoundRecording::Clear();
    }
    void TearDown() override
    {
        CSoundEffect::GetInstance()->Release();
        CSoundRecording::Enable(false);
    }

    void Push(KeyCode key, bool down) { PushKey(key.sym, key.scancode, down); }
    void Frame()
    {
        m_window.PumpEvents();
        m_cheat->UpdateConsole();
    }
    void Tap(KeyCode key)
    {
        Push(key, true);
        Frame();
        Push(key, false);
        m_window.PumpEvents();
    }
    void Type(const char* text)
    {
        for (const char* p = text; *p; ++p)
            Tap(KeyOf(*p));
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

    CAppWindow m_window;
    std::unique_ptr<CCheat> m_cheat;
};

TEST_F(SoundEffectConsoleTest, EveryConsoleKeyPlaysItsSound)
{
    Push(kF11, true);
    Push(kEscape, true);
    Frame();
    Push(kF11, false);
    Push(kEscape, false);
    m_window.PumpEvents();
    ASSERT_TRUE(m_cheat->IsConsoleOpen());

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
