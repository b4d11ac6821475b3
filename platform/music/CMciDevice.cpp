/*
 * Carries out MCI command strings. Send parses the text, opens a new stream or finds an open one
 * by its alias, and passes the verb on to that stream, all under m_mutex; the recorder hears of
 * the command afterwards. Open and CloseAudioIfUnused run inside that lock and manage the one
 * OpenAL device and context that the streams share.
 */
#include "platform/music/CMciDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <strings.h>

#include "platform/fs/HostPath.h"
#include "platform/music/CMciCommand.h"
#include "platform/music/CMpegMusicSource.h"
#include "platform/music/CMusicStream.h"
#include "platform/music/CWaveMusicSource.h"
#include "platform/music/IMciCommandRecorder.h"
#include "platform/window/CSdlWindow.h"

namespace {

// Atomic because Send reads it after releasing m_mutex and SetRecorder takes no lock.
std::atomic<IMciCommandRecorder*> g_recorder{nullptr};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t n = std::char_traits<char>::length(suffix);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

}  // namespace

CMciDevice& CMciDevice::GetInstance()
{
    static CMciDevice* instance = new CMciDevice;
    return *instance;
}

void CMciDevice::SetRecorder(IMciCommandRecorder* recorder)
{
    g_recorder = recorder;
}

MCIERROR CMciDevice::Send(const std::string& text, HWND callback)
{
    MCIERROR result = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        CMciCommand command;
        result = command.Parse(text);
        // Only the first unsupported command is printed; later ones just return the error.
        if (result == MCIERR_UNRECOGNIZED_COMMAND && !m_reportedUnsupported) {
            std::fprintf(stderr, "mciSendStringA: unsupported command \"%s\"\n", text.c_str());
            m_reportedUnsupported = true;
        }
        if (result == 0) {
            if (command.verb == CMciCommand::Verb::Open) {
                result = Open(command.device, command.type, command.alias);
            } else {
                // Open stores the key in lower case, so "BGM" and "bgm" name the same stream.
                auto it = m_entries.find(Lower(command.device));
                if (it == m_entries.end()) {
                    result = MCIERR_INVALID_DEVICE_NAME;
                } else {
                    CMusicStream& stream = *it->second.stream;
                    // Copied because Close erases the entry before the notification below needs
                    // the id.
                    const UINT id = it->second.id;
                    switch (command.verb) {
                    case CMciCommand::Verb::Play:
                        stream.Play(command.notify ? callback : nullptr);
                        if (command.wait)
                            stream.WaitUntilStopped();
                        break;
                    case CMciCommand::Verb::Stop:
                        stream.Stop();
                        break;
                    case CMciCommand::Verb::Seek:
                        stream.SeekToStart();
                        break;
                    case CMciCommand::Verb::SetAudio:
                        stream.SetVolume(command.volume);
                        break;
                    case CMciCommand::Verb::Close:
                        // Erasing destroys the stream, which joins its thread; only then may the
                        // context that thread was using be destroyed.
                        m_entries.erase(it);
                        CloseAudioIfUnused();
                        break;
                    case CMciCommand::Verb::Open:
                        break;
                    }
                    // Commands that finish at once notify at once; play notifies at its end.
                    if (command.notify && command.verb != CMciCommand::Verb::Play)
                        CSdlWindow::PostMciNotify(callback, MCI_NOTIFY_SUCCESSFUL, id);
                }
            }
        }
    }
    // Outside the lock, so a recorder may call back into the device without deadlocking on
    // m_mutex. Failed commands are recorded too.
    if (IMciCommandRecorder* recorder = g_recorder.load())
        recorder->OnMciCommand(text, result);
    return result;
}

UINT CMciDevice::GetDeviceId(const std::string& alias)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.find(Lower(alias));
    return it == m_entries.end() ? 0 : it->second.id;
}

MCIERROR CMciDevice::Open(const std::string& file, const std::string& type, const std::string& alias)
{
    const std::string key = Lower(alias);
    if (m_entries.count(key) != 0)
        return MCIERR_DUPLICATE_ALIAS;
    // The device is chosen by the type, else by the file's extension, as the registry would.
    bool mpeg = false;
    // A given type overrides the extension: an ".mp3" file opened as "waveaudio" goes to the wave
    // reader. Without a type, only ".mp3" and ".wav" are accepted.
    if (!type.empty())
        mpeg = strcasecmp(type.c_str(), "mpegvideo") == 0;
    else if (EndsWith(file, ".mp3"))
        mpeg = true;
    else if (!EndsWith(file, ".wav"))
        return MCIERR_EXTENSION_NOT_FOUND;
    if (!type.empty() && !mpeg && strcasecmp(type.c_str(), "waveaudio") != 0)
        return MCIERR_INVALID_DEVICE_NAME;

    const std::string hostPath = HostPath::Find(file);
    if (hostPath.empty())
        return MCIERR_FILE_NOT_FOUND;
    // The file is opened before the audio device is touched, so a bad file does not leave a device
    // open with no stream.
    std::unique_ptr<IMusicSource> source;
    if (mpeg)
        source = CMpegMusicSource::Open(hostPath);
    else
        source = CWaveMusicSource::Open(hostPath);
    if (!source)
        return MCIERR_INVALID_FILE;

    // The context is not made current here; it is handed to the stream, whose own thread selects
    // it.
    if (m_alContext == nullptr) {
        m_alDevice = alcOpenDevice(nullptr);
        if (m_alDevice != nullptr)
            m_alContext = alcCreateContext(m_alDevice, nullptr);
        if (m_alContext == nullptr) {
            if (m_alDevice != nullptr)
                alcCloseDevice(m_alDevice);
            // Both pointers are null again after a failure, so the next open tries the device
            // afresh.
            m_alDevice = nullptr;
            if (!m_reportedNoDevice) {
                std::fprintf(stderr, "No audio device: music is silent\n");
                m_reportedNoDevice = true;
            }
            return MCIERR_CANNOT_LOAD_DRIVER;
        }
    }
    Entry entry;
    // Ids count up from 1, which leaves 0 free for GetDeviceId to mean that no such alias is open.
    entry.id = m_nextId++;
    entry.stream = std::make_unique<CMusicStream>(std::move(source), m_alContext, entry.id);
    m_entries.emplace(key, std::move(entry));
    return 0;
}

void CMciDevice::CloseAudioIfUnused()
{
    // While another stream is left, its thread still uses the context, so nothing is torn down.
    if (!m_entries.empty() || m_alContext == nullptr)
        return;
    alcDestroyContext(m_alContext);
    alcCloseDevice(m_alDevice);
    m_alContext = nullptr;
    m_alDevice = nullptr;
}
