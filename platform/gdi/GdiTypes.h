/*
 * Declares the GDI types and constants that the platform code shares with its callers, so values
 * and structure layout have to match Windows. Colours travel as COLORREF, packed by RGB and taken
 * apart by the three Get functions. Handles are opaque pointers that are passed back to the GDI
 * functions.
 */
#pragma once
// The GDI font description records and constants, with the Windows layout.

#include "platform/win32/WinTypes.h"

constexpr int LF_FACESIZE = 32;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE SHIFTJIS_CHARSET = 128;

// GetDeviceCaps index: pixels per logical inch along the screen height.
constexpr int LOGPIXELSY = 90;

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

// Five 4-byte LONGs, eight BYTEs and 32 characters make 20 + 8 + 32 = 60, so LONG must be 32 bits
// wide on each platform.
static_assert(sizeof(LOGFONTA) == 60);

using LOGFONT = LOGFONTA;

// ---- Device contexts, colours and drawing modes ----

#include "platform/win32/WinGeometry.h"

// 0x00BBGGRR: red in the lowest byte.
using COLORREF = DWORD;

// RGB(0x12, 0x34, 0x56) gives 0x00563412; the top byte is always zero.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// RGB cannot produce this value because its top byte is set, so it can serve as an error result.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// Opaque handles; only platform/gdi knows what they point to.
struct HDC__;
// Separate struct types stop a font handle from being passed as a brush, while both still convert
// to HGDIOBJ.
struct HFONT__;
struct HBRUSH__;
using HDC = HDC__*;
using HFONT = HFONT__*;
using HBRUSH = HBRUSH__*;
using HGDIOBJ = void*;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_EXTRALIGHT = 200;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_EXTRABOLD = 800;
constexpr LONG FW_HEAVY = 900;

constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE HANGUL_CHARSET = 129;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE OEM_CHARSET = 255;

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int LOGPIXELSX = 88;

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
// DT_LEFT and DT_TOP are zero and cannot be tested with a bit mask; they apply when the other
// alignment bits are absent.
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
