// The widget manager in the running shell: mouse events pushed into SDL reach the form's
// handlers through the window's real pump, and the game scene's frame dispatches them to the
// global manager's widgets (which later widgets take a press first, which get nothing, what a
// press on empty space does, taps and double clicks within one event batch, a zero configured
// size). Beside it the widget base's own rules: the hit test's slack, Tab traversal over a
// button, a spin field and a button, number formatting and the linked-text chain.

#include "ui/CHighEditManager.h"

#include "platform/window/CGameInputScript.h"
#include "tests/support/WidgetScene.h"
#include "ui/CHighEdit.h"
#include "ui/CHighEditButton.h"
#include "ui/CHighEditSpin.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// What the widgets were given, "<name> <call>", in call order. Moves, updates and draws are
// counted apart.
std::vector<std::string> g_calls;
// The names of the widgets drawn, in drawing order.
std::vector<std::string> g_renders;

// A widget that notes the calls a manager makes and otherwise behaves as the base does.
class ProbeWidget : public CHighEdit {
public:
    ProbeWidget(const char* widgetName, float left, float top, float w, float h)
    {
        SetName(widgetName);
        SetRect(left, top, w, h);
    }

    void Render() override
    {
        ++renders;
        g_renders.push_back(GetName().GetString());
    }
    void Update(float) override { ++updates; }
    void Deactivate() override
    {
        Note("deactivate");
        CHighEdit::Deactivate();
    }
    void OnMouseMove(float px, float py) override
    {
        ++moves;
        CHighEdit::OnMouseMove(px, py);
    }
    int OnLButtonDown(float px, float py) override
    {
        Note("ldown");
        return CHighEdit::OnLButtonDown(px, py);
    }
    void OnLButtonUp(float px, float py) override
    {
        Note("lup");
        CHighEdit::OnLButtonUp(px, py);
    }
    int OnLButtonDblClk(float px, float py) override
    {
        Note("ldbl");
        return CHighEdit::OnLButtonDblClk(px, py);
    }
    int OnRButtonDown(float px, float py) override
    {
        Note("rdown");
        return CHighEdit::OnRButtonDown(px, py);
    }
    void OnRButtonUp(float px, float py) override
    {
        Note("rup");
        CHighEdit::OnRButtonUp(px, py);
    }

    int renders = 0;
    int updates = 0;
    int moves = 0;

private:
    void Note(const char* call) { g_calls.push_back(std::string(GetName().GetString()) + " " + call); }
};

// The shell as the program runs it: a window, the form, the sample's first scene (the game
// scene), the input layer, and frames that pump the events first.
class HighEditFormTest : public WidgetScene {
protected:
    void SetUp() override
    {
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::FLEXIBLEFPS, FALSE);
        cheat->SetEnabled(CheatId::SPEEDLEVEL, FALSE);
        ASSERT_NO_FATAL_FAILURE(WidgetScene::SetUp());
        ASSERT_NE(m_scene, nullptr);
        ASSERT_EQ(m_width, 640);
        ASSERT_EQ(m_height, 480);
        Widgets()->RemoveAll();
        Widgets()->Update(0.0f);   // nothing left pending from before
        g_calls.clear();
    }

    void TearDown() override
    {
        WidgetScene::TearDown();
        CGeneral::GetInstance()->SetScreenWidth(640);
        CGeneral::GetInstance()->SetScreenHeight(480);
    }

    ProbeWidget* AddProbe(const char* widgetName, float left, float top, float w, float h)
    {
        auto* probe = new ProbeWidget(widgetName, left, top, w, h);
        Widgets()->Add(probe);
        return probe;
    }
};

// One SDL mouse event of a frame, at window pixels.
struct MouseStep {
    enum Kind { Move, LDown, LUp, RDown, RUp } kind;
    int x = 0;
    int y = 0;
    Uint8 clicks = 1;
};

void Push(const MouseStep& step)
{
    switch (step.kind) {
    case MouseStep::Move:
        PushMouseMove(step.x, step.y);
        break;
    case MouseStep::LDown:
    case MouseStep::LUp:
        PushMouseButton(SDL_BUTTON_LEFT, step.kind == MouseStep::LDown, step.x, step.y, step.clicks);
        break;
    case MouseStep::RDown:
    case MouseStep::RUp:
        PushMouseButton(SDL_BUTTON_RIGHT, step.kind == MouseStep::RDown, step.x, step.y, step.clicks);
        break;
    }
}

// The layout of the dispatch rows, in adding order (pixels of 640 x 480):
//   A (0.1, 0.1, 0.3, 0.3)    64..256 x  48..192
//   B (0.3, 0.3, 0.3, 0.3)   192..384 x 144..288, over A where they meet
//   D (0.6, 0.1, 0.2, 0.2)   384..512 x  48..144, disabled
//   H (0.45, 0.45, 0.1, 0.1) 288..352 x 216..264, invisible, on top of B
constexpr int kOnlyA[2] = {100, 80};
constexpr int kBoth[2] = {224, 168};
constexpr int kOnH[2] = {320, 240};
constexpr int kOnD[2] = {448, 96};
constexpr int kEmpty[2] = {600, 450};

MouseStep MoveTo(const int (&at)[2]) { return {MouseStep::Move, at[0], at[1]}; }
MouseStep L(bool down, Uint8 clicks = 1) { return {down ? MouseStep::LDown : MouseStep::LUp, 0, 0, clicks}; }
MouseStep R(bool down, Uint8 clicks = 1) { return {down ? MouseStep::RDown : MouseStep::RUp, 0, 0, clicks}; }

struct FrameRow {
    std::vector<MouseStep> events;   // pushed before the frame
    std::vector<std::string> calls;  // what the widgets were given in that frame
};

struct DispatchCase {
    const char* what;
    std::vector<FrameRow> frames;
    // After the last frame: "<name>:<flags>" with the letters of the set flags among
    // a(ctive) c(licked) r(ightClicked) d(own) h(over).
    std::vector<std::string> state;
};

std::string Flags(CHighEdit* widget)
{
    std::string out = std::string(widget->GetName().GetString()) + ":";
    if (widget->GetActiveFlag())
        out += "a";
    if (widget->PeekClicked())
        out += "c";
    if (widget->PeekRightClicked())
        out += "r";
    if (widget->IsDown())
        out += "d";
    if (widget->IsHover())
        out += "h";
    return out;
}

TEST_F(HighEditFormTest, MouseEventsThroughThePumpReachTheWidgetsAsTheDispatchOrders)
{
    const std::vector<std::string> release = {"A lup", "B lup"};
    const DispatchCase cases[] = {
        {"the later of two overlapping widgets takes the press",
         {{{MoveTo(kBoth), L(true)}, {"B ldown"}}, {{L(false)}, release}},
         {"A:h", "B:ach", "D:", "H:"}},
        {"an earlier active widget under the pointer stays active",
         {{{MoveTo(kOnlyA), L(true)}, {"B ldown", "A ldown"}},
          {{L(false)}, release},
          {{MoveTo(kBoth), L(true)}, {"B ldown"}},
          {{L(false)}, release}},
         {"A:ach", "B:ach", "D:", "H:"}},
        {"a press on empty space deactivates the active widget and nobody takes it",
         {{{MoveTo(kOnlyA), L(true)}, {"B ldown", "A ldown"}},
          {{L(false)}, release},
          {{MoveTo(kEmpty), L(true)}, {"A deactivate", "B ldown", "A ldown"}},
          {{L(false)}, release}},
         {"A:c", "B:", "D:", "H:"}},
        {"an invisible widget on top and a disabled one get nothing",
         {{{MoveTo(kOnH), L(true)}, {"B ldown"}},
          {{L(false)}, release},
          {{MoveTo(kOnD), L(true)}, {"B deactivate", "B ldown", "A ldown"}},
          {{L(false), R(true)}, {"A lup", "B lup", "B rdown", "A rdown"}},
          {{R(false)}, {"A rup", "B rup"}}},
         {"A:", "B:c", "D:", "H:"}},
        {"a tap within one event batch: the press now, the release next frame",
         {{{MoveTo(kOnH), L(true), L(false)}, {"B ldown"}}, {{}, release}, {{}, {}}},
         {"A:", "B:ach", "D:", "H:"}},
        {"a double click within one batch: press, then press and double click, then release",
         {{{MoveTo(kOnH), L(true, 1), L(false, 1), L(true, 2), L(false, 2)}, {"B ldown"}},
          {{}, {"B ldown", "B ldbl"}},
          {{}, release}},
         {"A:", "B:ach", "D:", "H:"}},
        {"a right double click counts as a right press",
         {{{MoveTo(kOnH), R(true, 2)}, {"B rdown"}}, {{R(false, 2)}, {"A rup", "B rup"}}},
         {"A:", "B:arh", "D:", "H:"}},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        Widgets()->RemoveAll();
        ProbeWidget* a = AddProbe("A", 0.1f, 0.1f, 0.3f, 0.3f);
        ProbeWidget* b = AddProbe("B", 0.3f, 0.3f, 0.3f, 0.3f);
        ProbeWidget* d = AddProbe("D", 0.6f, 0.1f, 0.2f, 0.2f);
        ProbeWidget* h = AddProbe("H", 0.45f, 0.45f, 0.1f, 0.1f);
        d->SetEnabled(0);
        h->SetVisible(0);
        int frame = 0;
        for (const FrameRow& row : c.frames) {
            SCOPED_TRACE("frame " + std::to_string(frame++));
            for (const MouseStep& step : row.events) {
                MouseStep at = step;
                if (step.kind != MouseStep::Move) {
                    at.x = static_cast<int>(Widgets()->GetMouseX());
                    at.y = static_cast<int>(Widgets()->GetMouseY());
                }
                ASSERT_NO_FATAL_FAILURE(Push(at));
            }
            g_calls.clear();
            ASSERT_NO_FATAL_FAILURE(RunFrame());
            EXPECT_EQ(g_calls, row.calls);
            EXPECT_EQ(Widgets()->IsLButtonDownPending() + Widgets()->IsLButtonUpPending() +
                          Widgets()->IsLButtonDblClkPending() + Widgets()->IsRButtonDownPending() +
                          Widgets()->IsRButtonUpPending(),
                      0)
                << "the frame clears what it dispatched";
        }
        std::vector<std::string> state;
        for (CHighEdit* widget : {static_cast<CHighEdit*>(a), static_cast<CHighEdit*>(b),
                                  static_cast<CHighEdit*>(d), static_cast<CHighEdit*>(h)})
            state.push_back(Flags(widget));
        EXPECT_EQ(state, c.state);
        // Moves and updates reach the visible, enabled widgets every frame; nothing reaches the
        // others.
        EXPECT_EQ(a->moves, static_cast<int>(c.frames.size()));
        EXPECT_EQ(b->updates, static_cast<int>(c.frames.size()));
        EXPECT_EQ(d->moves + d->updates + h->moves + h->updates, 0);
    }
}

// The game-input script's mouse steps are the user's clicks: pushed between frames, they take
// the same way through the pump and the form to the widgets.
TEST_F(HighEditFormTest, TheGameInputScriptsMouseStepsClickAWidget)
{
    ProbeWidget* b = AddProbe("B", 0.3f, 0.3f, 0.3f, 0.3f);
    m_input->PointerTo(320, 240);   // the script's move
    CGameInputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("2:Mouse.to=320/240,Mouse.left 4:Mouse.right.double", error)) << error;
    std::vector<std::vector<std::string>> perFrame;
    for (int frames = 1; frames <= 5; ++frames) {
        script.OnFrame(frames);
        g_calls.clear();
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        perFrame.push_back(g_calls);
    }
    // Frame 2 pumps the first group. The right double click's release and second press come
    // in one frame, where the press replaces the release.
    const std::vector<std::vector<std::string>> expected = {
        {"B ldown"}, {"B lup"}, {"B rdown"}, {"B rdown"}, {"B rup"}};
    EXPECT_EQ(perFrame, expected);
    EXPECT_EQ(b->TakeClicked(), 1);
    EXPECT_EQ(b->TakeRightClicked(), 1);
    EXPECT_EQ(b->GetActiveFlag(), 1);
}

// Only the pending flags themselves can hold a press and its release for one frame: the
// release replaced the press, so only the release is dispatched.
TEST_F(HighEditFormTest, APressAndItsReleasePendingInOneFrameDeliverOnlyTheRelease)
{
    ProbeWidget* a = AddProbe("A", 0.0f, 0.0f, 1.0f, 1.0f);
    PushMouseMove(320, 240);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    Widgets()->OnLButtonDown();
    Widgets()->OnLButtonUp();
    g_calls.clear();
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_EQ(g_calls, std::vector<std::string>{"A lup"});
    EXPECT_EQ(a->PeekClicked(), 0);
}

// Drawing order is array order; an invisible widget is not drawn, a disabled one is.
TEST_F(HighEditFormTest, RenderAllDrawsTheVisibleWidgetsDisabledOnesToo)
{
    ProbeWidget* a = AddProbe("A", 0.0f, 0.0f, 0.1f, 0.1f);
    ProbeWidget* d = AddProbe("D", 0.2f, 0.0f, 0.1f, 0.1f);
    ProbeWidget* h = AddProbe("H", 0.4f, 0.0f, 0.1f, 0.1f);
    d->SetEnabled(0);
    h->SetVisible(0);
    Widgets()->RenderAll();
    EXPECT_EQ(a->renders, 1);
    EXPECT_EQ(d->renders, 1);
    EXPECT_EQ(h->renders, 0);
}

// An underlay (a pad under the buttons), wherever it stands in the array, is drawn before
// the other widgets and gets a press only where none of them takes it.
TEST_F(HighEditFormTest, AnUnderlayIsDrawnFirstAndGetsOnlyThePressesNoOtherWidgetTakes)
{
    ProbeWidget* a = AddProbe("A", 0.1f, 0.1f, 0.3f, 0.3f);
    ProbeWidget* pad = AddProbe("Pad", 0.3f, 0.3f, 0.3f, 0.3f);
    ProbeWidget* b = AddProbe("B", 0.5f, 0.5f, 0.3f, 0.3f);
    pad->SetUnderlay(1);
    g_renders.clear();
    Widgets()->RenderAll();
    EXPECT_EQ(g_renders, (std::vector<std::string>{"Pad", "A", "B"}));

    // Over A and the pad, over the pad alone, over the pad and B.
    const struct {
        float x, y;
        std::vector<std::string> calls;
    } presses[] = {
        {0.35f, 0.35f, {"B ldown", "A ldown"}},
        {0.45f, 0.35f, {"B ldown", "A ldown", "Pad ldown"}},
        {0.55f, 0.55f, {"B ldown"}},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(std::to_string(press.x) + ", " + std::to_string(press.y));
        Widgets()->DispatchMouseMove(press.x, press.y);
        g_calls.clear();
        Widgets()->DispatchLButtonDown(press.x, press.y);
        std::vector<std::string> downs;
        for (const std::string& call : g_calls) {
            if (call.find("ldown") != std::string::npos)
                downs.push_back(call);
        }
        EXPECT_EQ(downs, press.calls);
        Widgets()->DispatchLButtonUp(press.x, press.y);
    }
    EXPECT_EQ(a->TakeClicked() + b->TakeClicked() + pad->TakeClicked(), 3);
}

// A configured width or height of 0: the pointer's fraction on that axis is the guarded
// quotient, and a widget over the whole screen is not under it.
TEST_F(HighEditFormTest, AZeroConfiguredSizePutsThePointerNowhere)
{
    ProbeWidget* all = AddProbe("All", 0.0f, 0.0f, 1.0f, 1.0f);
    struct Row {
        int width, height;
        int hover;
    };
    const Row rows[] = {{0, 480, 0}, {640, 0, 0}, {0, 0, 0}, {640, 480, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        CGeneral::GetInstance()->SetScreenWidth(row.width);
        CGeneral::GetInstance()->SetScreenHeight(row.height);
        ASSERT_NO_FATAL_FAILURE(PushMouseMove(320, 240));
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        EXPECT_EQ(all->IsHover(), row.hover);
    }
    // The fraction the manager works with is the guarded quotient itself: a widget far out
    // on the x axis is under the pointer.
    CGeneral::GetInstance()->SetScreenWidth(0);
    CHighEditManager manager;
    manager.Add(new ProbeWidget("far", 2147483000.0f, 0.0f, 1000.0f, 1.0f));
    manager.SetMousePosition(320.0f, 240.0f);
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetAt(0)->IsHover(), 1);
}

// ---- The widget base's own rules, without the shell ----

TEST(HighEditBase, TheHitTestCountsAPointerUpToAnEighthOfAThousandthOutsideEachEdge)
{
    // The widget spans x 0.2..0.6 and y 0.3..0.5.
    struct Row {
        const char* edge;
        float x, y;
        int hover;
    };
    const Row rows[] = {
        {"left, 0.0001 out", 0.1999f, 0.4f, 1},   {"left, 0.0002 out", 0.1998f, 0.4f, 0},
        {"right, 0.0001 out", 0.6001f, 0.4f, 1},  {"right, 0.0002 out", 0.6002f, 0.4f, 0},
        {"top, 0.0001 out", 0.4f, 0.2999f, 1},    {"top, 0.0002 out", 0.4f, 0.2998f, 0},
        {"bottom, 0.0001 out", 0.4f, 0.5001f, 1}, {"bottom, 0.0002 out", 0.4f, 0.5002f, 0},
        {"inside", 0.4f, 0.4f, 1},
    };
    CHighEditManager manager;
    manager.Add(new ProbeWidget("w", 0.2f, 0.3f, 0.4f, 0.2f));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edge);
        manager.DispatchMouseMove(row.x, row.y);
        EXPECT_EQ(manager.GetAt(0)->IsHover(), row.hover);
    }
}

// The active leaf of a manager: a widget's own name, or the name of a spin field's active child.
std::string ActiveName(CHighEditManager& manager)
{
    std::string out;
    for (int i = 0; i < manager.GetCount(); ++i) {
        CHighEdit* widget = manager.GetAt(i);
        if (auto* composite = dynamic_cast<CHighEditComposite*>(widget)) {
            for (int j = 0; j < composite->GetChildren()->GetCount(); ++j)
                if (composite->GetChildren()->GetAt(j)->IsActive())
                    out += std::string(out.empty() ? "" : "+") + composite->GetChildren()->GetAt(j)->GetName().GetString();
        } else if (widget->IsActive()) {
            out += std::string(out.empty() ? "" : "+") + widget->GetName().GetString();
        }
    }
    return out;
}

TEST(HighEditBase, TabStepsThroughAButtonTheChildrenOfASpinFieldAndAButton)
{
    CHighEditManager manager;
    auto* first = new CHighEditButton;
    first->SetRect(0.0f, 0.0f, 0.1f, 0.05f);
    first->SetName("First");
    auto* spin = new CHighEditSpin;
    spin->SetRect(0.0f, 0.1f, 0.3f, 0.05f);
    spin->SetName("Spin");
    auto* last = new CHighEditButton;
    last->SetRect(0.0f, 0.2f, 0.1f, 0.05f);
    last->SetName("Last");
    manager.Add(first);
    manager.Add(spin);
    manager.Add(last);

    enum Op { Next, Previous, First, Last };
    struct Step {
        Op op;
        int answer;   // of Next and Previous
        const char* active;
    };
    // From nothing active a step answers 1 and selects nothing; a menu then wraps with
    // ActivateFirst or ActivateLast. Leaving the last (first) widget answers nonzero too.
    const Step steps[] = {
        {Next, 1, ""},
        {Previous, 1, ""},
        {First, 0, "First"},
        {Next, 0, "Edit"},
        {Next, 0, "LeftButton"},
        {Next, 0, "RightButton"},
        {Next, 0, "Last"},
        {Next, 1, ""},
        {Last, 0, "Last"},
        {Previous, 0, "RightButton"},
        {Previous, 0, "LeftButton"},
        {Previous, 0, "Edit"},
        {Previous, 0, "First"},
        {Previous, 1, ""},
        {First, 0, "First"},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        switch (step.op) {
        case Next:
            EXPECT_EQ(manager.ActivateNext() != 0 ? 1 : 0, step.answer);
            break;
        case Previous:
            EXPECT_EQ(manager.ActivatePrevious() != 0 ? 1 : 0, step.answer);
            break;
        case First:
            manager.ActivateFirst(1);
            break;
        case Last:
            manager.ActivateLast(1);
            break;
        }
        EXPECT_EQ(ActiveName(manager), step.active);
        EXPECT_EQ(manager.IsAnyActive(), std::string(step.active).empty() ? 0 : 1);
    }

    // A hidden or disabled widget is stepped over.
    manager.ClearActiveAll();
    spin->SetVisible(0);
    manager.ActivateFirst(1);
    EXPECT_EQ(manager.ActivateNext(), 0);
    EXPECT_EQ(ActiveName(manager), "Last");
    spin->SetVisible(1);
    first->SetEnabled(0);
    manager.ClearActiveAll();
    manager.ActivateFirst(1);
    EXPECT_EQ(ActiveName(manager), "Edit");
}

TEST(HighEditBase, SetValueShowsThreeDecimals)
{
    const struct {
        float value;
        const char* text;
    } rows[] = {{1.5f, "1.500"}, {-0.0004f, "-0.000"}, {0.0f, "0.000"}, {12.3456f, "12.346"}, {-7.0f, "-7.000"}};
    for (const auto& row : rows) {
        ProbeWidget widget("w", 0, 0, 0, 0);
        widget.SetValue(row.value);
        EXPECT_EQ(std::string(widget.GetText().GetString()), row.text) << row.value;
    }
    ProbeWidget widget("w", 0, 0, 0, 0);
    widget.SetText("12.5");
    EXPECT_FLOAT_EQ(widget.GetTextAsFloat(), 12.5f);
}

TEST(HighEditBase, SetTextReachesOneLinkedWidgetAndPropagateTextTheWholeChain)
{
    ProbeWidget a("a", 0, 0, 0, 0), b("b", 0, 0, 0, 0), c("c", 0, 0, 0, 0), d("d", 0, 0, 0, 0);
    a.SetLinked(&b);
    b.SetLinked(&c);
    c.SetLinked(&d);
    for (ProbeWidget* w : {&a, &b, &c, &d})
        w->SetText("old");
    auto texts = [&] {
        return std::string(a.GetText()) + " " + std::string(b.GetText()) + " " + std::string(c.GetText()) + " " +
               std::string(d.GetText());
    };
    a.SetText("new");
    EXPECT_EQ(texts(), "new new old old");
    a.PropagateText();
    EXPECT_EQ(texts(), "new new new new");

    // A chain that comes back on itself ends where it started.
    d.SetLinked(&a);
    c.SetText("loop");
    c.PropagateText();
    EXPECT_EQ(texts(), "loop loop loop loop");
}

TEST(HighEditBase, FindByNameAnswersTheFirstOfTwoWidgetsWithTheName)
{
    CHighEditManager manager;
    auto* first = new ProbeWidget("Twin", 0, 0, 0, 0);
    auto* second = new ProbeWidget("Twin", 0, 0, 0, 0);
    manager.Add(first);
    manager.Add(second);
    EXPECT_EQ(manager.FindByName("Twin"), first);
    EXPECT_EQ(manager.FindByName("twin"), nullptr) << "case counts";
    EXPECT_EQ(manager.FindByName("Other"), nullptr);
    manager.RemoveAll();
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_EQ(manager.FindByName("Twin"), nullptr);
}

// The lookup keeps an index of the names: it follows widgets added after a lookup and widgets
// renamed, whichever manager they belong to.
TEST(HighEditBase, FindByNameFollowsAddedAndRenamedWidgets)
{
    CHighEditManager manager;
    CHighEditManager other;
    auto* first = new ProbeWidget("First", 0, 0, 0, 0);
    auto* second = new ProbeWidget("Second", 0, 0, 0, 0);
    manager.Add(first);
    EXPECT_EQ(manager.FindByName("Second"), nullptr);
    manager.Add(second);
    EXPECT_EQ(manager.FindByName("Second"), second) << "added after a lookup";

    second->SetName("Renamed");
    EXPECT_EQ(manager.FindByName("Second"), nullptr) << "found by its old name";
    EXPECT_EQ(manager.FindByName("Renamed"), second);

    // The earlier widget takes the name: it is the first of that name now.
    first->SetName("Renamed");
    EXPECT_EQ(manager.FindByName("Renamed"), first);
    EXPECT_EQ(manager.FindByName("First"), nullptr);

    // A widget of another manager renamed: this one still answers its own.
    auto* elsewhere = new ProbeWidget("Elsewhere", 0, 0, 0, 0);
    other.Add(elsewhere);
    EXPECT_EQ(other.FindByName("Elsewhere"), elsewhere);
    elsewhere->SetName("Renamed");
    EXPECT_EQ(manager.FindByName("Renamed"), first);
    EXPECT_EQ(other.FindByName("Renamed"), elsewhere);
    EXPECT_EQ(manager.FindByName(nullptr), nullptr);

    manager.RemoveAll();
    EXPECT_EQ(manager.FindByName("Renamed"), nullptr) << "removed";
    other.RemoveAll();
}

}  // namespace
