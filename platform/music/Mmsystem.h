#pragma once
// The MCI command-string interface the music player uses: the "mp3music" strings, their
// errors and the end-of-play notification. Music files are MP3 (mpg123) or PCM WAV.

#include "platform/win32/WinTypes.h"
#include "platform/window/WinWindow.h"

using MCIERROR = DWORD;
using MCIDEVICEID = UINT;

constexpr UINT MM_MCINOTIFY = 0x3B9;

// How a command sent with "notify" ended (the notification's wParam).
constexpr UINT MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr UINT MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr UINT MCI_NOTIFY_ABORTED = 0x0004;
constexpr UINT MCI_NOTIFY_FAILURE = 0x0008;

constexpr MCIERROR MCIERR_BASE = 256;
constexpr MCIERROR MCIERR_UNRECOGNIZED_KEYWORD = MCIERR_BASE + 3;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
constexpr MCIERROR MCIERR_CANNOT_LOAD_DRIVER = MCIERR_BASE + 10;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 18;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
constexpr MCIERROR MCIERR_EXTENSION_NOT_FOUND = MCIERR_BASE + 25;
constexpr MCIERROR MCIERR_DUPLICATE_ALIAS = MCIERR_BASE + 33;
constexpr MCIERROR MCIERR_INVALID_FILE = MCIERR_BASE + 40;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 161;

// Runs one command string. Understood: "open <file> [type <t>] alias <a> [wait]",
// "play <a> [notify] [wait]", "stop <a> [wait]", "seek <a> to start [wait]",
// "close <a> [wait]", "setaudio <a> volume to <0..1000>" (keywords in any case).
// port: the return string is never filled (the game passes none); any other command
// answers MCIERR_UNSUPPORTED_FUNCTION.
MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback);

// The id of the device open under `alias` (the lParam of its MM_MCINOTIFY), or 0 when none is.
MCIDEVICEID mciGetDeviceIDA(LPCSTR alias);
