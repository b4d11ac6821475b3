// The composite widgets on the global widget manager, driven as a user drives them: SDL mouse
// and key events pushed into the real window pump, the form's handlers, and the game scene's
// frame, whose end updates the manager. Spin field steps and typed values along the linked
// chain, the list box's thumb drag, rail paging and step buttons, the combo list opening,
// picking and closing, Tab through a composite, and SetRect rebuilding the children.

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

#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The list rows are whole pixels of the fixture's own back buffer.
class HighEditCompositeTest : public WidgetScene {
protected:
    HighEditCompositeTest() { m_options.ownBackBuffer = true; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WidgetScene::SetUp());
        ASSERT_EQ(m_width, kWidth);
        ASSERT_EQ(m_height, kHeight);
    }

    void MoveTo(int px, int py)
    {
        PointTo(px, py);
        RunFrame();
    }
    // Pointer there and the left button down, in one frame.
    void Press(int px, int py)
    {
        PointTo(px, py);
        PushMouseButton(SDL_BUTTON_LEFT, true, px, py);
        RunFrame();
    }
};

// ---- Spin field ----

CHighEditSpin* AddSpin()
{
    auto* spin = new CHighEditSpin;
    spin->SetRect(0.1f, 0.1f, 0.4f, 0.06f);
    spin->SetName("Spin");
    CHighEditManager::GetInstance()->Add(spin);
    return spin;
}

struct SpinCase {
    int autoStep;
    float value;
    bool increment;
    float minimum;
    float maximum;
    const char* text;
};

TEST_F(HighEditCompositeTest, SpinButtonsStepClampAndPassTheTextAlongTheWholeChain)
{
    CHighEditSpin* spin = AddSpin();
    // The spin field is linked on to a widget that is linked on again: only PropagateText
    // reaches the end of the chain.
    CHighEditButton near;
    CHighEditButton far;
    spin->SetLinked(&near);
    near.SetLinked(&far);
    CHighEdit* edit = spin->FindChild("Edit");
    CHighEdit* left = spin->FindChild("LeftButton");
    CHighEdit* right = spin->FindChild("RightButton");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), "1.000");
    EXPECT_EQ(spin->GetText(), "1.000");

    const SpinCase cases[] = {
        // The fixed step 0.1, between 0 and 10.
        {0, 0.1f, false, 0.0f, 10.0f, "0.000"},
        {0, 0.1f, true, 0.0f, 10.0f, "0.200"},
        {0, 1.0f, false, 0.0f, 10.0f, "0.900"},
        {0, 1.0f, true, 0.0f, 10.0f, "1.100"},
        {0, 1.99f, false, 0.0f, 10.0f, "1.890"},
        {0, 1.99f, true, 0.0f, 10.0f, "2.090"},
        {0, 2.0f, false, 0.0f, 10.0f, "1.900"},
        {0, 2.0f, true, 0.0f, 10.0f, "2.100"},
        {0, 9.95f, false, 0.0f, 10.0f, "9.850"},
        {0, 9.95f, true, 0.0f, 10.0f, "10.000"},   // 10.05 is held at the maximum
        {0, 10.0f, false, 0.0f, 10.0f, "9.900"},
        {0, 10.0f, true, 0.0f, 10.0f, "10.000"},
        {0, 12.0f, false, 0.0f, 10.0f, "11.900"},  // above the maximum a decrement is not held
        {0, 12.0f, true, 0.0f, 10.0f, "10.000"},
        {0, 0.0f, false, 0.0f, 10.0f, "0.000"},    // at the minimum a decrement stays
        // Steps that follow the value: 0 / 0.125 below 2, 0.5 below 10, 1.0 from 10 on.
        {1, 0.1f, false, 0.0f, 10.0f, "0.100"},    // nothing to take below 0.125
        {1, 0.1f, true, 0.0f, 10.0f, "0.225"},
        {1, 1.0f, false, 0.0f, 10.0f, "0.875"},
        {1, 1.0f, true, 0.0f, 10.0f, "1.125"},
        {1, 1.99f, false, 0.0f, 10.0f, "1.865"},
        {1, 1.99f, true, 0.0f, 10.0f, "2.115"},
        {1, 2.0f, false, 0.0f, 10.0f, "1.875"},    // down from 2 is still the small step
        {1, 2.0f, true, 0.0f, 10.0f, "2.500"},
        {1, 9.95f, false, 0.0f, 10.0f, "9.450"},
        {1, 9.95f, true, 0.0f, 10.0f, "10.000"},
        {1, 10.0f, false, 0.0f, 10.0f, "9.500"},
        {1, 10.0f, true, 0.0f, 10.0f, "10.000"},
        {1, 12.0f, false, 0.0f, 10.0f, "11.000"},
        {1, 12.0f, true, 0.0f, 10.0f, "10.000"},
        // Other limits.
        {0, 0.1f, false, 0.5f, 20.0f, "0.500"},    // a value under the minimum steps up to it
        {0, 1.0f, false, 0.95f, 20.0f, "0.950"},
        {0, 12.0f, true, 0.5f, 20.0f, "12.100"},
        {0, 19.95f, true, 0.5f, 20.0f, "20.000"},
        {1, 1.0f, false, 0.9f, 20.0f, "0.900"},
        {1, 10.0f, true, 0.5f, 20.0f, "11.000"},
        {1, 12.0f, true, 0.5f, 20.0f, "13.000"},
        {1, 12.0f, false, 11.5f, 20.0f, "11.500"},
        {1, -3.0f, true, -5.0f, 20.0f, "-2.875"},  // negative values take the small step
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "autoStep " << c.autoStep << " value " << c.value
                                        << (c.increment ? " up" : " down") << " limits " << c.minimum << ".."
                                        << c.maximum);
        spin->SetAutoStep(c.autoStep);
        spin->SetMinimum(c.minimum);
        spin->SetMaximum(c.maximum);
        spin->SetValue(c.value);
        far.SetText("");
        ASSERT_NO_FATAL_FAILURE(ClickOn(c.increment ? right : left));
        EXPECT_EQ(spin->GetText(), c.text);
        EXPECT_EQ(edit->GetText(), c.text);
        EXPECT_EQ(near.GetText(), c.text);
        EXPECT_EQ(far.GetText(), c.text);
        // The latches were taken: the next frame steps nothing.
        EXPECT_EQ(left->PeekClicked(), 0);
        EXPECT_EQ(right->PeekClicked(), 0);
    }

    // 9.95 with max 10 steps to 10 and stays there.
    spin->SetAutoStep(0);
    spin->SetMinimum(0.0f);
    spin->SetMaximum(10.0f);
    spin->SetValue(9.95f);
    ASSERT_NO_FATAL_FAILURE(ClickOn(right));
    ASSERT_NO_FATAL_FAILURE(ClickOn(right));
    EXPECT_EQ(spin->GetText(), "10.000");

    // A press on the edit field steps nothing.
    spin->SetValue(4.0f);
    far.SetText("");
    ASSERT_NO_FATAL_FAILURE(ClickOn(edit));
    EXPECT_EQ(spin->GetText(), "4.000");
    EXPECT_EQ(far.GetText(), "");
}

TEST_F(HighEditCompositeTest, SpinTakesATypedValueAndStepsOnFromIt)
{
    CHighEditSpin* spin = AddSpin();
    spin->SetMaximum(20.0f);
    CHighEditButton near;
    CHighEditButton far;
    spin->SetLinked(&near);
    near.SetLinked(&far);
    CHighEdit* edit = spin->FindChild("Edit");
    ASSERT_NE(edit, nullptr);

    // A press on the field selects it; the spin field answers active through it.
    ASSERT_NO_FATAL_FAILURE(ClickOn(edit));
    EXPECT_EQ(edit->GetActiveFlag(), 1);
    EXPECT_EQ(spin->IsActive(), 1);
    // Every keystroke shows in the spin field's own text at once.
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(edit->GetText(), "");
    Type(SDLK_1, SDL_SCANCODE_1);
    Type(SDLK_2, SDL_SCANCODE_2);
    Type(SDLK_PERIOD, SDL_SCANCODE_PERIOD);
    Type(SDLK_5, SDL_SCANCODE_5);
    EXPECT_EQ(edit->GetText(), "12.5");
    EXPECT_EQ(spin->GetText(), "12.5");
    EXPECT_EQ(far.GetText(), "");
    // Enter commits along the whole chain.
    Type(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(edit->GetText(), "12.500");
    EXPECT_EQ(spin->GetText(), "12.500");
    EXPECT_EQ(far.GetText(), "12.500");
    EXPECT_EQ(spin->IsActive(), 0);

    // Typed without Enter, then the increment: the press on the button commits the field
    // first, and the step starts from the committed value.
    ASSERT_NO_FATAL_FAILURE(ClickOn(edit));
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(edit->GetText(), "12.");
    ASSERT_NO_FATAL_FAILURE(ClickOn(spin->FindChild("RightButton")));
    EXPECT_EQ(edit->GetActiveFlag(), 0);
    EXPECT_EQ(spin->GetText(), "12.100");
    EXPECT_EQ(far.GetText(), "12.100");

    // Typed and left by a press on empty screen: committed there.
    ASSERT_NO_FATAL_FAILURE(ClickOn(edit));
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Type(SDLK_7, SDL_SCANCODE_7);
    EXPECT_EQ(spin->GetText(), "12.107");
    far.SetText("");
    ASSERT_NO_FATAL_FAILURE(Click(0.9f, 0.9f));
    EXPECT_EQ(spin->IsActive(), 0);
    EXPECT_EQ(edit->GetText(), "12.107");
    EXPECT_EQ(far.GetText(), "12.107");
}

// Tab enters a composite, walks through its children and leaves it for the next widget.
TEST_F(HighEditCompositeTest, TabStepsThroughTheChildrenOfAComposite)
{
    CHighEditManager* widgets = Widgets();
    auto* first = new CHighEditButton;
    first->SetRect(0.0f, 0.0f, 0.05f, 0.05f);
    first->SetName("First");
    widgets->Add(first);
    CHighEditSpin* spin = AddSpin();
    auto* last = new CHighEditButton;
    last->SetRect(0.9f, 0.9f, 0.05f, 0.05f);
    last->SetName("Last");
    widgets->Add(last);
    CHighEdit* order[] = {first, spin->FindChild("Edit"), spin->FindChild("LeftButton"),
                          spin->FindChild("RightButton"), last};
    auto activeIndex = [&]() {
        int found = -1;
        for (int i = 0; i < 5; ++i) {
            if (order[i]->GetActiveFlag()) {
                EXPECT_EQ(found, -1) << "two widgets active";
                found = i;
            }
        }
        return found;
    };

    EXPECT_EQ(widgets->ActivateNext(), 1);   // nothing active: the caller starts over
    widgets->ActivateFirst(1);
    EXPECT_EQ(activeIndex(), 0);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(widgets->ActivateNext(), 0);
        EXPECT_EQ(activeIndex(), i);
        EXPECT_EQ(spin->IsActive(), i >= 1 && i <= 3 ? 1 : 0);
    }
    EXPECT_NE(widgets->ActivateNext(), 0);   // left past the last widget
    EXPECT_EQ(activeIndex(), -1);

    EXPECT_EQ(widgets->ActivatePrevious(), 1);
    widgets->ActivateLast(1);
    EXPECT_EQ(activeIndex(), 4);
    for (int i = 3; i >= 0; --i) {
        EXPECT_EQ(widgets->ActivatePrevious(), 0);
        EXPECT_EQ(activeIndex(), i);
    }
    EXPECT_NE(widgets->ActivatePrevious(), 0);
    EXPECT_EQ(activeIndex(), -1);
}

// ---- List box ----

// A list box whose list shows 5 rows (0.3 high at 480 lines: trunc(0.28 / (26 / 480))),
// filled with `count` entries. Its scroll column is 0.05 wide at x 0.55; the rail runs from
// y 0.3 to 0.5, 0.2 long.
CHighEditListBox* AddListBox(int count)
{
    auto* box = new CHighEditListBox;
    box->SetRect(0.2f, 0.25f, 0.4f, 0.3f);
    box->SetName("Box");
    CHighEditManager::GetInstance()->Add(box);
    CHighEditList* list = box->GetList();
    for (int i = 0; i < count; ++i)
        list->AddItem(("Entry " + std::to_string(i)).c_str());
    box->LayoutThumb();
    return box;
}

void ExpectRect(const CHighEdit* widget, float x, float y, float w, float h)
{
    ASSERT_NE(widget, nullptr);
    EXPECT_NEAR(widget->GetX(), x, 1e-5f);
    EXPECT_NEAR(widget->GetY(), y, 1e-5f);
    EXPECT_NEAR(widget->GetWidth(), w, 1e-5f);
    EXPECT_NEAR(widget->GetHeight(), h, 1e-5f);
}

TEST_F(HighEditCompositeTest, ListBoxChildrenAndTheThumbOverTheRail)
{
    CHighEditListBox* box = AddListBox(20);
    ASSERT_EQ(box->GetChildren()->GetCount(), 5);
    const char* names[] = {"UpButton", "DownButton", "List", "Rail", "ThumbButton"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(box->GetChildren()->GetAt(i)->GetName(), names[i]) << i;
    ExpectRect(box->FindChild("UpButton"), 0.55f, 0.25f, 0.05f, 0.05f);
    ExpectRect(box->FindChild("DownButton"), 0.55f, 0.5f, 0.05f, 0.05f);
    ExpectRect(box->FindChild("List"), 0.2f, 0.25f, 0.35f, 0.3f);
    ExpectRect(box->FindChild("Rail"), 0.55f, 0.3f, 0.05f, 0.2f);
    EXPECT_EQ(box->GetList()->GetLinked(), box);
    EXPECT_EQ(box->GetList()->GetVisibleRows(), 5);
    // A twentieth of the rail per entry, five of them long.
    ExpectRect(box->FindChild("ThumbButton"), 0.55f, 0.3f, 0.05f, 0.05f);
    box->GetList()->SetTop(15);
    box->LayoutThumb();
    ExpectRect(box->FindChild("ThumbButton"), 0.55f, 0.45f, 0.05f, 0.05f);

    // Fewer entries than rows, or none, or exactly as many: the thumb covers the rail.
    for (int count : {0, 3, 5}) {
        SCOPED_TRACE(count);
        box->GetList()->RemoveAllItems();
        for (int i = 0; i < count; ++i)
            box->GetList()->AddItem("Entry");
        box->GetList()->SetTop(0);
        box->LayoutThumb();
        ExpectRect(box->FindChild("ThumbButton"), 0.55f, 0.3f, 0.05f, 0.2f);
    }
}

struct DragCase {
    int startTop;
    int pixels;   // pointer move while the thumb is held; 48 is half the rail
    int top;
};

TEST_F(HighEditCompositeTest, DraggingTheThumbMovesTheTopByTheEntriesItPasses)
{
    CHighEditListBox* box = AddListBox(20);
    CHighEditList* list = box->GetList();
    CHighEdit* thumb = box->FindChild("ThumbButton");
    const DragCase cases[] = {
        {0, 48, 10}, {3, 48, 13}, {10, 48, 15}, {12, -48, 2}, {5, -48, 0}, {0, 24, 5}, {7, -25, 2}, {2, 0, 2},
        {0, 4, 0},   // less than one entry's share of the rail
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.startTop << " by " << c.pixels << " pixels");
        list->SetTop(c.startTop);
        box->LayoutThumb();
        const int grabX = PixelX(thumb->GetX() + 0.025f);
        const int grabY = PixelY(thumb->GetY() + 0.025f);
        ASSERT_NO_FATAL_FAILURE(Press(grabX, grabY));
        EXPECT_EQ(box->IsDragging(), 1);
        EXPECT_EQ(box->GetDragStartTop(), c.startTop);
        EXPECT_EQ(list->GetTop(), c.startTop);   // a press on the thumb pages nothing
        ASSERT_NO_FATAL_FAILURE(MoveTo(grabX, grabY + c.pixels));
        EXPECT_EQ(list->GetTop(), c.top);
        EXPECT_NEAR(thumb->GetY(), 0.3f + 0.01f * c.top, 1e-5f);
        ASSERT_NO_FATAL_FAILURE(Release());
        EXPECT_EQ(box->IsDragging(), 0);
        EXPECT_EQ(list->GetTop(), c.top);
    }

    // The drag follows the pointer off the list box, and ends at the release; moving on
    // after it scrolls nothing.
    list->SetTop(0);
    box->LayoutThumb();
    ASSERT_NO_FATAL_FAILURE(Press(PixelX(0.575f), PixelY(0.325f)));
    ASSERT_NO_FATAL_FAILURE(MoveTo(PixelX(0.9f), PixelY(0.95f)));
    EXPECT_EQ(list->GetTop(), 15);
    ASSERT_NO_FATAL_FAILURE(MoveTo(PixelX(0.575f), PixelY(0.35f)));
    EXPECT_EQ(list->GetTop(), 2);
    ASSERT_NO_FATAL_FAILURE(Release());
    ASSERT_NO_FATAL_FAILURE(MoveTo(PixelX(0.575f), PixelY(0.95f)));
    EXPECT_EQ(list->GetTop(), 2);
    EXPECT_EQ(box->GetDragStartY(), 0.0f);
}

TEST_F(HighEditCompositeTest, RailPressesPageTowardsThePressAndTheButtonsStepTheSelection)
{
    CHighEditListBox* box = AddListBox(20);
    CHighEditList* list = box->GetList();
    CHighEdit* thumb = box->FindChild("ThumbButton");

    // Below the thumb: one page down a press, the thumb following.
    ASSERT_NO_FATAL_FAILURE(Click(0.575f, 0.48f));
    EXPECT_EQ(list->GetTop(), 5);
    EXPECT_NEAR(thumb->GetY(), 0.35f, 1e-5f);
    EXPECT_EQ(box->IsDragging(), 0);
    ASSERT_NO_FATAL_FAILURE(Click(0.575f, 0.48f));
    EXPECT_EQ(list->GetTop(), 10);
    ASSERT_NO_FATAL_FAILURE(Click(0.575f, 0.48f));
    EXPECT_EQ(list->GetTop(), 15);
    // The thumb now covers the rail's end: the press lands on it and pages nothing.
    ASSERT_NO_FATAL_FAILURE(Click(0.575f, 0.48f));
    EXPECT_EQ(list->GetTop(), 15);
    // Above the thumb: a page up.
    ASSERT_NO_FATAL_FAILURE(Click(0.575f, 0.31f));
    EXPECT_EQ(list->GetTop(), 10);
    EXPECT_NEAR(thumb->GetY(), 0.4f, 1e-5f);

    // The step buttons move the selection and keep it in view.
    list->SetSelected(9);
    ASSERT_NO_FATAL_FAILURE(ClickOn(box->FindChild("UpButton")));
    EXPECT_EQ(list->GetSelected(), 8);
    EXPECT_EQ(list->GetTop(), 8);
    EXPECT_NEAR(thumb->GetY(), 0.38f, 1e-5f);
    list->SetSelected(12);
    ASSERT_NO_FATAL_FAILURE(ClickOn(box->FindChild("DownButton")));
    EXPECT_EQ(list->GetSelected(), 13);
    EXPECT_EQ(list->GetTop(), 9);
    list->SetSelected(19);
    ASSERT_NO_FATAL_FAILURE(ClickOn(box->FindChild("DownButton")));
    EXPECT_EQ(list->GetSelected(), 19);
    EXPECT_EQ(list->GetTop(), 15);
}

TEST_F(HighEditCompositeTest, APickInTheListBecomesTheListBoxsTextAndFocus)
{
    CHighEditListBox* box = AddListBox(20);
    CHighEditList* list = box->GetList();
    list->SetTop(4);
    box->LayoutThumb();
    const float row = CHighEditList::GetRowHeight();
    ASSERT_NO_FATAL_FAILURE(Click(0.3f, 0.25f + 0.01f + 2.5f * row));
    EXPECT_EQ(list->GetSelected(), 6);
    EXPECT_EQ(box->GetText(), "Entry 6");
    EXPECT_EQ(box->HasFocus(), 1);
    // Taking the focus of the list box takes the list's too.
    box->KillFocus();
    EXPECT_EQ(box->HasFocus(), 0);
    EXPECT_EQ(list->GetFocusFlag(), 0);
}

// ---- Combo list ----

// A combo list at (0.62, 0.05), 0.3 wide and 0.45 high: "Edit" and "Down" in its first 0.05,
// its list box under them.
CHighEditComboList* AddCombo()
{
    auto* combo = new CHighEditComboList;
    combo->SetRect(0.62f, 0.05f, 0.3f, 0.45f);
    combo->SetName("Combo");
    CHighEditManager::GetInstance()->Add(combo);
    CHighEditListBox* box = combo->GetListBox();
    for (const char* entry : {"Alpha", "Beta", "Gamma", "Delta"})
        box->GetList()->AddItem(entry);
    box->LayoutThumb();
    return combo;
}

TEST_F(HighEditCompositeTest, ComboOpensOnDownAndAPickFillsTheFieldAndClosesIt)
{
    CHighEditComboList* combo = AddCombo();
    CHighEdit* edit = combo->FindChild("Edit");
    CHighEdit* down = combo->FindChild("Down");
    CHighEditListBox* box = combo->GetListBox();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(down, nullptr);
    ASSERT_NE(box, nullptr);
    ExpectRect(edit, 0.62f, 0.05f, 0.25f, 0.05f);
    ExpectRect(down, 0.87f, 0.05f, 0.05f, 0.05f);
    ExpectRect(box, 0.62f, 0.1f, 0.3f, 0.4f);
    EXPECT_EQ(edit->IsEnabled(), 0);
    EXPECT_EQ(down->IsToggle(), 1);
    EXPECT_EQ(box->IsVisible(), 0);

    ASSERT_NO_FATAL_FAILURE(ClickOn(down));
    EXPECT_EQ(down->IsDown(), 1);   // a toggle stays down through the release
    EXPECT_EQ(box->IsVisible(), 1);

    // The second row: the pick and the frame's update close the list in the same frame.
    const float row = CHighEditList::GetRowHeight();
    ASSERT_NO_FATAL_FAILURE(Press(PixelX(0.7f), PixelY(0.1f + 0.01f + 1.5f * row)));
    EXPECT_EQ(edit->GetText(), "Beta");
    EXPECT_EQ(down->IsDown(), 0);
    EXPECT_EQ(box->IsVisible(), 0);
    EXPECT_EQ(box->HasFocus(), 0);
    EXPECT_EQ(box->GetList()->GetFocusFlag(), 0);
    ASSERT_NO_FATAL_FAILURE(Release());
    EXPECT_EQ(box->IsVisible(), 0);

    // Opened again, the next pick replaces the value.
    ASSERT_NO_FATAL_FAILURE(ClickOn(down));
    ASSERT_NO_FATAL_FAILURE(Click(0.7f, 0.1f + 0.01f + 3.5f * row));
    EXPECT_EQ(edit->GetText(), "Delta");
    EXPECT_EQ(box->IsVisible(), 0);
}

TEST_F(HighEditCompositeTest, ComboClosesOnAPressThatNoneOfItsChildrenTakes)
{
    CHighEditComboList* combo = AddCombo();
    // A button added after the combo list takes presses before it.
    auto* later = new CHighEditButton;
    later->SetRect(0.1f, 0.8f, 0.1f, 0.05f);
    later->SetName("Later");
    Widgets()->Add(later);
    CHighEdit* down = combo->FindChild("Down");
    CHighEditListBox* box = combo->GetListBox();

    struct CloseCase {
        const char* what;
        float x, y;
        int open;
    };
    const CloseCase cases[] = {
        {"empty screen", 0.3f, 0.6f, 0},
        {"the disabled value field", 0.7f, 0.075f, 0},
        {"Down again", 0.895f, 0.075f, 0},
        {"the list box's scroll column", 0.895f, 0.3f, 1},
        {"a widget added after the combo list", 0.15f, 0.825f, 1},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (!down->IsDown()) {
            ASSERT_NO_FATAL_FAILURE(ClickOn(down));
        }
        ASSERT_EQ(box->IsVisible(), 1);
        ASSERT_NO_FATAL_FAILURE(Click(c.x, c.y));
        EXPECT_EQ(down->IsDown(), c.open);
        EXPECT_EQ(box->IsVisible(), c.open);
    }
    EXPECT_EQ(combo->FindChild("Edit")->GetText(), "");
}

// ---- Every kind ----

TEST_F(HighEditCompositeTest, SetRectRebuildsTheChildrenAndForgetsTheirState)
{
    CHighEditListBox* box = AddListBox(20);
    box->GetList()->SetTop(7);
    CHighEdit* oldList = box->GetList();
    CHighEditSpin* spin = AddSpin();
    spin->SetValue(6.5f);
    CHighEditComboList* combo = AddCombo();
    combo->FindChild("Down")->SetDown(1);
    combo->UpdateVisibility();
    ASSERT_EQ(combo->GetListBox()->IsVisible(), 1);

    box->SetRect(0.0f, 0.0f, 0.5f, 0.5f);
    spin->SetRect(0.0f, 0.6f, 0.5f, 0.1f);
    combo->SetRect(0.5f, 0.0f, 0.5f, 0.5f);

    EXPECT_EQ(box->GetChildren()->GetCount(), 5);
    EXPECT_NE(box->GetList(), oldList);
    EXPECT_EQ(box->GetList()->GetCount(), 0);
    EXPECT_EQ(box->GetList()->GetTop(), 0);
    ExpectRect(box->FindChild("ThumbButton"), 0.45f, 0.05f, 0.05f, 0.4f);
    EXPECT_EQ(spin->GetChildren()->GetCount(), 3);
    EXPECT_EQ(spin->FindChild("Edit")->GetText(), "1.000");
    EXPECT_EQ(spin->GetText(), "1.000");
    ExpectRect(spin->FindChild("LeftButton"), 0.3f, 0.6f, 0.1f, 0.1f);
    ExpectRect(spin->FindChild("RightButton"), 0.4f, 0.6f, 0.1f, 0.1f);
    EXPECT_EQ(combo->GetChildren()->GetCount(), 3);
    EXPECT_EQ(combo->FindChild("Down")->IsDown(), 0);
    EXPECT_EQ(combo->GetListBox()->IsVisible(), 0);
    EXPECT_EQ(combo->GetListBox()->GetList()->GetCount(), 0);

    // A disabled composite disables its children; enabling it enables them all, the
    // combo list's value field too.
    combo->SetEnabled(0);
    EXPECT_EQ(combo->FindChild("Down")->IsEnabled(), 0);
    combo->SetEnabled(1);
    EXPECT_EQ(combo->FindChild("Edit")->IsEnabled(), 1);
}

}  // namespace
