// A layout of every widget kind (button, edit field, list, list box, combo list, spin field)
// on the global widget manager, used with the mouse and the keyboard in a rendered run: the
// form with its own GL device (under xvfb with Mesa's software rasteriser), SDL events pushed
// into the window's real pump, the game scene's frame updating and drawing the widgets. The
// state each action leaves is read from the widgets, and the frames and tints from the
// presented picture.

#include "core/DebugUtil.h"
#include "tests/support/WidgetScene.h"
#include "ui/CHighEditButton.h"
#include "ui/CHighEditComboList.h"
#include "ui/CHighEditEdit.h"
#include "ui/CHighEditList.h"
#include "ui/CHighEditListBox.h"
#include "ui/CHighEditManager.h"
#include "ui/CHighEditSpin.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The frame textures, one colour each, none of them a colour the scene shows.
constexpr uint32_t kNormal = 0xC8B428;
constexpr uint32_t kStandby = 0x28C8B4;
constexpr uint32_t kPushed = 0xB428C8;

using Colour = PixelColour;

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

class HighEditWidgetRunTest : public WidgetScene {
protected:
    HighEditWidgetRunTest()
    {
        m_options.device = WidgetSceneDevice::Presented;
        m_options.textures = WidgetTextures(kNormal, kStandby, kPushed);
    }

    void SetUp() override
    {
        CCheat::GetInstance()->SetEnabled(CheatId::DEBUGREPORT, FALSE);
        ASSERT_NO_FATAL_FAILURE(WidgetScene::SetUp());
        ASSERT_EQ(m_width, kWidth);
        ASSERT_EQ(m_height, kHeight);
        const D3DSURFACE_DESC* backBuffer = CGeneral::GetInstance()->GetBackBufferDesc();
        ASSERT_NE(backBuffer, nullptr);
        ASSERT_EQ(backBuffer->Width, static_cast<UINT>(kWidth));
        ASSERT_EQ(backBuffer->Height, static_cast<UINT>(kHeight));
    }

    void MoveTo(float fx, float fy)
    {
        PointTo(PixelX(fx), PixelY(fy));
        RunFrame();
    }
    void Press()
    {
        PushMouseButton(SDL_BUTTON_LEFT, true, m_x, m_y);
        RunFrame();
    }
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
