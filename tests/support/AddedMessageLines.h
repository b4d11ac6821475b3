#pragma once

// Every message line as it is added, while an instance lives: a line added again while it is
// still on screen shows once, but is counted here each time.

#include "engine/CGeneral.h"

#include <string>
#include <vector>

class AddedMessageLines {
public:
    AddedMessageLines()
    {
        CGeneral::SetMessageHook([this](const char* text) { m_lines.emplace_back(text); });
    }
    ~AddedMessageLines() { CGeneral::SetMessageHook(nullptr); }
    AddedMessageLines(const AddedMessageLines&) = delete;
    AddedMessageLines& operator=(const AddedMessageLines&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    int Count() const { return static_cast<int>(m_lines.size()); }
    // How many of the lines hold `needle`.
    int CountHolding(const char* needle) const
    {
        int count = 0;
        for (const std::string& line : m_lines) {
            if (line.find(needle) != std::string::npos)
                ++count;
        }
        return count;
    }
    // The lines added since the first `from`.
    std::vector<std::string> Since(int from) const
    {
        return std::vector<std::string>(m_lines.begin() + from, m_lines.end());
    }
    void Clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};
