#pragma once

#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

// A fresh folder under /tmp, removed with everything in it when the object goes. Tests run
// as many processes at once, so each one works in a folder of its own.
class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/tarvin-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path = made ? made : "";
    }
    ~TempFolder()
    {
        if (!path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The number of entries in the folder (a leftover temporary file shows here).
    size_t Count() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path), {}));
    }

    std::string path;  // empty when the folder could not be made
};
