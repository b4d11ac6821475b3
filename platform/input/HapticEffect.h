#pragma once
// DirectInput effect parameters as an SDL haptic effect. Private to platform/input.

#include <SDL_haptic.h>

#include "platform/input/DInputEffects.h"

// False when SDL has no effect of that type (square waves, custom forces, types of other
// makers) or the parameters do not fit the type.
bool HapticEffectFromDirectInput(REFGUID type, const DIEFFECT& effect, SDL_HapticEffect& out);
