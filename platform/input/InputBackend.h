#pragma once
// The backend the DirectInput stand-in reads: the SDL one, made on first use and kept
// while a DirectInput object or device holds it, or one a test installs.

#include <memory>
#include <utility>
#include <vector>

#include "platform/input/IInputBackend.h"

// nullptr goes back to the SDL backend. DirectInput objects made before keep theirs.
void SetInputBackendForTests(std::shared_ptr<IInputBackend> backend);
std::shared_ptr<IInputBackend> GetInputBackend();

// The rumble each attached pad was given last (low, high motor, 0..0xFFFF), in the
// backend's order; pads never given one are left out. Empty before any backend is made.
std::vector<std::pair<WORD, WORD>> GetInputPadRumbles();
