#pragma once
// The MCI devices opened by command strings: each alias is one piece of music streamed
// through OpenAL Soft. The OpenAL device is opened with the first piece and closed with
// the last, so nothing of it exists while no music is open.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/music/Mmsystem.h"

class CMusicStream;
class IMciCommandRecorder;
typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

class CMciDevice {
public:
    // Never destroyed: music may still be stopped by the destructors of other statics.
    static CMciDevice& GetInstance();
    // Every command string is also given to `recorder` (nullptr: none).
    static void SetRecorder(IMciCommandRecorder* recorder);

    MCIERROR Send(const std::string& command, HWND callback);
    // The id of the device open under `alias`, or 0.
    UINT GetDeviceId(const std::string& alias);

private:
    struct Entry {
        UINT id = 0;
        std::unique_ptr<CMusicStream> stream;
    };

    CMciDevice() = default;
    MCIERROR Open(const std::string& file, const std::string& type, const std::string& alias);
    void CloseAudioIfUnused();

    std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;  // by lower-case alias
    UINT m_nextId = 1;
    ALCdevice* m_alDevice = nullptr;
    ALCcontext* m_alContext = nullptr;
    bool m_reportedNoDevice = false;
    bool m_reportedUnsupported = false;
};
