#pragma once
// A widget made of child widgets held in a manager of its own. The composite draws nothing
// itself: it hands the pointer, the buttons, Tab and the frame update to its children. The
// kinds build their children in CreateChildren, which SetRect calls, so a new rectangle
// rebuilds them from scratch and whatever state they held is gone.

#include "ui/CHighEdit.h"

class CHighEditManager;

class CHighEditComposite : public CHighEdit {
public:
    CHighEditComposite();
    ~CHighEditComposite() override;

    int ActivateNext() override;
    int ActivatePrevious() override;
    void SetRect(float left, float top, float w, float h) override;
    void SetEnabled(int flag) override;
    // Clears the children; the composite's own `active` stays.
    void ClearActive() override;
    void ActivateFirst(int flag) override;
    void ActivateLast(int flag) override;
    // Any child active.
    int IsActive() override;
    void Render() override;
    void Update(float dt) override;
    void Deactivate() override;
    void OnMouseMove(float px, float py) override;
    // Nonzero only when a child took the press.
    int OnLButtonDown(float px, float py) override;
    void OnLButtonUp(float px, float py) override;
    int OnLButtonDblClk(float px, float py) override;
    int OnRButtonDown(float px, float py) override;
    void OnRButtonUp(float px, float py) override;
    // Nothing here: the kinds build their children.
    void CreateChildren() override;

    CHighEditManager* GetChildren() const { return children; }
    CHighEdit* FindChild(const char* childName) const;

protected:
    CHighEditManager* children;
};
