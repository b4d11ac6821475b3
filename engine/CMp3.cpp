#include "engine/CMp3.h"

#include <algorithm>
#include <cstdio>

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/music/Mmsystem.h"

namespace {

// Every command goes to the main window, which receives the end-of-play notification.
MCIERROR Send(const char* command)
{
    return mciSendStringA(command, nullptr, 0, CGeneral::GetInstance()->GetTopLevelWindow());
}

int MusicVolume()
{
    return CCheat::GetInstance()->GetValue(CheatId::MUSICVOLUME);
}

}  // namespace

// The general object is built first so that it is still there when the destructor stops
// the music at exit.
CMp3::CMp3()
{
    CGeneral::GetInstance();
}

CMp3::~CMp3()
{
    Stop();
}

void CMp3::Play(const char* name, BOOL loop)
{
    Stop();
    const CString path = ResolveSoundPath(name);
    const CString open = "open " + QuoteString(path) + " alias mp3music";
    const MCIERROR opened = Send(open);
    if (opened == 0) {
        Send("seek mp3music to start");
        Send("play mp3music NOTIFY");
    } else if (name != nullptr && name[0] != '\0') {
        // Named once per stage; a device that cannot play at all is not the file's fault.
        const char* format = nullptr;
        if (path.IsEmpty() || opened == MCIERR_FILE_NOT_FOUND)
            format = "Music not found : %s";
        else if (opened == MCIERR_INVALID_FILE || opened == MCIERR_EXTENSION_NOT_FOUND)
            format = "Music not readable : %s";
        if (format != nullptr) {
            CString line;
            line.Format(format, name);
            CGeneral::GetInstance()->AddMessageOnce(line);
        }
    }
    m_bLoop = loop;
    SetVolume(MusicVolume());
    m_bPlaying = TRUE;
    m_bFading = FALSE;
}

DWORD CMp3::Stop()
{
    Send("stop mp3music wait");
    const MCIERROR result = Send("close mp3music wait");
    m_bPlaying = FALSE;
    m_bFading = FALSE;
    return result;
}

void CMp3::SetVolume(int percent)
{
    // The product is taken in 64 bits: a huge percent must not wrap to a small volume.
    const long long volume = std::max(0LL, static_cast<long long>(percent) * 10);
    char command[64];
    std::snprintf(command, sizeof(command), "setaudio mp3music volume to %lld", volume);
    Send(command);
}

void CMp3::FadeOut(float seconds)
{
    m_bFading = TRUE;
    m_fFadeTime = seconds;
    m_fFadeElapsed = 0.0f;
}

void CMp3::FrameMove(float step)
{
    if (!m_bFading) {
        return;
    }
    m_fFadeElapsed += step;
    // A fade of (nearly) no length ends at once: its fraction is held at 1.
    const double f = std::clamp(SafeDivide(m_fFadeElapsed, m_fFadeTime), 0.0, 1.0);
    SetVolume(static_cast<int>(MusicVolume() * (1.0 - f)));
    if (m_fFadeTime < m_fFadeElapsed) {
        Stop();
    }
}

void CMp3::OnPlayNotify(UINT flags, UINT device)
{
    if (flags != MCI_NOTIFY_SUCCESSFUL || !m_bPlaying || !m_bLoop) {
        return;
    }
    if (device == 0 || device != mciGetDeviceIDA("mp3music")) {
        return;
    }
    Send("seek mp3music to start");
    Send("play mp3music NOTIFY");
}
