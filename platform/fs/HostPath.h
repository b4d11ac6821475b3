#pragma once
// The path layer: turns Windows-style paths from the game and its content into host paths.
// "\" and "/" both separate components, except a 0x5C byte that is the trail byte of a
// Shift-JIS character. When the exact name is missing, each component is looked up
// case-insensitively (ASCII letters only); a component with non-ASCII bytes is also tried
// as its UTF-8 form, because the disk may hold either.

#include <string>
#include <string_view>
#include <vector>

class HostPath {
public:
    // The host path of an existing file or folder, or "" when there is none, or when it lies
    // under the program folder and its links lead out of it (HostDataRoot names it in a line).
    // No wildcards: "*.bmp" names a file called "*.bmp".
    static std::string Find(std::string_view windowsPath);

    // The host path to create or replace a file at: the existing folders are resolved
    // like Find; the last component is kept byte for byte when no entry matches it
    // (an existing entry that differs only in case is reused). "" when a folder is missing.
    // Also forgets the cached listing of that folder, since a file is about to appear.
    static std::string ForWrite(std::string_view windowsPath);

    // False for an absolute name ("/x", "\x", "C:\x", "C:x") and for a ".." component.
    static bool IsContentNameSafe(std::string_view name);

    // The folder of the running executable (never empty; the current folder as fallback):
    // HostDataRoot's program folder.
    static std::string ExeFolder();
    // Tests only: point ExeFolder at another folder (call before the first use).
    static void SetExeFolderForTests(std::string folder);

    // The names in a host folder, without "." and ".." (unsorted; empty when unreadable).
    static std::vector<std::string> ListFolder(const std::string& hostFolder);

    // Forgets every cached folder listing (a file was created or removed behind our back).
    static void InvalidateCache();
    // Forgets the cached listing of one host folder.
    static void InvalidateFolder(const std::string& hostFolder);

    // Splits a Windows-style path into components, honouring Shift-JIS trail bytes.
    // Empty components ("a//b") are dropped; an absolute path starts with "" as its first
    // component only when it began with a separator.
    static std::vector<std::string> SplitComponents(std::string_view windowsPath);
};
