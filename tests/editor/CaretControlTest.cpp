// The map editor's caret panel in the running game, used as an author uses it: pad clicks with
// either mouse button under each view position and step length, a pad button held down for
// the auto-repeat, typed and stepped spin fields, and the arrow keys while the panel is
// selected. The caret, the camera's look-at point and the "@EditCaret" state keys are read
// from the map editor, the camera and the state store.

#include "tests/ui/CaretControlTestScene.h"

#include "editor/CCaretParts.h"
#include "editor/CHighEditCaretControl.h"
#include "engine/CStateManager.h"
#include "ui/CHighEditSpin.h"

#include <set>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// u = 0.04 and q = 0.1 of the screen: the pad's buttons are 0.04 x 0.1, at x 0.86 to 0.98 and
// y 0.6 to 0.9; the spin fields fill x 0.5 to 0.86.
constexpr float kLeft = 0.5f;
constexpr float kTop = 0.5f;
constexpr float kWidthFraction = 0.48f;
constexpr float kHeightFraction = 0.4f;

class CaretControlTest : public PanelSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PanelSceneTest::SetUp());
        // A size that the new panel puts back to its size field's 1.0.
        CMapEditor::GetInstance()->caretSize = 2.5;
        // As the editor menu creates its widgets: rectangle, name, caption, then enabled.
        m_control = new CHighEditCaretControl;
        m_control->SetRect(kLeft, kTop, kWidthFraction, kHeightFraction);
        m_control->SetName("CARET_CONTROL");
        m_control->SetText("Caret");
        Widgets()->Add(m_control);
        m_control->SetEnabled(1);
    }

    CHighEdit* Child(const char* name) const { return m_control->FindChild(name); }
    CHighEdit* SpinPart(const char* spin, const char* part) const
    {
        auto* composite = dynamic_cast<CHighEditComposite*>(Child(spin));
        return composite ? composite->FindChild(part) : nullptr;
    }
    static CDoubleVector Caret() { return CMapEditor::GetInstance()->caretPosition; }

    // The state keys hold the spin fields' texts, and the fields show the caret.
    void ExpectPublished() const
    {
        CStateManager* states = CStateManager::GetInstance();
        EXPECT_EQ(states->GetState("@EditCaret(x)"), Child("PosXSpin")->GetText());
        EXPECT_EQ(states->GetState("@EditCaret(y)"), Child("PosYSpin")->GetText());
        EXPECT_EQ(states->GetState("@EditCaret(z)"), Child("PosZSpin")->GetText());
        const CDoubleVector caret = Caret();
        CString shown;
        shown.Format("%0.03f", caret.x);
        EXPECT_EQ(Child("PosXSpin")->GetText(), shown);
        shown.Format("%0.03f", caret.y);
        EXPECT_EQ(Child("PosYSpin")->GetText(), shown);
        shown.Format("%0.03f", caret.z);
        EXPECT_EQ(Child("PosZSpin")->GetText(), shown);
    }
    // The camera looks at the caret cube's centre.
    static void ExpectLookingAtCaret()
    {
        const CMapEditor* editor = CMapEditor::GetInstance();
        const double half = editor->caretSize * 0.5;
        EXPECT_TRUE(VectorNear(CCamera::GetInstance()->GetLookAt(),
                               editor->caretPosition + CDoubleVector(half, half, half)));
    }

    CHighEditCaretControl* m_control = nullptr;
};

TEST_F(CaretControlTest, ANewPanelShowsTheCaretResetsItsSizeAndKeepsTheDetailHidden)
{
    EXPECT_EQ(Child("PosXSpin")->GetText(), "10.000");
    EXPECT_EQ(Child("PosYSpin")->GetText(), "20.000");
    EXPECT_EQ(Child("PosZSpin")->GetText(), "30.000");
    EXPECT_EQ(Child("StepSpin")->GetText(), "1.000");
    EXPECT_DOUBLE_EQ(CMapEditor::GetInstance()->caretSize, 1.0);
    EXPECT_TRUE(VectorNear(CCamera::GetInstance()->GetLookAt(), CDoubleVector(10.5, 20.5, 30.5)));
    EXPECT_EQ(Child("DirectionButton")->GetNormalTexture(), "frame_simple.dds");

    const char* spins[] = {"PosXSpin", "PosYSpin", "PosZSpin", "StepSpin", "SizeSpin"};
    for (const char* name : spins)
        EXPECT_EQ(Child(name)->IsVisible(), 0) << name;
    // A press on a hidden field's increment goes nowhere.
    ASSERT_NO_FATAL_FAILURE(ClickOn(SpinPart("PosXSpin", "RightButton")));
    EXPECT_TRUE(VectorNear(Caret(), CDoubleVector(10.0, 20.0, 30.0)));

    ASSERT_NO_FATAL_FAILURE(ClickOn(Child("DetailButton")));
    for (const char* name : spins) {
        EXPECT_EQ(Child(name)->IsVisible(), 1) << name;
        EXPECT_EQ(Child(name)->IsEnabled(), 1) << name;
    }
    ExpectPublished();
    ASSERT_NO_FATAL_FAILURE(ClickOn(Child("DetailButton")));
    for (const char* name : spins)
        EXPECT_EQ(Child(name)->IsVisible(), 0) << name;
}

// The world direction of the pad's right arrow and of its centre (+z at view 0) under each view
// position; left and a right press on the centre are their opposites, up and down stay on y.
struct ViewTurn {
    int view;
    CDoubleVector right;
    CDoubleVector centre;
};

TEST_F(CaretControlTest, PadClicksMoveOneStepAlongTheAxisTheViewTurnsThemTo)
{
    const ViewTurn turns[] = {
        {0, {1, 0, 0}, {0, 0, 1}},
        {1, {0, 0, 1}, {-1, 0, 0}},
        {2, {-1, 0, 0}, {0, 0, -1}},
        {3, {0, 0, -1}, {1, 0, 0}},
    };
    struct Press {
        const char* button;
        Uint8 mouse;
    };
    const Press presses[] = {
        {"RightButton", SDL_BUTTON_LEFT}, {"LeftButton", SDL_BUTTON_LEFT},   {"UpButton", SDL_BUTTON_LEFT},
        {"DownButton", SDL_BUTTON_LEFT},  {"CenterButton", SDL_BUTTON_LEFT}, {"CenterButton", SDL_BUTTON_RIGHT},
    };
    auto* stepSpin = dynamic_cast<CHighEditSpin*>(Child("StepSpin"));
    ASSERT_NE(stepSpin, nullptr);
    for (const ViewTurn& turn : turns) {
        for (float step : {1.0f, 0.5f}) {
            CCheat::GetInstance()->SetValue(CheatId::VIEWPOSITION, turn.view);
            stepSpin->SetValue(step);
            const CDoubleVector wanted[] = {turn.right,          -turn.right,   CDoubleVector(0, 1, 0),
                                            CDoubleVector(0, -1, 0), turn.centre, -turn.centre};
            for (int i = 0; i < 6; ++i) {
                SCOPED_TRACE(testing::Message() << "view " << turn.view << " step " << step << " "
                                                << presses[i].button
                                                << (presses[i].mouse == SDL_BUTTON_RIGHT ? " (right)" : ""));
                const CDoubleVector before = Caret();
                ASSERT_NO_FATAL_FAILURE(ClickOn(Child(presses[i].button), presses[i].mouse));
                EXPECT_TRUE(VectorNear(Caret() - before, wanted[i] * step));
                ExpectPublished();
                ExpectLookingAtCaret();
            }
        }
    }

    // A right press on a pad arrow other than the centre moves nothing.
    CCheat::GetInstance()->SetValue(CheatId::VIEWPOSITION, 0);
    stepSpin->SetValue(1.0f);
    const CDoubleVector before = Caret();
    ASSERT_NO_FATAL_FAILURE(ClickOn(Child("RightButton"), SDL_BUTTON_RIGHT));
    EXPECT_TRUE(VectorNear(Caret(), before));

    // Left still latched when right is clicked: right wins.
    CHighEdit* left = Child("LeftButton");
    left->OnMouseMove(left->GetX() + 0.01f, left->GetY() + 0.01f);
    left->OnLButtonDown(left->GetX() + 0.01f, left->GetY() + 0.01f);
    ASSERT_EQ(left->PeekClicked(), 1);
    ASSERT_NO_FATAL_FAILURE(ClickOn(Child("RightButton")));
    EXPECT_TRUE(VectorNear(Caret() - before, CDoubleVector(1, 0, 0)));
    EXPECT_EQ(left->PeekClicked(), 0);
}

TEST_F(CaretControlTest, AHeldPadButtonRepeatsAtHalvingIntervalsUntilReleased)
{
    // At 60 frames a second the n-th repeat falls in the first frame by which the steps since
    // the press (its own frame's included) add up to 0.125, then 0.0625, 0.03125 ... more:
    // frames 7, 11, 13, 14 after the press, then every frame.
    std::set<int> wanted = {0, 7, 11, 13};
    for (int frame = 14; frame < 30; ++frame)
        wanted.insert(frame);

    double last = Caret().y;
    ASSERT_NO_FATAL_FAILURE(Press(Child("UpButton")));
    std::set<int> moved;
    for (int frame = 0; frame < 30; ++frame) {
        if (frame > 0) {
            ASSERT_NO_FATAL_FAILURE(RunFrame());
        }
        const double y = Caret().y;
        if (y != last) {
            EXPECT_NEAR(y - last, 1.0, 1e-9) << frame;
            moved.insert(frame);
        }
        last = y;
        ExpectPublished();
    }
    EXPECT_EQ(moved, wanted);
    EXPECT_EQ(m_control->IsRepeating(), 1);

    ASSERT_NO_FATAL_FAILURE(Release());
    EXPECT_EQ(m_control->IsRepeating(), 0);
    const CDoubleVector released = Caret();
    for (int frame = 0; frame < 10; ++frame)
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_TRUE(VectorNear(Caret(), released));

    // The centre held with the right button repeats towards -z on the same beat.
    const double z = Caret().z;
    ASSERT_NO_FATAL_FAILURE(Press(Child("CenterButton"), SDL_BUTTON_RIGHT));
    for (int frame = 1; frame < 16; ++frame)
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_NEAR(Caret().z, z - 6.0, 1e-9);   // frames 0, 7, 11, 13, 14, 15
    ASSERT_NO_FATAL_FAILURE(Release(SDL_BUTTON_RIGHT));
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_NEAR(Caret().z, z - 6.0, 1e-9);
}

TEST_F(CaretControlTest, SpinFieldsPutTheCaretAndItsSizeDirectlyAndTheStepFollowsTheValue)
{
    CMapEditor* editor = CMapEditor::GetInstance();
    CCaretParts record;
    record.defineName = "box";
    record.offset = CDoubleVector(2.0, 0.0, 0.0);
    editor->clipboard.push_back(record);
    ASSERT_NO_FATAL_FAILURE(ClickOn(Child("DetailButton")));

    // A typed y, committed with Ctrl held: the caret is put there, the clipboard keeps its
    // offsets to it.
    ASSERT_NO_FATAL_FAILURE(ClickOn(SpinPart("PosYSpin", "Edit")));
    for (int i = 0; i < 6; ++i)
        ASSERT_NO_FATAL_FAILURE(Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE));
    ASSERT_NO_FATAL_FAILURE(Type(SDLK_5, SDL_SCANCODE_5));
    EXPECT_TRUE(VectorNear(Caret(), CDoubleVector(10.0, 20.0, 30.0)));   // not before Enter
    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true);
    ASSERT_NO_FATAL_FAILURE(Type(SDLK_RETURN, SDL_SCANCODE_RETURN));
    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, false);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_TRUE(VectorNear(Caret(), CDoubleVector(10.0, 5.0, 30.0)));
    EXPECT_EQ(Child("PosYSpin")->GetText(), "5.000");
    ASSERT_EQ(editor->clipboard.size(), 1u);
    EXPECT_TRUE(VectorNear(editor->clipboard[0].offset, CDoubleVector(2.0, 0.0, 0.0)));
    ExpectPublished();
    ExpectLookingAtCaret();

    // The size field's step of 0.1 sizes the caret and re-centres the camera.
    ASSERT_NO_FATAL_FAILURE(ClickOn(SpinPart("SizeSpin", "RightButton")));
    EXPECT_EQ(Child("SizeSpin")->GetText(), "1.100");
    EXPECT_NEAR(editor->caretSize, 1.1, 1e-6);
    EXPECT_TRUE(VectorNear(CCamera::GetInstance()->GetLookAt(), CDoubleVector(10.55, 5.55, 30.55)));

    // A position field's increment steps a whole unit.
    ASSERT_NO_FATAL_FAILURE(ClickOn(SpinPart("PosZSpin", "RightButton")));
    EXPECT_TRUE(VectorNear(Caret(), CDoubleVector(10.0, 5.0, 31.0)));
    ExpectLookingAtCaret();

    // The step length follows its value (1.125 above 1), and the pad uses it.
    ASSERT_NO_FATAL_FAILURE(ClickOn(SpinPart("StepSpin", "RightButton")));
    EXPECT_EQ(Child("StepSpin")->GetText(), "1.125");
    ASSERT_NO_FATAL_FAILURE(ClickOn(Child("RightButton")));
    EXPECT_TRUE(VectorNear(Caret(), CDoubleVector(11.125, 5.0, 31.0)));
    ExpectPublished();
    EXPECT_TRUE(VectorNear(editor->clipboard[0].offset, CDoubleVector(2.0, 0.0, 0.0)));
}

// A caret put by another command (the caret jump, a stage opened for editing) shows in the
// fields and the state keys from the next frame on, and the pad steps on from there.
TEST_F(CaretControlTest, TheFieldsFollowACaretPutByAnotherCommand)
{
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->caretPosition = CDoubleVector(-4.0, 0.0, 512.5);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_EQ(Child("PosXSpin")->GetText(), "-4.000");
    ExpectPublished();

    ASSERT_NO_FATAL_FAILURE(ClickOn(Child("RightButton")));
    EXPECT_TRUE(VectorNear(Caret(), CDoubleVector(-3.0, 0.0, 512.5)));
    ExpectPublished();
    ExpectLookingAtCaret();
}

TEST_F(CaretControlTest, ArrowKeysMoveTheCaretWhileThePanelIsSelected)
{
    // Not selected: the arrows leave the caret alone.
    ASSERT_NO_FATAL_FAILURE(Type(SDLK_UP, SDL_SCANCODE_UP));
    EXPECT_TRUE(VectorNear(Caret(), CDoubleVector(10.0, 20.0, 30.0)));

    // The pad's backdrop, clear of its arrows, selects the panel.
    ASSERT_NO_FATAL_FAILURE(Click(kLeft + 9.5f * 0.04f, kTop + 1.5f * 0.1f));
    CHighEdit* pad = Child("DirectionButton");
    ASSERT_EQ(pad->GetActiveFlag(), 1);
    EXPECT_TRUE(VectorNear(Caret(), CDoubleVector(10.0, 20.0, 30.0)));

    struct KeyMove {
        bool shift;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int view;
        CDoubleVector move;
    };
    const KeyMove moves[] = {
        {true, SDLK_UP, SDL_SCANCODE_UP, 0, {0, 0, 1}},
        {true, SDLK_DOWN, SDL_SCANCODE_DOWN, 0, {0, 0, -1}},
        {false, SDLK_UP, SDL_SCANCODE_UP, 0, {0, 1, 0}},
        {false, SDLK_DOWN, SDL_SCANCODE_DOWN, 0, {0, -1, 0}},
        {false, SDLK_LEFT, SDL_SCANCODE_LEFT, 0, {-1, 0, 0}},
        {false, SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, {1, 0, 0}},
        {true, SDLK_LEFT, SDL_SCANCODE_LEFT, 0, {-1, 0, 0}},   // Shift turns only up and down
        {false, SDLK_RIGHT, SDL_SCANCODE_RIGHT, 1, {0, 0, 1}},  // turned by the view
        {true, SDLK_UP, SDL_SCANCODE_UP, 2, {0, 0, -1}},
    };
    for (const KeyMove& m : moves) {
        SCOPED_TRACE(testing::Message() << (m.shift ? "Shift+" : "") << SDL_GetKeyName(m.sym) << " view " << m.view);
        CCheat::GetInstance()->SetValue(CheatId::VIEWPOSITION, m.view);
        if (m.shift) {
            PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true);
            ASSERT_NO_FATAL_FAILURE(RunFrame());
        }
        const CDoubleVector before = Caret();
        ASSERT_NO_FATAL_FAILURE(Type(m.sym, m.scancode));
        EXPECT_TRUE(VectorNear(Caret() - before, m.move));
        // The selection stays on the pad for the next key.
        EXPECT_EQ(pad->GetActiveFlag(), 1);
        ExpectPublished();
        ExpectLookingAtCaret();
        if (m.shift) {
            PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, false);
            ASSERT_NO_FATAL_FAILURE(RunFrame());
        }
    }

    // A press elsewhere leaves the panel; the arrows stop moving the caret.
    ASSERT_NO_FATAL_FAILURE(Click(0.1f, 0.1f));
    EXPECT_EQ(m_control->IsActive(), 0);
    const CDoubleVector left = Caret();
    ASSERT_NO_FATAL_FAILURE(Type(SDLK_UP, SDL_SCANCODE_UP));
    EXPECT_TRUE(VectorNear(Caret(), left));
}

}  // namespace
