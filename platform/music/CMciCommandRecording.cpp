/*
 * Registers itself with the music device and keeps each command string and its result at the same
 * index of two lists, both guarded by one mutex.
 */
#include "platform/music/CMciCommandRecording.h"

#include "platform/music/CMciDevice.h"

CMciCommandRecording::CMciCommandRecording()
{
    CMciDevice::SetRecorder(this);
}

CMciCommandRecording::~CMciCommandRecording()
{
    CMciDevice::SetRecorder(nullptr);
}

void CMciCommandRecording::OnMciCommand(const std::string& command, MCIERROR result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.push_back(command);
    m_results.push_back(result);
}

std::vector<std::string> CMciCommandRecording::Commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A copy, so the caller can read it while further commands are recorded.
    return m_commands;
}

std::vector<MCIERROR> CMciCommandRecording::Results() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_results;
}

void CMciCommandRecording::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.clear();
    m_results.clear();
}
