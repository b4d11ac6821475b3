/*
 * Keeps an ordered array of widgets it owns and routes the pointer, the buttons, Tab and the frame
 * update to them. Update turns the stored mouse position into screen fractions, sends the move,
 * then the pending button events, clears those and updates the widgets. Drawing runs forward
 * through the array and presses run backward until one widget takes them, so the widget seen on
 * top is asked first. Hidden or disabled widgets are passed over by input and Tab. Lookups by name
 * go through an index that is rebuilt only when it is stale.
 */
#include "ui/CHighEditManager.h"

#include "core/MathUtil.h"
#include "engine/CGeneral.h"
#include "ui/CHighEdit.h"

namespace {

// Hidden and disabled widgets take no input and do not update.
bool IsLiveWidget(const CHighEdit* widget)
{
    return widget->IsVisible() && widget->IsEnabled();
}

}  // namespace

CHighEditManager::~CHighEditManager()
{
    RemoveAll();
}

bool CHighEditManager::IsLive(const CHighEdit* widget)
{
    return IsLiveWidget(widget);
}

void CHighEditManager::Update(float dt)
{
    CGeneral* general = CGeneral::GetInstance();
    const float px = static_cast<float>(SafeDivide(m_fMouseX, general->GetScreenWidth()));
    const float py = static_cast<float>(SafeDivide(m_fMouseY, general->GetScreenHeight()));
    // The move goes out before the presses, because DeactivateUnhovered and handlers such as the
    // list's decide by the hover flag and not by the coordinates.
    DispatchMouseMove(px, py);
    if (m_nLButtonDown) {
        DispatchLButtonDown(px, py);
    }
    if (m_nLButtonUp) {
        DispatchLButtonUp(px, py);
    }
    // A double click raises the left press flag too, so widgets get the press first and the double
    // click after it.
    if (m_nLButtonDblClk) {
        DispatchLButtonDblClk(px, py);
    }
    if (m_nRButtonDown) {
        DispatchRButtonDown(px, py);
    }
    if (m_nRButtonUp) {
        DispatchRButtonUp(px, py);
    }
    // Cleared whether or not a widget took the event, so an untaken press is not offered again in
    // the next frame.
    m_nLButtonDown = 0;
    m_nRButtonDown = 0;
    m_nLButtonUp = 0;
    m_nRButtonUp = 0;
    m_nLButtonDblClk = 0;
    UpdateWidgets(dt);
}

void CHighEditManager::RenderAll()
{
    // The underlays first, so that what takes a press before them is drawn over them.
    for (const bool underlays : {true, false}) {
        for (size_t i = 0; i < m_widgets.size(); ++i) {
            CHighEdit* widget = m_widgets[i];
            // Only visibility is asked here: disabled widgets are still drawn.
            if (widget->IsVisible() && (widget->IsUnderlay() != 0) == underlays) {
                widget->Render();
            }
        }
    }
}

void CHighEditManager::Add(CHighEdit* widget)
{
    if (widget != nullptr) {
        m_widgets.push_back(widget);
        // Only marks the index as stale; the rebuild waits for the next lookup, so a run of
        // additions costs one rebuild.
        m_nameIndexValid = false;
    }
}

void CHighEditManager::RemoveAll()
{
    // Emptied before the deletes, so a widget's destructor sees no half-deleted array.
    std::vector<CHighEdit*> widgets;
    widgets.swap(m_widgets);
    // The index holds pointers to the widgets about to be deleted. Cleared now, it lets a lookup
    // made during the deletes find nothing instead of a dead widget.
    m_nameIndex.clear();
    m_nameIndexValid = false;
    for (CHighEdit* widget : widgets) {
        delete widget;
    }
}

void CHighEditManager::RebuildNameIndex() const
{
    m_nameIndex.clear();
    for (CHighEdit* widget : m_widgets) {
        // The first of a name stays.
        m_nameIndex.emplace(widget->GetName().GetString(), widget);
    }
    // The revision belongs to the widget class and not to one manager, so a change of it caused by
    // widgets held elsewhere makes this index stale as well. That costs a rebuild but keeps the
    // result right.
    m_nameIndexRevision = CHighEdit::GetNameRevision();
    m_nameIndexValid = true;
}

CHighEdit* CHighEditManager::FindByName(const char* name) const
{
    if (!m_nameIndexValid || m_nameIndexRevision != CHighEdit::GetNameRevision()) {
        RebuildNameIndex();
    }
    // Null is replaced first, because building a string_view from a null pointer is undefined
    // behaviour.
    const auto it = m_nameIndex.find(std::string_view(name != nullptr ? name : ""));
    return it != m_nameIndex.end() ? it->second : nullptr;
}

CHighEdit* CHighEditManager::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return m_widgets[static_cast<size_t>(index)];
}

// The dispatchers walk by index: a widget's handler may not change the array, but reading
// the size each step keeps a walk from running past an end that did change.

namespace {

// Each live widget in array order.
template <class Call>
void ForEachLive(const std::vector<CHighEdit*>& widgets, Call call)
{
    for (size_t i = 0; i < widgets.size(); ++i) {
        // Asked right before each call, so a widget that an earlier handler hid or disabled is
        // skipped.
        if (IsLiveWidget(widgets[i])) {
            call(widgets[i]);
        }
    }
}

// The live widgets from the top (the last) down, the underlays after all the others, until
// one takes the press; its answer.
template <class Call>
int FirstTaker(const std::vector<CHighEdit*>& widgets, Call call)
{
    // The reverse of the drawing order: for an underlay followed by widgets A and B, the press is
    // offered to B, then A, then the underlay.
    for (const bool underlays : {false, true}) {
        for (size_t i = widgets.size(); i > 0; --i) {
            // If a handler shortened the array, `i` counts down until it is inside again.
            if (i > widgets.size()) {
                continue;
            }
            CHighEdit* widget = widgets[i - 1];
            if (IsLiveWidget(widget) && (widget->IsUnderlay() != 0) == underlays) {
                const int taken = call(widget);
                if (taken != 0) {
                    return taken;
                }
            }
        }
    }
    return 0;
}

// A press somewhere else ends the active state of a widget the pointer is not over.
void DeactivateUnhovered(const std::vector<CHighEdit*>& widgets)
{
    ForEachLive(widgets, [](CHighEdit* widget) {
        if (widget->IsActive() && !widget->IsHover()) {
            widget->Deactivate();
        }
    });
}

}  // namespace

void CHighEditManager::DispatchMouseMove(float x, float y)
{
    ForEachLive(m_widgets, [&](CHighEdit* widget) { widget->OnMouseMove(x, y); });
}

int CHighEditManager::DispatchLButtonDown(float x, float y)
{
    // Done before the press is handed out, so an edit field left by the pointer commits its text
    // before another widget acts. It happens even if no widget takes the press.
    DeactivateUnhovered(m_widgets);
    return FirstTaker(m_widgets, [&](CHighEdit* widget) { return widget->OnLButtonDown(x, y); });
}

void CHighEditManager::DispatchLButtonUp(float x, float y)
{
    ForEachLive(m_widgets, [&](CHighEdit* widget) { widget->OnLButtonUp(x, y); });
}

int CHighEditManager::DispatchLButtonDblClk(float x, float y)
{
    // No deactivation here: in Update the left press of the same double click has already done it.
    return FirstTaker(m_widgets, [&](CHighEdit* widget) { return widget->OnLButtonDblClk(x, y); });
}

int CHighEditManager::DispatchRButtonDown(float x, float y)
{
    DeactivateUnhovered(m_widgets);
    return FirstTaker(m_widgets, [&](CHighEdit* widget) { return widget->OnRButtonDown(x, y); });
}

void CHighEditManager::DispatchRButtonUp(float x, float y)
{
    ForEachLive(m_widgets, [&](CHighEdit* widget) { widget->OnRButtonUp(x, y); });
}

void CHighEditManager::UpdateWidgets(float dt)
{
    for (size_t i = 0; i < m_widgets.size(); ++i) {
        if (IsLive(m_widgets[i])) {
            m_widgets[i]->Update(dt);
        }
    }
}

void CHighEditManager::SetEnabledAll(int flag)
{
    for (CHighEdit* widget : m_widgets) {
        widget->SetEnabled(flag);
    }
}

void CHighEditManager::ClearActiveAll()
{
    for (CHighEdit* widget : m_widgets) {
        widget->ClearActive();
    }
}

void CHighEditManager::DeactivateAll()
{
    // Unlike DeactivateUnhovered, this does not ask whether a widget is active, so an idle edit
    // field reads its text and passes it on again too.
    for (size_t i = 0; i < m_widgets.size(); ++i) {
        if (IsLive(m_widgets[i])) {
            m_widgets[i]->Deactivate();
        }
    }
}

int CHighEditManager::IsAnyActive() const
{
    for (CHighEdit* widget : m_widgets) {
        if (IsLive(widget) && widget->IsActive()) {
            return 1;
        }
    }
    return 0;
}

void CHighEditManager::ActivateFirst(int flag)
{
    for (CHighEdit* widget : m_widgets) {
        if (IsLive(widget)) {
            widget->ActivateFirst(flag);
            return;
        }
    }
}

void CHighEditManager::ActivateLast(int flag)
{
    for (size_t i = m_widgets.size(); i > 0; --i) {
        CHighEdit* widget = m_widgets[i - 1];
        if (IsLive(widget)) {
            widget->ActivateLast(flag);
            return;
        }
    }
}

int CHighEditManager::ActivateNext()
{
    const size_t count = m_widgets.size();
    // `count` stands for no active widget found.
    size_t current = count;
    for (size_t i = 0; i < count; ++i) {
        if (IsLive(m_widgets[i]) && m_widgets[i]->IsActive()) {
            current = i;
            break;
        }
    }
    if (current == count) {
        return 1;
    }
    // The active widget is asked first, since a composite may move the selection among its own
    // children. Zero means it stayed inside and nothing more is to be done.
    const int left = m_widgets[current]->ActivateNext();
    if (left == 0) {
        return 0;
    }
    // Hidden and disabled widgets are stepped over: with widget 0 active, 1 hidden and 2 live, the
    // selection enters 2 at its first child. With no live widget after the current one, the
    // nonzero answer tells the caller to wrap.
    for (size_t i = current + 1; i < count; ++i) {
        if (IsLive(m_widgets[i])) {
            m_widgets[i]->ActivateFirst(1);
            return 0;
        }
    }
    return left;
}

int CHighEditManager::ActivatePrevious()
{
    const size_t count = m_widgets.size();
    size_t current = count;
    // Searched from the end, so if several widgets are active the last one counts, whereas
    // ActivateNext starts from the first.
    for (size_t i = count; i > 0; --i) {
        if (IsLive(m_widgets[i - 1]) && m_widgets[i - 1]->IsActive()) {
            current = i - 1;
            break;
        }
    }
    if (current == count) {
        return 1;
    }
    const int left = m_widgets[current]->ActivatePrevious();
    if (left == 0) {
        return 0;
    }
    // Starts at the neighbour before `current`; if `current` is 0 the loop does not run and the
    // nonzero answer is passed up.
    for (size_t i = current; i > 0; --i) {
        if (IsLive(m_widgets[i - 1])) {
            m_widgets[i - 1]->ActivateLast(1);
            return 0;
        }
    }
    return left;
}
