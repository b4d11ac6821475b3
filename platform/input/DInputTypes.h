#pragma once
// DirectInput 8 constants, records and callbacks, with the Windows spellings the game uses.

#include "platform/input/Guid.h"
#include "platform/win32/WinTypes.h"
#include "platform/window/WinWindow.h"

class IDirectInputDevice8;

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

// Results.
constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DI_BUFFEROVERFLOW = S_FALSE;
constexpr HRESULT DI_PROPNOEFFECT = S_FALSE;
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DIERR_GENERIC = E_FAIL;
constexpr HRESULT DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT DIERR_UNPLUGGED = static_cast<HRESULT>(0x80040209u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_NOTEXCLUSIVEACQUIRED = static_cast<HRESULT>(0x80040205u);
constexpr HRESULT DIERR_DEVICEFULL = static_cast<HRESULT>(0x80040201u);

// Device types: the low byte of dwDevType is the type, the next byte the subtype.
constexpr DWORD DI8DEVCLASS_ALL = 0;
constexpr DWORD DI8DEVCLASS_DEVICE = 1;
constexpr DWORD DI8DEVCLASS_POINTER = 2;
constexpr DWORD DI8DEVCLASS_KEYBOARD = 3;
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DI8DEVTYPE_DEVICE = 0x11;
constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;
constexpr DWORD DI8DEVTYPEKEYBOARD_PCENH = 4;
constexpr DWORD DI8DEVTYPEGAMEPAD_STANDARD = 2;
inline DWORD GET_DIDEVICE_TYPE(DWORD devType) { return devType & 0xFF; }
inline DWORD GET_DIDEVICE_SUBTYPE(DWORD devType) { return (devType >> 8) & 0xFF; }

// Cooperative levels.
constexpr DWORD DISCL_EXCLUSIVE = 0x01;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
constexpr DWORD DISCL_FOREGROUND = 0x04;
constexpr DWORD DISCL_BACKGROUND = 0x08;
constexpr DWORD DISCL_NOWINKEY = 0x10;

// Enumeration.
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;
constexpr DWORD DIEDFL_ALLDEVICES = 0x00;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x01;
constexpr DWORD DIEDFL_FORCEFEEDBACK = 0x100;
constexpr DWORD DIEDBS_MAPPEDPRI1 = 0x01;
constexpr DWORD DIEDBS_MAPPEDPRI2 = 0x02;
constexpr DWORD DIEDBS_RECENTDEVICE = 0x10;
constexpr DWORD DIEDBS_NEWDEVICE = 0x20;

// Action flags and how an action was mapped.
constexpr DWORD DIA_FORCEFEEDBACK = 0x01;
constexpr DWORD DIA_APPMAPPED = 0x02;
constexpr DWORD DIA_APPNOMAP = 0x04;
constexpr DWORD DIA_NORANGE = 0x08;
constexpr DWORD DIA_APPFIXED = 0x10;
constexpr DWORD DIAH_UNMAPPED = 0x00;
constexpr DWORD DIAH_USERCONFIG = 0x01;
constexpr DWORD DIAH_APPREQUESTED = 0x02;
constexpr DWORD DIAH_HWAPP = 0x04;
constexpr DWORD DIAH_HWDEFAULT = 0x08;
constexpr DWORD DIAH_DEFAULT = 0x20;
constexpr DWORD DIDBAM_DEFAULT = 0x00;
constexpr DWORD DIDSAM_DEFAULT = 0x00;

// Object types inside dwObjID.
constexpr DWORD DIDFT_RELAXIS = 0x01;
constexpr DWORD DIDFT_ABSAXIS = 0x02;
constexpr DWORD DIDFT_AXIS = 0x03;
constexpr DWORD DIDFT_PSHBUTTON = 0x04;
constexpr DWORD DIDFT_BUTTON = 0x0C;
inline DWORD DIDFT_MAKEINSTANCE(DWORD n) { return (n & 0xFFFF) << 8; }
inline DWORD DIDFT_GETINSTANCE(DWORD id) { return (id >> 8) & 0xFFFF; }

// GetDeviceData flags; a count of 0xFFFFFFFF (INFINITE) with no buffer empties the buffer.
constexpr DWORD DIGDD_PEEK = 0x01;

// Device capabilities.
constexpr DWORD DIDC_ATTACHED = 0x01;
constexpr DWORD DIDC_POLLEDDEVICE = 0x02;
constexpr DWORD DIDC_EMULATED = 0x04;
constexpr DWORD DIDC_FORCEFEEDBACK = 0x100;

// Property headers: which object the property is about.
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;
constexpr DWORD DIPH_BYID = 2;

// port: Windows passes property ids as small numbers cast to GUID references; here they
// are GUID values whose first field is that number.
inline constexpr GUID DIPROP_BUFFERSIZE{1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr GUID DIPROP_RANGE{4, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr GUID DIPROP_DEADZONE{5, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Configuration screen.
constexpr DWORD DICD_DEFAULT = 0;
constexpr DWORD DICD_EDIT = 1;

struct DIACTIONA {
    // port: the application data is 32 bits (a pointer-sized field on Windows); the game
    // stores small numbers in it.
    UINT uAppData;
    DWORD dwSemantic;
    DWORD dwFlags;
    LPCSTR lptszActionName;
    GUID guidInstance;
    DWORD dwObjID;
    DWORD dwHow;
};
using DIACTION = DIACTIONA;
using LPDIACTION = DIACTION*;

// port: dwSize and dwActionSize are sizeof of these records; with 64-bit pointers they
// are larger than on 32-bit Windows (328 and 40).
struct DIACTIONFORMATA {
    DWORD dwSize;
    DWORD dwActionSize;
    DWORD dwDataSize;
    DWORD dwNumActions;
    LPDIACTION rgoAction;
    GUID guidActionMap;
    DWORD dwGenre;
    DWORD dwBufferSize;
    LONG lAxisMin;
    LONG lAxisMax;
    void* hInstString;
    struct {
        DWORD dwLowDateTime;
        DWORD dwHighDateTime;
    } ftTimeStamp;
    DWORD dwCRC;
    char tszActionMap[260];
};
using DIACTIONFORMAT = DIACTIONFORMATA;
using LPDIACTIONFORMAT = DIACTIONFORMAT*;
using LPCDIACTIONFORMAT = const DIACTIONFORMAT*;

// One buffered change of one object.
struct DIDEVICEOBJECTDATA {
    DWORD dwOfs;
    DWORD dwData;        // buttons: 0x80 down, 0 up; axes: the LONG value
    DWORD dwTimeStamp;   // milliseconds
    DWORD dwSequence;
    // port: 32 bits (pointer-sized on Windows), so an entry stays the 20 bytes the game reads.
    UINT uAppData;
};
static_assert(sizeof(DIDEVICEOBJECTDATA) == 20, "DIDEVICEOBJECTDATA is 20 bytes");
using LPDIDEVICEOBJECTDATA = DIDEVICEOBJECTDATA*;

// port: only the fields the game reads.
struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[260];
    char tszProductName[260];
    GUID guidFFDriver;
};
using DIDEVICEINSTANCE = DIDEVICEINSTANCEA;
using LPDIDEVICEINSTANCE = DIDEVICEINSTANCE*;
using LPCDIDEVICEINSTANCE = const DIDEVICEINSTANCE*;

struct DIDEVCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDevType;
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
    DWORD dwFFSamplePeriod;
    DWORD dwFFMinTimeResolution;
    DWORD dwFirmwareRevision;
    DWORD dwHardwareRevision;
    DWORD dwFFDriverVersion;
};
using LPDIDEVCAPS = DIDEVCAPS*;

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
using LPDIPROPHEADER = DIPROPHEADER*;
using LPCDIPROPHEADER = const DIPROPHEADER*;

struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};

using D3DCOLOR = DWORD;

struct DICOLORSET {
    DWORD dwSize;
    D3DCOLOR cTextFore;
    D3DCOLOR cTextHighlight;
    D3DCOLOR cCalloutLine;
    D3DCOLOR cCalloutHighlight;
    D3DCOLOR cBorder;
    D3DCOLOR cControlFill;
    D3DCOLOR cHighlightFill;
    D3DCOLOR cAreaFill;
};

struct DICONFIGUREDEVICESPARAMSA {
    DWORD dwSize;
    DWORD dwcUsers;
    LPSTR lptszUserNames;
    DWORD dwcFormats;
    LPDIACTIONFORMAT lprgFormats;
    HWND hwnd;
    DICOLORSET dics;
    void* lpUnkDDSTarget;
};
using DICONFIGUREDEVICESPARAMS = DICONFIGUREDEVICESPARAMSA;
using LPDICONFIGUREDEVICESPARAMS = DICONFIGUREDEVICESPARAMS*;

// Called for each device suitable for an action format; the device is DirectInput's,
// AddRef it to keep it.
using LPDIENUMDEVICESBYSEMANTICSCBA = BOOL (*)(LPCDIDEVICEINSTANCE instance, IDirectInputDevice8* device,
                                               DWORD flags, DWORD remaining, void* ref);
using LPDIENUMDEVICESBYSEMANTICSCB = LPDIENUMDEVICESBYSEMANTICSCBA;
using LPDICONFIGUREDEVICESCALLBACK = BOOL (*)(void* target, void* ref);
