#pragma once
// The settings-file calls with Windows semantics: sections and keys match without regard
// to ASCII case, the first match wins, every other line is kept byte for byte on write.

#include "platform/win32/WinTypes.h"

#include <string>
#include <utility>
#include <vector>

// Copies the value (blanks trimmed, one pair of surrounding quotes removed) or `def` into
// `buf`, cut to size - 1 bytes and terminated; answers the number of bytes copied.
// A null key lists the section's keys, a null section lists the sections (each name
// ends in a NUL, the list in a second one).
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* def,
                               char* buf, DWORD size, const char* path);

// Sets `key` in `section`, creating the file, section or key as needed. A null key
// removes the whole section, a null value removes the key. FALSE when the file cannot
// be written (the old file is then untouched).
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* path);

// port: whether `header`, the name of a section header line as the file has it, is `section`'s
// header damaged: cut short (`closed` false: the line has no "]") to a part of the name, or
// misspelt (its name another by two letters at most, not that of a section `known` lists).
// A section written while the file holds only a damaged header of it is written there:
// the key where that section has it, a new key at its end, never a second section.
bool IsDamagedProfileHeader(const std::string& header, bool closed, const std::string& section,
                            const std::vector<std::string>& known = {});

// port: several keys of one section set as WritePrivateProfileStringA sets one, in a single
// write of the file, so that values that belong together are never kept one without the
// other. FALSE when the file cannot be written (the old file is then untouched).
BOOL WritePrivateProfileStringsA(const char* section,
                                 const std::vector<std::pair<std::string, std::string>>& values,
                                 const char* path);
