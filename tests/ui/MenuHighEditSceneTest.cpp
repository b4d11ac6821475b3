// The map-edit menu opened and closed through the real game scene in a rendered run: the form
// with its own GL device (under xvfb with Mesa's software rasteriser), SDL events pushed into
// the window's real pump. Opening makes the editor active, switches the camera to manual
// control on the caret and stops every mission; its widgets are drawn over the stage (hidden
// while Action is held); a click on Quit deletes the menu and the editor stops editing.

#include "engine/CAppForm.h"

#include "engine/CAppFrameWnd.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSceneGame.h"
#include "engine/CSceneManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "platform/d3d/DeviceExtras.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/ClockForTests.h"
#include "render/CCamera.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/PushedInputOnly.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "ui/CHighEdit.h"
#include "ui/CHighEditManager.h"
#include "ui/CMapEditor.h"
#include "ui/CMenuHighEditMapEdit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Milliseconds returned by the clock hook that SetUp installs. Time stands still unless the
// fixture moves it, so frame timing does not depend on the speed of the machine.
DWORD g_now = 1000;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The button frame, a colour the scene does not show.
constexpr uint32_t kNormal = 0xC8B428;

struct Colour {
    int r, g, b;
};

// Allows each channel to be off by 8, for rounding on the way through the renderer: kNormal is
// 200, 180, 40, so a red of 192 to 208 still matches.
bool Near(const Colour& a, uint32_t rgb)
{
    const int r = static_cast<int>((rgb >> 16) & 0xFF);
    const int g = static_cast<int>((rgb >> 8) & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF);
    return std::abs(a.r - r) <= 8 && std::abs(a.g - g) <= 8 && std::abs(a.b - b) <= 8;
}

class MenuHighEditSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string folder = ProgramFolderEnvironment::Folder();
        // The program folder outlasts a single test, and copying onto an existing file is an error
        // by default; skip_existing lets SetUp run again in the same folder.
        std::filesystem::copy(std::string(TARVIN_FIXTURES) + "/scenemgr/scen", folder + "/scen",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        WriteBytes(folder + "/tarvin.ini", "[Scenario]\r\nDefault=scen\r\n");
        const std::string textures = folder + "/__common/texture/";
        // All three button states get the same colour, so a widget's frame is recognised whether
        // or not it is pressed.
        for (const char* name : {"button_normal.dds", "button_standby.dds", "button_pushed.dds"})
            Touch(textures + name, SolidBitmap(4, 4, kNormal));
        Touch(textures + "solid_white.bmp", SolidBitmap(4, 4, 0xFFFFFF));
        Touch(textures + "solid_black.bmp", SolidBitmap(4, 4, 0x000000));

        g_now = 1000;
        SetClockForTests([] { return g_now; });
        CGeneral* general = CGeneral::GetInstance();
        general->SetStageLoaderRunning(FALSE);
        general->SetModelLoaderRunning(FALSE);
        general->SetScreenWidth(kWidth);
        general->SetScreenHeight(kHeight);
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::FPS, 60);
        cheat->SetEnabled(CheatId::COMAOKURI, FALSE);
        cheat->SetEnabled(CheatId::DEBUGINPUT, FALSE);
        cheat->SetEnabled(CheatId::DEBUGREPORT, FALSE);
        cheat->SetEnabled(CheatId::MANUALCAMERA, FALSE);
        cheat->SetEnabled(CheatId::TESTPILOT, FALSE);
        cheat->SetConsoleOpen(FALSE);

        m_frame = std::make_unique<CAppFrameWnd>();
        ASSERT_TRUE(m_frame->LoadFrame()) << SDL_GetError();
        m_frame->GetWindow().PumpEvents();
        m_input = std::make_unique<PushedInputOnly>();
        CKeyStateTable::GetInstance().ReleaseAll();
        ClearKeyLatches();
        CStringArray arguments;
        arguments.Add("tarvin");
        // The frame owns the form, and the form gets a plain pointer back to the frame. m_form is
        // borrowed and is valid only until m_frame is reset.
        m_frame->SetView(std::make_unique<CAppForm>(arguments, m_frame.get()));
        m_form = m_frame->GetActiveView();
        // Has to come before OnInitialUpdate, since the device exists once that returns.
        PinGlDriver();
        ASSERT_TRUE(m_form->OnInitialUpdate());
        ASSERT_NE(general->GetDevice(), nullptr);

        CSceneManager* scenes = CSceneManager::GetInstance();
        // Up to 50 rounds, or 5 seconds of test time, to reach the game scene with its loaders
        // finished. Waiting for the loaders in each round keeps the count independent of how fast
        // they run. If the rounds run out, the check below reports a scene that never came.
        for (int i = 0; i < 50 && (scenes->GetSceneKind() != CSceneManager::SceneGame || general->IsLoaderRunning());
             ++i) {
            g_now += 100;
            m_form->Render3DEnvironment();
            scenes->WaitForLoaders();
        }
        ASSERT_EQ(scenes->GetSceneKind(), CSceneManager::SceneGame);
        m_scene = dynamic_cast<CSceneGame*>(scenes->GetScene());
        ASSERT_NE(m_scene, nullptr);

        ASSERT_EQ(CInput::GetInstance()->Create(m_frame->GetSafeHwnd()), 0);
        // Pushes at least one focus event, even if the frame is already active, and then up to 20
        // in all until it is. A virtual display may have no window manager to give the focus. The
        // event must carry the ID of the real window, which is found through the current GL
        // context.
        for (int attempt = 0; attempt == 0 || (attempt < 20 && !m_frame->IsActive()); ++attempt) {
            SDL_Event focus{};
            focus.type = SDL_WINDOWEVENT;
            focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            focus.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            SDL_PushEvent(&focus);
            m_frame->GetWindow().PumpEvents();
        }
        ASSERT_TRUE(m_frame->IsActive());
        // RunFrame reads the picture back after every frame, so the interval is set to zero before
        // its first call.
        SetKeptFrameInterval(general->GetDevice(), 0);
        // An ASSERT inside a helper only returns from that helper; this wrapper makes the caller
        // stop as well. The first frame also fills m_picture, which At needs.
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    }

    // The frame goes first and takes the form with it, leaving m_form and m_scene dangling. The
    // pushed input and the test clock stay in place until that is done. Manual camera is switched
    // off because opening the menu switches it on.
    void TearDown() override
    {
        m_frame.reset();
        m_input.reset();
        SetClockForTests({});
        CCheat::GetInstance()->SetEnabled(CheatId::MANUALCAMERA, FALSE);
    }

    void RunFrame()
    {
        m_frame->GetWindow().PumpEvents();
        // Counted from the start of the last frame and not from g_now, so the next frame is due
        // however the clock was moved before: 100 ms is well over the 17 ms or so of a frame at 60
        // per second.
        g_now = m_form->GetLastFrameStart() + 100;
        const int before = m_form->GetFramesRun();
        ASSERT_EQ(m_form->Render3DEnvironment(), S_OK);
        // S_OK alone does not show that a frame was run; the counter must have moved too, or the
        // picture read below could be an old one.
        ASSERT_NE(m_form->GetFramesRun(), before);
        int width = 0;
        int height = 0;
        ASSERT_TRUE(ReadKeptFrame(CGeneral::GetInstance()->GetDevice(), m_picture, width, height));
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
    }

    // Takes fractions of the screen and reads the last picture, three bytes per pixel, row by row.
    // For 0.19, 0.97 that is pixel 121, 465, so the index is (465 * 640 + 121) * 3 = 893163. The
    // clamp keeps 1.0 on the last pixel.
    Colour At(float fx, float fy) const
    {
        const int x = std::clamp(static_cast<int>(fx * kWidth), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(fy * kHeight), 0, kHeight - 1);
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
        return {m_picture[i], m_picture[i + 1], m_picture[i + 2]};
    }
    // Inside the right-hand piece of a widget's frame, clear of its caption.
    Colour FrameOf(const CHighEdit* widget) const
    {
        // The corner is 0.3 of the shorter side, and the sample lies half a corner in from the
        // right edge at mid-height. A widget 0.2 wide and 0.1 high is sampled 0.015 from its right
        // edge.
        const float corner = std::min(widget->GetWidth(), widget->GetHeight()) * 0.3f;
        return At(widget->GetX() + widget->GetWidth() - corner * 0.5f, widget->GetY() + widget->GetHeight() * 0.5f);
    }

    // Down and up in one batch: the window holds the release to the next frame.
    void ClickOn(const CHighEdit* widget)
    {
        ASSERT_NE(widget, nullptr);
        // The centre of the widget in pixels: a left edge at 0.5 and a width of 0.2 give 0.6 * 640
        // = 384.
        const int x = static_cast<int>(std::lround((widget->GetX() + widget->GetWidth() * 0.5f) * kWidth));
        const int y = static_cast<int>(std::lround((widget->GetY() + widget->GetHeight() * 0.5f) * kHeight));
        // The position goes to the pushed input as well as into the events, so both sources agree
        // on where the pointer is.
        m_input->PointerTo(x, y);
        PushMouseMove(x, y);
        PushMouseButton(SDL_BUTTON_LEFT, true, x, y);
        PushMouseButton(SDL_BUTTON_LEFT, false, x, y);
        // The first frame sees the button go down and the second sees it released, so one call
        // covers a whole click.
        RunFrame();
        RunFrame();
    }

    static CMission* AddMission(CMissionManager* manager, const char* name, BOOL enabled)
    {
        auto* mission = new CMission;
        // The name has to be set before the mission is enabled, because SetEnabled picks the
        // mission by name. The returned pointer is kept for checks and is not deleted by the
        // tests.
        mission->SetName(name);
        manager->AddMission(mission);
        manager->SetEnabled(name, enabled);
        return mission;
    }

    // Declared before m_frame, so that the frame is destroyed first here too if TearDown has not
    // already done it.
    std::unique_ptr<PushedInputOnly> m_input;
    std::unique_ptr<CAppFrameWnd> m_frame;
    CAppForm* m_form = nullptr;
    CSceneGame* m_scene = nullptr;
    std::vector<uint8_t> m_picture;
};

TEST_F(MenuHighEditSceneTest, OpeningEditsOnTheCaretAndQuitClosesAndGivesTheMissionsBack)
{
    CMissionManager* stage = CMissionManager::GetStageInstance();
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    // Each manager gets a running mission, which opening the menu must stop, and an idle
    // "__menu_close", which closing it must start.
    CMission* stageBusy = AddMission(stage, "busy", TRUE);
    CMission* scenarioBusy = AddMission(scenario, "busy", TRUE);
    CMission* stageClose = AddMission(stage, "__menu_close", FALSE);
    CMission* scenarioClose = AddMission(scenario, "__menu_close", FALSE);
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->caretPosition = CDoubleVector(3.0, 1.0, -2.0);
    CCamera* camera = CCamera::GetInstance();
    // Far from the caret, so the camera can only match the caret below if opening the menu moved
    // it there.
    camera->SetLookAt(CDoubleVector(50.0, 50.0, 50.0));
    ASSERT_EQ(editor->IsEditing(), 0);

    m_scene->OpenMenu(CSceneGame::kMenuMapEdit);
    // Borrowed from the scene: the pointer, and the widgets found through it, are good only until
    // Quit deletes the menu.
    auto* menu = dynamic_cast<CMenuHighEditMapEdit*>(m_scene->GetMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(m_scene->GetSubState(), CSceneGame::kMapEditMenu);
    EXPECT_EQ(editor->editing, 1);
    EXPECT_EQ(editor->IsEditing(), 1);
    EXPECT_TRUE(CCheat::GetInstance()->IsEnabled(CheatId::MANUALCAMERA));
    const CDoubleVector lookAt = camera->GetLookAt();
    EXPECT_DOUBLE_EQ(lookAt.x, 3.0);
    EXPECT_DOUBLE_EQ(lookAt.y, 1.0);
    EXPECT_DOUBLE_EQ(lookAt.z, -2.0);
    // Every mission of both managers is stopped, whatever it was doing.
    for (const CMissionManager* manager : {stage, scenario}) {
        for (int i = 0; i < manager->GetCount(); ++i)
            EXPECT_FALSE(manager->GetMission(i)->IsEnabled()) << manager->GetMission(i)->GetName().GetString();
    }
    EXPECT_EQ(menu->GetWidgets()->GetCount(), 90);
    EXPECT_EQ(menu->GetTitle(), "");

    // Frames go by with the menu open, its widgets drawn over the stage.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    ASSERT_EQ(m_scene->GetMenu(), menu);
    EXPECT_EQ(editor->IsEditing(), 1);
    const CHighEdit* quit = menu->GetWidgets()->FindByName("QUIT_BTN");
    const CHighEdit* info = menu->GetWidgets()->FindByName("INFO_BTN");
    ASSERT_NE(quit, nullptr);
    ASSERT_NE(info, nullptr);
    // Read from the picture of the last RunFrame, so a change in the menu shows up here only after
    // another frame.
    const Colour drawn = FrameOf(quit);
    EXPECT_TRUE(Near(drawn, kNormal)) << drawn.r << "," << drawn.g << "," << drawn.b;
    EXPECT_TRUE(Near(FrameOf(info), kNormal));

    // Held Action (left Alt) shows the stage without the widgets; let go, they come back.
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, true);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    const Colour hidden = FrameOf(quit);
    EXPECT_FALSE(Near(hidden, kNormal)) << hidden.r << "," << hidden.g << "," << hidden.b;
    EXPECT_FALSE(Near(FrameOf(info), kNormal));
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, false);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_TRUE(Near(FrameOf(quit), kNormal));
    ASSERT_EQ(m_scene->GetMenu(), menu);

    // A click elsewhere starts nothing and leaves the menu open.
    ASSERT_NO_FATAL_FAILURE(ClickOn(info));
    // The same pointer as before, so the click neither closed the menu nor replaced it.
    ASSERT_EQ(m_scene->GetMenu(), menu);

    // The Quit button.
    ASSERT_NO_FATAL_FAILURE(ClickOn(quit));
    // From here on menu, quit and info dangle, which is why the last check samples a fixed point
    // of the screen instead of asking a widget for its frame.
    EXPECT_EQ(m_scene->GetMenu(), nullptr);
    EXPECT_EQ(m_scene->GetSubState(), CSceneGame::kPlaying);
    EXPECT_EQ(editor->editing, 0);
    EXPECT_EQ(editor->IsEditing(), 0);
    EXPECT_TRUE(stageClose->IsEnabled());
    EXPECT_TRUE(scenarioClose->IsEnabled());
    // Missions stopped on opening stay stopped after Quit: of the four added here, only the two
    // named "__menu_close" are running now.
    EXPECT_FALSE(stageBusy->IsEnabled());
    EXPECT_FALSE(scenarioBusy->IsEnabled());
    // The stage is drawn again without the widgets.
    EXPECT_FALSE(Near(At(0.19f, 0.97f), kNormal));
}

}  // namespace
