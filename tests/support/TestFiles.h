#pragma once

// Small file helpers for tests: whole files in and out as bytes, no text-mode translation.

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The whole file; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
