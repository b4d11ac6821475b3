#pragma once
// Receives every MCI command string as it was sent, with its answer (tests read them).

#include <string>

#include "platform/music/Mmsystem.h"

class IMciCommandRecorder {
public:
    virtual ~IMciCommandRecorder() = default;
    virtual void OnMciCommand(const std::string& command, MCIERROR result) = 0;
};
