#pragma once

#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

// A fresh folder, removed with everything in it when the object goes. Tests run as many
// processes at once, so each one works in a folder of its own. The program writes nothing
// outside its program folder: in a test process that has one of its own
// (ProgramFolderEnvironment), the fresh folders are made inside it; otherwise under /tmp.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = Parent() + "/tarvin-test-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        path = made ? made : "";
    }

    // Where the fresh folders of this process are made ("/tmp" until a test sets another).
    static std::string& Parent()
    {
        static std::string parent = "/tmp";
        return parent;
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
