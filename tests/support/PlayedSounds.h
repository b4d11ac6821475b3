#pragma once
// The sound names the sound layer was asked to play since its recording was last cleared.

#include "platform/sound/CSoundRecording.h"

#include <string>
#include <vector>

inline std::vector<std::string> PlayedSounds()
{
    std::vector<std::string> names;
    for (const std::string& line : CSoundRecording::LinesStartingWith("Play ")) {
        const size_t end = line.find(' ', 5);
        names.push_back(line.substr(5, end == std::string::npos ? std::string::npos : end - 5));
    }
    return names;
}
