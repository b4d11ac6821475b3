#pragma once
// The "<Camera>" mission event: places the camera's eye and look-at point, sets their
// targets, speeds and move type, lets the camera follow a living or an object, orbit, run
// along paths, shake or be steered by a living, and waits for the camera to arrive. All
// the state lives in the camera; a line with an unknown keyword or too few fields does
// nothing and is done.

#include "engine/CEvent.h"

#include <span>

class CEventCamera : public CEvent {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEvent* Clone() const override;
    CString GetCategory() const override;  // "<Camera>"
    // Runs the line's keyword once. Only the two waits answer FALSE (run again next frame).
    BOOL Execute(float dt) override;
    // Re-arms "[ActionWaitEx]": a press counts only once the wait has begun.
    void Reset() override;

    // TRUE when the camera has arrived: always while it stands still; never while the
    // developer moves it by hand or a path runs; else when the eye and the look-at point
    // are both within 0.05 of their targets.
    static BOOL IsCameraSettled();

private:
    // "[ActionWaitEx]" has run at least once since the event became current.
    BOOL m_bSkipArmed = FALSE;
};
