#pragma once
// A push or toggle button of the editor widgets: its frame and a bold caption. Held Enter
// presses an active button again every frame.

#include "ui/CHighEdit.h"

class CHighEditButton : public CHighEdit {
public:
    CHighEditButton() = default;
    ~CHighEditButton() override = default;

    // The frame, dimmed to half when disabled, and the caption at 0.9 of the height.
    void Render() override;
    // While active and Enter is down: a press at the top-left corner, which by `hover`
    // either presses the button again or (the pointer being elsewhere) deactivates it.
    void Update(float dt) override;
};
