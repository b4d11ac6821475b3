/*
 * Passes rumble and haptic calls to SDL when the pad has real handles, and keeps a record for both
 * kinds of pad. Callers know an effect by its position in two parallel vectors, the descriptions
 * and the device handles: CreateEffect gives out that index, and RunEffect and DestroyEffect take
 * it back. Slots are not erased, so an index keeps its meaning after other effects are destroyed.
 */
#include "platform/input/CPadForceFeedback.h"

#include <SDL_gamecontroller.h>

#include <algorithm>

namespace {

// Long enough to bridge a slow frame; the game refreshes the motors every frame.
constexpr Uint32 kRumbleMs = 250;

}

CPadForceFeedback::CPadForceFeedback(_SDL_GameController* controller, SDL_Haptic* haptic)
    : m_controller(controller), m_haptic(haptic)
{
}

CPadForceFeedback::~CPadForceFeedback()
{
    // Closing the device also frees its effects. The controller is left open for its owner to
    // close.
    if (m_haptic)
        SDL_HapticClose(m_haptic);
}

void CPadForceFeedback::Rumble(WORD low, WORD high)
{
    m_rumbles.emplace_back(low, high);
    if (m_controller)
        SDL_GameControllerRumble(m_controller, low, high, kRumbleMs);
}

int CPadForceFeedback::CreateEffect(const SDL_HapticEffect& effect)
{
    // Without a device the index itself serves as the handle; it is not negative and so counts as
    // live.
    int handle = static_cast<int>(m_created.size());
    if (m_haptic) {
        SDL_HapticEffect copy = effect;
        handle = SDL_HapticNewEffect(m_haptic, &copy);
        if (handle < 0)
            return -1;
    }
    m_created.push_back(effect);
    m_handles.push_back(handle);
    return static_cast<int>(m_created.size()) - 1;
}

void CPadForceFeedback::DestroyEffect(int index)
{
    if (index < 0 || index >= static_cast<int>(m_handles.size()) || m_handles[index] < 0)
        return;
    if (m_haptic)
        SDL_HapticDestroyEffect(m_haptic, m_handles[index]);
    // Marks the slot as destroyed: a second destroy does nothing and RunEffect answers false.
    m_handles[index] = -1;
}

bool CPadForceFeedback::RunEffect(int index, Uint32 iterations)
{
    if (index < 0 || index >= static_cast<int>(m_handles.size()) || m_handles[index] < 0)
        return false;
    if (m_haptic && SDL_HapticRunEffect(m_haptic, m_handles[index], iterations) != 0)
        return false;
    m_started.push_back(index);
    return true;
}

bool CPadForceFeedback::StopAll()
{
    if (m_haptic && SDL_HapticStopAll(m_haptic) != 0)
        return false;
    ++m_stopAll;
    return true;
}

bool CPadForceFeedback::SetAutocenter(int percent)
{
    percent = std::clamp(percent, 0, 100);
    // port: a device without autocentre has none to turn off.
    if (m_haptic && (SDL_HapticQuery(m_haptic) & SDL_HAPTIC_AUTOCENTER) &&
        SDL_HapticSetAutocenter(m_haptic, percent) != 0)
        return false;
    // Stored also when the device has no autocentre; a refusal by SDL leaves the old value.
    m_autocenter = percent;
    return true;
}
