#pragma once

// The start key of a scenario table, changed in its text: shared by the tests and the
// benchmarks, which start a later stage than the scenario's own first.

#include <string>

// Makes `key` the third field of the table's "__scenario" line in `text` (the title's quotes
// come first, then the start key's). False, with `text` unchanged, when no such line names a
// start key.
inline bool PutScenarioStartKey(std::string& text, const std::string& key)
{
    const std::string header = "\"__scenario\"";
    for (size_t line = 0; line < text.size();) {
        size_t end = text.find('\n', line);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(line, header.size(), header) == 0) {
            size_t open = 0;
            size_t close = line + header.size() - 1;
            for (int field = 0; field < 2; ++field) {
                open = text.find('"', close + 1);
                close = open < end ? text.find('"', open + 1) : std::string::npos;
                if (close >= end)
                    return false;
            }
            text.replace(open + 1, close - open - 1, key);
            return true;
        }
        line = end + 1;
    }
    return false;
}
