// The button, the number field and the list in the running game: SDL key and mouse events go
// through the window's real pump to the form and the key table, and the game scene's frame
// ends with the global widget manager's update, which dispatches the pointer and the buttons
// to the widgets and updates them.

#include "ui/CHighEditButton.h"
#include "ui/CHighEditEdit.h"
#include "ui/CHighEditList.h"
#include "ui/CHighEditManager.h"

#include "core/DebugUtil.h"
#include "tests/support/WidgetScene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// A key as SDL reports it.
struct Key {
    SDL_Keycode sym;
    SDL_Scancode scancode;
};
constexpr Key kPeriod{SDLK_PERIOD, SDL_SCANCODE_PERIOD};
constexpr Key kBackspace{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE};
constexpr Key kDelete{SDLK_DELETE, SDL_SCANCODE_DELETE};
constexpr Key kReturn{SDLK_RETURN, SDL_SCANCODE_RETURN};
constexpr Key kShift{SDLK_LSHIFT, SDL_SCANCODE_LSHIFT};
constexpr Key kPad5{SDLK_KP_5, SDL_SCANCODE_KP_5};
constexpr Key kPadPeriod{SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD};

Key Digit(char d)
{
    return d == '0' ? Key{SDLK_0, SDL_SCANCODE_0}
                    : Key{static_cast<SDL_Keycode>(SDLK_1 + (d - '1')),
                          static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (d - '1'))};
}

Key Letter(char l)
{
    return Key{static_cast<SDL_Keycode>(SDLK_a + (l - 'a')), static_cast<SDL_Scancode>(SDL_SCANCODE_A + (l - 'a'))};
}

// The game running its first stage in a real window, with the input slots polled and the
// global widget manager empty.
class HighEditWidgetTest : public WidgetScene {
protected:
    // The device on the frame's window, as start-up makes it: every frame draws the scene and
    // the widgets over it, and the list's rows follow its back buffer.
    HighEditWidgetTest()
    {
        m_options.device = WidgetSceneDevice::AfterLoad;
        m_options.textures = WidgetTextures(0x808080, 0x808080, 0x808080, 0x808080, 0x808080);
    }

    void SetUp() override
    {
        CGeneral* general = CGeneral::GetInstance();
        general->SetGameClock(0.0f);
        CGeneral::SetMenuApplyDelay(FALSE);
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::FLEXIBLEFPS, TRUE);
        cheat->SetValue(CheatId::FLEXIBLEFPS, 20);
        CHighEditManager::GetInstance()->RemoveAll();
        ASSERT_NO_FATAL_FAILURE(WidgetScene::SetUp());
        m_frame->GetWindow().PumpEvents();
        m_frame->GetWindow().GetClientSize(m_width, m_height);
        ASSERT_GT(m_width, 0);
        ASSERT_GT(m_height, 0);
    }

    // Screen fractions to window pixels of the size the window has.
    int PixelX(float x) const { return static_cast<int>(x * static_cast<float>(m_width)); }
    int PixelY(float y) const { return static_cast<int>(y * static_cast<float>(m_height)); }

    // The pointer moved to a point given in screen fractions; no frame is run.
    void MoveTo(float x, float y)
    {
        m_x = PixelX(x);
        m_y = PixelY(y);
        PushMouseMove(m_x, m_y);
    }

    // A left click at the pointer: the press in one frame, the release in the next.
    void Click(Uint8 button = SDL_BUTTON_LEFT, Uint8 clicks = 1)
    {
        PushMouseButton(button, true, m_x, m_y, clicks);
        RunFrame();
        PushMouseButton(button, false, m_x, m_y, clicks);
        RunFrame();
    }

    void ClickAt(float x, float y)
    {
        MoveTo(x, y);
        Click();
    }

    // The keys go down together and are taken in one frame; they come up in the next.
    void HitTogether(const std::vector<Key>& keys)
    {
        for (const Key& k : keys)
            PushKey(k.sym, k.scancode, true);
        RunFrame();
        for (const Key& k : keys)
            PushKey(k.sym, k.scancode, false);
    }

    template <typename T>
    T* AddWidget(float x, float y, float w, float h, const char* name)
    {
        T* widget = new T;
        widget->SetRect(x, y, w, h);
        widget->SetName(name);
        CHighEditManager::GetInstance()->Add(widget);
        return widget;
    }
};

TEST_F(HighEditWidgetTest, TypingIntoANumberFieldFrameByFrame)
{
    // The field is linked to a mirror (as a spin field owns it), the mirror to one more
    // widget (as the spin field is linked to its owner).
    CHighEditEdit* edit = AddWidget<CHighEditEdit>(0.1f, 0.1f, 0.3f, 0.1f, "Edit");
    CHighEdit mirror;
    CHighEdit owner;
    edit->SetLinked(&mirror);
    mirror.SetLinked(&owner);

    const std::string thirtyOne(31, '7');
    const std::string thirtyTwo(32, '7');
    enum Action { Keys, Elsewhere };
    struct Row {
        const char* what;
        const char* start;            // null: go on from the row before
        Action action;
        std::vector<Key> keys;        // hit together in one frame
        std::string text;             // the field's text afterwards (and its mirror's)
        const char* ownerText;        // null: the owner is left as it was
        bool active;
    };
    const Row rows[] = {
        {"a digit", "", Keys, {Digit('1')}, "1", nullptr, true},
        {"the period first, then digits in order, whatever the order of the presses", nullptr, Keys,
         {Digit('5'), kPeriod, Digit('2')}, "1.25", nullptr, true},
        {"letters always as capitals, after the digits", nullptr, Keys, {kShift, Letter('q'), Digit('9')},
         "1.259Q", nullptr, true},
        {"backspace takes the last one", nullptr, Keys, {kBackspace}, "1.259", nullptr, true},
        {"delete too", nullptr, Keys, {kDelete}, "1.25", nullptr, true},
        {"both in one frame take one", nullptr, Keys, {kBackspace, kDelete}, "1.2", nullptr, true},
        {"a digit and backspace in one frame: added, then taken", nullptr, Keys, {Digit('8'), kBackspace}, "1.2",
         nullptr, true},
        {"the keypad is not read", nullptr, Keys, {kPad5, kPadPeriod}, "1.2", nullptr, true},
        {"backspace on nothing", "", Keys, {kBackspace}, "", nullptr, true},
        {"31 characters take every key of the frame", thirtyOne.c_str(), Keys,
         {Digit('1'), Digit('2'), Digit('3')}, thirtyOne + "123", nullptr, true},
        {"34 take none", nullptr, Keys, {Digit('4')}, thirtyOne + "123", nullptr, true},
        {"32 take none", thirtyTwo.c_str(), Keys, {Digit('4')}, thirtyTwo, nullptr, true},
        {"one off, and a key is taken again", nullptr, Keys, {kBackspace}, std::string(31, '7'), nullptr, true},
        {"", nullptr, Keys, {Digit('4')}, thirtyOne + "4", nullptr, true},
        {"Enter commits along the whole chain", "12.5", Keys, {kReturn}, "12.500", "12.500", false},
        {"letters commit as 0", "A", Keys, {kReturn}, "0.000", "0.000", false},
        {"a press elsewhere commits", "7", Elsewhere, {}, "7.000", "7.000", false},
        {"a field that is not active takes no keys", nullptr, Keys, {Digit('3'), kBackspace}, "7.000", "7.000",
         false},
    };
    owner.SetText("owner");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.start != nullptr) {
            edit->SetText(row.start);
            // A press on the field makes it active; a press on it while active keeps it so.
            ClickAt(0.2f, 0.15f);
            ASSERT_TRUE(edit->IsActive());
        }
        const std::string ownerBefore = owner.GetText().GetString();
        if (row.action == Keys)
            HitTogether(row.keys);
        else
            ClickAt(0.8f, 0.8f);
        EXPECT_EQ(edit->GetText(), row.text);
        // Every keystroke reaches the linked widget; only a commit goes further.
        EXPECT_EQ(mirror.GetText(), row.text);
        EXPECT_EQ(owner.GetText(), row.ownerText ? std::string(row.ownerText) : ownerBefore);
        EXPECT_EQ(edit->IsActive(), row.active ? 1 : 0);
    }
}

TEST_F(HighEditWidgetTest, EnterHeldOnAnActiveButtonPressesItEveryFrameUnlessThePointerIsElsewhere)
{
    CHighEditButton* button = AddWidget<CHighEditButton>(0.1f, 0.1f, 0.2f, 0.1f, "Apply");
    CHighEditButton* toggle = AddWidget<CHighEditButton>(0.5f, 0.1f, 0.2f, 0.1f, "Toggle");
    toggle->SetToggle(1);

    // A push button holds `down` from the press to the release; its latch waits for a reader.
    MoveTo(0.2f, 0.15f);
    PushMouseButton(SDL_BUTTON_LEFT, true, m_x, m_y);
    RunFrame();
    EXPECT_EQ(button->IsDown(), 1);
    EXPECT_EQ(button->IsHeld(), 1);
    EXPECT_EQ(button->IsActive(), 1);
    PushMouseButton(SDL_BUTTON_LEFT, false, m_x, m_y);
    RunFrame();
    EXPECT_EQ(button->IsDown(), 0);
    EXPECT_EQ(button->IsHeld(), 0);
    EXPECT_EQ(button->TakeClicked(), 1);
    EXPECT_EQ(button->TakeClicked(), 0);

    // Enter held: a press every frame while the pointer is over it.
    PushKey(kReturn.sym, kReturn.scancode, true);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        RunFrame();
        EXPECT_EQ(button->TakeClicked(), 1);
        EXPECT_EQ(button->IsActive(), 1);
        EXPECT_EQ(button->IsDown(), 1);
    }
    PushKey(kReturn.sym, kReturn.scancode, false);
    RunFrame();
    EXPECT_EQ(button->TakeClicked(), 0);
    // Nothing lets go of a press made by Enter but the next left release.
    EXPECT_EQ(button->IsDown(), 1);
    Click();
    EXPECT_EQ(button->TakeClicked(), 1);
    EXPECT_EQ(button->IsDown(), 0);

    // With the pointer elsewhere the first frame of Enter deactivates it, and the rest do
    // nothing.
    MoveTo(0.9f, 0.9f);
    RunFrame();
    EXPECT_EQ(button->IsActive(), 1);
    PushKey(kReturn.sym, kReturn.scancode, true);
    RunFrame();
    EXPECT_EQ(button->IsActive(), 0);
    RunFrame();
    EXPECT_EQ(button->TakeClicked(), 0);
    EXPECT_EQ(button->IsActive(), 0);
    PushKey(kReturn.sym, kReturn.scancode, false);
    RunFrame();

    // A toggle flips on each press and keeps its state through the release; Enter held on
    // it flips it every frame.
    ClickAt(0.6f, 0.15f);
    EXPECT_EQ(toggle->IsDown(), 1);
    EXPECT_EQ(button->IsActive(), 0);
    Click();
    EXPECT_EQ(toggle->IsDown(), 0);
    PushKey(kReturn.sym, kReturn.scancode, true);
    RunFrame();
    EXPECT_EQ(toggle->IsDown(), 1);
    RunFrame();
    EXPECT_EQ(toggle->IsDown(), 0);
    PushKey(kReturn.sym, kReturn.scancode, false);
    RunFrame();
    EXPECT_EQ(toggle->TakeClicked(), 1);
}

TEST_F(HighEditWidgetTest, APressOnAListPicksTheRowUnderThePointer)
{
    // Ten entries, four rows from y = 0.2, linked to a list box stand-in that takes the
    // picked entry and the focus.
    CHighEditList* list = AddWidget<CHighEditList>(0.5f, 0.2f, 0.3f, 0.26f, "List");
    CHighEdit owner;
    list->SetLinked(&owner);
    for (int i = 0; i < 10; ++i)
        list->AddItem(("entry " + std::to_string(i)).c_str());
    CHighEditList* empty = AddWidget<CHighEditList>(0.1f, 0.2f, 0.3f, 0.26f, "Empty");
    const float r = CHighEditList::GetRowHeight();
    ASSERT_FLOAT_EQ(r, 26.0f / 480.0f);
    ASSERT_EQ(list->GetVisibleRows(), 4);

    struct Row {
        const char* what;
        int top;
        int selectedBefore;
        float rowsDown;   // the pointer at y + 0.01 + rowsDown x r
        int selected;
        const char* text;
        int focus;
    };
    const Row rows[] = {
        {"the third shown row", 3, 0, 2.5f, 5, "entry 5", 1},
        {"the first shown row", 6, 0, 0.2f, 6, "entry 6", 1},
        {"the top margin counts as the first row", 6, 0, -0.1f, 6, "entry 6", 1},
        {"below the last shown row: the selection stays, yet is shown and chosen", 0, 7, 4.2f, 7, "entry 7", 1},
        {"outside the list nothing happens", 0, 2, 5.5f, 2, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        list->SetTop(row.top);
        list->SetSelected(row.selectedBefore);
        list->SetText("");
        list->KillFocus();
        owner.KillFocus();
        ClickAt(0.6f, 0.2f + 0.01f + row.rowsDown * r);
        EXPECT_EQ(list->GetSelected(), row.selected);
        EXPECT_EQ(list->GetTop(), row.top);
        EXPECT_EQ(list->GetText(), row.text);
        EXPECT_EQ(owner.GetText(), row.text);
        EXPECT_EQ(list->HasFocus(), row.focus);
        EXPECT_EQ(owner.HasFocus(), row.focus);
        // A list is never made active by a press.
        EXPECT_EQ(list->IsActive(), 0);
    }

    // An empty list: the pick chooses nothing, but the focus is set.
    ClickAt(0.2f, 0.2f + 0.01f + 0.5f * r);
    EXPECT_EQ(empty->GetSelected(), 0);
    EXPECT_EQ(empty->GetText(), "");
    EXPECT_EQ(empty->HasFocus(), 1);

    // A double click confirms: the second press of the series comes as a double click, and
    // the focus taken after the first click is set again on the same entry.
    list->SetTop(0);
    MoveTo(0.6f, 0.2f + 0.01f + 1.5f * r);
    Click();
    EXPECT_EQ(list->GetSelected(), 1);
    list->KillFocus();
    owner.KillFocus();
    owner.SetText("");
    Click(SDL_BUTTON_LEFT, 2);
    EXPECT_EQ(list->GetSelected(), 1);
    EXPECT_EQ(owner.GetText(), "entry 1");
    EXPECT_EQ(owner.HasFocus(), 1);

    // A right press is taken but changes nothing.
    list->KillFocus();
    MoveTo(0.6f, 0.2f + 0.01f + 2.5f * r);
    Click(SDL_BUTTON_RIGHT);
    EXPECT_EQ(list->GetSelected(), 1);
    EXPECT_EQ(list->HasFocus(), 0);
    EXPECT_EQ(list->IsActive(), 0);
}

}  // namespace
