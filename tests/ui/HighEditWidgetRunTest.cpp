// A layout of every widget kind (button, edit field, list, list box, combo list, spin field)
// on the global widget manager, used with the mouse and the keyboard in a rendered run: the
// form with its own GL device (under xvfb with Mesa's software rasteriser), SDL events pushed
// into the window's real pump, the game scene's frame updating and drawing the widgets. The
// state each action leaves is read from the widgets, and the frames and tints from the
// presented picture.

#include "engine/CAppForm.h"

#include "engine/CAppFrameWnd.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "core/DebugUtil.h"
#include "platform/d3d/DeviceExtras.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/ClockForTests.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/PushedInputOnly.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "ui/CHighEditButton.h"
#include "ui/CHighEditComboList.h"
#include "ui/CHighEditEdit.h"
#include "ui/CHighEditList.h"
#include "ui/CHighEditListBox.h"
#include "ui/CHighEditManager.h"
#include "ui/CHighEditSpin.h"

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

DWORD g_now = 1000;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The frame textures, one colour each, none of them a colour the scene shows.
constexpr uint32_t kNormal = 0xC8B428;
constexpr uint32_t kStandby = 0x28C8B4;
constexpr uint32_t kPushed = 0xB428C8;

struct Colour {
    int r, g, b;
};

Colour Of(uint32_t rgb)
{
    return {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF)};
}

// The active widget's frame: the texture times 0x4040FF.
Colour Tinted(uint32_t rgb)
{
    const Colour c = Of(rgb);
    return {c.r * 0x40 / 0xFF, c.g * 0x40 / 0xFF, c.b};
}

bool Near(const Colour& a, const Colour& b)
{
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

::testing::AssertionResult Shows(const Colour& actual, const Colour& wanted)
{
    if (Near(actual, wanted))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << actual.r << "," << actual.g << "," << actual.b
                                         << ") wanted (" << wanted.r << "," << wanted.g << "," << wanted.b << ")";
}

class HighEditWidgetRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string folder = ProgramFolderEnvironment::Folder();
        std::filesystem::copy(std::string(TARVIN_FIXTURES) + "/scenemgr/scen", folder + "/scen",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        WriteBytes(folder + "/tarvin.ini", "[Scenario]\r\nDefault=scen\r\n");
        // Images are read by their contents, whatever the name says.
        const std::string textures = folder + "/__common/texture/";
        Touch(textures + "button_normal.dds", SolidBitmap(4, 4, kNormal));
        Touch(textures + "button_standby.dds", SolidBitmap(4, 4, kStandby));
        Touch(textures + "button_pushed.dds", SolidBitmap(4, 4, kPushed));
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
        PinGlDriver();
        ASSERT_TRUE(m_form->OnInitialUpdate());
        ASSERT_NE(general->GetDevice(), nullptr);

        // The model loader, then the scenario's first stage, each on its own thread.
        CSceneManager* scenes = CSceneManager::GetInstance();
        for (int i = 0; i < 50 && (scenes->GetSceneKind() != CSceneManager::SceneGame || general->IsLoaderRunning());
             ++i) {
            g_now += 100;
            m_form->Render3DEnvironment();
            scenes->WaitForLoaders();
        }
        ASSERT_EQ(scenes->GetSceneKind(), CSceneManager::SceneGame);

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
        SetKeptFrameInterval(general->GetDevice(), 0);
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        int width = 0;
        int height = 0;
        m_frame->GetWindow().GetClientSize(width, height);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        const D3DSURFACE_DESC* backBuffer = general->GetBackBufferDesc();
        ASSERT_NE(backBuffer, nullptr);
        ASSERT_EQ(backBuffer->Width, static_cast<UINT>(kWidth));
        ASSERT_EQ(backBuffer->Height, static_cast<UINT>(kHeight));
    }

    void TearDown() override
    {
        CHighEditManager::GetInstance()->RemoveAll();
        m_frame.reset();
        m_input.reset();
        SetClockForTests({});
    }

    // Events first, as the message loop does, then one frame moved, drawn and presented.
    void RunFrame()
    {
        m_frame->GetWindow().PumpEvents();
        g_now = m_form->GetLastFrameStart() + 100;
        const int before = m_form->GetFramesRun();
        ASSERT_EQ(m_form->Render3DEnvironment(), S_OK);
        ASSERT_NE(m_form->GetFramesRun(), before);
        int width = 0;
        int height = 0;
        ASSERT_TRUE(ReadKeptFrame(CGeneral::GetInstance()->GetDevice(), m_picture, width, height));
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
    }

    // The presented pixel under a point in screen fractions.
    Colour At(float fx, float fy) const
    {
        const int x = std::clamp(static_cast<int>(fx * kWidth), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(fy * kHeight), 0, kHeight - 1);
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
        return {m_picture[i], m_picture[i + 1], m_picture[i + 2]};
    }
    // Inside the right-hand piece of a widget's frame, clear of its text and highlight.
    Colour FrameOf(const CHighEdit* widget) const
    {
        const float corner = std::min(widget->GetWidth(), widget->GetHeight()) * 0.3f;
        return At(widget->GetX() + widget->GetWidth() - corner * 0.5f, widget->GetY() + widget->GetHeight() * 0.5f);
    }

    static int PixelX(float fx) { return static_cast<int>(std::lround(fx * kWidth)); }
    static int PixelY(float fy) { return static_cast<int>(std::lround(fy * kHeight)); }
    static float CentreX(const CHighEdit* w) { return w->GetX() + w->GetWidth() * 0.5f; }
    static float CentreY(const CHighEdit* w) { return w->GetY() + w->GetHeight() * 0.5f; }

    void MoveTo(float fx, float fy)
    {
        m_x = PixelX(fx);
        m_y = PixelY(fy);
        m_input->PointerTo(m_x, m_y);
        PushMouseMove(m_x, m_y);
        RunFrame();
    }
    void Press()
    {
        PushMouseButton(SDL_BUTTON_LEFT, true, m_x, m_y);
        RunFrame();
    }
    void Release()
    {
        PushMouseButton(SDL_BUTTON_LEFT, false, m_x, m_y);
        RunFrame();
    }
    // Down and up in one batch: the window holds the release to the next frame.
    void Click(float fx, float fy)
    {
        m_x = PixelX(fx);
        m_y = PixelY(fy);
        m_input->PointerTo(m_x, m_y);
        PushMouseMove(m_x, m_y);
        PushMouseButton(SDL_BUTTON_LEFT, true, m_x, m_y);
        PushMouseButton(SDL_BUTTON_LEFT, false, m_x, m_y);
        RunFrame();
        RunFrame();
    }
    void ClickOn(const CHighEdit* widget)
    {
        ASSERT_NE(widget, nullptr);
        Click(CentreX(widget), CentreY(widget));
    }
    // A hit counts while the key is down: held through one frame.
    void Type(SDL_Keycode sym, SDL_Scancode scancode)
    {
        PushKey(sym, scancode, true);
        RunFrame();
        PushKey(sym, scancode, false);
        RunFrame();
    }

    std::unique_ptr<PushedInputOnly> m_input;
    std::unique_ptr<CAppFrameWnd> m_frame;
    CAppForm* m_form = nullptr;
    std::vector<uint8_t> m_picture;
    int m_x = 0;
    int m_y = 0;
};

template <typename T>
T* Place(T* widget, const char* name, float x, float y, float w, float h)
{
    widget->SetRect(x, y, w, h);
    widget->SetName(name);
    CHighEditManager::GetInstance()->Add(widget);
    return widget;
}

TEST_F(HighEditWidgetRunTest, EveryKindWorksWithMouseAndKeyboardInARenderedRun)
{
    auto* button = Place(new CHighEditButton, "Go", 0.05f, 0.05f, 0.2f, 0.08f);
    auto* edit = Place(new CHighEditEdit, "Number", 0.05f, 0.2f, 0.25f, 0.08f);
    auto* list = Place(new CHighEditList, "Names", 0.05f, 0.35f, 0.25f, 0.3f);
    for (const char* name : {"Ann", "Ben", "Cid", "Dee", "Eve", "Fay", "Gus", "Hal"})
        list->AddItem(name);
    auto* box = Place(new CHighEditListBox, "Box", 0.35f, 0.05f, 0.3f, 0.3f);
    for (int i = 0; i < 12; ++i)
        box->GetList()->AddItem(("Line " + std::to_string(i)).c_str());
    box->LayoutThumb();
    auto* combo = Place(new CHighEditComboList, "Combo", 0.7f, 0.05f, 0.25f, 0.45f);
    for (const char* entry : {"Red", "Green", "Blue"})
        combo->GetListBox()->GetList()->AddItem(entry);
    combo->GetListBox()->LayoutThumb();
    auto* spin = Place(new CHighEditSpin, "Spin", 0.35f, 0.5f, 0.3f, 0.08f);
    CHighEdit* comboList = combo->GetListBox()->FindChild("List");

    // Away from every widget: each draws its idle frame; the combo list is closed.
    ASSERT_NO_FATAL_FAILURE(MoveTo(0.5f, 0.9f));
    const Colour normal = Of(kNormal);
    const CHighEdit* idle[] = {button, edit, list, box->FindChild("List"), box->FindChild("Rail"),
                               combo->FindChild("Down"), spin->FindChild("Edit"), spin->FindChild("RightButton")};
    for (const CHighEdit* w : idle) {
        EXPECT_TRUE(Shows(FrameOf(w), normal)) << w->GetName().GetString();
    }
    EXPECT_FALSE(Near(FrameOf(comboList), normal));

    // Button: standby under the pointer, pushed while held, a click on release, and tinted
    // blue while it stays active.
    ASSERT_NO_FATAL_FAILURE(MoveTo(CentreX(button), CentreY(button)));
    EXPECT_TRUE(Shows(FrameOf(button), Of(kStandby)));
    ASSERT_NO_FATAL_FAILURE(Press());
    EXPECT_EQ(button->IsDown(), 1);
    EXPECT_TRUE(Shows(FrameOf(button), Tinted(kPushed)));
    ASSERT_NO_FATAL_FAILURE(Release());
    EXPECT_EQ(button->IsDown(), 0);
    EXPECT_EQ(button->TakeClicked(), 1);
    EXPECT_TRUE(Shows(FrameOf(button), Tinted(kStandby)));
    // Enter held on the active button under the pointer presses it every frame.
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        EXPECT_EQ(button->TakeClicked(), 1) << frame;
    }
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_EQ(button->TakeClicked(), 0);

    // Edit field: a press selects it (and leaves the button), keys type, Enter commits.
    ASSERT_NO_FATAL_FAILURE(ClickOn(edit));
    EXPECT_EQ(edit->GetActiveFlag(), 1);
    EXPECT_EQ(button->GetActiveFlag(), 0);
    EXPECT_TRUE(Shows(FrameOf(edit), Tinted(kStandby)));
    ASSERT_NO_FATAL_FAILURE(Type(SDLK_4, SDL_SCANCODE_4));
    ASSERT_NO_FATAL_FAILURE(Type(SDLK_2, SDL_SCANCODE_2));
    EXPECT_EQ(edit->GetText(), "42");
    ASSERT_NO_FATAL_FAILURE(Type(SDLK_RETURN, SDL_SCANCODE_RETURN));
    EXPECT_EQ(edit->GetText(), "42.000");
    EXPECT_EQ(edit->GetActiveFlag(), 0);

    // List: a press on the third row selects it.
    const float row = CHighEditList::GetRowHeight();
    ASSERT_NO_FATAL_FAILURE(Click(0.15f, 0.35f + 0.01f + 2.5f * row));
    EXPECT_EQ(list->GetSelected(), 2);
    EXPECT_EQ(list->GetText(), "Cid");
    EXPECT_EQ(list->HasFocus(), 1);

    // List box: the rail below the thumb pages down, the thumb dragged back up scrolls back.
    CHighEdit* thumb = box->FindChild("ThumbButton");
    ASSERT_NO_FATAL_FAILURE(Click(0.625f, 0.29f));
    EXPECT_EQ(box->GetList()->GetTop(), 5);
    ASSERT_NO_FATAL_FAILURE(MoveTo(CentreX(thumb), CentreY(thumb)));
    EXPECT_TRUE(Shows(FrameOf(thumb), Of(kStandby)));
    ASSERT_NO_FATAL_FAILURE(Press());
    ASSERT_NO_FATAL_FAILURE(MoveTo(CentreX(thumb), CentreY(thumb) - 0.2f * 3.0f / 12.0f));
    ASSERT_NO_FATAL_FAILURE(Release());
    EXPECT_EQ(box->GetList()->GetTop(), 2);

    // Combo list: Down opens the list box, a pick fills the value and closes it again.
    ASSERT_NO_FATAL_FAILURE(ClickOn(combo->FindChild("Down")));
    EXPECT_EQ(combo->GetListBox()->IsVisible(), 1);
    EXPECT_TRUE(Shows(FrameOf(comboList), normal));
    ASSERT_NO_FATAL_FAILURE(Click(0.75f, 0.1f + 0.01f + 2.5f * row));
    EXPECT_EQ(combo->FindChild("Edit")->GetText(), "Blue");
    EXPECT_EQ(combo->GetListBox()->IsVisible(), 0);
    EXPECT_FALSE(Near(FrameOf(comboList), normal));

    // Spin field: the increment steps, a typed value commits along to the spin field.
    ASSERT_NO_FATAL_FAILURE(ClickOn(spin->FindChild("RightButton")));
    EXPECT_EQ(spin->GetText(), "1.100");
    ASSERT_NO_FATAL_FAILURE(ClickOn(spin->FindChild("Edit")));
    for (int i = 0; i < 5; ++i)
        ASSERT_NO_FATAL_FAILURE(Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE));
    ASSERT_NO_FATAL_FAILURE(Type(SDLK_3, SDL_SCANCODE_3));
    ASSERT_NO_FATAL_FAILURE(Type(SDLK_RETURN, SDL_SCANCODE_RETURN));
    EXPECT_EQ(spin->GetText(), "3.000");
    ASSERT_NO_FATAL_FAILURE(ClickOn(spin->FindChild("LeftButton")));
    EXPECT_EQ(spin->GetText(), "2.900");

    // Nothing else moved on the way.
    EXPECT_EQ(edit->GetText(), "42.000");
    EXPECT_EQ(list->GetSelected(), 2);
    EXPECT_EQ(box->GetList()->GetTop(), 2);
    EXPECT_EQ(combo->FindChild("Edit")->GetText(), "Blue");
}

}  // namespace
