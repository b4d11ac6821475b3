/*
 * Forwards each widget operation to a manager of child widgets that this class owns, so a group
 * behaves as one widget. Mouse handlers update the composite's own flags first and then dispatch
 * to the children, whose answer counts.
 */
#include "ui/CHighEditComposite.h"

#include "ui/CHighEditManager.h"

CHighEditComposite::CHighEditComposite()
    : children(new CHighEditManager)
{
}

CHighEditComposite::~CHighEditComposite()
{
    children->RemoveAll();
    delete children;
}

int CHighEditComposite::ActivateNext()
{
    return children->ActivateNext();
}

int CHighEditComposite::ActivatePrevious()
{
    return children->ActivatePrevious();
}

void CHighEditComposite::SetRect(float left, float top, float w, float h)
{
    CHighEdit::SetRect(left, top, w, h);
    // The virtual call reaches the derived class, which is why children are built here and not in
    // the constructor. Positions derive from the rectangle, so each change rebuilds them.
    CreateChildren();
}

void CHighEditComposite::SetEnabled(int flag)
{
    CHighEdit::SetEnabled(flag);
    children->SetEnabledAll(flag);
}

void CHighEditComposite::ClearActive()
{
    children->ClearActiveAll();
}

void CHighEditComposite::ActivateFirst(int flag)
{
    children->ActivateFirst(flag);
}

void CHighEditComposite::ActivateLast(int flag)
{
    children->ActivateLast(flag);
}

int CHighEditComposite::IsActive()
{
    // The composite's own flag is not consulted.
    return children->IsAnyActive();
}

void CHighEditComposite::Render()
{
    children->RenderAll();
}

void CHighEditComposite::Update(float dt)
{
    children->UpdateWidgets(dt);
}

void CHighEditComposite::Deactivate()
{
    active = 0;
    children->DeactivateAll();
}

void CHighEditComposite::OnMouseMove(float px, float py)
{
    CHighEdit::OnMouseMove(px, py);
    children->DispatchMouseMove(px, py);
}

int CHighEditComposite::OnLButtonDown(float px, float py)
{
    // The base's answer is dropped: a press in a gap between children marks the composite as
    // clicked but returns what the children say. If the composite was active and is not hovered,
    // the base calls Deactivate, which reaches the children before the press does.
    CHighEdit::OnLButtonDown(px, py);
    return children->DispatchLButtonDown(px, py);
}

void CHighEditComposite::OnLButtonUp(float px, float py)
{
    CHighEdit::OnLButtonUp(px, py);
    children->DispatchLButtonUp(px, py);
}

int CHighEditComposite::OnLButtonDblClk(float px, float py)
{
    return children->DispatchLButtonDblClk(px, py);
}

int CHighEditComposite::OnRButtonDown(float px, float py)
{
    CHighEdit::OnRButtonDown(px, py);
    return children->DispatchRButtonDown(px, py);
}

void CHighEditComposite::OnRButtonUp(float px, float py)
{
    CHighEdit::OnRButtonUp(px, py);
    children->DispatchRButtonUp(px, py);
}

void CHighEditComposite::CreateChildren()
{
}

CHighEdit* CHighEditComposite::FindChild(const char* childName) const
{
    return children->FindByName(childName);
}
