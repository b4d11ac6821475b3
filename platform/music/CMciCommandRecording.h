#pragma once
// Records the MCI command strings while it is installed (tests).

#include <mutex>
#include <string>
#include <vector>

#include "platform/music/IMciCommandRecorder.h"

class CMciCommandRecording : public IMciCommandRecorder {
public:
    // Installs itself as the music device's recorder; the destructor uninstalls.
    CMciCommandRecording();
    ~CMciCommandRecording() override;
    CMciCommandRecording(const CMciCommandRecording&) = delete;
    CMciCommandRecording& operator=(const CMciCommandRecording&) = delete;

    void OnMciCommand(const std::string& command, MCIERROR result) override;

    std::vector<std::string> Commands() const;
    std::vector<MCIERROR> Results() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_commands;
    std::vector<MCIERROR> m_results;
};
