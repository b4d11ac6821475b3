/*
 * Collects recorded lines in one process-wide list. Switching recording off stops new lines but
 * keeps the old ones until Clear.
 */
#include "platform/sound/CSoundRecording.h"

namespace {
std::vector<std::string>& Store()
{
    // Built on first use, so it exists however early the first caller runs.
    static std::vector<std::string> lines;
    return lines;
}
}  // namespace

void CSoundRecording::Enable(bool on) { s_enabled = on; }

const std::vector<std::string>& CSoundRecording::Lines() { return Store(); }

void CSoundRecording::Clear() { Store().clear(); }

std::vector<std::string> CSoundRecording::LinesStartingWith(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : Store()) {
        // A line shorter than the prefix compares unequal and is skipped.
        if (line.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

void CSoundRecording::Add(std::string line)
{
    if (s_enabled) {
        Store().push_back(std::move(line));
    }
}
