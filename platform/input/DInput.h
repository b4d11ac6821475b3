#pragma once
// The DirectInput 8 family as the game includes it.

#include "platform/input/DInputKeys.h"
#include "platform/input/DInputTypes.h"
#include "platform/input/IDirectInput8.h"
#include "platform/input/IDirectInputDevice8.h"
#include "platform/input/IDirectInputEffect.h"

// port: our own value; only its identity matters.
inline constexpr GUID IID_IDirectInput8A{0x7A1E0008, 0x0800, 0x4E11, {0x8D, 0x49, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00}};
inline constexpr GUID IID_IDirectInput8 = IID_IDirectInput8A;

// port: the module handle is unused; there is no outer object. Fails with
// DIERR_INVALIDPARAM for another version or interface.
HRESULT DirectInput8Create(void* instance, DWORD version, REFGUID riid, void** out, void* outer);

// port: Windows announces new devices with WM_DEVICECHANGE; here the input layer counts
// the game pads plugged in or pulled out, and the game compares the count.
DWORD GetInputDeviceChangeCount();

// port: DirectInput has no call for a pad's two rumble motors; this sets both on every
// attached pad (0..0xFFFF each). The game refreshes them every frame.
void SetInputPadRumble(WORD low, WORD high);
