/*
 * Moves the editor's caret from pad clicks, held pad buttons, arrow keys and typed or stepped
 * fields. Clicks, repeats and keys each become a direction for MoveCaret, which scales it by the
 * step field, hands it to the map editor and then refreshes the fields and the camera. The fields
 * go the other way: SetText reads them and writes the caret. Update ties this together each frame,
 * showing the caret before it publishes the field texts. Children are found by name on each use,
 * and a missing one ends the work that needs it.
 */
#include "editor/CHighEditCaretControl.h"

#include "core/CDoubleVector.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "editor/CMapEditor.h"
#include "engine/CCheat.h"
#include "engine/CStateManager.h"
#include "render/CCamera.h"
#include "ui/CHighEditButton.h"
#include "ui/CHighEditManager.h"
#include "ui/CHighEditSpin.h"

#include <cmath>

namespace {

// Windows virtual-key codes.
constexpr int kVkShift = 16;
constexpr int kVkLeft = 37;
constexpr int kVkUp = 38;
constexpr int kVkRight = 39;
constexpr int kVkDown = 40;

// A spin field differing from the caret by less than this leaves the caret alone.
constexpr double kTolerance = 0.000125;
// The first pause of the auto-repeat; each later one is half the one before.
constexpr float kFirstRepeat = 0.125f;

constexpr const char* kFrameTexture = "frame_simple.dds";

// UpdateDetailVisibility walks these with a fixed count of 5, so a name added here needs that
// count changed too.
const char* const kSpinNames[] = {"PosXSpin", "PosYSpin", "PosZSpin", "StepSpin", "SizeSpin"};

// The name matters as much as the place: the other methods find the widget again only through
// FindByName. Returns the widget so that a caller can go on setting it up.
CHighEdit* AddChild(CHighEditManager* children, CHighEdit* widget, const char* name, float left, float top,
                    float w, float h)
{
    widget->SetRect(left, top, w, h);
    widget->SetName(name);
    children->Add(widget);
    return widget;
}

}  // namespace

CHighEditCaretControl::CHighEditCaretControl()
{
    // The pad lies under the buttons of its menu: a button drawn over it takes its clicks.
    SetUnderlay(1);
}

CHighEditCaretControl::~CHighEditCaretControl() = default;

// The panel is a grid of 12 columns and 4 rows. At 240 by 80 both u and q are 20: the position
// fields are 90 wide in rows 1 to 3, the step and size fields stand 90 further right in rows 2 and
// 3, and the pad takes the last 60 from row 1 down. Old children are removed first, so a second
// call does not double them.
void CHighEditCaretControl::CreateChildren()
{
    children->RemoveAll();
    const float u = width / 12.0f;
    const float q = height / 4.0f;
    const CDoubleVector caret = CMapEditor::GetInstance()->caretPosition;

    CHighEdit* pad = AddChild(children, new CHighEditButton, "DirectionButton", x + 9.0f * u, y + q, 3.0f * u,
                              height - q);
    pad->SetTextures(kFrameTexture, kFrameTexture, kFrameTexture);

    const char* const positionNames[] = {"PosXSpin", "PosYSpin", "PosZSpin"};
    const double coordinates[] = {caret.x, caret.y, caret.z};
    for (int axis = 0; axis < 3; ++axis) {
        auto* spin = new CHighEditSpin;
        AddChild(children, spin, positionNames[axis], x, y + static_cast<float>(axis + 1) * q, 4.5f * u, q);
        spin->SetStep(1.0f);
        spin->SetMinimum(0.0f);
        spin->SetMaximum(1000.0f);
        // The value before the link: the control's own text is not a caption.
        spin->SetValue(static_cast<float>(coordinates[axis]));
        spin->SetLinked(this);
        spin->SetEnabled(0);
    }

    auto* stepSpin = new CHighEditSpin;
    AddChild(children, stepSpin, "StepSpin", x + 4.5f * u, y + 2.0f * q, 4.5f * u, q);
    stepSpin->SetValue(1.0f);
    stepSpin->SetAutoStep(1);
    stepSpin->SetEnabled(0);

    // The size field is linked like the position fields, because its value has to reach the caret;
    // the step field is not, as MoveCaret reads it when it is needed.
    auto* sizeSpin = new CHighEditSpin;
    AddChild(children, sizeSpin, "SizeSpin", x + 4.5f * u, y + 3.0f * q, 4.5f * u, q);
    sizeSpin->SetValue(1.0f);
    sizeSpin->SetLinked(this);
    sizeSpin->SetEnabled(0);

    CHighEdit* detail = AddChild(children, new CHighEditButton, "DetailButton", x + 9.0f * u, y, 3.0f * u, q);
    detail->SetToggle(1);

    AddChild(children, new CHighEditButton, "UpButton", x + 10.0f * u, y + q, u, q);
    AddChild(children, new CHighEditButton, "LeftButton", x + 9.0f * u, y + 2.0f * q, u, q);
    AddChild(children, new CHighEditButton, "CenterButton", x + 10.0f * u, y + 2.0f * q, u, q);
    AddChild(children, new CHighEditButton, "RightButton", x + 11.0f * u, y + 2.0f * q, u, q);
    AddChild(children, new CHighEditButton, "DownButton", x + 10.0f * u, y + 3.0f * q, u, q);

    // Called last, since it does nothing until the toggle and all five fields exist.
    UpdateDetailVisibility();
}

bool CHighEditCaretControl::HasPositionSpins() const
{
    return children->FindByName("PosXSpin") && children->FindByName("PosYSpin") &&
           children->FindByName("PosZSpin");
}

bool CHighEditCaretControl::HasPad() const
{
    return children->FindByName("LeftButton") && children->FindByName("RightButton") &&
           children->FindByName("UpButton") && children->FindByName("DownButton") &&
           children->FindByName("CenterButton");
}

void CHighEditCaretControl::UpdateDetailVisibility()
{
    CHighEdit* detail = children->FindByName("DetailButton");
    if (!detail)
        return;
    // All five fields are found before one is changed, so the section is switched as a whole or
    // not at all.
    CHighEdit* spins[5];
    for (int i = 0; i < 5; ++i) {
        spins[i] = children->FindByName(kSpinNames[i]);
        if (!spins[i])
            return;
    }
    for (CHighEdit* spin : spins)
        spin->SetVisible(detail->IsDown());
}

// The caret position is the cube's low corner, so half the size is added on each axis: a caret at
// (10, 0, 4) of size 2 is looked at in (11, 1, 5).
void CHighEditCaretControl::LookAtCaret()
{
    const CMapEditor* editor = CMapEditor::GetInstance();
    const double half = editor->caretSize * 0.5;
    CCamera::GetInstance()->SetLookAt(editor->caretPosition + CDoubleVector(half, half, half));
}

// Takes a direction of -1, 0 or 1 on each axis. It is turned by the view first and scaled
// afterwards, so with a step of 0.5 a press to the left is half a unit to the left as seen on
// screen. Without a step field nothing happens, not even the camera change.
void CHighEditCaretControl::MoveCaret(int dx, int dy, int dz)
{
    CHighEdit* stepSpin = children->FindByName("StepSpin");
    if (!stepSpin)
        return;
    const float step = stepSpin->GetTextAsFloat();
    CDoubleVector move;
    RotateByViewPosition(&move, CDoubleVector(dx, dy, dz), CCheat::GetInstance()->GetValue(CheatId::VIEWPOSITION));
    move *= step;
    // The argument is the offset to move by, not the place to move to.
    CMapEditor::GetInstance()->SetCaretPosition(move);
    ShowCaretPosition();
    LookAtCaret();
}

// Runs every frame, so a field is rewritten only when it is off by the tolerance or more. An exact
// test would not do: the field gives a float and the caret holds doubles, and a coordinate such as
// 0.1 differs between the two.
void CHighEditCaretControl::ShowCaretPosition()
{
    const CDoubleVector& caret = CMapEditor::GetInstance()->caretPosition;
    const char* const names[] = {"PosXSpin", "PosYSpin", "PosZSpin"};
    const double coordinates[] = {caret.x, caret.y, caret.z};
    for (int axis = 0; axis < 3; ++axis) {
        CHighEdit* spin = children->FindByName(names[axis]);
        if (spin == nullptr || spin->IsActive())
            continue;
        if (std::fabs(spin->GetTextAsFloat() - coordinates[axis]) >= kTolerance)
            spin->SetValue(static_cast<float>(coordinates[axis]));
    }
}

void CHighEditCaretControl::SetText(const char* /*value*/)
{
    CHighEdit* px = children->FindByName("PosXSpin");
    CHighEdit* py = children->FindByName("PosYSpin");
    CHighEdit* pz = children->FindByName("PosZSpin");
    if (!px || !py || !pz)
        return;
    // The three values are read before anything is written, because SetCaretFromSpins changes both
    // the caret and the fields.
    CMapEditor* editor = CMapEditor::GetInstance();
    const float vx = px->GetTextAsFloat();
    const float vy = py->GetTextAsFloat();
    const float vz = pz->GetTextAsFloat();
    const CDoubleVector& caret = editor->caretPosition;
    if (std::fabs(vx - caret.x) >= kTolerance || std::fabs(vy - caret.y) >= kTolerance ||
        std::fabs(vz - caret.z) >= kTolerance)
        SetCaretFromSpins(vx, vy, vz);
    // The size is stored before the camera is turned, since the caret's centre depends on it. This
    // runs even when the position was within the tolerance.
    if (CHighEdit* size = children->FindByName("SizeSpin")) {
        editor->caretSize = size->GetTextAsFloat();
        LookAtCaret();
    }
}

// The caret is written only when all three fields exist, but the camera is turned to it either
// way. An active field is not rewritten, so typing in it is not disturbed.
void CHighEditCaretControl::SetCaretFromSpins(float px, float py, float pz)
{
    CHighEdit* sx = children->FindByName("PosXSpin");
    CHighEdit* sy = children->FindByName("PosYSpin");
    CHighEdit* sz = children->FindByName("PosZSpin");
    if (sx && sy && sz) {
        CMapEditor::GetInstance()->caretPosition = CDoubleVector(px, py, pz);
        if (!sx->IsActive())
            sx->SetValue(px);
        if (!sy->IsActive())
            sy->SetValue(py);
        if (!sz->IsActive())
            sz->SetValue(pz);
    }
    LookAtCaret();
}

// Resets the interval as well as the timer, so each press begins again at the slow pace, however
// fast the last repeat had become.
void CHighEditCaretControl::StartRepeat()
{
    repeating = 1;
    repeatTimer = kFirstRepeat;
    repeatInterval = kFirstRepeat;
}

int CHighEditCaretControl::OnLButtonDown(float px, float py)
{
    // The base class passes the press to the children first; the clicks read below are the result
    // of that.
    const int answer = CHighEditComposite::OnLButtonDown(px, py);
    CHighEdit* left = children->FindByName("LeftButton");
    CHighEdit* right = children->FindByName("RightButton");
    CHighEdit* up = children->FindByName("UpButton");
    CHighEdit* down = children->FindByName("DownButton");
    CHighEdit* centre = children->FindByName("CenterButton");
    if (!left || !right || !up || !down || !centre)
        return 0;

    int dx = 0;
    int dy = 0;
    int dz = 0;
    // Each answer is kept because it is used twice, for the direction and for the test whether to
    // move.
    const int leftClicked = left->TakeClicked();
    const int rightClicked = right->TakeClicked();
    const int upClicked = up->TakeClicked();
    const int downClicked = down->TakeClicked();
    const int centreClicked = centre->TakeClicked();
    if (leftClicked)
        dx = -1;
    if (rightClicked)
        dx = 1;
    if (upClicked)
        dy = 1;
    if (downClicked)
        dy = -1;
    if (centreClicked)
        dz = 1;
    // The click itself moves the caret at once; the repeat started below adds the next step only
    // after its first pause.
    if (leftClicked || rightClicked || upClicked || downClicked || centreClicked)
        MoveCaret(dx, dy, dz);

    StartRepeat();
    // The press may have switched the detail toggle, so the fields are shown or hidden again here.
    UpdateDetailVisibility();
    return answer;
}

int CHighEditCaretControl::OnRButtonDown(float px, float py)
{
    const int answer = CHighEditComposite::OnRButtonDown(px, py);
    CHighEdit* centre = children->FindByName("CenterButton");
    if (!centre)
        return 0;
    // A right press elsewhere on the panel gives a zero direction: the offset is zero, but the
    // fields are refreshed and the camera turns to the caret.
    const int dz = centre->TakeRightClicked() ? -1 : 0;
    MoveCaret(0, 0, dz);
    StartRepeat();
    return answer;
}

void CHighEditCaretControl::OnLButtonUp(float px, float py)
{
    CHighEditComposite::OnLButtonUp(px, py);
    // Releasing either mouse button ends the repeat, even if the other is still held.
    repeating = 0;
}

void CHighEditCaretControl::OnRButtonUp(float px, float py)
{
    CHighEditComposite::OnRButtonUp(px, py);
    repeating = 0;
}

void CHighEditCaretControl::Update(float dt)
{
    children->UpdateWidgets(dt);
    CHighEdit* px = children->FindByName("PosXSpin");
    CHighEdit* py = children->FindByName("PosYSpin");
    CHighEdit* pz = children->FindByName("PosZSpin");
    // The repeat below uses the pad buttons without testing them for null; this check is what
    // permits it.
    if (!px || !py || !pz || !HasPad())
        return;

    if (repeating) {
        repeatTimer -= dt;
        // At most one step is made per frame and the overshoot is dropped. With frames of 0.05 the
        // timer runs 0.125, 0.075, 0.025, -0.025, so the first repeat comes on the third frame.
        // The next pause, 0.0625, takes two frames, and from 0.03125 on there is a step every
        // frame.
        if (repeatTimer - 0.000125 < 0.0) {
            repeatInterval *= 0.5f;
            repeatTimer = repeatInterval;
            CHighEdit* centre = children->FindByName("CenterButton");
            int dx = 0;
            int dy = 0;
            int dz = 0;
            if (children->FindByName("LeftButton")->IsHeld())
                dx = -1;
            if (children->FindByName("RightButton")->IsHeld())
                dx = 1;
            if (children->FindByName("UpButton")->IsHeld())
                dy = 1;
            if (children->FindByName("DownButton")->IsHeld())
                dy = -1;
            if (centre->IsHeld())
                dz = 1;
            // Tested after the left button, so with both held on the centre the caret goes down z.
            if (centre->IsRightHeld())
                dz = -1;
            MoveCaret(dx, dy, dz);
        }
    }

    if (IsActive())
        HandleKeys();

    // The caret jump and the stage editing put the caret without the panel.
    ShowCaretPosition();
    CStateManager* states = CStateManager::GetInstance();
    // The field texts are published, not the caret itself, so they must be refreshed first. A
    // field being typed into publishes what it holds at that moment.
    states->SetState("@EditCaret(x)", px->GetText());
    states->SetState("@EditCaret(y)", py->GetText());
    states->SetState("@EditCaret(z)", pz->GetText());
}

void CHighEditCaretControl::HandleKeys()
{
    const BOOL shift = IsKeyDown(kVkShift);
    // Each key is asked once: asking takes its hit.
    const BOOL up = IsKeyHit(kVkUp);
    const BOOL down = IsKeyHit(kVkDown);
    const BOOL left = IsKeyHit(kVkLeft);
    const BOOL right = IsKeyHit(kVkRight);

    int dx = 0;
    int dy = 0;
    int dz = 0;
    // One direction is chosen per frame: Up and Down come before Left and Right, and Shift changes
    // only Up and Down. A second arrow hit in the same frame has already been taken above and
    // moves nothing.
    if (shift && down)
        dz = -1;
    else if (shift && up)
        dz = 1;
    else if (up)
        dy = 1;
    else if (down)
        dy = -1;
    else if (left)
        dx = -1;
    else if (right)
        dx = 1;
    else
        return;

    MoveCaret(dx, dy, dz);
    ClearActive();
    if (CHighEdit* pad = children->FindByName("DirectionButton"))
        pad->ActivateFirst(1);
}
