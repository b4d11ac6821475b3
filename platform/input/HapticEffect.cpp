/*
 * Converts a DirectInput effect description into an SDL haptic effect. The type GUID selects one
 * of four branches; each checks its parameter record, then fills the matching member of the SDL
 * union through shared helpers for timing and levels. Failure is reported before anything but the
 * initial zeroing has touched the output. Nothing is kept between calls, and no pointer from the
 * input is stored.
 */
#include "platform/input/HapticEffect.h"

#include <algorithm>
#include <cstring>

namespace {

// DirectInput levels run to 10000 and are scaled by the effect's gain; SDL's to 32767.
Sint16 Level(LONG value, DWORD gain)
{
    // A value of 5000 at gain 5000 scales to 2500, then to 8191. The 64-bit product keeps large
    // inputs from overflowing before the clamp.
    const long long scaled = static_cast<long long>(value) * std::min<DWORD>(gain, DI_FFNOMINALMAX) / DI_FFNOMINALMAX;
    return static_cast<Sint16>(std::clamp<long long>(scaled * 32767 / 10000, -32767, 32767));
}

Uint16 Unsigned(DWORD value, DWORD full)
{
    // full is the SDL maximum, 32767 or 0xFFFF: 5000 against 0xFFFF gives 32767, and values above
    // 10000 stop at full.
    return static_cast<Uint16>(std::min<unsigned long long>(static_cast<unsigned long long>(value) * full / 10000, full));
}

Uint32 Length(DWORD microseconds)
{
    // The division drops fractions, so 1500 becomes 1 and anything under 1000 becomes 0.
    return microseconds == INFINITE_DURATION ? SDL_HAPTIC_INFINITY : microseconds / 1000;
}

Uint16 ShortMs(DWORD microseconds)
{
    // Caps before narrowing to 16 bits; otherwise 70000 ms would wrap to 4464.
    return static_cast<Uint16>(std::min<DWORD>(microseconds / 1000, 0xFFFF));
}

bool Direction(const DIEFFECT& e, SDL_HapticDirection& dir)
{
    std::memset(&dir, 0, sizeof(dir));
    // SDL's direction holds three values, so further axes are ignored.
    const DWORD n = std::min<DWORD>(e.cAxes, 3);
    if (!e.rglDirection || n == 0) {
        dir.type = SDL_HAPTIC_CARTESIAN;
        // A direction of all zeros would point nowhere, so the first axis is used.
        dir.dir[0] = 1;
        return true;
    }
    if (e.dwFlags & DIEFF_POLAR) {
        dir.type = SDL_HAPTIC_POLAR;
        // Both sides measure angles in hundredths of a degree, so the value is copied unchanged.
        dir.dir[0] = e.rglDirection[0];
    } else if (e.dwFlags & DIEFF_SPHERICAL) {
        dir.type = SDL_HAPTIC_SPHERICAL;
        // Spherical directions need one angle fewer than there are axes: three axes read two
        // angles.
        for (DWORD i = 0; i + 1 < n; ++i)
            dir.dir[i] = e.rglDirection[i];
    } else {
        dir.type = SDL_HAPTIC_CARTESIAN;
        for (DWORD i = 0; i < n; ++i)
            dir.dir[i] = e.rglDirection[i];
    }
    return true;
}

template <class T>
const T* Params(const DIEFFECT& e, DWORD count = 1)
{
    // The size must match exactly, so a buffer declared too small for count records is not read.
    if (!e.lpvTypeSpecificParams || e.cbTypeSpecificParams != sizeof(T) * count)
        return nullptr;
    return static_cast<const T*>(e.lpvTypeSpecificParams);
}

template <class S>
void Envelope(const DIEFFECT& e, S& s)
{
    // Without an envelope the fields keep the zeros from the initial memset.
    if (!e.lpEnvelope)
        return;
    s.attack_length = ShortMs(e.lpEnvelope->dwAttackTime);
    s.attack_level = Unsigned(e.lpEnvelope->dwAttackLevel, 32767);
    s.fade_length = ShortMs(e.lpEnvelope->dwFadeTime);
    s.fade_level = Unsigned(e.lpEnvelope->dwFadeLevel, 32767);
}

// The SDL effect type of a waveform (periodic) or condition effect GUID, or 0.
struct SdlTypeOfGuid {
    const GUID* guid;
    Uint16 sdlType;
};
constexpr SdlTypeOfGuid kPeriodicTypes[] = {
    {&GUID_Sine, SDL_HAPTIC_SINE},
    {&GUID_Triangle, SDL_HAPTIC_TRIANGLE},
    {&GUID_SawtoothUp, SDL_HAPTIC_SAWTOOTHUP},
    {&GUID_SawtoothDown, SDL_HAPTIC_SAWTOOTHDOWN},
};
constexpr SdlTypeOfGuid kConditionTypes[] = {
    {&GUID_Spring, SDL_HAPTIC_SPRING},
    {&GUID_Damper, SDL_HAPTIC_DAMPER},
    {&GUID_Inertia, SDL_HAPTIC_INERTIA},
    {&GUID_Friction, SDL_HAPTIC_FRICTION},
};

template <size_t N>
Uint16 SdlType(const SdlTypeOfGuid (&table)[N], REFGUID type)
{
    for (const SdlTypeOfGuid& row : table) {
        if (type == *row.guid)
            return row.sdlType;
    }
    return 0;
}

// What every effect kind has: its type, direction, length and start delay.
template <class S>
void Timing(Uint16 sdlType, const DIEFFECT& e, S& s)
{
    s.type = sdlType;
    Direction(e, s.direction);
    s.length = Length(e.dwDuration);
    s.delay = ShortMs(e.dwStartDelay);
}

}

bool HapticEffectFromDirectInput(REFGUID type, const DIEFFECT& e, SDL_HapticEffect& out)
{
    // Clears the whole union, so fields no branch sets, such as the trigger button, stay zero.
    std::memset(&out, 0, sizeof(out));
    const DWORD gain = e.dwGain;
    if (type == GUID_ConstantForce) {
        const auto* p = Params<DICONSTANTFORCE>(e);
        if (!p)
            return false;
        SDL_HapticConstant& c = out.constant;
        Timing(SDL_HAPTIC_CONSTANT, e, c);
        c.level = Level(p->lMagnitude, gain);
        Envelope(e, c);
        return true;
    }
    if (type == GUID_RampForce) {
        const auto* p = Params<DIRAMPFORCE>(e);
        // A ramp has an end, so it cannot last for ever.
        if (!p || e.dwDuration == INFINITE_DURATION)
            return false;
        SDL_HapticRamp& r = out.ramp;
        Timing(SDL_HAPTIC_RAMP, e, r);
        r.start = Level(p->lStart, gain);
        r.end = Level(p->lEnd, gain);
        Envelope(e, r);
        return true;
    }
    if (const Uint16 periodic = SdlType(kPeriodicTypes, type)) {
        const auto* p = Params<DIPERIODIC>(e);
        if (!p)
            return false;
        SDL_HapticPeriodic& w = out.periodic;
        Timing(periodic, e, w);
        w.period = static_cast<Uint16>(std::min<DWORD>(p->dwPeriod / 1000, 0xFFFF));
        // Limiting before the cast keeps a huge unsigned magnitude from turning negative.
        w.magnitude = Level(static_cast<LONG>(std::min<DWORD>(p->dwMagnitude, DI_FFNOMINALMAX)), gain);
        w.offset = Level(p->lOffset, gain);
        // 36000 is a full turn, so 45000 becomes 9000.
        w.phase = static_cast<Uint16>(p->dwPhase % 36000);
        Envelope(e, w);
        return true;
    }
    if (const Uint16 condition = SdlType(kConditionTypes, type)) {
        // One record for all axes, or one per axis (SDL keeps three).
        const DWORD axes = std::max<DWORD>(e.cAxes, 1);
        // The single-record size is tried first, even with several axes; only if that fails is one
        // record per axis expected.
        const DICONDITION* p = Params<DICONDITION>(e, 1);
        DWORD records = 1;
        if (!p && e.cAxes > 1) {
            p = Params<DICONDITION>(e, axes);
            records = axes;
        }
        if (!p)
            return false;
        SDL_HapticCondition& c = out.condition;
        Timing(condition, e, c);
        for (DWORD i = 0; i < std::min<DWORD>(axes, 3); ++i) {
            const DICONDITION& d = p[records == 1 ? 0 : i];
            c.right_sat[i] = Unsigned(d.dwPositiveSaturation, 0xFFFF);
            c.left_sat[i] = Unsigned(d.dwNegativeSaturation, 0xFFFF);
            // Passing the nominal maximum as gain leaves the value unscaled; the effect's own gain
            // plays no part for conditions.
            c.right_coeff[i] = Level(d.lPositiveCoefficient, DI_FFNOMINALMAX);
            c.left_coeff[i] = Level(d.lNegativeCoefficient, DI_FFNOMINALMAX);
            // A negative dead band would become a huge DWORD and end up at full, so it is raised
            // to 0 first.
            c.deadband[i] = Unsigned(static_cast<DWORD>(std::max<LONG>(d.lDeadBand, 0)), 0xFFFF);
            c.center[i] = Level(d.lOffset, DI_FFNOMINALMAX);
        }
        return true;
    }
    // Reached by types without a branch, such as GUID_Square and GUID_CustomForce.
    return false;
}
