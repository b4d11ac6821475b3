#pragma once
// The running game for tests that drive widgets as a user does: a real window, the form and
// the game scene of the scene manager's fixture scenario, SDL mouse and key events pushed into
// the window's real pump, and the scene's frame, whose end updates the global widget manager.
// The clock stands still but for what each frame moves it on; frames run at 60 a second.
//
// What differs between the tests is set in their constructors: whether there is a device and
// when start-up makes it, the frame textures written for it, and a back buffer description of
// the fixture's own where there is no device to give one.

#include "app/CAppForm.h"

#include "app/CAppFrameWnd.h"
#include "app/CSceneGame.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "platform/d3d/DeviceExtras.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/ClockForTests.h"
#include "render/CTextureManager.h"
#include "tests/support/FormWindow.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/PushedInputOnly.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "ui/CHighEdit.h"
#include "ui/CHighEditManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The window and the game scene, with or without the device that draws them.
enum class WidgetSceneDevice {
    // No device: the stage loads through moved frames and every frame is moved only.
    None,
    // The device made once the stage is up, as start-up makes it; every frame is moved, then
    // drawn.
    AfterLoad,
    // The device made first, the stage loaded through whole frames; every frame is moved,
    // drawn and presented, and the presented picture is read back.
    Presented,
};

// A texture file of the scenario's common folder: a 4x4 bitmap of one colour. Images are read
// by their contents, so bitmaps serve under the .dds names.
struct SolidTexture {
    const char* name;
    uint32_t rgb;
};

// The frame textures of the buttons and the plain white and black the fields are drawn with.
inline std::vector<SolidTexture> WidgetTextures(uint32_t normal, uint32_t standby, uint32_t pushed,
                                                uint32_t white = 0xFFFFFF, uint32_t black = 0x000000)
{
    return {{"button_normal.dds", normal},
            {"button_standby.dds", standby},
            {"button_pushed.dds", pushed},
            {"solid_white.bmp", white},
            {"solid_black.bmp", black}};
}

struct WidgetSceneOptions {
    WidgetSceneDevice device = WidgetSceneDevice::None;
    // Written before the window opens.
    std::vector<SolidTexture> textures;
    // Without a device: the widgets' pixel rows follow this back buffer of the window's size.
    bool ownBackBuffer = false;
};

// One pixel of the presented picture.
struct PixelColour {
    int r, g, b;
};

// The scene manager's fixture scenario in the program folder, as the configured default: its
// first stage puts the game scene up.
inline void UseSceneFixtureScenario()
{
    const std::string folder = ProgramFolderEnvironment::Folder();
    std::filesystem::copy(std::string(TARVIN_FIXTURES) + "/scenemgr/scen", folder + "/scen",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    WriteBytes(folder + "/tarvin.ini", "[Scenario]\r\nDefault=scen\r\n");
}

class WidgetScene : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // Cheats a test wants beyond the ones set here are set before this runs.
    void SetUp() override
    {
        UseSceneFixtureScenario();
        const std::string textures = ProgramFolderEnvironment::Folder() + "/__common/texture/";
        for (const SolidTexture& texture : m_options.textures)
            Touch(textures + texture.name, SolidBitmap(4, 4, texture.rgb));

        m_now = 1000;
        SetClockForTests([this] { return m_now; });
        CGeneral* general = CGeneral::GetInstance();
        general->SetStageLoaderRunning(FALSE);
        general->SetModelLoaderRunning(FALSE);
        general->SetScreenWidth(kWidth);
        general->SetScreenHeight(kHeight);
        if (m_options.ownBackBuffer) {
            m_backBuffer.Width = kWidth;
            m_backBuffer.Height = kHeight;
            general->SetBackBufferDesc(&m_backBuffer);
        }
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::FPS, 60);
        cheat->SetEnabled(CheatId::COMAOKURI, FALSE);
        cheat->SetEnabled(CheatId::DEBUGINPUT, FALSE);
        cheat->SetConsoleOpen(FALSE);

        ASSERT_NO_FATAL_FAILURE(OpenFormWindow(m_frame, m_form));
        // Other tests' windows share the display.
        m_input = std::make_unique<PushedInputOnly>();
        if (m_options.device == WidgetSceneDevice::Presented) {
            ASSERT_NO_FATAL_FAILURE(LoadThroughPresentedFrames());
        } else {
            ASSERT_NO_FATAL_FAILURE(LoadThroughMovedFrames());
        }
        m_scene = dynamic_cast<CSceneGame*>(CSceneManager::GetInstance()->GetScene());

        ASSERT_EQ(CInput::GetInstance()->Create(m_frame->GetSafeHwnd()), 0);
        KeepWindowFocused(*m_frame);
        ASSERT_TRUE(m_frame->IsActive());
        if (m_options.device == WidgetSceneDevice::Presented)
            SetKeptFrameInterval(general->GetDevice(), 0);
        // The first frame gives the window the configured size.
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        m_frame->GetWindow().GetClientSize(m_width, m_height);
    }

    void TearDown() override
    {
        Widgets()->RemoveAll();
        m_frame.reset();
        m_input.reset();
        if (m_options.ownBackBuffer)
            CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        SetClockForTests({});
    }

    static CHighEditManager* Widgets() { return CHighEditManager::GetInstance(); }

    // Events first, as the message loop does, then one frame past the limiter.
    void RunFrame()
    {
        m_frame->GetWindow().PumpEvents();
        m_now = m_form->GetLastFrameStart() + 100;
        const int before = m_form->GetFramesRun();
        if (m_options.device == WidgetSceneDevice::Presented) {
            ASSERT_EQ(m_form->Render3DEnvironment(), S_OK);
        } else {
            m_form->FrameMove();
        }
        ASSERT_NE(m_form->GetFramesRun(), before);
        if (m_options.device == WidgetSceneDevice::AfterLoad)
            m_form->Render();
        if (m_options.device == WidgetSceneDevice::Presented) {
            int width = 0;
            int height = 0;
            ASSERT_TRUE(ReadKeptFrame(CGeneral::GetInstance()->GetDevice(), m_picture, width, height));
            ASSERT_EQ(width, kWidth);
            ASSERT_EQ(height, kHeight);
        }
    }

    // Screen fractions to the window pixel under them.
    static int PixelX(float fx) { return static_cast<int>(std::lround(fx * kWidth)); }
    static int PixelY(float fy) { return static_cast<int>(std::lround(fy * kHeight)); }
    static float CentreX(const CHighEdit* widget) { return widget->GetX() + widget->GetWidth() * 0.5f; }
    static float CentreY(const CHighEdit* widget) { return widget->GetY() + widget->GetHeight() * 0.5f; }

    // The pointer moved to a window pixel; no frame is run.
    void PointTo(int px, int py)
    {
        m_x = px;
        m_y = py;
        m_input->PointerTo(px, py);
        PushMouseMove(px, py);
    }
    void Release(Uint8 button = SDL_BUTTON_LEFT)
    {
        PushMouseButton(button, false, m_x, m_y);
        RunFrame();
    }
    // A quick click: down and up in one batch; the window holds the release to the next frame.
    void Click(float fx, float fy, Uint8 button = SDL_BUTTON_LEFT)
    {
        PointTo(PixelX(fx), PixelY(fy));
        PushMouseButton(button, true, m_x, m_y);
        PushMouseButton(button, false, m_x, m_y);
        RunFrame();
        RunFrame();
    }
    // A click at the centre of a widget's rectangle.
    void ClickOn(const CHighEdit* widget, Uint8 button = SDL_BUTTON_LEFT)
    {
        ASSERT_NE(widget, nullptr);
        Click(CentreX(widget), CentreY(widget), button);
    }
    // One key hit: a hit counts while the key is down, so it is held through one frame.
    void Type(SDL_Keycode sym, SDL_Scancode scancode)
    {
        PushKey(sym, scancode, true);
        RunFrame();
        PushKey(sym, scancode, false);
        RunFrame();
    }

    // The presented pixel under a point in screen fractions.
    PixelColour At(float fx, float fy) const
    {
        const int x = std::clamp(static_cast<int>(fx * kWidth), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(fy * kHeight), 0, kHeight - 1);
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
        return {m_picture[i], m_picture[i + 1], m_picture[i + 2]};
    }
    // Inside the right-hand piece of a widget's frame, clear of its text and highlight.
    PixelColour FrameOf(const CHighEdit* widget) const
    {
        const float corner = std::min(widget->GetWidth(), widget->GetHeight()) * 0.3f;
        return At(widget->GetX() + widget->GetWidth() - corner * 0.5f, CentreY(widget));
    }

    // Set by a test's constructor.
    WidgetSceneOptions m_options;
    std::unique_ptr<PushedInputOnly> m_input;
    std::unique_ptr<CAppFrameWnd> m_frame;
    CAppForm* m_form = nullptr;
    // The game scene start-up put up.
    CSceneGame* m_scene = nullptr;
    // The window's client size after the first frame.
    int m_width = 0;
    int m_height = 0;
    // Where the pointer was last put.
    int m_x = 0;
    int m_y = 0;
    // The last presented frame, RGB rows from the top.
    std::vector<uint8_t> m_picture;

private:
    // Without a device, or with the one made after: frames moved until the first stage is up.
    void LoadThroughMovedFrames()
    {
        CGeneral* general = CGeneral::GetInstance();
        if (m_options.device == WidgetSceneDevice::AfterLoad)
            CTextureManager::GetInstance()->GetTextureId("splash.bmp");
        CSceneManager* scenes = CSceneManager::GetInstance();
        for (int i = 0; i < 50 && (scenes->GetSceneKind() == 0 || general->IsLoaderRunning()); ++i) {
            m_now += 100;
            m_form->FrameMove();
            scenes->WaitForLoaders();
            CSceneManager::ReclaimContext();
        }
        ASSERT_EQ(scenes->GetSceneKind(), CSceneManager::SceneGame);
        ASSERT_FALSE(general->IsLoaderRunning());
        m_form->SetLastFrameStart(m_now);
        if (m_options.device == WidgetSceneDevice::AfterLoad) {
            // The device on the frame's window, as start-up makes it.
            PinGlDriver();
            general->SetResizePending(FALSE);
            ASSERT_TRUE(m_form->OnInitialUpdate());
            ASSERT_NE(general->GetDevice(), nullptr);
        }
    }

    // The device first, then the model loader and the scenario's first stage, each on its own
    // thread, through whole frames.
    void LoadThroughPresentedFrames()
    {
        CGeneral* general = CGeneral::GetInstance();
        PinGlDriver();
        ASSERT_TRUE(m_form->OnInitialUpdate());
        ASSERT_NE(general->GetDevice(), nullptr);
        CSceneManager* scenes = CSceneManager::GetInstance();
        for (int i = 0; i < 50 && (scenes->GetSceneKind() != CSceneManager::SceneGame || general->IsLoaderRunning());
             ++i) {
            m_now += 100;
            m_form->Render3DEnvironment();
            scenes->WaitForLoaders();
        }
        ASSERT_EQ(scenes->GetSceneKind(), CSceneManager::SceneGame);
    }

    DWORD m_now = 1000;
    D3DSURFACE_DESC m_backBuffer{};
};
