#pragma once

// The file names the game's sources write as string literals: the files the program binds
// without reading their names from content. Read from the sources beside the data folder.

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

// The line without a trailing // comment (a "//" inside a string literal stays).
inline std::string WithoutLineComment(const std::string& line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && quoted) {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && line.compare(i, 2, "//") == 0) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Every plain file name with one of `extensions` (an alternation such as "bmp|dds")
// written as a whole string literal in the game folders' sources, with the first source
// line ("folder/file.cpp:line") that names it (one of them when several do). Comments are left out.
inline std::map<std::string, std::string> SourceFileLiterals(const std::filesystem::path& sourceRoot,
                                                             const std::string& extensions)
{
    namespace fs = std::filesystem;
    const std::regex literal("\"([A-Za-z0-9_\\-]+\\.(" + extensions + "))\"", std::regex::icase);
    std::map<std::string, std::string> names;
    for (const char* folder : {"core", "engine", "render", "world", "mission", "entity", "ui", "editor", "app"}) {
        if (!fs::exists(sourceRoot / folder))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            std::ifstream in(entry.path());
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                const std::string code = WithoutLineComment(line);
                for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it) {
                    const std::string where =
                        fs::relative(entry.path(), sourceRoot).generic_string() + ":" + std::to_string(number);
                    names.emplace((*it)[1].str(), where);
                }
            }
        }
    }
    return names;
}

// The names alone.
inline std::set<std::string> SourceFileLiteralNames(const std::filesystem::path& sourceRoot,
                                                    const std::string& extensions)
{
    std::set<std::string> names;
    for (const auto& [name, where] : SourceFileLiterals(sourceRoot, extensions))
        names.insert(name);
    return names;
}
