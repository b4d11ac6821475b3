#pragma once
// One MCI command string taken apart: the verb, the device (alias or file) and its flags.

#include <string>

#include "platform/music/Mmsystem.h"

class CMciCommand {
public:
    enum class Verb { Open, Play, Stop, Seek, Close, SetAudio };

    // Parses `text`; answers 0 or the MCI error for a command we do not understand.
    MCIERROR Parse(const std::string& text);

    Verb verb = Verb::Open;
    std::string device;     // the alias, or for "open" the file name (quotes removed)
    std::string alias;      // "open ... alias <a>"
    std::string type;       // "open ... type <t>"
    bool notify = false;
    bool wait = false;
    int volume = 0;         // "setaudio ... volume to <n>"
};
