#pragma once
// The settings file "tarvin.ini" in the program folder.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CDataFileReport;

// The settings file's path.
CString GetIniPath();
// The value of `key` in `section` of the settings file at `path`; `defaultText` (null
// meaning "") when the key is missing or its value is empty (as every key of a file that is
// not settings, CheckIniFile, reads). Values are cut at 511 bytes.
CString ReadIniString(const char* path, const char* section, const char* key,
                      const char* defaultText);

enum class IniFileState {
    Missing,      // no file: the defaults, and a write creates it
    Settings,     // read whole as 8-bit text lines
    NotSettings,  // cannot be opened or read, or not 8-bit text (UTF-16, binary bytes)
};
// What the file at `path` holds. A file that is not settings is never written: an editor
// that saved it in another encoding, or a file put there by mistake, keeps its bytes. `reason` (may be null) says why in a few words for a message line.
IniFileState CheckIniFile(const char* path, CString* reason = nullptr);

// Notes in `report` the lines of the settings file at `path` no setting is read from, each
// with its number and why: a header of a section the program reads, cut short or misspelt
// (so that its settings read as defaults); a line that is no header, setting, comment or
// blank. Every other line is noted as usable. For a file CheckIniFile takes for settings.
void CheckIniLines(const char* path, CDataFileReport& report);
// Whether the file at `path` holds `section` only under a damaged header: its settings are
// not read, and a write puts a setting there rather than in a section of its own.
BOOL IsIniSectionDamaged(const char* path, const char* section);
