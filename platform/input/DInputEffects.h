/*
 * Defines the data that describes a force-feedback effect: a GUID picks the kind, DIEFFECT holds
 * what the kinds share, and a smaller record behind lpvTypeSpecificParams holds the rest.
 * HapticEffectFromDirectInput reads these and fills an SDL effect from them. Levels and gains run
 * to 10000 and times are in microseconds, so both are converted on the way.
 */
#pragma once
// DirectInput force-feedback records, effect identifiers and callbacks, with the Windows
// spellings the game uses.

#include "platform/input/DInputTypes.h"

class IDirectInputEffect;

// The effect types, with their Windows values.
inline constexpr GUID GUID_ConstantForce{0x13541C20, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
// The twelve types differ only in the first field, which runs from 0x13541C20 to 0x13541C2B, so
// one wrong digit turns one effect into another.
inline constexpr GUID GUID_RampForce{0x13541C21, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
inline constexpr GUID GUID_Square{0x13541C22, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
inline constexpr GUID GUID_Sine{0x13541C23, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
inline constexpr GUID GUID_Triangle{0x13541C24, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
inline constexpr GUID GUID_SawtoothUp{0x13541C25, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
inline constexpr GUID GUID_SawtoothDown{0x13541C26, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
inline constexpr GUID GUID_Spring{0x13541C27, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
inline constexpr GUID GUID_Damper{0x13541C28, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
inline constexpr GUID GUID_Inertia{0x13541C29, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
inline constexpr GUID GUID_Friction{0x13541C2A, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
inline constexpr GUID GUID_CustomForce{0x13541C2B, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};

// port: see DIPROP_BUFFERSIZE.
inline constexpr GUID DIPROP_AUTOCENTER{9, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr DWORD DIPROPAUTOCENTER_OFF = 0;
constexpr DWORD DIPROPAUTOCENTER_ON = 1;

constexpr DWORD DISFFC_RESET = 0x01;
constexpr DWORD DISFFC_STOPALL = 0x02;

constexpr DWORD DIFEF_DEFAULT = 0x00;
constexpr DWORD DIFEF_INCLUDENONSTANDARD = 0x01;
constexpr DWORD DIFEF_MODIFYIFNEEDED = 0x10;

constexpr DWORD DIEFF_OBJECTIDS = 0x01;
constexpr DWORD DIEFF_OBJECTOFFSETS = 0x02;
// These choose how rglDirection is read. The conversion tests polar first, then spherical, and
// takes the values as Cartesian when neither bit is set.
constexpr DWORD DIEFF_CARTESIAN = 0x10;
constexpr DWORD DIEFF_POLAR = 0x20;
constexpr DWORD DIEFF_SPHERICAL = 0x40;

// Must be compared before any unit conversion: divided by 1000 it would become an ordinary length
// of 4294967 ms.
constexpr DWORD INFINITE_DURATION = 0xFFFFFFFFu;   // DirectInput's INFINITE
constexpr DWORD DI_FFNOMINALMAX = 10000;
constexpr DWORD DI_SECONDS = 1000000;              // durations are in microseconds

// Shapes the start and end of an effect: the level moves from dwAttackLevel to the effect's own
// over dwAttackTime, and to dwFadeLevel over the closing dwFadeTime.
struct DIENVELOPE {
    DWORD dwSize;
    DWORD dwAttackLevel;
    DWORD dwAttackTime;
    DWORD dwFadeLevel;
    DWORD dwFadeTime;
};
using LPDIENVELOPE = DIENVELOPE*;

struct DICONSTANTFORCE {
    LONG lMagnitude;
};

struct DIRAMPFORCE {
    LONG lStart;
    LONG lEnd;
};

// dwPeriod is in microseconds and dwPhase in hundredths of a degree, so a phase of 9000 is a
// quarter turn.
struct DIPERIODIC {
    DWORD dwMagnitude;
    LONG lOffset;
    DWORD dwPhase;
    DWORD dwPeriod;
};

// An effect may carry one of these for all axes or an array with one per axis;
// cbTypeSpecificParams tells which.
struct DICONDITION {
    LONG lOffset;
    LONG lPositiveCoefficient;
    LONG lNegativeCoefficient;
    DWORD dwPositiveSaturation;
    DWORD dwNegativeSaturation;
    LONG lDeadBand;
};

struct DIEFFECT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDuration;              // microseconds, INFINITE_DURATION for ever
    DWORD dwSamplePeriod;
    DWORD dwGain;                  // 0..10000
    DWORD dwTriggerButton;
    DWORD dwTriggerRepeatInterval;
    DWORD cAxes;
    // The record only points at its arrays, envelope and parameters, so they must stay alive while
    // it is in use.
    DWORD* rgdwAxes;
    LONG* rglDirection;
    LPDIENVELOPE lpEnvelope;
    // Must be the exact byte size: 4 for a DICONSTANTFORCE, 48 for two DICONDITION records. A
    // mismatch makes the conversion fail.
    DWORD cbTypeSpecificParams;
    void* lpvTypeSpecificParams;
    DWORD dwStartDelay;
};
using LPDIEFFECT = DIEFFECT*;
using LPCDIEFFECT = const DIEFFECT*;

struct DIFILEEFFECT {
    DWORD dwSize;
    GUID GuidEffect;
    LPCDIEFFECT lpDiEffect;
    char szFriendlyName[260];
};
using LPDIFILEEFFECT = DIFILEEFFECT*;
using LPCDIFILEEFFECT = const DIFILEEFFECT*;

// port: a data format is only told apart by identity; the standard joystick format is
// the one the force-feedback device takes.
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwNumObjs;
    void* rgodf;
};
using LPCDIDATAFORMAT = const DIDATAFORMAT*;
extern const DIDATAFORMAT c_dfDIJoystick;

using LPDIENUMDEVICESCALLBACKA = BOOL (*)(LPCDIDEVICEINSTANCE instance, void* ref);
using LPDIENUMDEVICESCALLBACK = LPDIENUMDEVICESCALLBACKA;
using LPDIENUMEFFECTSINFILECALLBACK = BOOL (*)(LPCDIFILEEFFECT effect, void* ref);
