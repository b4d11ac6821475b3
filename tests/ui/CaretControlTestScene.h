#pragma once
// The running game for the map editor's panels: a real window, the form and the game scene of
// the scene manager's fixture scenario, SDL mouse and key events pushed into the window's real
// pump, and the scene's frame, whose end updates the global widget manager that the panels are
// put on. Frames run at 60 a second. The manual camera is on, as in the editor, so the play
// part leaves the camera where the panels put it.

#include "engine/CAppForm.h"

#include "core/CDoubleVector.h"
#include "engine/CAppFrameWnd.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/ClockForTests.h"
#include "render/CCamera.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/PushedInputOnly.h"
#include "tests/support/TestFiles.h"
#include "ui/CHighEdit.h"
#include "ui/CHighEditManager.h"
#include "ui/CMapEditor.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

inline DWORD g_sceneNow = 1000;

class PanelSceneTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override
    {
        const std::string folder = ProgramFolderEnvironment::Folder();
        std::filesystem::copy(std::string(TARVIN_FIXTURES) + "/scenemgr/scen", folder + "/scen",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        WriteBytes(folder + "/tarvin.ini", "[Scenario]\r\nDefault=scen\r\n");
        g_sceneNow = 1000;
        SetClockForTests([] { return g_sceneNow; });
        CGeneral* general = CGeneral::GetInstance();
        general->SetStageLoaderRunning(FALSE);
        general->SetModelLoaderRunning(FALSE);
        general->SetScreenWidth(kWidth);
        general->SetScreenHeight(kHeight);
        m_backBuffer.Width = kWidth;
        m_backBuffer.Height = kHeight;
        general->SetBackBufferDesc(&m_backBuffer);
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::FPS, 60);
        cheat->SetEnabled(CheatId::COMAOKURI, FALSE);
        cheat->SetEnabled(CheatId::DEBUGINPUT, FALSE);
        cheat->SetEnabled(CheatId::FLEXIBLEFPS, FALSE);
        cheat->SetEnabled(CheatId::SPEEDLEVEL, FALSE);
        cheat->SetConsoleOpen(FALSE);

        m_frame = std::make_unique<CAppFrameWnd>();
        ASSERT_TRUE(m_frame->LoadFrame()) << SDL_GetError();
        m_frame->GetWindow().PumpEvents();
        // Other tests' windows share the display.
        m_input = std::make_unique<PushedInputOnly>();
        CKeyStateTable::GetInstance().ReleaseAll();
        ClearKeyLatches();
        CStringArray arguments;
        arguments.Add("tarvin");
        m_frame->SetView(std::make_unique<CAppForm>(arguments, m_frame.get()));
        m_form = m_frame->GetActiveView();
        CSceneManager* scenes = CSceneManager::GetInstance();
        for (int i = 0; i < 50 && (scenes->GetSceneKind() == 0 || general->IsLoaderRunning()); ++i) {
            g_sceneNow += 100;
            m_form->FrameMove();
            scenes->WaitForLoaders();
            CSceneManager::ReclaimContext();
        }
        ASSERT_EQ(scenes->GetSceneKind(), CSceneManager::SceneGame);
        ASSERT_FALSE(general->IsLoaderRunning());
        m_form->SetLastFrameStart(g_sceneNow);

        ASSERT_EQ(CInput::GetInstance()->Create(m_frame->GetSafeHwnd()), 0);
        // The scene moves only in the focused window; other windows on the display can take
        // the focus in the same pump.
        for (int attempt = 0; attempt == 0 || (attempt < 20 && !m_frame->IsActive()); ++attempt) {
            SDL_Event focus{};
            focus.type = SDL_WINDOWEVENT;
            focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            focus.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            SDL_PushEvent(&focus);
            m_frame->GetWindow().PumpEvents();
        }
        ASSERT_TRUE(m_frame->IsActive());
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        int width = 0;
        int height = 0;
        m_frame->GetWindow().GetClientSize(width, height);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);

        // The editor's camera and a caret away from the spin fields' lower limit.
        cheat->SetEnabled(CheatId::MANUALCAMERA, TRUE);
        cheat->SetValue(CheatId::VIEWPOSITION, 0);
        CMapEditor* editor = CMapEditor::GetInstance();
        editor->caretPosition = CDoubleVector(10.0, 20.0, 30.0);
        editor->caretSize = 1.0;
        editor->clipboard.clear();
        CCamera* camera = CCamera::GetInstance();
        camera->SetLookAt(CDoubleVector(0.0, 0.0, 0.0));
        camera->SetTargetLookAt(CDoubleVector(0.0, 0.0, 0.0));
        camera->SetEye(CDoubleVector(0.0, 0.0, -1.0));
        camera->SetTargetEye(CDoubleVector(0.0, 0.0, -1.0));
    }

    void TearDown() override
    {
        CHighEditManager::GetInstance()->RemoveAll();
        m_frame.reset();
        m_input.reset();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::MANUALCAMERA, FALSE);
        cheat->SetValue(CheatId::VIEWPOSITION, 0);
        CMapEditor::GetInstance()->clipboard.clear();
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        SetClockForTests({});
    }

    static CHighEditManager* Widgets() { return CHighEditManager::GetInstance(); }

    // Events first, as the message loop does, then one frame past the limiter.
    void RunFrame()
    {
        m_frame->GetWindow().PumpEvents();
        g_sceneNow = m_form->GetLastFrameStart() + 100;
        const int before = m_form->GetFramesRun();
        m_form->FrameMove();
        ASSERT_NE(m_form->GetFramesRun(), before);
    }

    static int PixelX(float fx) { return static_cast<int>(std::lround(fx * kWidth)); }
    static int PixelY(float fy) { return static_cast<int>(std::lround(fy * kHeight)); }

    void PointAt(float fx, float fy)
    {
        m_x = PixelX(fx);
        m_y = PixelY(fy);
        m_input->PointerTo(m_x, m_y);
        PushMouseMove(m_x, m_y);
    }
    void PointAt(const CHighEdit* widget)
    {
        ASSERT_NE(widget, nullptr);
        PointAt(widget->GetX() + widget->GetWidth() * 0.5f, widget->GetY() + widget->GetHeight() * 0.5f);
    }
    // The pointer onto the widget and the button down, in one frame.
    void Press(const CHighEdit* widget, Uint8 button = SDL_BUTTON_LEFT)
    {
        ASSERT_NO_FATAL_FAILURE(PointAt(widget));
        PushMouseButton(button, true, m_x, m_y);
        RunFrame();
    }
    void Release(Uint8 button = SDL_BUTTON_LEFT)
    {
        PushMouseButton(button, false, m_x, m_y);
        RunFrame();
    }
    // Down and up in one batch: the window holds the release to the next frame.
    void Click(float fx, float fy, Uint8 button = SDL_BUTTON_LEFT)
    {
        PointAt(fx, fy);
        PushMouseButton(button, true, m_x, m_y);
        PushMouseButton(button, false, m_x, m_y);
        RunFrame();
        RunFrame();
    }
    void ClickOn(const CHighEdit* widget, Uint8 button = SDL_BUTTON_LEFT)
    {
        ASSERT_NE(widget, nullptr);
        Click(widget->GetX() + widget->GetWidth() * 0.5f, widget->GetY() + widget->GetHeight() * 0.5f, button);
    }
    // One key hit: held through one frame.
    void Type(SDL_Keycode sym, SDL_Scancode scancode)
    {
        PushKey(sym, scancode, true);
        RunFrame();
        PushKey(sym, scancode, false);
        RunFrame();
    }

    D3DSURFACE_DESC m_backBuffer{};
    std::unique_ptr<PushedInputOnly> m_input;
    std::unique_ptr<CAppFrameWnd> m_frame;
    CAppForm* m_form = nullptr;
    int m_x = 0;
    int m_y = 0;
};

// Every component within tolerance.
inline ::testing::AssertionResult VectorNear(const CDoubleVector& actual, const CDoubleVector& wanted,
                                             double tolerance = 1e-4)
{
    if (std::fabs(actual.x - wanted.x) <= tolerance && std::fabs(actual.y - wanted.y) <= tolerance &&
        std::fabs(actual.z - wanted.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") wanted ("
                                         << wanted.x << ", " << wanted.y << ", " << wanted.z << ")";
}
