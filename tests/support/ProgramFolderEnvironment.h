#pragma once

#include "platform/fs/HostPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

// Points the program folder of a test process (HostPath::ExeFolder) at a fresh temporary
// folder. The path layer caches the program folder on first use, so this is done once per
// process, as a global environment:
//   const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);
class ProgramFolderEnvironment : public ::testing::Environment {
public:
    // With a `subfolder` the program folder is that folder inside the temporary one, so a
    // name that climbs out of the program folder still lands in a folder the test owns.
    explicit ProgramFolderEnvironment(std::string subfolder = {}) : m_subfolder(std::move(subfolder)) {}

    void SetUp() override
    {
        char pattern[] = "/tmp/tarvin-program-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        s_root = made;
        s_folder = m_subfolder.empty() ? s_root : s_root + "/" + m_subfolder;
        std::filesystem::create_directories(s_folder);
        HostPath::SetExeFolderForTests(s_folder);
        // The test's own files go where the program may write them.
        TempFolder::Parent() = s_folder;
        // Removed at exit, not in TearDown: the switch registry saves tarvin.ini from its
        // destructor. Registered before any registry exists, so it runs after that save.
        std::atexit(RemoveRoot);
    }

    // The program folder, and the temporary folder that holds it.
    static const std::string& Folder() { return s_folder; }
    static const std::string& Root() { return s_root; }

private:
    static void RemoveRoot()
    {
        std::error_code ignored;
        std::filesystem::remove_all(s_root, ignored);
    }

    std::string m_subfolder;
    static inline std::string s_root;
    static inline std::string s_folder;
};
