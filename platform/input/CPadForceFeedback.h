#pragma once
// The force feedback of one game pad: its two rumble motors and its haptic effects. Every
// call is recorded, so tests read what a pad was told; a pad of the SDL backend also
// drives its controller and haptic device, a scripted pad only records.

#include <SDL_haptic.h>

#include <utility>
#include <vector>

#include "platform/win32/WinTypes.h"

struct _SDL_GameController;

class CPadForceFeedback {
public:
    // Both may be null (a scripted pad). The haptic device is owned and closed here.
    CPadForceFeedback(_SDL_GameController* controller = nullptr, SDL_Haptic* haptic = nullptr);
    ~CPadForceFeedback();
    CPadForceFeedback(const CPadForceFeedback&) = delete;
    CPadForceFeedback& operator=(const CPadForceFeedback&) = delete;

    // Strengths of the low and the high motor, 0..0xFFFF.
    void Rumble(WORD low, WORD high);
    // The effect's handle, or -1 when the device refuses it.
    int CreateEffect(const SDL_HapticEffect& effect);
    void DestroyEffect(int handle);
    bool RunEffect(int handle, Uint32 iterations);
    bool StopAll();
    bool SetAutocenter(int percent);

    // What the pad was told, oldest first. Started effects are indices into the created ones.
    const std::vector<std::pair<WORD, WORD>>& GetRumbles() const { return m_rumbles; }
    const std::vector<SDL_HapticEffect>& GetCreatedEffects() const { return m_created; }
    const std::vector<int>& GetStartedEffects() const { return m_started; }
    int GetStopAllCount() const { return m_stopAll; }
    int GetAutocenter() const { return m_autocenter; }

private:
    _SDL_GameController* m_controller;
    SDL_Haptic* m_haptic;
    std::vector<std::pair<WORD, WORD>> m_rumbles;
    std::vector<SDL_HapticEffect> m_created;
    std::vector<int> m_handles;      // the device's handle of each created effect
    std::vector<int> m_started;
    int m_stopAll = 0;
    int m_autocenter = -1;
};
