#pragma once

// A fixture for tests that drive the developer console as the player does: key events
// pushed into a real window's event pump, then one UpdateConsole a frame. Each test starts
// with a fresh switch registry at its defaults (no settings file) and no key held.
// The test program needs a ProgramFolderEnvironment.

#include "engine/CCheat.h"
#include "engine/CSceneManager.h"
#include "platform/window/CAppWindow.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

struct ConsoleKey {
    SDL_Keycode sym;
    SDL_Scancode scancode;
};

class ConsoleTest : public ::testing::Test {
protected:
    static constexpr ConsoleKey kF11 = {SDLK_F11, SDL_SCANCODE_F11};
    static constexpr ConsoleKey kEscape = {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE};
    static constexpr ConsoleKey kLeft = {SDLK_LEFT, SDL_SCANCODE_LEFT};
    static constexpr ConsoleKey kRight = {SDLK_RIGHT, SDL_SCANCODE_RIGHT};
    static constexpr ConsoleKey kUp = {SDLK_UP, SDL_SCANCODE_UP};
    static constexpr ConsoleKey kDown = {SDLK_DOWN, SDL_SCANCODE_DOWN};
    static constexpr ConsoleKey kBackspace = {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE};
    static constexpr ConsoleKey kDelete = {SDLK_DELETE, SDL_SCANCODE_DELETE};
    static constexpr ConsoleKey kEnter = {SDLK_RETURN, SDL_SCANCODE_RETURN};

    // The key that types `ch`: a capital letter, a digit or '-'.
    static ConsoleKey KeyOf(char ch)
    {
        if (ch >= 'A' && ch <= 'Z')
            return {SDLK_a + (ch - 'A'), static_cast<SDL_Scancode>(SDL_SCANCODE_A + (ch - 'A'))};
        if (ch >= '1' && ch <= '9')
            return {SDLK_1 + (ch - '1'), static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (ch - '1'))};
        if (ch == '0')
            return {SDLK_0, SDL_SCANCODE_0};
        return {SDLK_MINUS, SDL_SCANCODE_MINUS};
    }

    void SetUp() override
    {
        // Each registry writes its persisted switches back when it goes.
        std::filesystem::remove(ProgramFolderEnvironment::Folder() + "/tarvin.ini");
        m_cheat = std::make_unique<CCheat>();
        ASSERT_NO_FATAL_FAILURE(CreateKeyWindow(m_window));
        CSceneManager::GetInstance()->SetRequest(0, 0);
    }

    void Push(ConsoleKey key, bool down) { PushKey(key.sym, key.scancode, down); }

    // One frame: the pending events are pumped, then the console runs.
    void Frame()
    {
        m_window.PumpEvents();
        m_cheat->UpdateConsole();
    }

    // A key pressed in one frame and released before the next.
    void Tap(ConsoleKey key)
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

    // F11 and Escape held together for a frame, then released.
    void Open()
    {
        Push(kF11, true);
        Push(kEscape, true);
        Frame();
        Push(kF11, false);
        Push(kEscape, false);
        m_window.PumpEvents();
        ASSERT_TRUE(m_cheat->IsConsoleOpen());
    }

    CAppWindow m_window;
    std::unique_ptr<CCheat> m_cheat;
};
