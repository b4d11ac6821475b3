#pragma once
// The backend the DirectInput stand-in reads: the SDL one, made on first use and kept
// while a DirectInput object or device holds it, or one a test installs.

#include <memory>

#include "platform/input/IInputBackend.h"

// nullptr goes back to the SDL backend. DirectInput objects made before keep theirs.
void SetInputBackendForTests(std::shared_ptr<IInputBackend> backend);
std::shared_ptr<IInputBackend> GetInputBackend();
