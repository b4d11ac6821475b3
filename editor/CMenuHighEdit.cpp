/*
 * Builds a menu's widgets from a table of rows and runs them through a widget manager of its own.
 * Rows become scaled widgets placed in fractions of the screen; mouse input comes from the shared
 * manager and is passed on in the same fractions, and clicks are then asked for by widget name.
 * BuildWidgets has to run before a lookup by name can find a widget of the table.
 */
#include "editor/CMenuHighEdit.h"

#include "core/MathUtil.h"
#include "editor/CHighEditCaretControl.h"
#include "editor/CHighEditViewControl.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "render/CTextFont.h"
#include "render/TTextFont.h"
#include "ui/CHighEdit.h"
#include "ui/CHighEditButton.h"
#include "ui/CHighEditComboList.h"
#include "ui/CHighEditListBox.h"
#include "ui/CHighEditManager.h"

#include <cstring>

CMenuHighEdit::CMenuHighEdit() : widgetManager(new CHighEditManager) {}

CMenuHighEdit::~CMenuHighEdit()
{
    widgetManager->RemoveAll();
    delete widgetManager;
}

void CMenuHighEdit::Render()
{
    const TTextFont text(0.0f, 1.0f, 0.0f, 1.0f, title, TTextFont::ALIGN_LEFT, 0xFFFFFF, 0.05f, TRUE, TRUE);
    CTextFont::GetInstance()->DrawTextBox(text);
    widgetManager->RenderAll();
}

int CMenuHighEdit::Update(float /*step*/)
{
    return 0;
}

void CMenuHighEdit::UpdateWidgetStates() {}

int CMenuHighEdit::ControlTypeFromName(const char* text)
{
    // The index of the match is returned as the type, so this order must be that of the
    // THighEditDesc type values: "ControlCombo" gives 2. Null or unknown text ends as BUTTON.
    static const char* const kNames[] = {"ControlButton", "ControlList", "ControlCombo", "ControlCaret",
                                         "ControlView"};
    if (text != nullptr) {
        for (int i = 0; i < static_cast<int>(sizeof(kNames) / sizeof(kNames[0])); ++i) {
            if (std::strcmp(text, kNames[i]) == 0)
                return i;
        }
    }
    return THighEditDesc::BUTTON;
}

void CMenuHighEdit::CreateWidget(const THighEditDesc& desc)
{
    // The scale is read whether or not the switch is on.
    const float s = static_cast<float>(CCheat::GetInstance()->GetValue(CheatId::BUTTONSCALE)) * 0.01f;
    // With a scale value of 50, s is 0.5: a widget at x 0.8 and 0.2 wide moves to 0.4, but
    // anchored right it goes to 1 - 0.2 * 0.5 = 0.9 and, now 0.1 wide, still ends at the screen
    // edge.
    float x = desc.x * s;
    float y = desc.y * s;
    const float w = desc.width * s;
    const float h = desc.height * s;
    // An anchored widget keeps its share of the distance to that edge.
    if (desc.anchorRight)
        x = 1.0f - (1.0f - desc.x) * s;
    if (desc.anchorBottom)
        y = 1.0f - (1.0f - desc.y) * s;

    CHighEdit* widget = nullptr;
    switch (desc.type) {
    case THighEditDesc::BUTTON:
        widget = new CHighEditButton;
        break;
    case THighEditDesc::LIST:
        widget = new CHighEditListBox;
        break;
    case THighEditDesc::COMBO:
        widget = new CHighEditComboList;
        break;
    case THighEditDesc::CARET:
        widget = new CHighEditCaretControl;
        break;
    case THighEditDesc::VIEW:
        widget = new CHighEditViewControl;
        break;
    default:
        return;
    }
    widget->SetRect(x, y, w, h);
    widget->SetName(desc.name != nullptr ? desc.name : "");
    widget->SetText(desc.caption != nullptr ? desc.caption : "");
    if (desc.type == THighEditDesc::BUTTON)
        widget->SetToggle(desc.toggle ? 1 : 0);
    else
        widget->SetEnabled(1);
    widgetManager->Add(widget);
}

void CMenuHighEdit::BuildWidgets(const THighEditDesc* rows, int count)
{
    // The old widgets go first, so a rebuild replaces the set; the states are updated last, when
    // every row's widget can be found by name.
    widgetManager->RemoveAll();
    for (int i = 0; i < count; ++i)
        CreateWidget(rows[i]);
    UpdateWidgetStates();
}

int CMenuHighEdit::IsClicked(const char* name, int take, int needDown)
{
    CHighEdit* widget = widgetManager->FindByName(name);
    if (widget == nullptr)
        return 0;
    // With neither flag set the answer is 1 for any widget that exists. The click is taken before
    // the down test, so it is taken even when that test then turns the answer into 0.
    int r = 1;
    if (take)
        r = widget->TakeClicked() ? 1 : 0;
    if (needDown)
        r = (r && widget->IsDown()) ? 1 : 0;
    return r;
}

void CMenuHighEdit::SetWidgetState(const char* name, int visible, int enabled)
{
    CHighEdit* widget = widgetManager->FindByName(name);
    if (widget == nullptr)
        return;
    widget->SetVisible(visible);
    widget->SetEnabled(enabled);
}

void CMenuHighEdit::ForwardMouse()
{
    // The pending flags are only read here, not cleared. Pixels become screen fractions to match
    // the widget rectangles: 400 on a 1600 wide screen gives 0.25. The move is sent before the
    // button events.
    const CHighEditManager* global = CHighEditManager::GetInstance();
    const CGeneral* general = CGeneral::GetInstance();
    const float px = static_cast<float>(SafeDivide(global->GetMouseX(), general->GetScreenWidth()));
    const float py = static_cast<float>(SafeDivide(global->GetMouseY(), general->GetScreenHeight()));
    widgetManager->DispatchMouseMove(px, py);
    if (global->IsLButtonDownPending())
        widgetManager->DispatchLButtonDown(px, py);
    if (global->IsLButtonUpPending())
        widgetManager->DispatchLButtonUp(px, py);
    if (global->IsLButtonDblClkPending())
        widgetManager->DispatchLButtonDblClk(px, py);
    if (global->IsRButtonDownPending())
        widgetManager->DispatchRButtonDown(px, py);
    if (global->IsRButtonUpPending())
        widgetManager->DispatchRButtonUp(px, py);
}
