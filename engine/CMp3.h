#pragma once
// The background music: one piece under the MCI alias "mp3music", started, stopped, faded
// and set to the switch MUSICVOLUME through MCI command strings only.

#include "platform/win32/WinTypes.h"

class CMp3 {
public:
    static CMp3* GetInstance()
    {
        static CMp3 instance;
        return &instance;
    }

    // Stops the music.
    virtual ~CMp3();
    CMp3(const CMp3&) = delete;
    CMp3& operator=(const CMp3&) = delete;

    // Stops the current piece and plays the sound file `name` from its start; the volume
    // follows MUSICVOLUME. Counts as playing even when the file cannot be opened.
    void Play(const char* name, BOOL loop);
    // Stops and closes the music; answers the result of the close command.
    DWORD Stop();
    // Volume in percent of the file's own level (x 10 for MCI; negative gives 0).
    void SetVolume(int percent);
    // Lowers the volume linearly from MUSICVOLUME to 0 over `seconds`, then stops.
    void FadeOut(float seconds);
    // Advances a fade by the time step (seconds).
    void FrameMove(float step);
    // An end-of-play notification reached the main window with `flags` (MCI_NOTIFY_*) from
    // the MCI device `device`: a piece played to its normal end starts again when its Play
    // asked to loop. A stopped, closed or replaced piece (aborted, superseded) is left alone,
    // and so is a notification of an earlier piece that was still queued when this one began.
    void OnPlayNotify(UINT flags, UINT device);

    BOOL IsPlaying() const { return m_bPlaying; }
    BOOL IsLoop() const { return m_bLoop; }
    BOOL IsFading() const { return m_bFading; }

private:
    CMp3();

    BOOL m_bPlaying = FALSE;
    BOOL m_bLoop = FALSE;
    BOOL m_bFading = FALSE;
    float m_fFadeTime = 0.0f;
    float m_fFadeElapsed = 0.0f;
};
