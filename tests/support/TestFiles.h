#pragma once

// Small file helpers for tests: whole files in and out as bytes, no text-mode translation.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Bytes that are no text and no file format, with line ends and NULs among them: the same
// for the same seed on every run.
inline std::string NoiseBytes(size_t count, uint32_t seed)
{
    std::string bytes;
    uint32_t x = seed;
    for (size_t i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(x >> 24));
    }
    return bytes;
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The whole file; empty when it cannot be read. Read in blocks by the library: a character
// at a time through an iterator, the tests' unoptimised build took seconds for the program
// copied into a test's folder, which the tests compare before and after a run.
inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes `content` to `path`, making the folders on the way.
inline void Touch(const std::string& path, const std::string& content = "x")
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteBytes(path, content);
}

// The CR LF lines of a text, each with its line end (a last line without one as it is).
inline std::vector<std::string> CrLfLinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        const size_t next = end == std::string::npos ? text.size() : end + 2;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

// Every file below `folder`, by its path from there, with its bytes.
inline std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).generic_string()] = ReadBytes(entry.path().string());
    }
    return files;
}

// The files of `after` that are not byte for byte those of `before` (marked " (new)" when
// `before` has none of that name), and those of `before` that `after` lacks (" (gone)").
inline std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                             const std::map<std::string, std::string>& after)
{
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : after) {
        const auto found = before.find(name);
        if (found == before.end())
            changed.push_back(name + " (new)");
        else if (found->second != bytes)
            changed.push_back(name);
    }
    for (const auto& [name, bytes] : before) {
        if (after.count(name) == 0)
            changed.push_back(name + " (gone)");
    }
    return changed;
}

// The files are those expected, byte for byte; a difference is told by file, with its bytes.
inline void ExpectFiles(const std::map<std::string, std::string>& actual,
                        const std::map<std::string, std::string>& expected)
{
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end())
            ADD_FAILURE() << name << " is gone";
        else
            EXPECT_TRUE(found->second == bytes) << name << " is:\n" << found->second << "\nexpected:\n" << bytes;
    }
    for (const auto& [name, bytes] : actual) {
        if (expected.find(name) == expected.end())
            ADD_FAILURE() << name << " is new";
    }
}
